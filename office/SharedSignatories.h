#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "settings/Signatories.h"

// Who signs a company's minutes, shared by the desks of an office: each
// function does what the settings function of the same name does, in the
// desk's own store when no office database is set, and otherwise in the
// office database (raising EOffice when it cannot be reached).
namespace office {

QList<settings::Member> readMembers(const QString& company);
void saveMembers(const QString& company, const QList<settings::Member>& members);
QMap<int, settings::MinuteSignatures> readSignatures(const QString& company, const QString& book,
                                                     int bookNumber);
void saveSignatures(const QString& company, const QString& book, int bookNumber, int first,
                    const settings::MinuteSignatures& signatures);

}  // namespace office
