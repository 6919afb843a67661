#include "settings/SaftHeader.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include "settings/Messages.h"
#include "settings/Nipc.h"
#include "settings/Windows1252.h"

namespace settings {
namespace {

// How much of the file is read at a time: the Header is in the first block
// or two of any file.
constexpr qint64 kBlockSize = 16 * 1024;

const QRegularExpression& saftNamespace() {
    static const QRegularExpression pattern(
        QStringLiteral("^urn:OECD:StandardAuditFile-Tax:PT_1\\.0[0-9]_01$"));
    return pattern;
}

// The encodings that SAF-T (PT) files are written in besides those the XML
// reader knows. ISO-8859-15 differs from Windows-1252 in eight signs that no
// company's name or address holds in practice.
bool isSingleByteEncoding(const QString& name) {
    static const QStringList names = {"windows-1252", "cp1252",      "iso-8859-1",
                                      "latin1",       "iso-8859-15", "latin-1"};
    return names.contains(name, Qt::CaseInsensitive);
}

// Hands the reader the file a block at a time, in an encoding it reads: a
// single-byte file is turned into UTF-8 and its declaration says so.
class Feed {
  public:
    explicit Feed(QIODevice& device) : device_(device) {}

    bool next(QXmlStreamReader& reader) {
        QByteArray block = device_.read(kBlockSize);
        if (block.isEmpty()) {
            return false;
        }
        if (first_) {
            first_ = false;
            singleByte_ = isSingleByteEncoding(declaredEncoding(block));
            if (singleByte_) {
                reader.addData(withUtf8Declaration(windows1252::decode(block)));
                return true;
            }
        }
        reader.addData(singleByte_ ? windows1252::decode(block).toUtf8() : block);
        return true;
    }

  private:
    static const QRegularExpression& declaration() {
        static const QRegularExpression pattern(
            QStringLiteral("^<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
        return pattern;
    }

    static QString declaredEncoding(const QByteArray& block) {
        const QString start = QString::fromLatin1(block.left(200));
        return declaration().match(start).captured(1);
    }

    static QByteArray withUtf8Declaration(QString text) {
        const QRegularExpressionMatch found = declaration().match(text);
        text.replace(found.capturedStart(1), found.capturedLength(1), QStringLiteral("UTF-8"));
        return text.toUtf8();
    }

    QIODevice& device_;
    bool first_ = true;
    bool singleByte_ = false;
};

// What the Header says, by the element's place under it ("CompanyName",
// "CompanyAddress/City").
class HeaderValues {
  public:
    void set(const QString& place, const QString& text) {
        values_.insert(place, windows1252::fit(text.simplified()));
    }
    QString operator[](const char* place) const { return values_.value(QLatin1String(place)); }

  private:
    QHash<QString, QString> values_;
};

SaftCompany failure(const char* message, const QString& argument = QString()) {
    QString text = QString::fromUtf8(message);
    return {std::nullopt, argument.isEmpty() ? text : text.arg(argument)};
}

QString seatOf(const HeaderValues& header) {
    const QString town =
        QStringList{header["CompanyAddress/PostalCode"], header["CompanyAddress/City"]}
            .join(QLatin1Char(' '))
            .trimmed();
    QStringList parts{header["CompanyAddress/AddressDetail"], town};
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

// Since 2006 a company's registry number is its taxpayer number, and
// CompanyID then holds that number alone.
QString registryOf(const HeaderValues& header) {
    const QString companyId = header["CompanyID"];
    const QString digits = nipcDigits(companyId);
    return digits.isEmpty() ? companyId : digits;
}

SaftCompany companyOf(const HeaderValues& header) {
    for (const char* required : {"CompanyName", "TaxRegistrationNumber"}) {
        if (header[required].isEmpty()) {
            return failure(messages::kSaftMissing, QLatin1String(required));
        }
    }
    CompanyTexts company;
    company[static_cast<std::size_t>(CompanyField::Empresa)] = header["CompanyName"];
    company[static_cast<std::size_t>(CompanyField::Sede)] = seatOf(header);
    company[static_cast<std::size_t>(CompanyField::Cont)] = header["TaxRegistrationNumber"];
    company[static_cast<std::size_t>(CompanyField::Matr)] = registryOf(header);
    return {company, QString()};
}

}  // namespace

// Element by element, never more of the file than the reader needs to reach
// the Header's end.
SaftCompany readSaftHeader(QIODevice& device) {
    QXmlStreamReader reader;
    Feed feed(device);
    QStringList path;  // the open elements, the root first
    QString text;
    HeaderValues header;
    while (true) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.hasError()) {
            if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError &&
                feed.next(reader)) {
                continue;
            }
            if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError &&
                !path.isEmpty()) {
                return failure(messages::kNoSaftHeader);
            }
            return failure(messages::kNotXml);
        }
        if (token == QXmlStreamReader::StartElement) {
            if (path.isEmpty() &&
                (reader.name() != QLatin1String("AuditFile") ||
                 !saftNamespace().match(reader.namespaceUri().toString()).hasMatch())) {
                return failure(messages::kNotSaft);
            }
            // The Header comes first: whatever else comes first, none follows.
            if (path.size() == 1 && reader.name() != QLatin1String("Header")) {
                return failure(messages::kNoSaftHeader);
            }
            path << reader.name().toString();
            text.clear();
        } else if (token == QXmlStreamReader::Characters) {
            text += reader.text();
        } else if (token == QXmlStreamReader::EndElement) {
            if (path.size() > 2 && path[1] == QLatin1String("Header")) {
                header.set(path.mid(2).join(QLatin1Char('/')), text);
            }
            text.clear();
            if (path.size() == 2 && path[1] == QLatin1String("Header")) {
                return companyOf(header);
            }
            path.removeLast();
        } else if (token == QXmlStreamReader::EndDocument) {
            return failure(messages::kNoSaftHeader);
        }
    }
}

}  // namespace settings
