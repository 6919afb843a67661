/*
 * Gets the table of libpq functions from a factory in a module loaded at run time, and turns a
 * failed load into EOffice.
 */
#include "office/LibPq.h"

#include "office/OfficeException.h"
#include "office/OfficeTexts.h"
#include "printing/ProgramModule.h"

namespace office {

const LibPq& loadLibPq(const QStringList& candidates) {
    QString why;
    const auto handOver = reinterpret_cast<const LibPq* (*)()>(
        printing::loadModule(candidates, LibPq::kFactory, why));
    if (handOver == nullptr) {
        throw EOffice(QString::fromUtf8(texts::kNoOfficeModule).arg(why));
    }
    return *handOver();
}

const LibPq& libpq() {
    // A throw leaves the static uninitialised, which lets a later call retry.
    static const LibPq& functions = loadLibPq(printing::moduleCandidates(LibPq::kFileName));
    return functions;
}

}  // namespace office
