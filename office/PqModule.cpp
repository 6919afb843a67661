// The entry point of the office module that libpq() loads: libpq's
// functions, as this module links them.

#include "office/LibPq.h"

namespace {

// Designated initializers must follow the order in which office::LibPq declares its members, and a
// member left out here would compile without an error but be null unless it has a default.
const office::LibPq kLibPq = {
    .PQconnectStartParams = PQconnectStartParams,
    .PQconnectPoll = PQconnectPoll,
    .PQsocket = PQsocket,
    .PQsetnonblocking = PQsetnonblocking,
    .PQsendQuery = PQsendQuery,
    .PQsendQueryParams = PQsendQueryParams,
    .PQflush = PQflush,
    .PQisBusy = PQisBusy,
    .PQgetResult = PQgetResult,
    .PQsslInUse = PQsslInUse,
    .PQconninfo = PQconninfo,
    .PQconninfoFree = PQconninfoFree,
    .PQstatus = PQstatus,
    .PQerrorMessage = PQerrorMessage,
    .PQuser = PQuser,
    .PQconnectionNeedsPassword = PQconnectionNeedsPassword,
    .PQfinish = PQfinish,
    .PQresultStatus = PQresultStatus,
    .PQtransactionStatus = PQtransactionStatus,
    .PQconsumeInput = PQconsumeInput,
    .PQntuples = PQntuples,
    .PQgetisnull = PQgetisnull,
    .PQgetvalue = PQgetvalue,
    .PQgetlength = PQgetlength,
    .PQunescapeBytea = PQunescapeBytea,
    .PQfreemem = PQfreemem,
    .PQclear = PQclear,
};

}  // namespace

// C linkage keeps the symbol's name unmangled, so it can be looked up by name, and default
// visibility exports it even when the module is built with hidden symbols.
extern "C" __attribute__((visibility("default"))) const office::LibPq* ortavel_office_libpq() {
    // The table is static, so the caller never frees it; the pointer holds only while this module
    // stays loaded.
    return &kLibPq;
}
