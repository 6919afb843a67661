#include "signing/SigningModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cert.h>
#include <cryptohi.h>
#include <keyhi.h>
#include <nss.h>
#include <pk11pub.h>
#include <prerror.h>
#include <secerr.h>
#include <secmod.h>

#include <algorithm>
#include <memory>

#include "printing/PdfDocument.h"
#include "printing/PdfLibrary.h"
#include "settings/SigningModules.h"
#include "signing/Cades.h"
#include "signing/Http.h"
#include "signing/Revocation.h"
#include "signing/SignatureRecord.h"
#include "signing/SignatureUpdate.h"
#include "signing/SigningException.h"
#include "signing/SigningTexts.h"
#include "signing/TimeStamp.h"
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

[[noreturn]] void refuse(const char* message, const QString& a = {}, const QString& b = {},
                         const QString& c = {}) {
    QString text = QString::fromUtf8(message);
    if (text.contains(QLatin1String("%3"))) {
        text = text.arg(a, b, c);
    } else if (text.contains(QLatin1String("%2"))) {
        text = text.arg(a, b);
    } else if (text.contains(QLatin1String("%1"))) {
        text = text.arg(a);
    }
    throw ESigning(text.toStdString());
}

// Takes over a string that NSS allocated for the caller. A null one, as for a certificate without
// a common name, becomes an empty string, on which describe falls back to the full name.
QString takeString(char* text) {
    const QString result = QString::fromUtf8(text);
    PORT_Free(text);
    return result;
}

// PRTime counts microseconds and Qt milliseconds: 1500000 becomes 1500.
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
        certificate.validFrom = dateOf(notBefore);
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

// Gives back the reference to the certificate also when refuse throws later in sign.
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
        refuse(texts::kTokenGone, token);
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
        refuse(texts::kPinLocked, token);
    }
    if (error == SEC_ERROR_BAD_PASSWORD) {
        if (known && (info.flags & CKF_USER_PIN_FINAL_TRY) != 0) {
            refuse(texts::kWrongPinFinalTry);
        }
        if (known && (info.flags & CKF_USER_PIN_COUNT_LOW) != 0) {
            refuse(texts::kWrongPinCountLow);
        }
        refuse(texts::kWrongPin);
    }
    if (!PK11_IsPresent(slot)) {
        refuse(texts::kTokenGone, token);
    }
    refuse(texts::kLoginFailed, token, QString::fromUtf8(PR_ErrorToName(error)));
}

// The room kept for a time stamp: a token with the service's chain.
constexpr int kTimeStampRoom = 16 * 1024;

struct KeyDeleter {
    void operator()(SECKEYPrivateKey* key) const { SECKEY_DestroyPrivateKey(key); }
};
using PrivateKey = std::unique_ptr<SECKEYPrivateKey, KeyDeleter>;
struct PublicKeyDeleter {
    void operator()(SECKEYPublicKey* key) const { SECKEY_DestroyPublicKey(key); }
};
using PublicKey = std::unique_ptr<SECKEYPublicKey, PublicKeyDeleter>;

// The answer to a token that asks for its PIN behind the program's back.
char* noPin(PK11SlotInfo* /*slot*/, PRBool /*retry*/, void* /*arg*/) {
    return nullptr;
}

// The answer to a key that asks for the PIN again as it signs (a card's
// key for binding signatures may): the PIN typed, once, as the library's
// own copy, which it wipes once used. Nothing is answered to anything else.
char* pinOnce(PK11SlotInfo* /*slot*/, PRBool retry, void* arg) {
    const auto* pin = static_cast<const QByteArray*>(arg);
    return retry || pin == nullptr ? nullptr : PORT_Strdup(pin->constData());
}

QByteArray bytesOf(const SECItem& item) {
    return QByteArray(reinterpret_cast<const char*>(item.data), qsizetype(item.len));
}

