#pragma once

#include <QStringList>

#include <libpq-fe.h>

namespace office {

// The functions of libpq that the connection calls, as the office module
// (libortavel-office.so, which links libpq) hands them over: the program
// starts without libpq and loads it at its first connection. Each is the
// libpq function of the same name.
struct LibPq {
    decltype(&::PQconnectStartParams) PQconnectStartParams;
    decltype(&::PQconnectPoll) PQconnectPoll;
    decltype(&::PQsocket) PQsocket;
    decltype(&::PQsetnonblocking) PQsetnonblocking;
    decltype(&::PQsendQuery) PQsendQuery;
    decltype(&::PQsendQueryParams) PQsendQueryParams;
    decltype(&::PQflush) PQflush;
    decltype(&::PQisBusy) PQisBusy;
    decltype(&::PQgetResult) PQgetResult;
    decltype(&::PQsslInUse) PQsslInUse;
    decltype(&::PQconninfo) PQconninfo;
    decltype(&::PQconninfoFree) PQconninfoFree;
    decltype(&::PQstatus) PQstatus;
    decltype(&::PQerrorMessage) PQerrorMessage;
    decltype(&::PQuser) PQuser;
    decltype(&::PQconnectionNeedsPassword) PQconnectionNeedsPassword;
    decltype(&::PQfinish) PQfinish;
    decltype(&::PQresultStatus) PQresultStatus;
    decltype(&::PQtransactionStatus) PQtransactionStatus;
    decltype(&::PQconsumeInput) PQconsumeInput;
    decltype(&::PQntuples) PQntuples;
    decltype(&::PQgetisnull) PQgetisnull;
    decltype(&::PQgetvalue) PQgetvalue;
    decltype(&::PQgetlength) PQgetlength;
    decltype(&::PQunescapeBytea) PQunescapeBytea;
    decltype(&::PQfreemem) PQfreemem;
    decltype(&::PQclear) PQclear;

    // The module's file name.
    static constexpr char kFileName[] = "libortavel-office.so";
    // The function that hands them over, which the module exports:
    // const LibPq* ortavel_office_libpq().
    static constexpr char kFactory[] = "ortavel_office_libpq";
};

// The functions of the first of candidates that is an office module that
// loads. Raises EOffice, saying where the module was looked for or why it
// would not load, when there is none.
const LibPq& loadLibPq(const QStringList& candidates);

// The functions from the module beside the program, or where it is
// installed, loaded at the first call and kept until the program ends.
// Raises EOffice as loadLibPq does while there is none, and is tried again
// at the next call; once loaded it never raises, so that a connection's and
// a result's own calls (in destructors too), which come after the load that
// made the connection, cannot fail.
const LibPq& libpq();

}  // namespace office
