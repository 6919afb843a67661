#pragma once

#include <QByteArray>
#include <QString>

#include <string.h>

#include <type_traits>

namespace signing {

// Overwrites with zeros, in place, the whole buffer a text holds (what lies
// before and after its characters too, where an edit left some), then lets
// go of it. A copy of a QString or QByteArray shares its buffer until one of
// them changes: every copy still sharing it is wiped with it.
template <typename Text>
void wipe(Text& text) {
    auto& data = text.data_ptr();
    if (data.d_ptr() != nullptr) {
        using Char = std::remove_pointer_t<decltype(data.data())>;
        Char* start = data.data() - data.freeSpaceAtBegin();
        explicit_bzero(start, sizeof(Char) * data.constAllocatedCapacity());
    }
    text = Text();
}

}  // namespace signing