// The signer as the signature names it: the certificate, its chain up to
// the root as the certificate database builds it, and what its key signs
// with.
cades::Signer signerOf(CERTCertificate* cert, const SigningCertificate& certificate) {
    cades::Signer signer;
    signer.certificate = bytesOf(cert->derCert);
    signer.issuer = bytesOf(cert->derIssuer);
    signer.serial = bytesOf(cert->serialNumber);
    if (CERTCertificateList* chain = CERT_CertChainFromCert(cert, certUsageEmailSigner, PR_TRUE)) {
        for (int k = 1; k < chain->len; ++k) {
            signer.chain << bytesOf(chain->certs[k]);
        }
        CERT_DestroyCertificateList(chain);
    }
    const PublicKey key(CERT_ExtractPublicKey(cert));
    const KeyType type = key ? SECKEY_GetPublicKeyType(key.get()) : nullKey;
    if (type != rsaKey && type != ecKey) {
        refuse(texts::kKeyUnsupported, certificate.holder);
    }
    signer.key = type == rsaKey ? cades::KeyKind::Rsa : cades::KeyKind::Ec;
    signer.bits = int(SECKEY_PublicKeyStrengthInBits(key.get()));
    signer.digest = cades::digestFor(signer.key, signer.bits);
    return signer;
}

SECOidTag signatureTag(const cades::Signer& signer) {
    const bool rsa = signer.key == cades::KeyKind::Rsa;
    switch (signer.digest) {
        case cades::Digest::Sha384:
            return rsa ? SEC_OID_PKCS1_SHA384_WITH_RSA_ENCRYPTION
                       : SEC_OID_ANSIX962_ECDSA_SHA384_SIGNATURE;
        case cades::Digest::Sha512:
            return rsa ? SEC_OID_PKCS1_SHA512_WITH_RSA_ENCRYPTION
                       : SEC_OID_ANSIX962_ECDSA_SHA512_SIGNATURE;
        case cades::Digest::Sha256:
            break;
    }
    return rsa ? SEC_OID_PKCS1_SHA256_WITH_RSA_ENCRYPTION : SEC_OID_ANSIX962_ECDSA_SHA256_SIGNATURE;
}

// What key makes of data: hashed with the signer's digest and signed on the
// token (an ECDSA signature as its DER SEQUENCE).
QByteArray signWith(SECKEYPrivateKey* key, const cades::Signer& signer, const QByteArray& data,
                    const SigningCertificate& certificate) {
    SECItem result{siBuffer, nullptr, 0};
    const SECStatus status =
        SEC_SignData(&result, reinterpret_cast<const unsigned char*>(data.constData()),
                     int(data.size()), key, signatureTag(signer));
    if (status != SECSuccess) {
        refuse(texts::kKeyRefused, certificate.token, certificate.holder,
               QString::fromUtf8(PR_ErrorToName(PORT_GetError())));
    }
    const QByteArray value = bytesOf(result);
    SECITEM_FreeItem(&result, PR_FALSE);
    return value;
}

