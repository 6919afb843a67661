/*
 * Works out who has signed each minute of a book and puts the outcome into words.
 * readMinuteSignatures takes the signatories the register keeps and passes each minute's file
 * through the two signedInPdf overloads: one checks the bytes, the other matches the signers found
 * to the signatories by name. signaturesState and unsignedMinutesQuestion then count and word what
 * missing() still reports. The register is only read here, so signers found in the files are
 * worked out again at each reading.
 */
#include "books/MinuteSigners.h"

#include <QTemporaryFile>

#include "books/BooksTexts.h"
#include "office/SharedData.h"
#include "printing/PrinterException.h"
#include "settings/Companies.h"
#include "settings/CountAgreement.h"
#include "signing/SigningException.h"

namespace books {

namespace {

// What a signer's name and a signatory's have alike when they name the same
// person: a citizen card's "JOAO SILVA" is the member "João Silva".
QString signerNameKey(const QString& name) {
    return settings::accentFoldedName(name.trimmed());
}

}  // namespace

settings::MeetingKind kindOfBody(const QString& body) {
    // Starts at 1: the text at index 0 is not compared, and a body that matches nothing ends as
    // None.
    for (int kind = 1; kind < settings::kMeetingKindCount; ++kind) {
        // The whole text must match but for case and outer blanks; accents count here, unlike in
        // signerNameKey.
        if (body.trimmed().compare(QString::fromUtf8(texts::kMeetingKinds[std::size_t(kind)]),
                                   Qt::CaseInsensitive) == 0) {
            return settings::meetingKindOf(kind);
        }
    }
    return settings::MeetingKind::None;
}

QString signatoryText(const settings::Signatory& signatory) {
    // Both texts go in by one arg call, so a "%2" within a name is not taken for the role's place.
    return QString::fromUtf8(texts::kSignatoryAs)
        .arg(signatory.name, QString::fromUtf8(texts::kMemberRoles[std::size_t(signatory.role)]));
}

settings::MinuteSignatures signedInPdf(settings::MinuteSignatures signatures,
                                       const QList<signing::SignatureReport>& reports) {
    for (settings::Signatory& signatory : signatures.signatories) {
        // Cleared first, so that a signer found at an earlier check does not outlive a check that
        // no longer finds one.
        signatory.pdfSigner.clear();
        signatory.pdfSignedAt = QDateTime();
        const QString name = signerNameKey(signatory.name);
        for (const signing::SignatureReport& report : reports) {
            // A blank signer is passed over, as its key would equal that of a signatory whose name
            // is blank.
            if (report.holds() && !report.signer.trimmed().isEmpty() &&
                signerNameKey(report.signer) == name) {
                signatory.pdfSigner = report.signer;
                signatory.pdfSignedAt =
                    report.timeStampedAt.isValid() ? report.timeStampedAt : report.signedAt;
                // The first matching report decides; a later signature by the same name changes
                // neither signer nor time.
                break;
            }
        }
    }
    return signatures;
}

settings::MinuteSignatures signedInPdf(const settings::MinuteSignatures& signatures,
                                       const QByteArray& document) {
    if (signatures.signatories.isEmpty() || document.isEmpty()) {
        return signatures;
    }
    QTemporaryFile file;
    // The check opens the file by its name, so the bytes must be flushed out of the buffer first;
    // a short write would have a truncated document checked.
    if (!file.open() || file.write(document) != document.size() || !file.flush()) {
        return signatures;
    }
    try {
        return signedInPdf(signatures,
                           signing::checkSignatures(file.fileName(), signing::Network::FileOnly));
    } catch (const signing::ESigning&) {
    } catch (const printing::EPdfInput&) {
    }
    return signatures;
}

QMap<int, settings::MinuteSignatures> readMinuteSignatures(const settings::Book& book) {
    QMap<int, settings::MinuteSignatures> signatures =
        office::theRegister().readSignatures(book.company, book.name, book.number);
    for (const settings::PlacedMinute& minute :
         office::theRegister().readMinutes(book.company, book.name, book.number, true)) {
        // Keyed by first sheet; a minute without an entry is skipped, not added.
        const auto kept = signatures.find(minute.first);
        if (kept != signatures.end()) {
            *kept = signedInPdf(*kept, minute.document);
        }
    }
    return signatures;
}

QString signaturesState(const settings::MinuteSignatures& signatures) {
    if (signatures.signatories.isEmpty()) {
        return QString();
    }
    const qsizetype total = signatures.signatories.size();
    // Three signatories with one still missing: 3 - 1 = 2 signed of 3.
    return QString::fromUtf8(texts::kSignaturesCount)
        .arg(total - signatures.missing().size())
        .arg(total);
}

QString unsignedMinutesQuestion(const QList<settings::PlacedMinute>& minutes,
                                const QMap<int, settings::MinuteSignatures>& signatures) {
    QStringList lines;
    for (int m = 0; m < minutes.size(); ++m) {
        const settings::PlacedMinute& minute = minutes[m];
        const QStringList missing = signatures.value(minute.first).missing();
        if (!missing.isEmpty()) {
            // The wording agrees with the minute's own sheets: 4 to 6 counts 3, 4 to 4 counts 1.
            // As m + 1 is its place in the book, the list must start at the book's first minute
            // and keep its order.
            lines << settings::agreeing(
                minute.last - minute.first + 1, texts::kUnsignedMinute,
                {QString::number(settings::minuteNumber(minute, m + 1)),
                 QString::number(minute.first), QString::number(minute.last),
                 missing.join(QString::fromUtf8(texts::kNamesJoined))});
        }
    }
    if (lines.isEmpty()) {
        return QString();
    }
    return settings::agreeing(int(lines.size()), texts::kUnsignedMinutes,
                              {lines.join(QLatin1Char('\n'))});
}

}  // namespace books
