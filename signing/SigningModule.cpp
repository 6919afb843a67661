// The entry point of the signing module that signingLibrary loads.

#include "signing/SigningModule.h"

namespace signing::nss {
namespace {

class Library final : public SigningLibrary {
  public:
    std::unique_ptr<Tokens> openTokens() override { return std::make_unique<TokenSession>(); }
    CheckedFile checkFile(const QString& path, Network network, const Stop& stop) override {
        // The nss:: is needed: unqualified, the name would find this member and call itself
        // without end.
        return nss::checkFile(path, network, stop);
    }
    void renewValidation(const QString& path, const QString& service, const Stop& stop) override {
        nss::renewValidation(path, service, stop);
    }
};

}  // namespace
}  // namespace signing::nss

// C linkage and default visibility keep the name findable as kFactory spells it;
// loadSigningLibrary takes ownership of the object returned.
extern "C" __attribute__((visibility("default"))) signing::SigningLibrary*
ortavel_create_signing_library() {
    return new signing::nss::Library();
}
