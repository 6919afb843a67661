#pragma once

// The companies the companies benches fill a store with: 10,000 of them
// (or as many as asked),
// each with a valid taxpayer number, names that many share a word of.

#include <QList>
#include <QString>
#include <QStringList>

#include "settings/Companies.h"
#include "settings/SavedSettings.h"

namespace bench {

inline constexpr int kSampleCompanies = 10000;

// A valid NIPC for a number below 10^8: its check digit appended.
inline QString nipcOf(int n) {
    QString digits = QStringLiteral("%1").arg(500000000 / 10 + n, 8, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        sum += (digits[i].unicode() - '0') * (9 - i);
    }
    const int r = sum % 11;
    return digits + QString::number(r < 2 ? 0 : 11 - r);
}

inline QList<settings::CompanyTexts> sampleCompanies(int count = kSampleCompanies) {
    static const char* const kKinds[] = {"Condomínio do Prédio", "Associação Recreativa",
                                         "Sociedade Comercial", "Construções", "Padaria"};
    static const char* const kPlaces[] = {"Faro", "Lisboa", "Porto", "Évora", "Braga", "Aveiro"};
    QList<settings::CompanyTexts> list;
    for (int i = 0; i < count; ++i) {
        const QString kind = QString::fromUtf8(kKinds[i % 5]);
        const QString place = QString::fromUtf8(kPlaces[i % 6]);
        list << settings::CompanyTexts{
            QStringLiteral("%1 %2 %3, Lda").arg(kind, place).arg(i),
            QStringLiteral("Rua %1, %2 %3").arg(i).arg(i % 90, 0, 10).arg(place), nipcOf(i),
            QStringLiteral("%1 %2").arg(place).arg(i)};
    }
    return list;
}

// The list as the program keeps it (its entries in this order, and their
// name order), written into the store in one update by the program's import.
inline void storeCompanies(const QList<settings::CompanyTexts>& list) {
    settings::importCompanies(list);
}

}  // namespace bench
