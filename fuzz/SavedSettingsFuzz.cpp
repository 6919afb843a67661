// The store's read sequences under any typed values. The input is a list of
// values (key, name, type number, raw bytes) put in a fresh store file; then
// both terms and the company fields are read as the windows read them. Each
// read must end as the registry's rules say, worked out here again from the
// list, and no read may change the file.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "settings/Registry.h"
#include "settings/RegistryException.h"
#include "settings/SavedSettings.h"
#include "settings/SettingsTexts.h"
#include "settings/StoreFile.h"
#include "settings/Windows1252.h"

using settings::CompanyField;

namespace {

// Keeps one input's store small.
constexpr std::size_t kMaxEntries = 64;

constexpr auto kInteger = static_cast<std::uint32_t>(settings::ValueType::Integer);
constexpr auto kString = static_cast<std::uint32_t>(settings::ValueType::String);
constexpr auto kExpandString = static_cast<std::uint32_t>(settings::ValueType::ExpandString);
constexpr qsizetype kIntegerSize = 4;

const QString kFailedToGetData = QString::fromUtf8(settings::texts::kFailedToGetData);
const QString kInvalidDataType = QString::fromUtf8(settings::texts::kInvalidDataType);

const QString kAberturaKey = QString::fromLatin1(settings::kTermoAberturaKey);
const QString kEncerramentoKey = QString::fromLatin1(settings::kTermoEncerramentoKey);
const QString kCabecalhoKey = QString::fromLatin1(settings::kCabecalhoKey);

// The program's keys, the same keys spelt otherwise, and keys near them.
const QStringList& keyChoices() {
    static const QStringList keys = {
        kAberturaKey,
        kEncerramentoKey,
        kCabecalhoKey,
        QStringLiteral("\\SOFTWARE\\kelmaro lda\\orv\\TERMO ABERTURA"),
        QStringLiteral("Software\\\\KELMARO Lda\\ORV\\Termo Encerramento\\"),
        QStringLiteral("\\Software\\\u212AELMARO Lda\\ORV\\cabecalho"),  // Kelvin sign
        QStringLiteral("\\Software\\KELMARO Lda\\ORV"),
        QStringLiteral("\\Software\\KELMARO Lda\\ORV\\Termo Abertura\\Linhas"),
        QStringLiteral("\\Software\\KELMARO Lda\\ORV\\Termo Abertura2"),
        QStringLiteral("\\Software\\KELMARO Lda\\ORV\\Cabeçalho"),
        QStringLiteral("\\Software\\Outra\\Termo Encerramento"),
        QStringLiteral("\\Termo Abertura"),
    };
    return keys;
}

// The names the reads ask for, spelt otherwise, and names near them.
const QStringList& nameChoices() {
    static const QStringList names = [] {
        QStringList list = {QStringLiteral("Linhas")};
        for (int i = 0; i < 10; ++i) {
            list << settings::lineName(i);
        }
        for (int i : {settings::kMaxStoredLines - 1, settings::kMaxStoredLines, 2147483647}) {
            list << settings::lineName(i);
        }
        list << QStringLiteral("Linha-1") << QStringLiteral("Linha00") << QStringLiteral("Linha")
             << QStringLiteral("Linhas ") << QString();
        for (CompanyField field : settings::kCompanyFields) {
            list << settings::valueName(field);
        }
        list << QStringLiteral("LINHAS") << QStringLiteral("linha1") << QStringLiteral("lInHa2")
             << QStringLiteral("Linha\u017F")  // long s
             << QStringLiteral("EMPRESA") << QStringLiteral("sede") << QStringLiteral("cONT")
             << QStringLiteral("MaTr");
        return list;
    }();
    return names;
}

struct Value {
    std::uint32_t type = 0;
    QByteArray data;
};

// One hand-made value, or only its key when there is no name.
struct Entry {
    QString key;
    std::optional<QString> name;
    Value value;
};

constexpr std::uint8_t kKeyOnly = 0xFF;
constexpr std::uint8_t kFirstNumberedName = 0xC0;

std::optional<QString> decodeName(fuzz::FuzzInput& input) {
    const std::uint8_t code = input.byte();
    if (code == kKeyOnly) {
        return std::nullopt;
    }
    if (code >= kFirstNumberedName) {
        return settings::lineName(input.u16());
    }
    return nameChoices()[code % nameChoices().size()];
}

// Mostly the registry's own types; any number when the high bit is set.
std::uint32_t decodeType(fuzz::FuzzInput& input) {
    const std::uint8_t code = input.byte();
    return code & 0x80 ? input.u32() : code % 8;
}

std::vector<Entry> decodeEntries(fuzz::FuzzInput& input) {
    std::vector<Entry> entries;
    while (!input.atEnd() && entries.size() < kMaxEntries) {
        Entry entry;
        entry.key = keyChoices()[input.byte() % keyChoices().size()];
        entry.name = decodeName(input);
        entry.value.type = decodeType(input);
        entry.value.data = input.bytes(input.byte());
        entries.push_back(entry);
    }
    return entries;
}

// One key's values by their case-folded names.
using KeyValues = QHash<QString, Value>;

// The store as the registry's rules see it: keys and names compare
// case-insensitively, a key's path ignores empty parts, and a later value
// under the same name replaces the earlier one.
class Model {
  public:
    void put(const Entry& entry) {
        const QStringList parts = entry.key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        for (qsizetype n = 1; n <= parts.size(); ++n) {
            keys_[folded(parts.first(n))];
        }
        if (entry.name) {
            keys_[folded(parts)].insert(entry.name->toCaseFolded(), entry.value);
        }
    }

