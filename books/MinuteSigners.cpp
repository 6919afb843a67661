#include "books/MinuteSigners.h"

#include "books/BookTexts.h"
#include "settings/CountAgreement.h"

namespace books {

settings::MeetingKind kindOfBody(const QString& body) {
    for (int kind = 1; kind < settings::kMeetingKindCount; ++kind) {
        if (body.trimmed().compare(QString::fromUtf8(kMeetingKinds[std::size_t(kind)]),
                                   Qt::CaseInsensitive) == 0) {
            return settings::meetingKindOf(kind);
        }
    }
    return settings::MeetingKind::None;
}

QString signatoryText(const settings::Signatory& signatory) {
    return QString::fromUtf8(kSignatoryAs)
        .arg(signatory.name, QString::fromUtf8(kMemberRoles[std::size_t(signatory.role)]));
}

QString signaturesState(const settings::MinuteSignatures& signatures) {
    if (signatures.signatories.isEmpty()) {
        return QString();
    }
    const qsizetype total = signatures.signatories.size();
    return QString::fromUtf8(kSignaturesCount).arg(total - signatures.missing().size()).arg(total);
}

QString unsignedMinutesQuestion(const QList<settings::PlacedMinute>& minutes,
                                const QMap<int, settings::MinuteSignatures>& signatures) {
    QStringList lines;
    for (int m = 0; m < minutes.size(); ++m) {
        const settings::PlacedMinute& minute = minutes[m];
        const QStringList missing = signatures.value(minute.first).missing();
        if (!missing.isEmpty()) {
            lines << settings::agreeing(
                minute.last - minute.first + 1, kUnsignedMinute,
                {QString::number(settings::minuteNumber(minute, m + 1)),
                 QString::number(minute.first), QString::number(minute.last),
                 missing.join(QString::fromUtf8(kNamesJoined))});
        }
    }
    if (lines.isEmpty()) {
        return QString();
    }
    return settings::agreeing(int(lines.size()), kUnsignedMinutes, {lines.join(QLatin1Char('\n'))});
}

}  // namespace books
