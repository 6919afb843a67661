// A second instance of the program, as far as the store goes: it saves a
// numbered series of texts, as the windows save them, and says "k" on its
// own line once save k is done.
//
//   settings_store_saver <writer> <saves> <key>...
//
// where each key is "abertura", "encerramento" or "cabecalho". Exits 2 at the
// first save that fails, with its message.
//
//   settings_store_saver --restore-and-wait <copy>
//
// starts to restore the copy and, once it has read it, says "read" and waits
// to be killed.

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "settings/RegistryException.h"
#include "settings/StoreBackup.h"
#include "settings/tests/SaveSeries.h"

namespace {

void saveTo(const QString& keyName, const settings::test::Save& save) {
    if (keyName == QLatin1String(settings::test::kCompanyKeyName)) {
        settings::writeCompanyFields(settings::test::companyTexts(save));
    } else {
        settings::writeTermText(settings::test::termKeyNamed(keyName),
                                settings::test::termText(save));
    }
}

int restoreAndWait(const char* copy) {
    settings::setCopyReadHook([] {
        std::printf("read\n");
        std::fflush(stdout);
        for (;;) {
            ::pause();
        }
    });
    settings::restoreStore(QString::fromLocal8Bit(copy));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--restore-and-wait") == 0) {
        return restoreAndWait(argv[2]);
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <writer> <saves> <key>...\n", argv[0]);
        return 1;
    }
    const QString writer = QString::fromLocal8Bit(argv[1]);
    const int saves = std::atoi(argv[2]);
    for (int k = 1; k <= saves; ++k) {
        try {
            for (int i = 3; i < argc; ++i) {
                saveTo(QString::fromLocal8Bit(argv[i]), {writer, k});
            }
        } catch (const settings::ERegistryException& e) {
            std::fprintf(stderr, "save %d failed: %s\n", k, e.what());
            return 2;
        }
        std::printf("%d\n", k);
        std::fflush(stdout);
    }
    return 0;
}
