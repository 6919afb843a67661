/*
 * Forwards signing, checking and renewal to a module loaded at run time, and adds the office's
 * register around them. Signing goes through signFiles and then recordSignatures; checking goes
 * through checkFile and then withRecordedSignatures. The module's half of each pair does not touch
 * the register here, so a caller that uses signFiles or checkFile directly has to do the
 * register's half itself.
 */
#include "signing/SigningLibrary.h"

#include "office/SharedData.h"
#include "printing/ProgramModule.h"
#include "signing/SigningException.h"
#include "signing/SigningTexts.h"

namespace signing {

// Each signature written recorded in the register. The files are written
// by then: a register that cannot be written leaves them signed,
// unrecorded.
void TokenSession::recordSignatures(const QList<SigningOutcome>& outcomes) {
    for (const SigningOutcome& outcome : outcomes) {
        if (!outcome.signedIt()) {
            continue;
        }
        // The try sits inside the loop so that one record that fails does not keep the later ones
        // from being written.
        try {
            office::theRegister().recordSignature(outcome.record);
        } catch (const std::exception&) {
        }
    }
}

std::unique_ptr<SigningLibrary> loadSigningLibrary(const QStringList& candidates) {
    QString why;
    // The cast is unchecked: the exported function's signature must stay the one written here,
    // since only its name is looked up.
    const auto create = reinterpret_cast<SigningLibrary* (*)()>(
        printing::loadModule(candidates, SigningLibrary::kFactory, why));
    if (create == nullptr) {
        throw ESigning(QString::fromUtf8(texts::kNoSigningModule).arg(why).toStdString());
    }
    return std::unique_ptr<SigningLibrary>(create());
}

SigningLibrary& signingLibrary() {
    // A static whose initialiser throws stays uninitialised, which is why a failed load is tried
    // again at the next call.
    static const std::unique_ptr<SigningLibrary> library =
        loadSigningLibrary(printing::moduleCandidates(SigningLibrary::kFileName));
    return *library;
}

TokenSession::TokenSession() : tokens_(signingLibrary().openTokens()) {}

// Defined here, where Tokens is a complete type, as destroying it through tokens_ requires.
TokenSession::~TokenSession() = default;

QList<SigningCertificate> TokenSession::certificates() const {
    return tokens_->certificates();
}

QStringList TokenSession::failedModules() const {
    return tokens_->failedModules();
}

PadesLevel TokenSession::sign(const SigningCertificate& certificate, QByteArray& pin,
                              const QString& input, const QString& output,
                              const SigningOptions& options) {
    // A single job still goes through signAll, so its signature is recorded too. The empty Stop
    // means it cannot be cancelled.
    const QList<SigningOutcome> outcomes =
        signAll(certificate, pin, {SigningJob{input, output}}, options, {});
    if (outcomes.value(0).failure) {
        // Rethrows the stored exception itself, so a caller can still tell an ELevelNotReached
        // from another ESigning.
        std::rethrow_exception(outcomes[0].failure);
    }
    return outcomes.value(0).level;
}

QList<SigningOutcome> TokenSession::signAll(const SigningCertificate& certificate, QByteArray& pin,
                                            const QList<SigningJob>& jobs,
                                            const SigningOptions& options, const Stop& stop) {
    QList<SigningOutcome> outcomes = signFiles(certificate, pin, jobs, options, stop);
    // Comes after the files are signed and leaves the outcomes as they are, failures included, for
    // the caller to go through.
    recordSignatures(outcomes);
    return outcomes;
}

QList<SigningOutcome> TokenSession::signFiles(const SigningCertificate& certificate,
                                              QByteArray& pin, const QList<SigningJob>& jobs,
                                              const SigningOptions& options, const Stop& stop) {
    return tokens_->signAll(certificate, pin, jobs, options, stop);
}

QList<SignatureReport> checkSignatures(const QString& path, Network network, const Stop& stop) {
    return withRecordedSignatures(checkFile(path, network, stop));
}

CheckedFile checkFile(const QString& path, Network network, const Stop& stop) {
    return signingLibrary().checkFile(path, network, stop);
}

QList<SignatureReport> withRecordedSignatures(const CheckedFile& file) {
    QList<SignatureReport> reports = file.reports;
    // Signatures the register holds for this file but the file lacks are added after the file's
    // own reports, marked Missing. An exception from the register is not caught here, unlike in
    // recordSignatures, so the caller must be ready for it.
    for (const settings::RecordedSignature& recorded :
         office::theRegister().missingSignatures(file.sha256, file.signatures)) {
        SignatureReport report;
        report.signer = recorded.signer;
        report.signedAt = recorded.at.toLocalTime();
        report.bytes = SignatureReport::Bytes::Missing;
        reports << report;
    }
    return reports;
}

void renewValidation(const QString& path, const QString& service, const Stop& stop) {
    signingLibrary().renewValidation(path, service, stop);
}

}  // namespace signing
