// ortavel-office-schema: writes to its standard output the psql script that
// makes or upgrades the office database's tables (office::schemaScript),
// which the office's setup script runs as the schema's owner.
#include <cstdio>

#include "office/Schema.h"

int main(int argc, char**) {
    if (argc != 1) {
        std::fputs("Utilização: ortavel-office-schema (escreve o SQL das tabelas do escritório)\n",
                   stderr);
        return 2;
    }
    const QByteArray script = office::schemaScript();
    const bool written = std::fwrite(script.constData(), 1, static_cast<std::size_t>(script.size()),
                                     stdout) == static_cast<std::size_t>(script.size()) &&
                         std::fflush(stdout) == 0;
    return written ? 0 : 1;
}
