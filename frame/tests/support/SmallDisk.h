#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace frame::test {

// A file system of its own, small, mounted over a temporary folder for as
// long as it lives (it takes the administrator, as the test run has);
// fill() leaves no byte free on it, readOnly() forbids writing to it.
struct SmallDisk {
    QTemporaryDir dir;
    bool mounted = false;
    SmallDisk();
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    QString filePath(const QString& name) const { return dir.filePath(name); }
    void fill() const;
    bool readOnly() const;
    // The files on it, hidden ones too, the filler aside.
    QStringList files() const;
};

}  // namespace frame::test
