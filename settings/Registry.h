#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace settings {

class StoreFile;

// Value types of the store, with their registry numbers.
enum class ValueType : std::uint32_t {
    None = 0,
    String = 1,        // text, Windows-1252, ending in one zero byte
    ExpandString = 2,  // read like String; its %references are not expanded
    Binary = 3,
    Integer = 4,  // 32-bit integer, 4 bytes little-endian
    IntegerBigEndian = 5,
    MultiString = 7,
    Integer64 = 11,  // 64-bit integer, 8 bytes little-endian
};

// The current user's typed key/value store. Keys form a tree addressed by
// backslash-separated paths; key and value names compare case-insensitively.
// Each value keeps its type and its raw bytes.
//
// One object serves one access: it starts with no key open and is thrown
// away at the end. Failures raise ERegistryException.
class Registry {
  public:
    // The store in the user's configuration folder, or at storePath.
    Registry();
    explicit Registry(const QString& storePath);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Opens the key at path ("\A\B" from the root, otherwise below the current
    // key), creating it and every missing key above it when create is set.
    // False when the key is missing (create unset) or cannot be opened for
    // reading and writing; the current key is then unchanged.
    bool OpenKey(const QString& path, bool create);
    void CloseKey();

    std::int32_t ReadInteger(const QString& name);
    // Whether the current key holds a value of that name.
    bool ValueExists(const QString& name);
    // How many values the current key holds (0 when no key is open).
    int ValueCount();
    QString ReadString(const QString& name);
    void WriteInteger(const QString& name, std::int32_t value);
    void WriteString(const QString& name, const QString& text);

    // Reads every value of the current key at once: the reads that follow,
    // until the key is closed or written, are answered from them. For a key
    // of thousands of values read whole.
    void ReadWholeKey();

    // Every value of the current key, in no set order, handed to f: its
    // case-folded name (UTF-8), its type and its raw bytes, valid only during
    // the call. For a key of many values read once, without a copy of each.
    void ReadEachValue(const std::function<void(QByteArrayView, std::uint32_t, QByteArrayView)>& f);

    // A binary value's bytes; empty when it is missing.
    QByteArray ReadBinaryData(const QString& name);
    void WriteBinaryData(const QString& name, const QByteArray& data);

    // Removes the value from the current key; a value that is not there is
    // no failure.
    void DeleteValue(const QString& name);

    // Any value as its type number and raw bytes.
    void WriteValue(const QString& name, std::uint32_t type, const QByteArray& data);

    // The writes made between BeginUpdate and CommitUpdate are kept all
    // together or not at all: on an exception, or when the object ends
    // first, the store keeps what it held before BeginUpdate.
    void BeginUpdate();
    void CommitUpdate();

    // How long this access waits for another program holding the store
    // before it raises the store's busy message (5 seconds unless set).
    void setBusyWait(int ms);

  private:
    QString resolve(const QString& path) const;

    struct WholeKey;

    std::unique_ptr<StoreFile> file_;
    std::unique_ptr<WholeKey> wholeKey_;  // set by ReadWholeKey
    std::optional<QString> currentKey_;   // full path without the leading backslash
    QString lastWritten_;
};

}  // namespace settings
