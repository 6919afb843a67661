#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace printing {

// A module of the program's own: a shared library that links a library the
// program loads only at its first need, built beside the program and
// installed in the program's own library folder. Every module exports one
// function that makes what it gives.

// Where the module of that file name is looked for: beside the program (as
// built), then in the program's library folder (as installed).
QStringList moduleCandidates(const char* fileName);

// The function named factory of the first of candidates that is a module
// that loads and exports it; the module then stays loaded until the program
// ends. Null when there is none, and why then says why in the user's words:
// the last failure, or where the module was looked for.
QFunctionPointer loadModule(const QStringList& candidates, const char* factory, QString& why);

}  // namespace printing
