/*
 * Lists a PDF's signatures in a window, one row each, with a summary line below, and renews the
 * validation of B-LTA documents. Opening a file, toggling the network box and finishing a renewal
 * all end in showSignatures, which remembers the path in document_, has checkedFile examine the
 * file, merges the recorded signatures and fills the tree. The helpers at the top turn a report's
 * values into the texts shown. Network work goes through waitForNetwork, and a cancelled wait
 * comes back as ECancelled, handled where the wait began.
 */
#include "signing/AssinaturasWnd.h"

#include "ui_AssinaturasWnd.h"

#include <QCheckBox>
#include <QDir>
#include <QLocale>
#include <QScopeGuard>
#include <QSignalBlocker>

#include <algorithm>

#include "frame/ExceptionHandler.h"
#include "frame/FileChoice.h"
#include "office/OfficeException.h"
#include "signing/AssinarWnd.h"
#include "signing/CertificateDb.h"
#include "signing/NetworkWait.h"
#include "signing/SignatureCheck.h"
#include "signing/SigningChoices.h"
#include "signing/SigningTexts.h"

namespace signing {

namespace {

using Bytes = SignatureReport::Bytes;
using Chain = SignatureReport::Chain;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The last case breaks out to the final return, so a value outside the enumeration also reads as
// unreadable; formatText and chainText are built the same way.
QString bytesText(Bytes bytes) {
    switch (bytes) {
        case Bytes::Intact:
            return text(texts::kIntact);
        case Bytes::Altered:
            return text(texts::kAltered);
        case Bytes::Missing:
            return text(texts::kMissing);
        case Bytes::Unreadable:
            break;
    }
    return text(texts::kUnreadable);
}

QString formatText(SignatureReport::Format format) {
    switch (format) {
        case SignatureReport::Format::PadesBB:
            return text(texts::kFormatPadesBB);
        case SignatureReport::Format::PadesBT:
            return text(texts::kFormatPadesBT);
        case SignatureReport::Format::PadesBLT:
            return text(texts::kFormatPadesBLT);
        case SignatureReport::Format::PadesBLTA:
            return text(texts::kFormatPadesBLTA);
        case SignatureReport::Format::Pkcs7:
            break;
    }
    return text(texts::kFormatPkcs7);
}

// Damage is tested first, so a damaged stamp is told as such even when it carries a date. A
// renewal date is added only to a stamp that has a valid time.
QString timeStampText(const SignatureReport& report, const QLocale& locale) {
    if (report.timeStampDamaged) {
        return text(texts::kTimeStampDamaged);
    }
    if (!report.timeStampedAt.isValid()) {
        return text(texts::kNoTimeStamp);
    }
    // Both values go in with one arg call, which substitutes in a single pass, so a "%1" inside
    // the authority's name is not taken for a marker. The renewal text below places this whole
    // string in the same way.
    const QString stamped = text(texts::kTimeStamped)
                                .arg(locale.toString(report.timeStampedAt.toLocalTime(),
                                                     QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                                     report.timeStampAuthority);
    if (!report.renewalDue.isValid()) {
        return stamped;
    }
    return text(texts::kRenewalDue)
        .arg(stamped,
             locale.toString(report.renewalDue.toLocalTime(), QStringLiteral("dd/MM/yyyy")));
}

QString chainText(Chain chain) {
    switch (chain) {
        case Chain::Trusted:
            return text(texts::kTrusted);
        case Chain::UnknownIssuer:
            return text(texts::kUnknownIssuer);
        case Chain::UntrustedIssuer:
            return text(texts::kUntrustedIssuer);
        case Chain::Revoked:
            return text(texts::kRevoked);
        case Chain::Expired:
            return text(texts::kExpired);
        case Chain::NotChecked:
            break;
    }
    return text(texts::kNotChecked);
}

// The chain as told at a time: revoked with its date when it was.
QString chainText(Chain chain, const QDateTime& revokedAt, const QLocale& locale) {
    if (chain == Chain::Revoked && revokedAt.isValid()) {
        return text(texts::kRevokedAt)
            .arg(locale.toString(revokedAt.toLocalTime(), QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    }
    return chainText(chain);
}

// Counts the reports whose holds() is false. With 3 reports, 0 failing gives kAllHold, 3 failing
// gives kNoneHold, and 1 failing gives kSomeFail with "1" and "3". The empty list has to be
// answered first, since its 0 failures would otherwise read as all holding.
QString summaryOf(const QList<SignatureReport>& reports) {
    if (reports.isEmpty()) {
        return text(texts::kNoSignatures);
    }
    const auto failing = std::count_if(reports.begin(), reports.end(),
                                       [](const SignatureReport& r) { return !r.holds(); });
    const QString all = QString::number(reports.size());
    if (failing == 0) {
        return settings::agreeing(reports.size(), texts::kAllHold, {all});
    }
    if (failing == reports.size()) {
        return settings::agreeing(reports.size(), texts::kNoneHold, {all});
    }
    // The count handed to agreeing is the failing one here, not the total as in the two cases
    // above.
    return settings::agreeing(failing, texts::kSomeFail, {QString::number(failing), all});
}

}  // namespace

TAssinaturasWnd::TAssinaturasWnd(const QString& document)
    : frame::Form(Frame::MinimiseBox), ui(std::make_unique<Ui::AssinaturasWnd>()) {
    ui->setupUi(this);
    fixClientSize();
    setEscapeButton(ui->ButtonFechar);
    ui->TreeAssinaturas->setColumnWidth(0, 145);
    ui->TreeAssinaturas->setColumnWidth(1, 115);
    ui->TreeAssinaturas->setColumnWidth(2, 70);
    ui->TreeAssinaturas->setColumnWidth(3, 105);
    ui->LabelRaizes->setText(
        text(texts::kRoots).arg(QDir::toNativeSeparators(certificateDbFolder())));
    frame::bindHandler(ui->ButtonAbrir, &QPushButton::clicked, this,
                       &TAssinaturasWnd::ButtonAbrirClick);
    frame::bindHandler(ui->ButtonRenovar, &QPushButton::clicked, this,
                       &TAssinaturasWnd::ButtonRenovarClick);
    connect(ui->ButtonFechar, &QPushButton::clicked, this, &QDialog::reject);
    // Asking the network, or no longer, checks the document again.
    frame::bindHandler(ui->CheckRede, &QCheckBox::toggled, this,
                       &TAssinaturasWnd::CheckRedeToggled);
    ui->ButtonAbrir->setFocus();
    // The path is captured by value, so the handler does not depend on the constructor's argument.
    // An empty path loads nothing and leaves document_ empty.
    runCreationHandler([this, document] {
        if (!document.isEmpty()) {
            showSignatures(document);
        }
    });
}

// Defined here, where ui_AssinaturasWnd.h makes Ui::AssinaturasWnd complete; the header only
// declares it, and unique_ptr cannot delete an incomplete type.
TAssinaturasWnd::~TAssinaturasWnd() = default;

QString choosePdf(QWidget* owner, const QString& proposed) {
    return frame::chooseFileToOpen(owner, text(texts::kOpenCaption), text(texts::kPdfFilter),
                                   proposed);
}

void TAssinaturasWnd::ButtonAbrirClick() {
    const QString path = choosePdf(this, ui->LabelFicheiro->toolTip());
    // A cancelled dialog gives an empty path, and the document already shown stays.
    if (!path.isEmpty()) {
        showSignatures(path);
    }
}

void TAssinaturasWnd::CheckRedeToggled() {
    if (!document_.isEmpty()) {
        showSignatures(document_);
    }
}

// Uses one service and one moment for both the limit check and the record. After a renewal the
// file is checked afresh, so the rows show what it now holds.
void TAssinaturasWnd::ButtonRenovarClick() {
    const QString service = readSigningChoice().service;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Stands before the guard below, so an exception thrown here leaves nothing recorded.
    refusePastTimeStampLimit(service, 1, now);
    // Runs on every way out from here on: success, cancellation or an exception from the renewal.
    const auto record = qScopeGuard([&service, &now] { recordTimeStamps(service, 1, now); });
    try {
        waitForNetwork(*this, text(texts::kRenewingProgress), [this, &service](const Stop& stop) {
            renewValidation(document_, service, stop);
        });
    } catch (const ECancelled&) {
        frame::showInformation(text(texts::kRenewalCancelled));
        return;
    }
    showSignatures(document_);
    frame::showInformation(text(texts::kRenewed).arg(QDir::toNativeSeparators(document_)));
}

// path may be a reference to document_ itself, as when the box is toggled or a renewal ends, so
// document_ must not be given another value further down while path is still in use.
void TAssinaturasWnd::showSignatures(const QString& path) {
    // The old results go before the check starts. If the check throws, the window is left with no
    // rows, no summary and renewal disabled, rather than another document's results under the new
    // path.
    ui->TreeAssinaturas->clear();
    ui->LabelResumo->clear();
    ui->ButtonRenovar->setEnabled(false);
    document_ = path;
    showPath(*ui->LabelFicheiro, path);
    bool askingCancelled = false;
    const CheckedFile checked = checkedFile(path, askingCancelled);
    // The register read on the window's thread; an office's server that
    // does not answer leaves the file's own signatures, told so.
    QList<SignatureReport> reports = checked.reports;
    QString recordsUnread;
    try {
        // When this throws EOffice the assignment does not happen and reports keeps the file's own
        // signatures. Other exceptions are passed on to the caller.
        reports = withRecordedSignatures(checked);
    } catch (const office::EOffice& e) {
        recordsUnread = text(texts::kRecordsUnread).arg(QString::fromUtf8(e.what()));
    }
    // Dates follow Portuguese conventions whatever the system's locale is.
    const QLocale portuguese(QLocale::Portuguese, QLocale::Portugal);
    for (const SignatureReport& report : reports) {
        // The tree given as parent owns the item. The texts are in column order, 0 to 8, and the
        // tool tip indexes below depend on it. Columns 4 and 7 tell the chain now and at signing:
        // a certificate revoked after it signed can show its revocation date in the first and
        // kTrusted in the second.
        auto* item = new QTreeWidgetItem(
            ui->TreeAssinaturas,
            {report.signer,
             portuguese.toString(report.signedAt, QStringLiteral("dd/MM/yyyy HH:mm")),
             bytesText(report.bytes), text(report.changedAfter ? texts::kYes : texts::kNo),
             chainText(report.chain, report.revokedAt, portuguese), formatText(report.format),
             timeStampText(report, portuguese),
             chainText(report.chainAtSigning, report.revokedAt, portuguese),
             text(report.validationInFile ? texts::kValidationInFile
                                          : texts::kNoValidationInFile)});
        item->setToolTip(6, item->text(6));
        item->setToolTip(0, report.signer);
    }
    if (!reports.isEmpty()) {
        ui->TreeAssinaturas->setCurrentItem(ui->TreeAssinaturas->topLevelItem(0));
        ui->TreeAssinaturas->setFocus();
    }
    ui->LabelResumo->setText(summaryOf(reports));
    // One B-LTA signature is enough to offer renewal, which works on the document as a whole.
    ui->ButtonRenovar->setEnabled(
        std::any_of(reports.begin(), reports.end(), [](const SignatureReport& report) {
            return report.format == SignatureReport::Format::PadesBLTA;
        }));
    // Both messages wait until the rows and the summary are in place, so the user reads them with
    // the results already filled in.
    if (askingCancelled) {
        frame::showInformation(text(texts::kAskingCancelled));
    }
    if (!recordsUnread.isEmpty()) {
        frame::showInformation(recordsUnread);
    }
}

// Gives a result with the box on or off; only the cancelled flag tells the caller that the network
// was asked for and given up.
CheckedFile TAssinaturasWnd::checkedFile(const QString& path, bool& cancelled) {
    cancelled = false;
    if (!ui->CheckRede->isChecked()) {
        return checkFile(path, Network::FileOnly);
    }
    // The services waited for on a thread of their own.
    CheckedFile checked;
    try {
        // The lambda writes to checked and reads path by reference, so its work must be over
        // before waitForNetwork returns or throws.
        waitForNetwork(*this, text(texts::kAskingProgress), [&checked, &path](const Stop& stop) {
            checked = checkFile(path, Network::Ask, stop);
        });
        return checked;
    } catch (const ECancelled&) {
    }
    cancelled = true;
    // Without the blocker, clearing the box would emit toggled, and CheckRedeToggled would start a
    // second showSignatures inside the one now running.
    const QSignalBlocker quiet(ui->CheckRede);
    ui->CheckRede->setChecked(false);
    return checkFile(path, Network::FileOnly);
}

}  // namespace signing
