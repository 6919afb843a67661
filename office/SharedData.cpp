/*
 * Picks the office's register or the desk's own anew at each call, by enabled().
 */
#include "office/SharedData.h"

#include "office/OfficeRegister.h"
#include "office/Session.h"

namespace office {

settings::Register& theRegister() {
    static OfficeRegister shared;
    if (enabled()) {
        return shared;
    }
    return settings::deskRegister();
}

}  // namespace office
