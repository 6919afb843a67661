/*
 * Supplies the four official book titles, accents included, as a list built on each call.
 */
#include "settings/BookNames.h"

namespace settings {

QStringList bookNames() {
    return {QStringLiteral("A C T A S"), QStringLiteral("DIÁRIO - RAZÃO - BALANCETE"),
            QStringLiteral("DIÁRIO E RAZÃO"), QStringLiteral("INVENTÁRIO E BALANÇO")};
}

}  // namespace settings
