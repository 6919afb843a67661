/*
 * Drives the signing window: it lists the certificates a TokenSession finds, proposes an output
 * file and, on the sign button, checks the choices, asks for the PIN and hands everything to the
 * session. The session is made before the list is filled. A row of the tree stands for the
 * certificate at the same index in certificates_, so the two are refilled together. After a
 * signature the output becomes the next document to sign.
 */
#include "signing/AssinarWnd.h"

#include "ui_AssinarWnd.h"

#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QRegularExpression>

#include "frame/ExceptionHandler.h"
#include "frame/FileChoice.h"
#include "settings/SigningModules.h"
#include "signing/SigningException.h"
#include "signing/SigningTexts.h"

namespace signing {

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

// The text is cut to the label's width at the time of the call and is not cut again on a resize.
// TAssinaturasWnd reads the tip back as the current path, so the tip must stay whole.
void showPath(QLabel& label, const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    label.setText(label.fontMetrics().elidedText(shown, Qt::ElideMiddle, label.width()));
    label.setToolTip(shown);
}

QString signedFileName(const QString& path) {
    const QFileInfo file(path);
    QString name = file.completeBaseName();
    // "Termo - assinado" and "Termo - assinado (2)" are copies of "Termo".
    static const QRegularExpression signedCopy(
        QStringLiteral("%1( \\(\\d+\\))?$").arg(QRegularExpression::escape(text(kSignedSuffix))));
    // The old suffix goes before a new one is added, so suffixes do not pile up: "Termo - assinado
    // (2).pdf" is cut to "Termo" and proposed as "Termo - assinado.pdf", or as "Termo - assinado
    // (3).pdf" when that file and (2) exist.
    name.remove(signedCopy);
    const QDir folder = file.absoluteDir();
    QString candidate = folder.filePath(name + text(kSignedSuffix) + QStringLiteral(".pdf"));
    // This finds a free name but does not create the file, so ButtonAssinarClick tests again
    // whether it exists.
    for (int n = 2; QFileInfo::exists(candidate); ++n) {
        candidate =
            folder.filePath(name + text(kSignedSuffix) + QStringLiteral(" (%1).pdf").arg(n));
    }
    return candidate;
}

TAssinarWnd::TAssinarWnd(const QString& document)
    : frame::Form(Frame::MinimiseBox), ui(std::make_unique<Ui::AssinarWnd>()) {
    ui->setupUi(this);
    fixClientSize();
    setEscapeButton(ui->ButtonFechar);
    ui->TreeCertificados->setColumnWidth(0, 170);
    ui->TreeCertificados->setColumnWidth(1, 170);
    ui->TreeCertificados->setColumnWidth(2, 80);
    setDocument(document);
    frame::bindHandler(ui->ButtonAssinar, &QPushButton::clicked, this,
                       &TAssinarWnd::ButtonAssinarClick);
    frame::bindHandler(ui->ButtonAdicionarModulo, &QPushButton::clicked, this,
                       &TAssinarWnd::ButtonAdicionarModuloClick);
    frame::bindHandler(ui->ButtonEscolher, &QPushButton::clicked, this,
                       &TAssinarWnd::ButtonEscolherClick);
    connect(ui->ButtonFechar, &QPushButton::clicked, this, &QDialog::reject);
    runCreationHandler([this] { FormCreate(); });
}

TAssinarWnd::~TAssinarWnd() = default;

void TAssinarWnd::FormCreate() {
    session_ = std::make_unique<TokenSession>();
    listCertificates();
}

void TAssinarWnd::setDocument(const QString& path) {
    document_ = path;
    showPath(*ui->LabelFicheiro, path);
    ui->EditAssinado->setText(QDir::toNativeSeparators(signedFileName(path)));
}

void TAssinarWnd::listCertificates() {
    certificates_ = session_ ? session_->certificates() : QList<SigningCertificate>();
    ui->TreeCertificados->clear();
    for (const SigningCertificate& certificate : certificates_) {
        auto* item = new QTreeWidgetItem(
            ui->TreeCertificados,
            {certificate.holder, certificate.issuer,
             certificate.validUntil.date().toString(QStringLiteral("dd/MM/yyyy")),
             certificate.token});
        item->setToolTip(0, certificate.holder);
        item->setToolTip(1, certificate.issuer);
    }
    if (!certificates_.isEmpty()) {
        // The session sorts qualified certificates first, so one of those is preselected when
        // there is one.
        ui->TreeCertificados->setCurrentItem(ui->TreeCertificados->topLevelItem(0));
    }
    ui->TreeCertificados->setFocus();
}

void TAssinarWnd::ButtonAdicionarModuloClick() {
    const QStringList chosen =
        frame::chooseFilesToOpen(this, text(kModuleCaption), text(kModuleFilter), false);
    if (chosen.isEmpty()) {
        return;
    }
    const QString path = chosen.constFirst();
    settings::addSigningModule(path);
    // The old session goes first because its destructor logs out of the slots; a plain assignment
    // would do that after the new session was built on the same modules.
    session_.reset();
    session_ = std::make_unique<TokenSession>();
    listCertificates();
    if (session_->failedModules().contains(path)) {
        frame::showFailure(text(kModuleNotLoaded).arg(QDir::toNativeSeparators(path)));
    }
}

void TAssinarWnd::ButtonEscolherClick() {
    const QString path = frame::chooseFileToSave(
        this, text(kSaveCaption), text(kPdfFilter),
        QDir::fromNativeSeparators(ui->EditAssinado->text()), QStringLiteral("pdf"));
    if (!path.isEmpty()) {
        ui->EditAssinado->setText(QDir::toNativeSeparators(path));
        replaceConfirmed_ = path;  // the dialog asked already
    }
}

// On cancel, pin is left as it was. An empty PIN that was accepted still returns true, so the
// caller can tell it from a cancelled dialog.
bool TAssinarWnd::askPin(const SigningCertificate& certificate, QByteArray& pin) {
    QInputDialog dialog(this);
    dialog.setWindowTitle(text(kPinCaption));
    dialog.setLabelText(text(kPinPrompt).arg(certificate.token, certificate.holder));
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    const bool typed = dialog.exec() == QDialog::Accepted;
    if (typed) {
        pin = dialog.textValue().toUtf8();
    }
    dialog.setTextValue(QString());
    return typed;
}

void TAssinarWnd::ButtonAssinarClick() {
    if (certificates_.isEmpty()) {
        throw ESigning(kNoCertificates);
    }
    // With no current item the index is -1, which the next test catches.
    const int row = ui->TreeCertificados->indexOfTopLevelItem(ui->TreeCertificados->currentItem());
    if (row < 0) {
        throw ESigning(kChooseCertificate);
    }
    const QString output = QDir::fromNativeSeparators(ui->EditAssinado->text().trimmed());
    if (output.isEmpty()) {
        throw ESigning(kNoOutput);
    }
    // The question is skipped when the text is exactly the path the save dialog returned; another
    // existing name typed by hand is asked about.
    if (QFileInfo::exists(output) && output != replaceConfirmed_ &&
        !frame::confirm(text(kReplace).arg(QDir::toNativeSeparators(output)))) {
        return;
    }
    // This refers into certificates_, so the list must not be refilled before sign returns.
    const SigningCertificate& certificate = certificates_[row];
    QByteArray pin;
    if (!askPin(certificate, pin)) {
        return;
    }
    if (pin.isEmpty()) {
        throw ESigning(messages::kNoPin);
    }
    // sign empties pin through the reference, also when it throws. A failure skips the lines
    // below, so the window keeps its document and output name for another try.
    session_->sign(certificate, pin, document_, QFileInfo(output).absoluteFilePath());
    frame::showInformation(text(kSigned).arg(QDir::toNativeSeparators(output)));
    // The next signer signs the signed file.
    setDocument(QFileInfo(output).absoluteFilePath());
}

}  // namespace signing
