#pragma once

// The electronic signatures made at the office's desks, as the register
// records them (read and written through office::theRegister()).
namespace office {

class Connection;

// For "Copiar para o escritório", inside its transaction: each signature
// the desk recorded in its own store before it used the office, unless the
// office records the same one (the files signed and written, the signer,
// the time and the signatures), so that a second copy adds none.
void copySignatureRecordsToOffice(Connection& db);

}  // namespace office