    // The key's values, or none when there is no such key.
    const KeyValues* key(const QString& path) const {
        const auto found =
            keys_.constFind(folded(path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)));
        return found == keys_.constEnd() ? nullptr : &*found;
    }

  private:
    static QString folded(const QStringList& parts) {
        return parts.join(QLatin1Char('\\')).toCaseFolded();
    }

    QHash<QString, KeyValues> keys_;
};

// What a read did: its calls in order, and the message it failed with.
struct Outcome {
    QStringList calls;
    QString failure;

    bool operator==(const Outcome&) const = default;
};

struct ModelFailure {
    QString message;
};

const Value* valueOf(const KeyValues& key, const QString& name) {
    const auto found = key.constFind(name.toCaseFolded());
    return found == key.constEnd() ? nullptr : &*found;
}

// ReadInteger: a 32-bit integer of up to 4 bytes, little-endian.
std::int32_t modelInteger(const KeyValues& key, const QString& name) {
    const Value* value = valueOf(key, name);
    if (value == nullptr || value->data.size() > kIntegerSize) {
        throw ModelFailure{kFailedToGetData.arg(name)};
    }
    if (value->type != kInteger) {
        throw ModelFailure{kInvalidDataType.arg(name)};
    }
    std::uint32_t bits = 0;
    for (qsizetype i = 0; i < value->data.size(); ++i) {
        bits |= std::uint32_t{static_cast<std::uint8_t>(value->data[i])} << (8 * i);
    }
    return static_cast<std::int32_t>(bits);
}

// ReadString: a text up to its first zero byte; nothing stored reads as "".
QString modelString(const KeyValues& key, const QString& name) {
    const Value* value = valueOf(key, name);
    if (value == nullptr || value->data.isEmpty()) {
        return {};
    }
    if (value->type != kString && value->type != kExpandString) {
        throw ModelFailure{kInvalidDataType.arg(name)};
    }
    const qsizetype end = value->data.indexOf('\0');
    return settings::windows1252::decode(end < 0 ? value->data : value->data.left(end));
}

QString addCall(const QString& line) {
    return QLatin1Char('+') + line;
}

const QString kClearCall = QStringLiteral("clear");

QString setCall(CompanyField field, const QString& text) {
    return settings::valueName(field) + QLatin1Char('=') + text;
}

// How many lines a stored count gives: above the ceiling, the ceiling or the
// number of values the key holds, whichever is more, but never above the count.
int linesRead(int stored, const KeyValues& key) {
    if (stored <= settings::kMaxStoredLines) {
        return stored;
    }
    return std::min(stored, std::max(settings::kMaxStoredLines, static_cast<int>(key.size())));
}

Outcome expectedTermRead(const Model& model, const QString& path) {
    Outcome outcome;
    const KeyValues* key = model.key(path);
    if (key == nullptr) {
        return outcome;
    }
    try {
        const int stored = modelInteger(*key, QLatin1String(settings::kLineCountName));
        outcome.calls << kClearCall;
        for (int i = 0; i < linesRead(stored, *key); ++i) {
            outcome.calls << addCall(modelString(*key, settings::lineName(i)));
        }
    } catch (const ModelFailure& failure) {
        outcome.failure = failure.message;
    }
    return outcome;
}

Outcome expectedCompanyRead(const Model& model) {
    Outcome outcome;
    const KeyValues* key = model.key(kCabecalhoKey);
    if (key == nullptr) {
        return outcome;
    }
    try {
        for (CompanyField field : settings::kCompanyFields) {
            outcome.calls << setCall(field, modelString(*key, settings::valueName(field)));
        }
    } catch (const ModelFailure& failure) {
        outcome.failure = failure.message;
    }
    return outcome;
}

// Any other exception escapes and ends the run as a crash.
template <typename Read>
Outcome outcomeOf(Read read) {
    Outcome outcome;
    try {
        read(outcome.calls);
    } catch (const settings::ERegistryException& e) {
        outcome.failure = QString::fromUtf8(e.what());
        FUZZ_CHECK(!outcome.failure.isEmpty());
    }
    return outcome;
}

Outcome termRead(const QString& key) {
    return outcomeOf([&](QStringList& calls) {
        settings::readTermText(key, {[&] { calls << kClearCall; },
                                     [&](const QString& line) { calls << addCall(line); }});
    });
}

