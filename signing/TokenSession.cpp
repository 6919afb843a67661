#include "signing/SigningModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cert.h>
#include <keyhi.h>
#include <nss.h>
#include <pk11pub.h>
#include <poppler-qt6.h>
#include <prerror.h>
#include <secerr.h>
#include <secmod.h>

#include <algorithm>
#include <memory>

#include "printing/PdfDocument.h"
#include "printing/PdfLibrary.h"
#include "settings/SigningModules.h"
#include "signing/SigningException.h"
#include "signing/Wipe.h"

namespace signing::nss {
namespace {

// Where the modules are installed on Debian and by the citizen card's own
// middleware.
constexpr const char* kKnownModules[] = {
    "/usr/lib/x86_64-linux-gnu/opensc-pkcs11.so",
    "/usr/lib/x86_64-linux-gnu/pkcs11/opensc-pkcs11.so",
    "/usr/local/lib/libpteidpkcs11.so",
    "/usr/lib/libpteidpkcs11.so",
};

[[noreturn]] void refuse(const char* message, const QString& a = {}, const QString& b = {}) {
    QString text = QString::fromUtf8(message);
    if (text.contains(QLatin1String("%2"))) {
        text = text.arg(a, b);
    } else if (text.contains(QLatin1String("%1"))) {
        text = text.arg(a);
    }
    throw ESigning(text.toStdString());
}

QString takeString(char* text) {
    const QString result = QString::fromUtf8(text);
    PORT_Free(text);
    return result;
}

QDateTime dateOf(PRTime time) {
    return QDateTime::fromMSecsSinceEpoch(time / PR_USEC_PER_MSEC);
}

// Only certificates that sign: not an authority's, and with a key meant
// for signatures when the certificate says what its key is for.
bool signs(CERTCertificate* cert) {
    if (CERT_IsCACert(cert, nullptr)) {
        return false;
    }
    return !cert->keyUsagePresent ||
           (cert->keyUsage & (KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION)) != 0;
}

SigningCertificate describe(CERTCertificate* cert, PK11SlotInfo* slot) {
    SigningCertificate certificate;
    certificate.holder = takeString(CERT_GetCommonName(&cert->subject));
    if (certificate.holder.isEmpty()) {
        certificate.holder = QString::fromUtf8(cert->subjectName);
    }
    certificate.issuer = takeString(CERT_GetCommonName(&cert->issuer));
    if (certificate.issuer.isEmpty()) {
        certificate.issuer = QString::fromUtf8(cert->issuerName);
    }
    PRTime notBefore = 0;
    PRTime notAfter = 0;
    if (CERT_GetCertTimes(cert, &notBefore, &notAfter) == SECSuccess) {
        certificate.validUntil = dateOf(notAfter);
    }
    certificate.token = QString::fromUtf8(PK11_GetTokenName(slot)).trimmed();
    const QString nickname = QString::fromUtf8(cert->nickname);
    certificate.nickname =
        nickname.contains(QLatin1Char(':'))
            ? nickname
            : QString::fromUtf8(PK11_GetTokenName(slot)) + QLatin1Char(':') + nickname;
    certificate.qualified = cert->keyUsagePresent && (cert->keyUsage & KU_NON_REPUDIATION) != 0;
    return certificate;
}

struct CertDeleter {
    void operator()(CERTCertificate* cert) const { CERT_DestroyCertificate(cert); }
};
using Cert = std::unique_ptr<CERTCertificate, CertDeleter>;

struct SlotDeleter {
    void operator()(PK11SlotInfo* slot) const { PK11_FreeSlot(slot); }
};
using Slot = std::unique_ptr<PK11SlotInfo, SlotDeleter>;

// One try of the PIN. What the token tells of the tries left goes into the
// message.
void logIn(PK11SlotInfo* slot, const QByteArray& pin, const QString& token) {
    if (!PK11_IsPresent(slot)) {
        refuse(messages::kTokenGone, token);
    }
    PK11_Logout(slot);
    if (!PK11_NeedLogin(slot)) {
        return;
    }
    if (PK11_CheckUserPassword(slot, pin.constData()) == SECSuccess) {
        return;
    }
    const PRErrorCode error = PORT_GetError();
    CK_TOKEN_INFO info{};
    const bool known = PK11_GetTokenInfo(slot, &info) == SECSuccess;
    if (known && (info.flags & CKF_USER_PIN_LOCKED) != 0) {
        refuse(messages::kPinLocked, token);
    }
    if (error == SEC_ERROR_BAD_PASSWORD) {
        if (known && (info.flags & CKF_USER_PIN_FINAL_TRY) != 0) {
            refuse(messages::kWrongPinFinalTry);
        }
        if (known && (info.flags & CKF_USER_PIN_COUNT_LOW) != 0) {
            refuse(messages::kWrongPinCountLow);
        }
        refuse(messages::kWrongPin);
    }
    if (!PK11_IsPresent(slot)) {
        refuse(messages::kTokenGone, token);
    }
    refuse(messages::kLoginFailed, token, QString::fromUtf8(PR_ErrorToName(error)));
}

// The certificate's key on its token: whether it is there, and whether it
// asks for the PIN again at each signature (a card's key for binding
// signatures may).
struct KeyFound {
    bool present = false;
    bool asksPinEachTime = false;
};

KeyFound keyOf(CERTCertificate* cert) {
    SECKEYPrivateKey* key = PK11_FindKeyByAnyCert(cert, nullptr);
    if (key == nullptr) {
        return {};
    }
    const bool asks = SECKEY_HAS_ATTRIBUTE_SET(key, CKA_ALWAYS_AUTHENTICATE);
    SECKEY_DestroyPrivateKey(key);
    return {true, asks};
}

// The answer to a token that asks for its PIN behind the program's back.
char* noPin(PK11SlotInfo* /*slot*/, PRBool /*retry*/, void* /*arg*/) {
    return nullptr;
}

// The signed document, made by the toolkit's library from bytes into a
// private folder, then read back. The token is entered already: the library
// is given the PIN only for a key that asks for it at each signature, as the
// copies the library makes of it are beyond the program's reach to wipe.
QByteArray signedDocument(const printing::PdfDocument& pdf, const SigningCertificate& certificate,
                          const QByteArray& pin, bool keyAsksPin) {
    QTemporaryDir work;
    const QString output = work.filePath(QStringLiteral("signed.pdf"));
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf.bytes());
    if (!work.isValid() || !document || document->isLocked()) {
        refuse(messages::kSigningFailed, pdf.fileName());
    }
    std::unique_ptr<Poppler::PDFConverter> converter = document->pdfConverter();
    converter->setOutputFileName(output);
    Poppler::PDFConverter::NewSignatureData data;
    data.setCertNickname(certificate.nickname);
    // The signature data shares this copy of the PIN: wiping it wipes both.
    QString password;
    const auto wipePassword = qScopeGuard([&password] { wipe(password); });
    if (keyAsksPin) {
        password = QString::fromUtf8(pin);
        data.setPassword(password);
    }
    data.setSignatureText(certificate.holder);
    data.setPage(0);
    data.setBoundingRectangle(QRectF());
    const bool signedIt = converter->sign(data);
    // The library leaves its own answer behind, the PIN it was given (or an
    // empty one) again and again, which would lock the card: the token's
    // requests get none again.
    PK11_SetPasswordFunc(noPin);
    data.setPassword(QString());
    QFile file(output);
    if (!signedIt || !file.open(QIODevice::ReadOnly)) {
        refuse(messages::kSigningFailed, pdf.fileName());
    }
    return file.readAll();
}

bool sameFile(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.absoluteFilePath() == second.absoluteFilePath() ||
           (second.exists() && first.canonicalFilePath() == second.canonicalFilePath());
}

// A module is loaded once for the process, as a module may not start again
// once stopped; all are stopped with the application object, while the
// libraries they are still stand (some tear themselves down at exit, before
// the certificate database closes).
struct LoadedModule {
    QString path;
    SECMODModule* module;
};

QList<LoadedModule>& loadedModules() {
    static QList<LoadedModule> modules;
    return modules;
}

void unloadModules() {
    for (const LoadedModule& loaded : loadedModules()) {
        for (int s = 0; s < loaded.module->slotCount; ++s) {
            PK11_Logout(loaded.module->slots[s]);
        }
        SECMOD_UnloadUserModule(loaded.module);
        SECMOD_DestroyModule(loaded.module);
    }
    loadedModules().clear();
}

// The module at path, loaded at its first need; null when it does not load.
SECMODModule* loadedModule(const QString& path) {
    for (const LoadedModule& loaded : loadedModules()) {
        if (loaded.path == path) {
            return loaded.module;
        }
    }
    if (path.contains(QLatin1Char('"')) || path.contains(QLatin1Char('\\'))) {
        return nullptr;
    }
    const QByteArray spec = "name=\"Ortavel " + QByteArray::number(loadedModules().size() + 1) +
                            "\" library=\"" + QFile::encodeName(path) + '"';
    SECMODModule* module =
        SECMOD_LoadUserModule(const_cast<char*>(spec.constData()), nullptr, PR_FALSE);
    if (module == nullptr || !module->loaded) {
        if (module != nullptr) {
            SECMOD_DestroyModule(module);
        }
        return nullptr;
    }
    if (loadedModules().isEmpty()) {
        qAddPostRoutine(unloadModules);
    }
    loadedModules() << LoadedModule{path, module};
    return module;
}

}  // namespace