// The signed document: the CAdES signature of the update that holds it,
// made with the certificate's key, time-stamped from B-T, its validation
// data added after it for B-LT, a document time stamp over all that for
// B-LTA; outcome, the level it has and how many requests the
// time-stamping service was sent.
QByteArray signedDocument(const printing::PdfDocument& pdf, CERTCertificate* cert,
                          SECKEYPrivateKey* key, const SigningCertificate& certificate,
                          const SigningOptions& options, SigningOutcome& outcome) {
    const cades::Signer signer = signerOf(cert, certificate);
    const bool stamped = options.level != PadesLevel::B_B;
    // The room is what the signature takes at its largest, with the time
    // stamp's.
    cades::SignedData sized(signer, cades::hash(signer.digest, QByteArray()));
    sized.setSignatureValue(QByteArray(cades::largestSignatureValue(signer.key, signer.bits), 0));
    const int room = int(sized.encoded().size()) + (stamped ? kTimeStampRoom : 0);
    const SignatureUpdate update(pdf.bytes(), room, "ETSI.CAdES.detached",
                                 QDateTime::currentDateTimeUtc(), pdf.fileName());
    cades::SignedData signature(signer, update.signedDigest(signer.digest));
    signature.setSignatureValue(signWith(key, signer, signature.toBeSigned(), certificate));
    outcome.level = PadesLevel::B_B;
    QByteArray token;
    if (stamped) {
        ++outcome.timeStampsAsked;
        try {
            token = askTimeStamp(options.timeStampService, signer.digest,
                                 cades::hash(signer.digest, signature.signatureValue()))
                        .token;
            signature.setTimeStampToken(token);
            outcome.level = PadesLevel::B_T;
        } catch (const ETimeStamp& e) {
            if (!options.acceptLower ||
                !options.acceptLower(QString::fromUtf8(e.what()), PadesLevel::B_B)) {
                throw;
            }
        }
    }
    QByteArray document = update.withSignature(signature.encoded());
    const bool longTerm = options.level == PadesLevel::B_LT || options.level == PadesLevel::B_LTA;
    if (longTerm && outcome.level == PadesLevel::B_T) {
        try {
            QList<QByteArray> certificates{signer.certificate};
            certificates << signer.chain << certificatesOfToken(token);
            document =
                withValidationData(document, fetchValidationData(certificates), pdf.fileName());
            outcome.level = PadesLevel::B_LT;
        } catch (const EValidationData& e) {
            if (!options.acceptLower ||
                !options.acceptLower(QString::fromUtf8(e.what()), PadesLevel::B_T)) {
                throw;
            }
        }
    }
    if (options.level == PadesLevel::B_LTA && outcome.level == PadesLevel::B_LT) {
        ++outcome.timeStampsAsked;
        try {
            document = withDocumentTimeStamp(document, options.timeStampService, signer.digest,
                                             pdf.fileName());
            outcome.level = PadesLevel::B_LTA;
        } catch (const ETimeStamp& e) {
            if (!options.acceptLower ||
                !options.acceptLower(QString::fromUtf8(e.what()), PadesLevel::B_LT)) {
                throw;
            }
        }
    }
    return document;
}

// The signature of original into document, as the register records it.
settings::RecordedSignature recordOf(const QByteArray& original, const QByteArray& document,
                                     const SigningCertificate& certificate) {
    return {cades::hash(cades::Digest::Sha256, original), certificate.holder,
            QDateTime::currentDateTimeUtc(), cades::hash(cades::Digest::Sha256, document),
            signatureCount(document)};
}

// outcomes, none written: each cancelled, its time stamps asked kept.
QList<SigningOutcome> cancelled(QList<SigningOutcome> outcomes) {
    for (SigningOutcome& outcome : outcomes) {
        outcome.failure = std::make_exception_ptr(ECancelled(texts::kNetworkCancelled));
    }
    return outcomes;
}

// The canonical paths catch links: an output that links to the input is the same file. They are
// empty for a missing file, hence the test that the second one exists.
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
    // Holds the reference that unloadModules gives back. Sessions copy the pointer without taking
    // one of their own, so no session may outlive that call.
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
    // What a signature checked still holds of a token's certificate (the
    // checking library keeps some) would keep its module to the end, where
    // the certificate database closes after the module's library has torn
    // itself down: the database closes now, while the library stands.
    NSS_Shutdown();
}

// The module at path, loaded at its first need; null when it does not load.
SECMODModule* loadedModule(const QString& path) {
    for (const LoadedModule& loaded : loadedModules()) {
        if (loaded.path == path) {
            return loaded.module;
        }
    }
    // Either character would end or change the quoted value in the specification built below.
    if (path.contains(QLatin1Char('"')) || path.contains(QLatin1Char('\\'))) {
        return nullptr;
    }
    // The number gives each loaded module its own name: the first gets 1, the next 2. One that
    // fails to load uses up no number.
    const QByteArray spec = "name=\"Ortavel " + QByteArray::number(loadedModules().size() + 1) +
                            "\" library=\"" + QFile::encodeName(path) + '"';
    SECMODModule* module =
        SECMOD_LoadUserModule(const_cast<char*>(spec.constData()), nullptr, PR_FALSE);
    // NSS can return an object for a module that did not load, and it must be released as well.
    if (module == nullptr || !module->loaded) {
        if (module != nullptr) {
            SECMOD_DestroyModule(module);
        }
        return nullptr;
    }
    // Registered with the first module that loads, so the routine is not added again for later
    // ones.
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
        // Two known paths that link to one library resolve to the same file, which is listed once.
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
        // A module that resolves to a listed one is skipped. A missing file resolves to an empty
        // path, so it still goes to load, which records it in failed_ when it does not load.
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

// A module that fails is noted and the others are still loaded.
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
            // The list owns its certificates, so describe has copied what it needs into strings by
            // now.
            CERT_DestroyCertList(list);
        }
    }
    // A qualified certificate comes before the others whatever its holder's name; within each
    // group the names follow the locale's order, and equal names keep the order in which they were
    // found.
    std::stable_sort(found.begin(), found.end(),
                     [](const SigningCertificate& a, const SigningCertificate& b) {
                         if (a.qualified != b.qualified) {
                             return a.qualified;
                         }
                         return a.holder.localeAwareCompare(b.holder) < 0;
                     });
    return found;
}

