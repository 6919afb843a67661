/*
 * Mounts a 256 KB tmpfs over a temporary folder so that tests can meet a full or read-only disk,
 * and detaches it on destruction.
 */
#include "frame/tests/support/SmallDisk.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>
#include <unistd.h>

namespace frame::test {

SmallDisk::SmallDisk() {
    mounted = ::geteuid() == 0 && ::mount("tmpfs", dir.path().toLocal8Bit().constData(), "tmpfs", 0,
                                          "size=256k,mode=0755") == 0;
}

SmallDisk::~SmallDisk() {
    if (mounted) {
        ::umount2(dir.path().toLocal8Bit().constData(), MNT_DETACH);
    }
}

void SmallDisk::fill() const {
    QFile filler(dir.filePath(QStringLiteral(".filler")));
    // Unbuffered, so that write() itself reports a full disk instead of Qt holding the bytes back.
    filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    const QByteArray block(512, 'f');
    while (filler.write(block) == block.size()) {
    }
    // Single bytes take up what is left once a whole block no longer fits.
    for (int n = 0; filler.write("f", 1) == 1 && n < 4096; ++n) {
    }
}

bool SmallDisk::readOnly() const {
    return ::mount("tmpfs", dir.path().toLocal8Bit().constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                   nullptr) == 0;
}

QStringList SmallDisk::files() const {
    QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(QStringLiteral(".filler"));
    return names;
}

}  // namespace frame::test
