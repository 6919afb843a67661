/*
 * Keeps a current key and passes the reads and writes made on it to one StoreFile, turning
 * integers and texts into raw bytes and back. The typed reads go through readValue, which answers
 * from the values held by ReadWholeKey, if there are such, and otherwise asks the file. A key has
 * to be opened first: without one, reads find nothing and writes raise an exception. Opening
 * without create starts a read on the file that lasts until CloseKey or the next write or delete,
 * which also drops the held values.
 */
#include "settings/Registry.h"

#include <QStringList>

#include "settings/RegistryException.h"
#include "settings/SettingsTexts.h"
#include "settings/StoreFile.h"
#include "settings/Windows1252.h"

namespace settings {
namespace {

constexpr QChar kSeparator = QLatin1Char('\\');
constexpr int kIntegerSize = 4;

[[noreturn]] void fail(const char* format, const QString& name) {
    throw ERegistryException(QString::fromUtf8(format).arg(name));
}

QByteArray littleEndian(std::int32_t value) {
    // Shifting is done on the unsigned form, so negative values keep their bit pattern: 258
    // becomes the bytes 02 01 00 00, and -1 becomes four bytes FF.
    const auto bits = static_cast<std::uint32_t>(value);
    QByteArray data(kIntegerSize, '\0');
    for (int i = 0; i < kIntegerSize; ++i) {
        data[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    return data;
}

// Shorter data reads as if the missing high bytes were zero.
std::int32_t fromLittleEndian(const QByteArray& data) {
    // The data must be no longer than 4 bytes, as a shift by 32 or more is undefined; ReadInteger
    // checks this before it calls.
    std::uint32_t bits = 0;
    for (int i = 0; i < data.size(); ++i) {
        bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
    }
    return static_cast<std::int32_t>(bits);
}

bool isStringType(std::uint32_t type) {
    return type == static_cast<std::uint32_t>(ValueType::String) ||
           type == static_cast<std::uint32_t>(ValueType::ExpandString);
}

std::optional<StoreFile::Value> readValue(StoreFile& file, const std::optional<QString>& key,
                                          const QString& name,
                                          const QHash<QString, StoreFile::Value>* whole) {
    if (!key) {
        return std::nullopt;
    }
    if (whole != nullptr) {
        // The held values are keyed by case-folded name, so the name has to be folded the same way
        // to be found.
        const auto found = whole->constFind(name.toCaseFolded());
        return found == whole->constEnd() ? std::nullopt : std::make_optional(*found);
    }
    return file.readValue(*key, name);
}

}  // namespace

struct Registry::WholeKey {
    QHash<QString, StoreFile::Value> values;
};

Registry::Registry() : Registry(StoreFile::defaultPath()) {}

Registry::Registry(const QString& storePath) : file_(std::make_unique<StoreFile>(storePath)) {}

void Registry::setBusyWait(int ms) {
    file_->setBusyWait(ms);
}

// Defined here, where StoreFile and WholeKey are complete types, as the unique_ptr members need
// that to delete them.
Registry::~Registry() = default;

QString Registry::resolve(const QString& path) const {
    // With A\B current, the path C gives A\B\C and \C gives C. Empty parts are dropped, so doubled
    // or trailing separators make no difference, and an empty path names the current key itself.
    const bool fromRoot = path.startsWith(kSeparator) || !currentKey_;
    QStringList parts =
        fromRoot ? QStringList() : currentKey_->split(kSeparator, Qt::SkipEmptyParts);
    parts += path.split(kSeparator, Qt::SkipEmptyParts);
    return parts.join(kSeparator);
}

bool Registry::OpenKey(const QString& path, bool create) {
    const QString full = resolve(path);
    if (!file_->open(create)) {
        return false;
    }
    if (!create) {
        file_->beginRead();  // until CloseKey, the key reads as one save left it
    }
    const bool opened = create ? file_->createKey(full) : file_->keyExists(full);
    if (opened) {
        currentKey_ = full;
        // The held values belong to the key that was current before.
        wholeKey_.reset();
    }
    return opened;
}

void Registry::CloseKey() {
    currentKey_.reset();
    wholeKey_.reset();
    file_->endRead();
}

void Registry::ReadWholeKey() {
    if (currentKey_) {
        wholeKey_ = std::make_unique<WholeKey>(WholeKey{file_->readValues(*currentKey_)});
    }
}

void Registry::ReadEachValue(
    const std::function<void(QByteArrayView, std::uint32_t, QByteArrayView)>& f) {
    if (currentKey_) {
        file_->forEachValue(*currentKey_, f);
    }
}

int Registry::ValueCount() {
    return currentKey_ ? file_->valueCount(*currentKey_) : 0;
}

std::int32_t Registry::ReadInteger(const QString& name) {
    const auto value =
        readValue(*file_, currentKey_, name, wholeKey_ ? &wholeKey_->values : nullptr);
    // Unlike ReadString, a missing value is a failure here, so callers that allow for one ask
    // ValueExists first. The size is checked before the type, so an overlong value of another type
    // is reported as unreadable rather than as the wrong type.
    if (!value || value->data.size() > kIntegerSize) {
        fail(texts::kFailedToGetData, name);
    }
    if (value->type != static_cast<std::uint32_t>(ValueType::Integer)) {
        fail(texts::kInvalidDataType, name);
    }
    return fromLittleEndian(value->data);
}

bool Registry::ValueExists(const QString& name) {
    return readValue(*file_, currentKey_, name, wholeKey_ ? &wholeKey_->values : nullptr)
        .has_value();
}

QString Registry::ReadString(const QString& name) {
    const auto value =
        readValue(*file_, currentKey_, name, wholeKey_ ? &wholeKey_->values : nullptr);
    // This comes before the type check, so a value without data reads as empty text whatever its
    // type.
    if (!value || value->data.isEmpty()) {
        return {};
    }
    if (!isStringType(value->type)) {
        fail(texts::kInvalidDataType, name);
    }
    // Text ends at the first zero byte, and anything after it is ignored; data without a zero byte
    // is taken whole.
    const qsizetype end = value->data.indexOf('\0');
    return windows1252::decode(end < 0 ? value->data : value->data.left(end));
}

QByteArray Registry::ReadBinaryData(const QString& name) {
    const auto value =
        readValue(*file_, currentKey_, name, wholeKey_ ? &wholeKey_->values : nullptr);
    if (!value) {
        return {};
    }
    if (value->type != static_cast<std::uint32_t>(ValueType::Binary)) {
        fail(texts::kInvalidDataType, name);
    }
    return value->data;
}

void Registry::WriteBinaryData(const QString& name, const QByteArray& data) {
    WriteValue(name, static_cast<std::uint32_t>(ValueType::Binary), data);
}

void Registry::WriteValue(const QString& name, std::uint32_t type, const QByteArray& data) {
    file_->endRead();  // a write outside an update is kept at once
    // Dropped before the write is tried, so the next read asks the file again even if the write
    // fails.
    wholeKey_.reset();
    if (!currentKey_ || !file_->writeValue(*currentKey_, name, {type, data})) {
        fail(texts::kFailedToSetData, name);
    }
    lastWritten_ = name;
}

void Registry::DeleteValue(const QString& name) {
    // The same order as in WriteValue: the read ends and the held values go before the store is
    // changed.
    file_->endRead();
    wholeKey_.reset();
    if (!currentKey_ || !file_->deleteValue(*currentKey_, name)) {
        fail(texts::kFailedToSetData, name);
    }
    lastWritten_ = name;
}

void Registry::WriteInteger(const QString& name, std::int32_t value) {
    WriteValue(name, static_cast<std::uint32_t>(ValueType::Integer), littleEndian(value));
}

void Registry::WriteString(const QString& name, const QString& text) {
    QByteArray data = windows1252::encode(text);
    // The closing zero is part of the stored data: Ana takes 4 bytes, and an empty text takes 1.
    data.append('\0');
    WriteValue(name, static_cast<std::uint32_t>(ValueType::String), data);
}

void Registry::BeginUpdate() {
    file_->begin();
}

void Registry::CommitUpdate() {
    if (!file_->commit()) {
        // A failed commit concerns the whole update, so the message names the last value written
        // or deleted through this object.
        fail(texts::kFailedToSetData, lastWritten_);
    }
}

}  // namespace settings