QList<SigningOutcome> TokenSession::signAll(const SigningCertificate& certificate, QByteArray& pin,
                                            const QList<SigningJob>& jobs,
                                            const SigningOptions& options, const Stop& stop) {
    const auto wipePin = qScopeGuard([&pin] { wipe(pin); });
    const FetchStop fetchStop(stop);
    // Each file read before the token is entered: one that cannot be is
    // told as its own.
    QList<SigningOutcome> outcomes(jobs.size());
    QList<std::shared_ptr<const printing::PdfDocument>> documents(jobs.size());
    for (qsizetype k = 0; k < jobs.size(); ++k) {
        try {
            if (sameFile(jobs[k].input, jobs[k].output)) {
                refuse(texts::kSameFile, QDir::toNativeSeparators(jobs[k].input));
            }
            documents[k] = printing::PdfDocument::open(jobs[k].input);
        } catch (const std::exception&) {
            outcomes[k].failure = std::current_exception();
        }
    }
    if (std::all_of(outcomes.begin(), outcomes.end(),
                    [](const SigningOutcome& outcome) { return !outcome.signedIt(); })) {
        return outcomes;
    }
    refuseExpired(certificate, QDateTime::currentDateTimeUtc());
    // A card's certificates may be found only once it is entered.
    const Slot slot(PK11_FindSlotByName(certificate.token.toUtf8().constData()));
    if (!slot) {
        refuse(texts::kTokenGone, certificate.token);
    }
    struct LogOut {
        PK11SlotInfo* slot;
        ~LogOut() { PK11_Logout(slot); }
    } logOut{slot.get()};
    logIn(slot.get(), pin, certificate.token);
    const Cert cert(PK11_FindCertFromNickname(certificate.nickname.toUtf8().constData(), nullptr));
    if (!cert) {
        refuse(texts::kTokenGone, certificate.token);
    }
    // A key that asks for the PIN again as it signs is given it at each
    // signature, and afterwards nothing answers the token.
    PK11_SetPasswordFunc(pinOnce);
    const auto answerNoMore = qScopeGuard([] { PK11_SetPasswordFunc(noPin); });
    const PrivateKey key(PK11_FindKeyByAnyCert(cert.get(), &pin));
    if (!key) {
        refuse(texts::kNoKey, certificate.token, certificate.holder);
    }
    // Every file signed first, so that a wait given up writes none.
    QList<QByteArray> signedDocuments(jobs.size());
    for (qsizetype k = 0; k < jobs.size(); ++k) {
        if (!outcomes[k].signedIt()) {
            continue;
        }
        try {
            signedDocuments[k] = signedDocument(*documents[k], cert.get(), key.get(), certificate,
                                                options, outcomes[k]);
        } catch (const ECancelled&) {
            return cancelled(outcomes);
        } catch (const std::exception&) {
            outcomes[k].failure = std::current_exception();
        }
    }
    if (stop && stop()) {
        return cancelled(outcomes);
    }
    for (qsizetype k = 0; k < jobs.size(); ++k) {
        if (!outcomes[k].signedIt()) {
            continue;
        }
        try {
            outcomes[k].record = recordOf(documents[k]->bytes(), signedDocuments[k], certificate);
            printing::pdfLibrary().replaceFile(jobs[k].output, signedDocuments[k]);
        } catch (const std::exception&) {
            outcomes[k].failure = std::current_exception();
        }
    }
    return outcomes;
}

}  // namespace signing::nss
