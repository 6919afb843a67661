#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace settings {

// Whether the database open on db holds the store's objects and nothing else:
// every table, index, view and trigger (by type, name and SQL) and the
// store's version exactly as the program makes them in a new store.
bool hasTheStoresSchema(sqlite3* db);

// The SQLite file behind the store. Keys are rows named by their full path;
// values are rows of (key, name, type, raw bytes). Paths and names are looked
// up by their case-folded form.
//
// A file that is not a store (damaged, truncated, another kind of file) or
// that another program keeps locked raises ERegistryException with a message
// naming the file; such a file is never written. Reading never writes.
class StoreFile {
  public:
    struct Value {
        std::uint32_t type = 0;
        QByteArray data;
    };

    // $XDG_CONFIG_HOME/ortavel/settings.db (~/.config when unset).
    static QString defaultPath();

    explicit StoreFile(QString path);
    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    // Opens the file once. Without create a missing file gives false; with
    // create, the file (mode 0600) and its folder are made, and the file is
    // found sound and given its tables before anything is written: checked
    // whole the first time this program writes it, then again only when
    // another program has changed it since or a write failed. False as well
    // when the file cannot be opened for writing.
    bool open(bool create);

    bool keyExists(const QString& path);
    bool createKey(const QString& path);  // with every key above it
    std::optional<Value> readValue(const QString& key, const QString& name);
    int valueCount(const QString& key);
    // Every value of the key, by the case-folded form of its name.
    QHash<QString, Value> readValues(const QString& key);
    // Every value of the key, in no set order, handed to f as SQLite gives
    // it: the case-folded name (UTF-8), the type and the raw bytes, valid
    // only during the call. For a key of many values read once.
    void forEachValue(const QString& key,
                      const std::function<void(QByteArrayView, std::uint32_t, QByteArrayView)>& f);
    bool writeValue(const QString& key, const QString& name, const Value& value);
    // True as well when there was no such value.
    bool deleteValue(const QString& key, const QString& name);

    // One transaction around a save, on the file opened as open(true) opens
    // it (nothing when it cannot be written). The file is checked within the
    // transaction, where no other program can change it, and not again until
    // it ends. A failed commit leaves the file as it was before begin and
    // gives false.
    void begin();
    bool commit();
    void rollback() noexcept;

    // The reads between beginRead and endRead see one state of the file: a
    // save by another instance lands wholly before them or wholly after.
    void beginRead();
    void endRead() noexcept;

    // How long one access waits in all for another program holding the
    // store, before it reports the store as busy.
    void setBusyWait(int ms) { busyWaitMs_ = ms; }

  private:
    static int waitWhileBusy(void* self, int count);
    bool exec(const char* sql);
    void raiseIfUnusable(int rc) const;
    bool connect(bool create);
    bool startUpdate();
    void makeReadyToWrite();
    void checkItIsAStore();
    void checkItIsSound();
    void checkAfterFailedWrite(int rc);
    void wroteOutsideAnUpdate();
    bool stepWrite(sqlite3_stmt* s);
    bool createTables();
    sqlite3_stmt* prepared(int slot, const char* sql);

    QString path_;
    QString real_;  // path_ with its folder's links resolved
    sqlite3* db_ = nullptr;
    QElapsedTimer busySince_;  // the first wait for another program's lock
    int busyWaitMs_;
    bool readOnly_ = false;
    bool tablesMade_ = false;
    bool readyInThisUpdate_ = false;  // checked sound, with its tables, under the update's lock
    enum class Transaction { None, Read, Update };
    Transaction transaction_ = Transaction::None;
    static constexpr int kStatementSlots = 8;
    sqlite3_stmt* statements_[kStatementSlots] = {};
};

}  // namespace settings
