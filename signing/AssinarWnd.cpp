/*
 * Signs one or several PDFs with a certificate from a card or token, and runs the window in which
 * that is chosen. A click on the sign button checks the certificate, the level and the time stamp
 * service first, asks the PIN last, then hands a list of jobs to the token session on another
 * thread and waits for the outcomes. The lists of documents and certificates are the state the
 * handlers share. After a success the signed files replace the documents, so a further signature
 * goes on top of the earlier one.
 */
#include "signing/AssinarWnd.h"

#include "ui_AssinarWnd.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>

#include "frame/ExceptionHandler.h"
#include "frame/FileChoice.h"
#include "settings/SigningModules.h"
#include "signing/NetworkWait.h"
#include "signing/SigningChoices.h"
#include "signing/SigningException.h"
#include "signing/SigningTexts.h"
#include "signing/Wipe.h"

namespace signing {

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The question whether to keep a signature at kept, the level a failure
// leaves.
const char* acceptText(PadesLevel kept) {
    // A B-LTA signature whose document time stamp fails is kept at B-LT and falls to the return
    // after the switch, as would a level not named here.
    switch (kept) {
        case PadesLevel::B_B:
            return texts::kAcceptLower;
        case PadesLevel::B_T:
            return texts::kAcceptBT;
        default:
            break;
    }
    return texts::kAcceptBLT;
}

QString levelText(PadesLevel level) {
    switch (level) {
        case PadesLevel::B_T:
            return text(texts::kLevelBT);
        case PadesLevel::B_LT:
            return text(texts::kLevelBLT);
        case PadesLevel::B_LTA:
            return text(texts::kLevelBLTA);
        // B-B leaves the switch to share the return below, which also serves a value outside the
        // named levels. With no default, a compiler that checks switches can point out a level
        // added later.
        case PadesLevel::B_B:
            break;
    }
    return text(texts::kLevelBB);
}

// The longest PIN the field takes: more than any card's.
constexpr int kMaxPinLength = 64;

// Fills the field's undo history with entries that hold only blanks: the
// field's maximum of them typed, then taken back one by one.
void fillHistory(QLineEdit& edit) {
    // The insert takes only what still fits under the maximum length, so the field must be empty
    // here for the full number of blanks to go in. With a maximum of 64, that is 64 blanks typed
    // and 64 backspaces.
    edit.insert(QString(edit.maxLength(), QLatin1Char(' ')));
    for (int i = 0; i < edit.maxLength(); ++i) {
        edit.backspace();
    }
}

// A masked field for a PIN, and what it held wiped when this ends, however
// its dialog ended. While the PIN is typed its characters stay where they
// are: the field's text is kept in a buffer reserved for the longest PIN,
// and its undo history (a list of the characters typed and removed) has its
// room made in advance. The wipe then reaches every copy: the text's buffer
// is overwritten in place, and the history's entries with blanks.
class PinField {
  public:
    explicit PinField(QLineEdit& edit) : edit_(edit) {
        edit_.setEchoMode(QLineEdit::Password);
        edit_.setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                  Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        // Set before fillHistory, which takes its count from the field's maximum; Qt's default of
        // 32767 would make it type and remove that many blanks.
        edit_.setMaxLength(kMaxPinLength);
        fillHistory(edit_);
        QString reserved;
        reserved.reserve(kMaxPinLength);
        edit_.setText(reserved);  // the field's text is now that buffer, and its history empty
    }
    ~PinField() {
        // The text's buffer is wiped while the field still holds it, since setText lets go of it.
        // Emptying the field next leaves room for the full run of blanks in the history, and the
        // last setText drops what that run left behind.
        QString held = edit_.text();  // the field's own buffer, shared
        wipe(held);
        edit_.setText(QString());
        fillHistory(edit_);
        edit_.setText(QString());
    }
    PinField(const PinField&) = delete;
    PinField& operator=(const PinField&) = delete;

    // The PIN typed, as UTF-8: the one copy, the caller's to wipe.
    QByteArray pin() const { return edit_.text().toUtf8(); }

  private:
    QLineEdit& edit_;
};

}  // namespace

