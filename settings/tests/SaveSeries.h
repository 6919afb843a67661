#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "settings/SavedSettings.h"

// Numbered saves that tell by themselves whether they were read back whole:
// save k of a writer is a text whose every line, and every company field,
// names the writer and k, and whose length depends on k.
namespace settings::test {

struct Save {
    QString writer;
    int k = 0;
    bool operator==(const Save&) const = default;
};

QStringList termText(const Save& save);
settings::CompanyTexts companyTexts(const Save& save);

// The save that these lines are, whole; none when they are not exactly one.
std::optional<Save> termSaveOf(const QStringList& lines);
std::optional<Save> companySaveOf(const settings::CompanyTexts& texts);

// The keys a saver process can be told to write, by the names it takes.
QString termKeyNamed(const QString& name);  // "abertura", "encerramento"
inline constexpr char kCompanyKeyName[] = "cabecalho";

}  // namespace settings::test
