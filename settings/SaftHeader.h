#pragma once

#include <QString>
#include <optional>

#include "settings/SavedSettings.h"

class QIODevice;

namespace settings {

// A company as the Header of its SAF-T (PT) file describes it, or why the
// file gives none.
struct SaftCompany {
    std::optional<CompanyTexts> company;
    QString failure;  // empty when company is set
    QString note;     // with a company, what in the file the user should look at
};

// The most bytes of a file read before its Header has ended: a real Header is
// a few KB, and a file whose Header goes on past this is refused.
inline constexpr qint64 kSaftHeaderLimit = 1024 * 1024;

// Reads the Header of a SAF-T (PT) file (namespace
// urn:OECD:StandardAuditFile-Tax:PT_1.0x_01) from the device, and nothing
// after it: a file of hundreds of MB is read no further than its Header, a
// few blocks at a time. The company is CompanyName; its seat AddressDetail,
// PostalCode and City of CompanyAddress; its taxpayer number
// TaxRegistrationNumber; its registry CompanyID, or the taxpayer number where
// CompanyID is that number alone. The XML may be in UTF-8, UTF-16 or, as
// many programs write it, Windows-1252 or ISO-8859-1/15; a file declared in
// one of these whose text is UTF-8 is read with a note. A file with a DTD
// (whose entities could make a field of any size from a small file), a
// Header past kSaftHeaderLimit or a field of the Header longer than
// kCompanyFieldLimit is refused, with why.
SaftCompany readSaftHeader(QIODevice& device);

// The same from the file at path, which must be a regular file: a pipe, a
// folder or a device is refused without being waited on.
SaftCompany readSaftFile(const QString& path);

}  // namespace settings
