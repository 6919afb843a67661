#pragma once

#include <QString>

namespace signing {

// The program's certificate database (NSS), in its own folder beside the
// store: the roots it trusts when checking a signature. The user may add the
// roots of the state's certification chain there.
QString certificateDbFolder();

// Makes the database at first use (its folder readable by the user alone)
// and opens it for the rest of the process, once. No token's PIN is ever
// asked through it: a token is entered only by TokenSession, with the PIN
// the user typed. Raises ESigning.
void openCertificateDb();

}  // namespace signing