void showPath(QLabel& label, const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    // Shortened to the width the label has at this moment; a label resized later needs another
    // call.
    label.setText(label.fontMetrics().elidedText(shown, Qt::ElideMiddle, label.width()));
    label.setToolTip(shown);
}

QString signedFileName(const QString& path) {
    const QFileInfo file(path);
    // Only the last extension is dropped, so "Acta.v1.pdf" gives "Acta.v1". The result ends in
    // ".pdf" whatever the original's extension was.
    QString name = file.completeBaseName();
    // "Termo - assinado" and "Termo - assinado (2)" are copies of "Termo".
    static const QRegularExpression signedCopy(
        QStringLiteral("%1( \\(\\d+\\))?$")
            .arg(QRegularExpression::escape(text(texts::kSignedSuffix))));
    // Without this, signing "Termo - assinado.pdf" would propose "Termo - assinado -
    // assinado.pdf". With it the name is "Termo" again, and as "Termo - assinado.pdf" exists, the
    // loop goes on to "Termo - assinado (2).pdf".
    name.remove(signedCopy);
    const QDir folder = file.absoluteDir();
    QString candidate = folder.filePath(name + text(texts::kSignedSuffix) + QStringLiteral(".pdf"));
    // Stops at the first number free on the disk. The name is only proposed: no file is created
    // here to hold it.
    for (int n = 2; QFileInfo::exists(candidate); ++n) {
        candidate =
            folder.filePath(name + text(texts::kSignedSuffix) + QStringLiteral(" (%1).pdf").arg(n));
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
    frame::bindHandler(ui->ButtonDocumentos, &QPushButton::clicked, this,
                       &TAssinarWnd::ButtonDocumentosClick);
    frame::bindHandler(ui->ComboNivel, &QComboBox::currentIndexChanged, this,
                       &TAssinarWnd::ComboNivelChange);
    connect(ui->ButtonFechar, &QPushButton::clicked, this, &QDialog::reject);
    const SigningChoice choice = readSigningChoice();
    ui->ComboServico->addItem(text(kStateTimeStampService));
    // The kept service gets an entry of its own only when it differs from the state's, so that the
    // list shows no duplicate and the text set below is among its entries.
    if (choice.service != text(kStateTimeStampService)) {
        ui->ComboServico->addItem(choice.service);
    }
    ui->ComboServico->setCurrentText(choice.service);
    // The level is used as an index, so the combo's entries must stand in the order of PadesLevel,
    // B-B first. chosenOptions casts the index back in the same way.
    ui->ComboNivel->setCurrentIndex(int(choice.level));
    // Called by hand because setting an index that is already current emits no signal, and the
    // service's combo would then keep the state it had in the form.
    ComboNivelChange();
    runCreationHandler([this] { FormCreate(); });
}

TAssinarWnd::~TAssinarWnd() = default;

void TAssinarWnd::FormCreate() {
    session_ = std::make_unique<TokenSession>();
    listCertificates();
}

void TAssinarWnd::setDocument(const QString& path) {
    setDocuments({path});
}

// A single document can be saved under a name of the user's choice. Otherwise the output field is
// disabled and holds a sentence instead of a path, so it must not be read as one:
// ButtonAssinarClick branches to signSeveral before it gets there.
void TAssinarWnd::setDocuments(const QStringList& paths) {
    documents_ = paths;
    const bool one = paths.size() == 1;
    if (one) {
        showPath(*ui->LabelFicheiro, paths[0]);
        ui->EditAssinado->setText(QDir::toNativeSeparators(signedFileName(paths[0])));
    } else {
        QStringList names;
        for (const QString& path : paths) {
            names << QFileInfo(path).fileName();
        }
        // The count goes in first and the names second, so that a "%1" within a file name is not
        // taken for a place to fill.
        const QString shown =
            text(texts::kSeveralDocuments).arg(paths.size()).arg(names.join(", "));
        ui->LabelFicheiro->setText(ui->LabelFicheiro->fontMetrics().elidedText(
            shown, Qt::ElideRight, ui->LabelFicheiro->width()));
        QStringList tip;
        for (const QString& path : paths) {
            tip << QDir::toNativeSeparators(path);
        }
        ui->LabelFicheiro->setToolTip(tip.join('\n'));
        ui->EditAssinado->setText(text(texts::kBesideEach));
    }
    ui->EditAssinado->setEnabled(one);
    ui->ButtonEscolher->setEnabled(one);
}

void TAssinarWnd::listCertificates() {
    // Before FormCreate has made the session the list is empty, and the window shows its state
    // without certificates.
    certificates_ = session_ ? session_->certificates() : QList<SigningCertificate>();
    ui->TreeCertificados->clear();
    // Rows are added in the order of certificates_, and ButtonAssinarClick uses the row's index to
    // find the certificate. Sorting or filtering the tree alone would sign with another holder's
    // certificate.
    for (const SigningCertificate& certificate : certificates_) {
        auto* item = new QTreeWidgetItem(
            ui->TreeCertificados,
            {certificate.holder, certificate.issuer,
             certificate.validUntil.date().toString(QStringLiteral("dd/MM/yyyy")),
             certificate.token});
        item->setToolTip(0, certificate.holder);
        item->setToolTip(1, certificate.issuer);
    }
    // With none, the window says what to check where the list would be, and
    // asks for no PIN; a module can still be added.
    const bool found = !certificates_.isEmpty();
    ui->LabelSemCertificados->setText(found ? QString() : text(texts::kNoCertificates));
    ui->LabelSemCertificados->setVisible(!found);
    ui->TreeCertificados->setVisible(found);
    ui->ButtonAssinar->setEnabled(found);
    if (found) {
        ui->TreeCertificados->setCurrentItem(ui->TreeCertificados->topLevelItem(0));
        ui->TreeCertificados->setFocus();
    } else {
        ui->ButtonAdicionarModulo->setFocus();
    }
}

void TAssinarWnd::ButtonAdicionarModuloClick() {
    const QStringList chosen = frame::chooseFilesToOpen(this, text(texts::kModuleCaption),
                                                        text(texts::kModuleFilter), false);
    if (chosen.isEmpty()) {
        return;
    }
    const QString path = chosen.constFirst();
    settings::addSigningModule(path);
    // The old session is destroyed before the new one is built; a plain assignment would build the
    // second while the first was still alive.
    session_.reset();
    session_ = std::make_unique<TokenSession>();
    listCertificates();
    // Checked after the list is filled again, so the window behind the message already shows what
    // the new session found.
    if (session_->failedModules().contains(path)) {
        frame::showFailure(text(texts::kModuleNotLoaded).arg(QDir::toNativeSeparators(path)));
    }
}

void TAssinarWnd::ButtonEscolherClick() {
    const QString path = frame::chooseFileToSave(
        this, text(texts::kSaveCaption), text(texts::kPdfFilter),
        QDir::fromNativeSeparators(ui->EditAssinado->text()), QStringLiteral("pdf"));
    if (!path.isEmpty()) {
        ui->EditAssinado->setText(QDir::toNativeSeparators(path));
        // ButtonAssinarClick asks about replacing an existing file unless its path equals this
        // one, so editing the name by hand after the dialog brings the question back.
        replaceConfirmed_ = path;  // the dialog asked already
    }
}

void TAssinarWnd::ButtonDocumentosClick() {
    const QStringList chosen = frame::chooseFilesToOpen(this, text(texts::kDocumentsCaption),
                                                        text(texts::kPdfFilter), true);
    if (!chosen.isEmpty()) {
        // The chosen files replace the earlier ones and are not added to them; a single file
        // chosen here brings back the free choice of output.
        setDocuments(chosen);
    }
}

void TAssinarWnd::ComboNivelChange() {
    // Index 0 is B-B, which carries no time stamp and so needs no service.
    ui->ComboServico->setEnabled(ui->ComboNivel->currentIndex() > 0);
}

SigningOptions TAssinarWnd::chosenOptions(int count) {
    SigningChoice choice;
    choice.level = static_cast<PadesLevel>(
        std::clamp(ui->ComboNivel->currentIndex(), 0, int(PadesLevel::B_LTA)));
    choice.service = ui->ComboServico->currentText().trimmed();
    if (choice.level != PadesLevel::B_B) {
        if (choice.service.isEmpty()) {
            throw ESigning(texts::kNoService);
        }
        // The whole batch is counted before anything is signed: at a level that takes 2 time
        // stamps, 3 documents are checked as 6. A refusal raises here, before the choice is kept
        // and before a PIN is asked.
        refusePastTimeStampLimit(choice.service, count * timeStampsFor(choice.level),
                                 QDateTime::currentDateTimeUtc());
    }
    // Kept from here on, even if the PIN dialog is then cancelled or the signing fails.
    keepSigningChoice(choice);
    SigningOptions options;
    options.level = choice.level;
    options.timeStampService = choice.service;
    // The level below is the one the failure leaves: B-B without the time
    // stamp, B-T without the validation data, B-LT without the document
    // time stamp.
    options.acceptLower = [this](const QString& why, PadesLevel kept) {
        return onWindowThread(
            *this, [&why, kept] { return frame::confirm(text(acceptText(kept)).arg(why)); });
    };
    return options;
}

bool TAssinarWnd::askPin(const SigningCertificate& certificate, QByteArray& pin) {
    QDialog dialog(this);
    dialog.setWindowTitle(text(texts::kPinCaption));
    auto* label = new QLabel(text(texts::kPinPrompt).arg(certificate.token, certificate.holder));
    auto* edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("EditPin"));
    edit->setAccessibleName(text(texts::kPinCaption));
    label->setBuddy(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    // Declared after the dialog, so it is destroyed first: its destructor still needs the line
    // edit, which the dialog owns through the layout and deletes with itself.
    const PinField field(*edit);
    edit->setFocus();
    const bool typed = dialog.exec() == QDialog::Accepted;
    // pin is left untouched on a cancel. An empty PIN accepted with OK still returns true, and the
    // caller refuses it.
    if (typed) {
        pin = field.pin();
    }
    return typed;
}

void TAssinarWnd::ButtonAssinarClick() {
    if (certificates_.isEmpty()) {
        throw ESigning(texts::kNoCertificates);
    }
    // With no current item the index is -1, refused just below.
    const int row = ui->TreeCertificados->indexOfTopLevelItem(ui->TreeCertificados->currentItem());
    if (row < 0) {
        throw ESigning(texts::kChooseCertificate);
    }
    // A reference into certificates_, so the list must not be filled again until the signing has
    // ended.
    const SigningCertificate& chosen = certificates_[row];
    refuseExpired(chosen, QDateTime::currentDateTimeUtc());
    if (documents_.size() > 1) {
        const SigningOptions options = chosenOptions(int(documents_.size()));
        QByteArray pin;
        // Set before the PIN is asked, so it is wiped on each way out: a cancel, an exception or a
        // finished signing. signSeveral and signJobs take the PIN by reference and make no copy of
        // their own to wipe.
        const auto wipePin = qScopeGuard([&pin] { wipe(pin); });
        if (!askPin(chosen, pin)) {
            return;
        }
        if (pin.isEmpty()) {
            throw ESigning(texts::kNoPin);
        }
        signSeveral(chosen, pin, options);
        return;
    }
    const QString output = QDir::fromNativeSeparators(ui->EditAssinado->text().trimmed());
    if (output.isEmpty()) {
        throw ESigning(texts::kNoOutput);
    }
    if (QFileInfo::exists(output) && output != replaceConfirmed_ &&
        !frame::confirm(text(texts::kReplace).arg(QDir::toNativeSeparators(output)))) {
        return;
    }
    const SigningCertificate& certificate = chosen;
    const SigningOptions options = chosenOptions(1);
    QByteArray pin;
    const auto wipePin = qScopeGuard([&pin] { wipe(pin); });
    if (!askPin(certificate, pin)) {
        return;
    }
    if (pin.isEmpty()) {
        throw ESigning(texts::kNoPin);
    }
    const SigningOutcome outcome =
        signJobs(certificate, pin, {SigningJob{document(), QFileInfo(output).absoluteFilePath()}},
                 options)
            .value(0);
    // A cancel also arrives as a failure, so it is told apart before the rethrow; otherwise the
    // user's own choice would be raised as an error.
    if (isCancelled(outcome.failure)) {
        frame::showInformation(text(texts::kSigningCancelled));
        return;
    }
    if (outcome.failure) {
        std::rethrow_exception(outcome.failure);
    }
    // The level reached, not the one asked for: it is lower when the user agreed to keep a
    // signature without its time stamp or validation data.
    const PadesLevel reached = outcome.level;
    frame::showInformation(
        text(texts::kSigned).arg(QDir::toNativeSeparators(output), levelText(reached)));
    // The next signer signs the signed file.
    setDocument(QFileInfo(output).absoluteFilePath());
}

}  // namespace signing

