/*
 * Stores, finds and removes the password of an office database through keyring functions handed
 * over by a module loaded at run time. Where turns the settings into the four texts used as the
 * key, so keeping, finding and forgetting all address the same entry. Words and passwords the
 * module returns are copied into Qt types, then given back to the module to be freed.
 */
#include "office/Keyring.h"

#include <array>

#include "office/Connection.h"
#include "office/LibPq.h"
#include "office/OfficeException.h"
#include "office/OfficeTexts.h"
#include "office/SecretService.h"
#include "printing/ProgramModule.h"

namespace office {
namespace {

// The office module's calls to the keyring, loaded with it at the first
// need.
const SecretService& secretService() {
    // When the load throws, the static stays uninitialised, so the next call tries again; after
    // one success the same table serves every later call.
    static const SecretService* const calls = [] {
        QString why;
        const auto handOver = reinterpret_cast<const SecretService* (*)()>(printing::loadModule(
            printing::moduleCandidates(LibPq::kFileName), SecretService::kFactory, why));
        if (handOver == nullptr) {
            throw EOffice(QString::fromUtf8(texts::kNoOfficeModule).arg(why));
        }
        return handOver();
    }();
    return *calls;
}

// The four texts a password is kept under, as SecretService.h orders them.
class Where {
  public:
    explicit Where(const settings::OfficeSettings& office)
        : texts_{office.host.toUtf8(), QByteArray::number(office.port), office.database.toUtf8(),
                 office.user.toUtf8()},
          where_{texts_[0].constData(), texts_[1].constData(), texts_[2].constData(),
                 texts_[3].constData()} {}
    const char* const* get() const { return where_; }

  private:
    // Declared before where_ because members are initialised in this order and where_ points into
    // these buffers.
    std::array<QByteArray, 4> texts_;
    const char* where_[4];
};

QString takeWords(char* why) {
    const QString words = QString::fromUtf8(why).trimmed();
    secretService().freeText(why);
    return words;
}

}  // namespace

bool keepInKeyring(const settings::OfficeSettings& office, const QString& password, QString& why) {
    const Where where(office);
    const QByteArray label =
        QString::fromUtf8(texts::kKeyringLabel).arg(placeOf(office), office.user).toUtf8();
    QByteArray secret = password.toUtf8();
    char* words = nullptr;
    const int kept =
        secretService().keep(where.get(), label.constData(), secret.constData(), &words);
    wipe(secret);
    if (kept < 0) {
        why = takeWords(words);
        return false;
    }
    return true;
}

QByteArray connectionPassword(const settings::OfficeSettings& office, const QString& typed) {
    if (!typed.isEmpty()) {
        return typed.toUtf8();
    }
    if (!office.keyring) {
        return {};
    }
    const Where where(office);
    char* found = nullptr;
    char* words = nullptr;
    // A negative result may come with words: takeWords is called here only to free them, and its
    // result is dropped.
    if (secretService().find(where.get(), &found, &words) < 0) {
        // No keyring now: libpq's password file may still serve.
        takeWords(words);
        return {};
    }
    if (found == nullptr) {
        return {};
    }
    QByteArray password(found);
    secretService().freePassword(found);
    return password;
}

// EOffice from a failed module load derives from std::exception, so the catch keeps it from
// leaving this noexcept function.
void forgetInKeyring(const settings::OfficeSettings& office) noexcept {
    try {
        const Where where(office);
        char* words = nullptr;
        if (secretService().forget(where.get(), &words) < 0) {
            takeWords(words);
        }
    } catch (const std::exception&) {
        // Without the module or the keyring there is nothing to forget.
    }
}

// The comparison is exact: hosts written "db" and "DB" count as two places.
bool samePlace(const settings::OfficeSettings& a, const settings::OfficeSettings& b) {
    return a.host == b.host && a.port == b.port && a.database == b.database && a.user == b.user;
}

void wipe(QByteArray& password) noexcept {
    // Zeroed before clear, which alone would release the buffer with the password still in it.
    // fill detaches first, so a copy sharing the data keeps its bytes.
    password.fill('\0');
    password.clear();
}

}  // namespace office
