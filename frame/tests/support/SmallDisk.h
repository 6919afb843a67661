#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <unistd.h>

namespace frame::test {

// A file system of its own, small, mounted over a temporary folder for as
// long as it lives (it takes the administrator, as the test run has);
// fill() leaves no byte free on it, readOnly() forbids writing to it.
struct SmallDisk {
    QTemporaryDir dir;
    bool mounted = false;
    SmallDisk() {
        mounted = ::geteuid() == 0 && ::mount("tmpfs", dir.path().toLocal8Bit().constData(),
                                              "tmpfs", 0, "size=256k,mode=0755") == 0;
    }
    ~SmallDisk() {
        if (mounted) {
            ::umount2(dir.path().toLocal8Bit().constData(), MNT_DETACH);
        }
    }
    QString filePath(const QString& name) const { return dir.filePath(name); }
    void fill() const {
        QFile filler(dir.filePath(QStringLiteral(".filler")));
        filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray block(512, 'f');
        while (filler.write(block) == block.size()) {
        }
        for (int n = 0; filler.write("f", 1) == 1 && n < 4096; ++n) {
        }
    }
    bool readOnly() const {
        return ::mount("tmpfs", dir.path().toLocal8Bit().constData(), "tmpfs",
                       MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    QStringList files() const {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral(".filler"));
        return names;
    }
};

}  // namespace frame::test
