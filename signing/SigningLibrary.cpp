#include "signing/SigningLibrary.h"

#include "printing/ProgramModule.h"
#include "signing/SigningException.h"

namespace signing {

std::unique_ptr<SigningLibrary> loadSigningLibrary(const QStringList& candidates) {
    QString why;
    const auto create = reinterpret_cast<SigningLibrary* (*)()>(
        printing::loadModule(candidates, SigningLibrary::kFactory, why));
    if (create == nullptr) {
        throw ESigning(QString::fromUtf8(messages::kNoSigningModule).arg(why).toStdString());
    }
    return std::unique_ptr<SigningLibrary>(create());
}

SigningLibrary& signingLibrary() {
    static const std::unique_ptr<SigningLibrary> library =
        loadSigningLibrary(printing::moduleCandidates(SigningLibrary::kFileName));
    return *library;
}

TokenSession::TokenSession() : tokens_(signingLibrary().openTokens()) {}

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
    const QList<SigningOutcome> outcomes =
        tokens_->signAll(certificate, pin, {SigningJob{input, output}}, options, {});
    if (outcomes.value(0).failure) {
        std::rethrow_exception(outcomes[0].failure);
    }
    return outcomes.value(0).level;
}

QList<SigningOutcome> TokenSession::signAll(const SigningCertificate& certificate, QByteArray& pin,
                                            const QList<SigningJob>& jobs,
                                            const SigningOptions& options, const Stop& stop) {
    return tokens_->signAll(certificate, pin, jobs, options, stop);
}

QList<SignatureReport> checkSignatures(const QString& path, Network network, const Stop& stop) {
    return signingLibrary().checkSignatures(path, network, stop);
}

void renewValidation(const QString& path, const QString& service, const Stop& stop) {
    signingLibrary().renewValidation(path, service, stop);
}

}  // namespace signing
