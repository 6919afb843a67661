// The entry point of the office module that libpq() loads: libpq's
// functions, as this module links them.

#include "office/LibPq.h"

namespace {

const office::LibPq kLibPq = {
    .PQconnectdbParams = PQconnectdbParams,
    .PQstatus = PQstatus,
    .PQsetClientEncoding = PQsetClientEncoding,
    .PQerrorMessage = PQerrorMessage,
    .PQuser = PQuser,
    .PQconnectionNeedsPassword = PQconnectionNeedsPassword,
    .PQfinish = PQfinish,
    .PQexec = PQexec,
    .PQexecParams = PQexecParams,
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

extern "C" __attribute__((visibility("default"))) const office::LibPq* ortavel_office_libpq() {
    return &kLibPq;
}