Outcome companyRead() {
    return outcomeOf([](QStringList& calls) {
        settings::readCompanyFields(
            [&](CompanyField field, const QString& text) { calls << setCall(field, text); });
    });
}

// The value name a failure message names, or "" for the store's own messages.
QString failingName(const QString& message) {
    static const QRegularExpression named(
        QStringLiteral("^(?:Failed to get data for|Invalid data type for) '(.*)'$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = named.match(message);
    if (match.hasMatch()) {
        return match.captured(1);
    }
    const QString store = settings::StoreFile::defaultPath();
    const bool storeMessage =
        message == QString::fromUtf8(settings::texts::kStoreDamaged).arg(store) ||
        message == QString::fromUtf8(settings::texts::kStoreBusy).arg(store);
    FUZZ_CHECK(storeMessage);
    return {};
}

// The count is read before the text is cleared, the text is cleared once
// before any line, no more lines than stored nor than the ceiling (or the
// key's number of values, when more), and a
// failure names the value being read.
void checkTermCalls(const Model& model, const QString& key, const Outcome& outcome) {
    const auto clears = outcome.calls.count(kClearCall);
    const auto adds = outcome.calls.size() - clears;
    FUZZ_CHECK(clears <= 1);
    FUZZ_CHECK(adds == 0 || outcome.calls.first() == kClearCall);
    const KeyValues* values = model.key(key);
    const KeyValues none;
    FUZZ_CHECK(adds <=
               std::max<qsizetype>(settings::kMaxStoredLines, (values ? *values : none).size()));
    try {
        const int stored =
            modelInteger(values ? *values : none, QLatin1String(settings::kLineCountName));
        FUZZ_CHECK(adds <= std::max(stored, 0));
    } catch (const ModelFailure&) {
        FUZZ_CHECK(outcome.calls.isEmpty());
    }
    if (!outcome.failure.isEmpty()) {
        const QString beingRead = clears == 0 ? QLatin1String(settings::kLineCountName)
                                              : settings::lineName(static_cast<int>(adds));
        FUZZ_CHECK(failingName(outcome.failure) == beingRead);
    }
}

// The fields come in their order, each once, and a failure names the next.
void checkCompanyCalls(const Outcome& outcome) {
    const auto count = outcome.calls.size();
    FUZZ_CHECK(count <= qsizetype(settings::kCompanyFields.size()));
    for (qsizetype i = 0; i < count; ++i) {
        const QString prefix = settings::valueName(settings::kCompanyFields[i]) + QLatin1Char('=');
        FUZZ_CHECK(outcome.calls[i].startsWith(prefix));
    }
    if (!outcome.failure.isEmpty()) {
        FUZZ_CHECK(count < qsizetype(settings::kCompanyFields.size()));
        FUZZ_CHECK(failingName(outcome.failure) ==
                   settings::valueName(settings::kCompanyFields[count]));
    }
}

// The whole file, or nothing when there is none.
std::optional<QByteArray> storeBytes() {
    QFile file(settings::StoreFile::defaultPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

void removeStore() {
    const QString path = settings::StoreFile::defaultPath();
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Written as one update, through the registry as the program writes.
void putEntries(const std::vector<Entry>& entries) {
    if (entries.empty()) {
        return;
    }
    settings::Registry registry;
    registry.BeginUpdate();
    for (const Entry& entry : entries) {
        registry.CloseKey();
        FUZZ_CHECK(registry.OpenKey(entry.key, true));
        if (entry.name) {
            registry.WriteValue(*entry.name, entry.value.type, entry.value.data);
        }
    }
    registry.CommitUpdate();
}

Model modelOf(const std::vector<Entry>& entries) {
    Model model;
    for (const Entry& entry : entries) {
        model.put(entry);
    }
    return model;
}

void checkTermRead(const Model& model, const QString& key) {
    const Outcome outcome = termRead(key);
    checkTermCalls(model, key, outcome);
    FUZZ_CHECK(outcome == expectedTermRead(model, key));
}

void checkCompanyRead(const Model& model) {
    const Outcome outcome = companyRead();
    checkCompanyCalls(outcome);
    FUZZ_CHECK(outcome == expectedCompanyRead(model));
}

// The store of this process only, on a memory file system when there is one:
// every input writes a new file.
QString makeConfigFolder() {
    static QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                    ? QStringLiteral("/dev/shm/ortavel-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/ortavel-fuzz-XXXXXX"));
    return folder.path();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const QString folder = makeConfigFolder();
    FUZZ_CHECK(!folder.isEmpty());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::vector<Entry> entries = decodeEntries(input);
    removeStore();
    putEntries(entries);
    const Model model = modelOf(entries);

    const std::optional<QByteArray> before = storeBytes();
    checkTermRead(model, kAberturaKey);
    checkTermRead(model, kEncerramentoKey);
    checkCompanyRead(model);
    FUZZ_CHECK(storeBytes() == before);
    return 0;
}