namespace signing {

QList<SigningOutcome> TAssinarWnd::signJobs(const SigningCertificate& certificate, QByteArray& pin,
                                            const QList<SigningJob>& jobs,
                                            const SigningOptions& options) {
    // The signing, and its waits for the services, on a thread of its own:
    // the PIN was asked here, and questions come back here.
    QList<SigningOutcome> outcomes;
    const char* progress =
        options.level == PadesLevel::B_B ? texts::kSigningAloneProgress : texts::kSigningProgress;
    // The work fills outcomes by reference, so they are read only once waitForNetwork has
    // returned.
    waitForNetwork(*this, text(progress), [&](const Stop& stop) {
        outcomes = session_->signFiles(certificate, pin, jobs, options, stop);
    });
    // The register reached on the window's thread.
    TokenSession::recordSignatures(outcomes);
    // Time stamps count as asked whether or not their document ended up signed: outcomes that
    // asked for 2, 2 and 0 are recorded as 4.
    int asked = 0;
    for (const SigningOutcome& outcome : outcomes) {
        asked += outcome.timeStampsAsked;
    }
    recordTimeStamps(options.timeStampService, asked, QDateTime::currentDateTimeUtc());
    return outcomes;
}

void TAssinarWnd::signSeveral(const SigningCertificate& certificate, QByteArray& pin,
                              const SigningOptions& asked) {
    QList<SigningJob> jobs;
    for (const QString& path : documents_) {
        jobs << SigningJob{path, signedFileName(path)};
    }
    // A signature kept without its time stamp is asked about once for all.
    SigningOptions options = asked;
    // -1 until the question is asked, then 1 for yes or 0 for no. With five documents and a
    // service that is down, the first failure asks and the other four take the same answer, even
    // if the level kept differs. The lambda holds references to locals, valid because signJobs
    // returns before they go.
    int answered = -1;
    options.acceptLower = [&answered, &asked](const QString& why, PadesLevel kept) {
        if (answered < 0) {
            answered = asked.acceptLower(why, kept) ? 1 : 0;
        }
        return answered == 1;
    };
    const QList<SigningOutcome> outcomes = signJobs(certificate, pin, jobs, options);
    // One cancelled outcome stands for the whole batch: no list of results is shown, and the
    // window keeps the documents it had.
    if (std::any_of(outcomes.begin(), outcomes.end(),
                    [](const SigningOutcome& outcome) { return isCancelled(outcome.failure); })) {
        frame::showInformation(text(texts::kSigningCancelled));
        return;
    }
    QStringList told;
    QStringList signedFiles;
    // Relies on the outcomes coming back one for each job and in the same order.
    for (qsizetype k = 0; k < jobs.size(); ++k) {
        const QString name = QDir::toNativeSeparators(jobs[k].input);
        if (outcomes[k].signedIt()) {
            told << text(texts::kSignedEach)
                        .arg(name, QDir::toNativeSeparators(jobs[k].output),
                             levelText(outcomes[k].level));
            signedFiles << jobs[k].output;
            continue;
        }
        try {
            // Throwing the stored exception again is the way to reach its message. It is caught
            // for each document, so one failure does not hide the results of the others.
            std::rethrow_exception(outcomes[k].failure);
        } catch (const std::exception& e) {
            told << text(texts::kNotSignedEach).arg(name, QString::fromUtf8(e.what()));
        }
    }
    frame::showInformation(told.join(QStringLiteral("\n\n")));
    // The next signer signs the signed files.
    if (!signedFiles.isEmpty()) {
        setDocuments(signedFiles);
    }
}

}  // namespace signing