QStringList installedModules() {
    QStringList paths;
    for (const char* path : kKnownModules) {
        const QFileInfo module(QString::fromUtf8(path));
        if (module.exists() && !paths.contains(module.canonicalFilePath())) {
            paths << module.canonicalFilePath();
        }
    }
    return paths;
}

TokenSession::TokenSession() {
    openCertificateDb();
    QStringList paths = installedModules();
    for (const QString& path : settings::readSigningModules()) {
        if (!paths.contains(QFileInfo(path).canonicalFilePath())) {
            paths << path;
        }
    }
    for (const QString& path : paths) {
        load(path);
    }
}

TokenSession::~TokenSession() {
    for (SECMODModule* module : modules_) {
        for (int s = 0; s < module->slotCount; ++s) {
            PK11_Logout(module->slots[s]);
        }
    }
}

void TokenSession::load(const QString& path) {
    SECMODModule* module = loadedModule(path);
    if (module == nullptr) {
        failed_ << path;
        return;
    }
    modules_ << module;
}

QList<SigningCertificate> TokenSession::certificates() const {
    QList<SigningCertificate> found;
    for (SECMODModule* module : modules_) {
        for (int s = 0; s < module->slotCount; ++s) {
            PK11SlotInfo* slot = module->slots[s];
            if (!PK11_IsPresent(slot)) {
                continue;
            }
            CERTCertList* list = PK11_ListCertsInSlot(slot);
            if (list == nullptr) {
                continue;
            }
            for (CERTCertListNode* node = CERT_LIST_HEAD(list); !CERT_LIST_END(node, list);
                 node = CERT_LIST_NEXT(node)) {
                if (signs(node->cert)) {
                    found << describe(node->cert, slot);
                }
            }
            CERT_DestroyCertList(list);
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const SigningCertificate& a, const SigningCertificate& b) {
                         if (a.qualified != b.qualified) {
                             return a.qualified;
                         }
                         return a.holder.localeAwareCompare(b.holder) < 0;
                     });
    return found;
}

