#pragma once

#include <QByteArray>
#include <QString>

// The validation of a B-LTA file renewed before its last document time
// stamp's certificate expires: fresh validation data and a new document
// time stamp over all of it, each a revision of its own.
namespace signing::nss {

// file (named name) with the validation data of every certificate its
// signatures, their time stamps and its document time stamps carry,
// fetched now, then a document time stamp of the service at service.
// Raises ESigning when the file has no document time stamp or cannot take
// one, EValidationData or ETimeStamp when a service fails.
QByteArray renewedValidation(const QByteArray& file, const QString& service, const QString& name);

}  // namespace signing::nss
