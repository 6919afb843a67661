/*
 * Links log entries by SHA-256, each hash covering the previous entry's hash and the entry's own
 * fields, and finds the first entry where the links fail. historyFields and eventFields set the
 * order and the text of what is hashed, so changing either gives the same entry another hash.
 */
#include "settings/HistoryChain.h"

#include <QCryptographicHash>

namespace settings {

namespace {

// The length in bytes goes ahead of each field, so text cannot shift between neighbours unnoticed:
// "ab", "c" gives "2:ab1:c", but "a", "bc" gives "1:a2:bc".
void appendField(QByteArray& form, const QString& field) {
    const QByteArray bytes = field.toUtf8();
    form += QByteArray::number(bytes.size());
    form += ':';
    form += bytes;
}

}  // namespace

QByteArray historyForm(const QString& previous, const QStringList& fields) {
    QByteArray form;
    appendField(form, previous);
    for (const QString& field : fields) {
        appendField(form, field);
    }
    return form;
}

QString historyHash(const QString& previous, const QStringList& fields) {
    return QString::fromLatin1(
        QCryptographicHash::hash(historyForm(previous, fields), QCryptographicHash::Sha256)
            .toHex());
}

QStringList historyFields(qint64 number, const PrintedRun& run, const QString& who,
                          const QString& at) {
    // The ending goes in as its number, so renumbering that enum changes the hashes.
    return {QString::number(number),
            run.company,
            run.book,
            run.when.toString(Qt::ISODate),
            QString::number(run.first),
            QString::number(run.last),
            QString::number(run.sent),
            QString::number(static_cast<int>(run.ending)),
            run.failure,
            QString::number(run.recorded),
            run.confirmed ? QStringLiteral("1") : QStringLiteral("0"),
            QString::number(run.held),
            run.desk,
            run.reservation,
            who,
            at};
}

QStringList eventFields(qint64 number, const QString& kind, const QString& company,
                        const QString& book, const QStringList& fields, const QString& who,
                        const QString& at) {
    return QStringList{QString::number(number), kind, company, book} + fields +
           QStringList{who, at};
}

QString historyTime(const QDateTime& at) {
    // The Z is literal text, so the time must be turned to UTC first; 5 ms is written as
    // ".005000Z".
    return at.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'000Z'"));
}

std::optional<ChainBreak> firstBreak(const QList<ChainEntry>& log) {
    // Starts empty, so the first entry must name no previous hash.
    QString previous;
    for (const ChainEntry& entry : log) {
        if (entry.previous != previous) {
            return ChainBreak{entry.number, entry.when, ChainFault::NotFollowing};
        }
        if (entry.hash != historyHash(entry.previous, entry.fields)) {
            return ChainBreak{entry.number, entry.when, ChainFault::Changed};
        }
        previous = entry.hash;
    }
    return std::nullopt;
}

}  // namespace settings