void TokenSession::sign(const SigningCertificate& certificate, QByteArray& pin,
                        const QString& input, const QString& output) {
    const auto wipePin = qScopeGuard([&pin] { wipe(pin); });
    if (sameFile(input, output)) {
        refuse(messages::kSameFile, QDir::toNativeSeparators(input));
    }
    const std::shared_ptr<const printing::PdfDocument> pdf = printing::PdfDocument::open(input);
    // A card's certificates may be found only once it is entered.
    const Slot slot(PK11_FindSlotByName(certificate.token.toUtf8().constData()));
    if (!slot) {
        refuse(messages::kTokenGone, certificate.token);
    }
    struct LogOut {
        PK11SlotInfo* slot;
        ~LogOut() { PK11_Logout(slot); }
    } logOut{slot.get()};
    logIn(slot.get(), pin, certificate.token);
    const Cert cert(PK11_FindCertFromNickname(certificate.nickname.toUtf8().constData(), nullptr));
    if (!cert) {
        refuse(messages::kTokenGone, certificate.token);
    }
    const KeyFound key = keyOf(cert.get());
    if (!key.present) {
        refuse(messages::kNoKey, certificate.token, certificate.holder);
    }
    const QByteArray document = signedDocument(*pdf, certificate, pin, key.asksPinEachTime);
    printing::pdfLibrary().replaceFile(output, document);
}

}  // namespace signing::nss
