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
};

// Reads the Header of a SAF-T (PT) file (namespace
// urn:OECD:StandardAuditFile-Tax:PT_1.0x_01) from the device, and nothing
// after it: a file of hundreds of MB is read no further than its Header, a
// few blocks at a time. The company is CompanyName; its seat AddressDetail,
// PostalCode and City of CompanyAddress; its taxpayer number
// TaxRegistrationNumber; its registry CompanyID, or the taxpayer number where
// CompanyID is that number alone. The XML may be in UTF-8, UTF-16 or, as
// many programs write it, Windows-1252 or ISO-8859-1/15.
SaftCompany readSaftHeader(QIODevice& device);

}  // namespace settings
