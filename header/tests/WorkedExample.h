#pragma once

#include <QString>

namespace header::test {

// The header sheet's worked example measures text so: a capital A 70
// pixels, the book name "A C T A S" 1500, anything else 10 pixels a
// character.
inline int widthOfTheExample(const QString& s) {
    if (s == QLatin1String("A")) {
        return 70;
    }
    if (s == QLatin1String("AAAA")) {
        return 280;
    }
    if (s == QLatin1String("A C T A S")) {
        return 1500;
    }
    return 10 * static_cast<int>(s.size());
}

}  // namespace header::test
