#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>

#include "settings/Registry.h"

namespace settings::test {

// A fresh, empty configuration folder for each test: the store lives in it.
class StoreFixture {
  public:
    StoreFixture();
    ~StoreFixture();

    QString storePath() const;

    // Hand-made values, written as raw type and bytes.
    void put(const QString& key, const QString& name, settings::ValueType type,
             const QByteArray& data);
    void putString(const QString& key, const QString& name, const QByteArray& latin);
    void putInteger(const QString& key, const QString& name, std::int32_t value);

    // Every key and value in the file, one per line, for before/after checks.
    QString dump() const;

    // Makes the file refuse any write of the value called name.
    void refuseWritesOf(const QString& name);

    // Runs sql on the file through a connection of its own.
    void execute(const QString& sql) const;

    // The bytes of a new SQLite database made by sql: another program's file.
    static QByteArray databaseMadeBy(const QString& sql);

  private:
    QTemporaryDir dir_;
    QByteArray previousConfig_;
};

// The message of the ERegistryException that f raises, or "" when none.
QString registryFailure(const std::function<void()>& f);

// The SQL of every statement started, in order, on the SQLite connections
// opened while f runs.
QStringList statementsRunBy(const std::function<void()>& f);

}  // namespace settings::test
