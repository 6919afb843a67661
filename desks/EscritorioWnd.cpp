/*
 * Drives the dialog that points a desk at the office's PostgreSQL database. The fields become an
 * OfficeSettings in typed(), tested() connects with it, and a save then goes through
 * keepPassword() to the settings store. An EOffice raised by tested() leaves the click handler
 * before any setting or password is written. kept_ holds the settings last loaded, saved or
 * cleared, and decides whether the keyring's password belongs to the place now typed. Saving and
 * leaving both finish by refreshing kept_, calling office::settingsChanged() and setting the
 * buttons again from the store.
 */
#include "desks/EscritorioWnd.h"

#include "ui_EscritorioWnd.h"

#include <QSysInfo>

#include <iterator>

#include "desks/DesksTexts.h"
#include "frame/ExceptionHandler.h"
#include "office/Connection.h"
#include "office/CopyToOffice.h"
#include "office/Keyring.h"
#include "office/OfficeException.h"
#include "office/PasswordFile.h"
#include "office/Schema.h"
#include "office/Session.h"

namespace desks {

namespace {

// The texts hold accented letters, so they are read as UTF-8: as Latin-1 each "ç" would become two
// characters.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The companies under the heading, one a line; nothing when there are none.
QString namesOf(const char* heading, const QStringList& companies) {
    return companies.isEmpty() ? QString() : text(heading).arg(companies.join(QLatin1Char('\n')));
}

// One arg() call fills %1 to %11 in a single pass, so a place that itself held "%2" stays as it
// is. The arguments follow the markers of kCopied: a marker renumbered there needs its argument
// moved here.
QString reportOf(const office::CopyReport& report, const QString& place) {
    const auto n = [](int count) { return QString::number(count); };
    return text(texts::kCopied)
               .arg(place, n(report.companiesAdded), n(report.companiesCompleted),
                    n(report.companiesSame), n(report.companiesDiffering), n(report.recordsRaised),
                    n(report.recordsSame), n(report.runsCopied), n(report.booksAdded),
                    n(report.minutesAdded), n(report.spoiledSheetsAdded)) +
           namesOf(texts::kCopiedDiffering, report.differing) +
           namesOf(texts::kCopiedRefused, report.refused);
}

// The name the desk is known by: the one typed, or else the machine's, as
// office::deskName() gives it once kept.
QString deskNameOf(const settings::OfficeSettings& office) {
    // typed() trims the desk's name, so a field of blanks falls back to the machine's name too.
    return office.desk.isEmpty() ? QSysInfo::machineHostName() : office.desk;
}

// The TLS modes that ask for TLS, not merely allow it.
bool demandsTls(const QString& sslMode) {
    // The modes below "require" may end in a connection without TLS, so its absence there is no
    // news for the user.
    return sslMode == QLatin1String("require") || sslMode == QLatin1String("verify-ca") ||
           sslMode == QLatin1String("verify-full");
}

}  // namespace

TEscritorioWnd::TEscritorioWnd()
    : frame::Form(Frame::MinimiseBox), ui(std::make_unique<Ui::EscritorioWnd>()) {
    ui->setupUi(this);
    fixClientSize();
    // The two arrays are paired by index. This checks their lengths but not their order, which has
    // to be kept by hand.
    static_assert(std::size(texts::kTlsModes) == std::size(settings::kSslModes));
    for (std::size_t i = 0; i < std::size(settings::kSslModes); ++i) {
        const QString mode = QString::fromLatin1(settings::kSslModes[i]);
        // The item's data is libpq's word alone: typed() reads it back and FormCreate() looks it
        // up, so the caption can change freely.
        ui->ComboBoxTLS->addItem(text(texts::kTlsChoice).arg(text(texts::kTlsModes[i]), mode),
                                 mode);
    }
    frame::bindHandler(ui->ButtonTestar, &QPushButton::clicked, this,
                       &TEscritorioWnd::ButtonTestarClick);
    frame::bindHandler(ui->ButtonGuardar, &QPushButton::clicked, this,
                       &TEscritorioWnd::ButtonGuardarClick);
    frame::bindHandler(ui->ButtonDeixarDeUsar, &QPushButton::clicked, this,
                       &TEscritorioWnd::ButtonDeixarDeUsarClick);
    frame::bindHandler(ui->ButtonCopiar, &QPushButton::clicked, this,
                       &TEscritorioWnd::ButtonCopiarClick);
    connect(ui->ButtonFechar, &QPushButton::clicked, this, &QDialog::reject);
    setEscapeButton(ui->ButtonFechar);
    ui->EditServidor->setFocus();
    // Runs last, since FormCreate() searches the TLS list filled above.
    runCreationHandler([this] { FormCreate(); });
}

// Defined here, where Ui::EscritorioWnd is a complete type: the unique_ptr needs that to delete
// it.
TEscritorioWnd::~TEscritorioWnd() = default;

void TEscritorioWnd::FormCreate() {
    const settings::OfficeSettings saved =
        settings::readOfficeSettings().value_or(settings::OfficeSettings{});
    ui->EditServidor->setText(saved.host);
    // A saved port of zero or less gives way to the default one.
    ui->SpinBoxPorta->setValue(saved.port > 0 ? saved.port : settings::OfficeSettings{}.port);
    ui->EditBaseDados->setText(saved.database);
    ui->EditUtilizador->setText(saved.user);
    // findData() gives -1 for a mode the list does not have; the default mode is then chosen.
    const int mode = ui->ComboBoxTLS->findData(saved.sslMode);
    ui->ComboBoxTLS->setCurrentIndex(
        mode >= 0 ? mode : ui->ComboBoxTLS->findData(settings::OfficeSettings{}.sslMode));
    ui->EditPosto->setText(saved.desk.trimmed().isEmpty() ? QSysInfo::machineHostName()
                                                          : saved.desk);
    showKept(saved);
    showInUse();
}

settings::OfficeSettings TEscritorioWnd::typed() const {
    settings::OfficeSettings office;
    office.host = ui->EditServidor->text().trimmed();
    office.port = ui->SpinBoxPorta->value();
    office.database = ui->EditBaseDados->text().trimmed();
    office.user = ui->EditUtilizador->text().trimmed();
    office.sslMode = ui->ComboBoxTLS->currentData().toString();
    office.desk = ui->EditPosto->text().trimmed();
    // The password kept is under the database it opens: elsewhere, none is.
    office.keyring = kept_.keyring && office::samePlace(office, kept_);
    return office;
}

// Emptying the field matters after a save: keepPassword() takes an empty one as nothing to change,
// so saving again does not store the password twice.
void TEscritorioWnd::showKept(const settings::OfficeSettings& saved) {
    kept_ = saved;
    ui->EditPalavraPasse->clear();
    ui->EditPalavraPasse->setPlaceholderText(saved.keyring ? text(texts::kPasswordInKeyring)
                                                           : QString());
}

QString TEscritorioWnd::tested(const settings::OfficeSettings& office, bool claimName) {
    // Checked before connecting, with the focus put on the first of the two fields that is
    // missing.
    if (office.host.isEmpty() || office.database.isEmpty()) {
        (office.host.isEmpty() ? ui->EditServidor : ui->EditBaseDados)->setFocus();
        throw office::EOffice(text(texts::kNoServer));
    }
    office::Connection connection(office, ui->EditPalavraPasse->text());
    office::checkSchema(connection);
    if (claimName) {
        // The name is claimed once the schema is ready. A refusal goes on to the caller unchanged;
        // it is caught just to bring the user to the field to correct.
        try {
            office::claimDeskName(connection, deskNameOf(office));
        } catch (const office::EOffice&) {
            ui->EditPosto->setFocus();
            throw;
        }
    }
    // Both are asked of the server, so the message tells the role really in use, even when the
    // user field was left empty.
    const QString version = connection.exec("SHOW server_version").text(0, 0);
    const QString user = connection.exec("SELECT current_user").text(0, 0);
    QString told = text(texts::kConnected).arg(user, office::placeOf(office), version);
    if (demandsTls(office.sslMode) && !connection.tlsInUse()) {
        told += QLatin1Char(' ') + text(texts::kTlsNotUsed).arg(office.sslMode);
    }
    return told;
}

// Reads the store again instead of trusting kept_, which holds default settings when nothing is
// saved.
void TEscritorioWnd::showInUse() {
    const bool inUse = settings::readOfficeSettings().has_value();
    ui->ButtonDeixarDeUsar->setEnabled(inUse);
    ui->ButtonCopiar->setEnabled(inUse);
}

void TEscritorioWnd::ButtonTestarClick() {
    frame::showInformation(tested(typed(), false));
}

// Must run before the settings are written, because it changes office.keyring, which is saved with
// them.
QString TEscritorioWnd::keepPassword(settings::OfficeSettings& office) {
    const QString password = ui->EditPalavraPasse->text();
    // Nothing typed: office.keyring stays as typed() worked it out.
    if (password.isEmpty()) {
        return {};
    }
    if (!ui->CheckBoxPortaChaves->isChecked()) {
        // With the box unticked, a password kept earlier for this place is taken out of the
        // keyring as well.
        if (office.keyring) {
            office::forgetInKeyring(office);
            office.keyring = false;
        }
        return text(texts::kPasswordNotKept).arg(office::passwordFilePath());
    }
    QString why;
    if (office::keepInKeyring(office, password, why)) {
        office.keyring = true;
        return text(texts::kPasswordKeptInKeyring);
    }
    // Cleared before the question, so both answers leave the settings saying that the keyring has
    // no password.
    office.keyring = false;
    const QString file = office::passwordFilePath();
    if (!frame::confirm(text(texts::kNoKeyringAsk).arg(why, file))) {
        return text(texts::kPasswordNotKept).arg(file);
    }
    office::keepInPasswordFile(office, password);
    return text(texts::kPasswordKeptInFile).arg(file);
}

// Kept only once the server has taken them, the tables are ready and the
// desk's name is its own among the office's desks.
void TEscritorioWnd::ButtonGuardarClick() {
    settings::OfficeSettings office = typed();
    const QString connected = tested(office, true);
    // The text is built while the password is still in its field; showKept() empties it below.
    const QString kept = keepPassword(office);
    settings::writeOfficeSettings(office);
    showKept(office);
    office::settingsChanged();
    showInUse();
    frame::showInformation(connected + QLatin1Char(' ') + text(texts::kSaved) +
                           (kept.isEmpty() ? QString() : QLatin1Char(' ') + kept));
}

void TEscritorioWnd::ButtonDeixarDeUsarClick() {
    const std::optional<settings::OfficeSettings> saved = settings::readOfficeSettings();
    if (!saved || !frame::confirm(text(texts::kConfirmLeave).arg(office::placeOf(*saved)))) {
        return;
    }
    // The copy in saved outlives the clearing and still tells forgetInKeyring() which entry to
    // remove.
    settings::clearOfficeSettings();
    if (saved->keyring) {
        office::forgetInKeyring(*saved);
    }
    // Resets kept_ and the password field; the other fields go on showing what they had.
    showKept(settings::OfficeSettings{});
    office::settingsChanged();
    showInUse();
    frame::showInformation(text(texts::kLeft));
}

void TEscritorioWnd::ButtonCopiarClick() {
    // Read before the copy, for the place the report names; without settings the click does
    // nothing.
    const std::optional<settings::OfficeSettings> saved = office::officeSettings();
    if (!saved) {
        return;
    }
    const office::CopyReport report = office::copyToOffice();
    frame::showInformation(reportOf(report, office::placeOf(*saved)));
}

}  // namespace desks
