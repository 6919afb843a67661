#include "settings/SaftHeader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <QFile>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QXmlStreamReader>

#include "settings/Nipc.h"
#include "settings/SettingsTexts.h"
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
// single-byte file is turned into UTF-8 and its declaration says so. No more
// than kSaftHeaderLimit bytes are handed out.
class Feed {
  public:
    explicit Feed(QIODevice& device) : device_(device) {}

    bool next(QXmlStreamReader& reader) {
        if (handedOut_ >= kSaftHeaderLimit) {
            return false;
        }
        QByteArray block = device_.read(qMin(kBlockSize, kSaftHeaderLimit - handedOut_));
        if (block.isEmpty()) {
            return false;
        }
        handedOut_ += block.size();
        if (first_) {
            first_ = false;
            encoding_ = declaredEncoding(block);
            singleByte_ = isSingleByteEncoding(encoding_);
            if (singleByte_) {
                reader.addData(withUtf8Declaration(windows1252::decode(block)));
                return true;
            }
        }
        reader.addData(singleByte_ ? windows1252::decode(block).toUtf8() : block);
        return true;
    }

    bool atLimit() const { return handedOut_ >= kSaftHeaderLimit; }
    bool singleByte() const { return singleByte_; }
    const QString& encoding() const { return encoding_; }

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
    qint64 handedOut_ = 0;
    bool first_ = true;
    bool singleByte_ = false;
    QString encoding_;  // as the declaration names it
};

// A text as it is stored: one line, in the program's character set.
QString storedText(const QString& text) {
    return windows1252::fit(text.simplified());
}

// What the Header says, by the element's place under it ("CompanyName",
// "CompanyAddress/City").
class HeaderValues {
  public:
    void set(const QString& place, const QString& value) { values_.insert(place, value); }
    QString operator[](const char* place) const { return values_.value(QLatin1String(place)); }
    const QHash<QString, QString>& all() const { return values_; }

  private:
    QHash<QString, QString> values_;
};

SaftCompany failure(const char* message, const QString& argument = QString()) {
    QString text = QString::fromUtf8(message);
    return {std::nullopt, argument.isEmpty() ? text : text.arg(argument), QString()};
}

SaftCompany tooLong(const QString& place) {
    return {std::nullopt,
            QString::fromUtf8(texts::kSaftFieldTooLong).arg(place).arg(kCompanyFieldLimit),
            QString()};
}

// A text read as Windows-1252 whose bytes are UTF-8 ("Ã§" for "ç").
bool isUtf8ReadAsSingleByte(const QString& text) {
    const QByteArray bytes = windows1252::encode(text);
    const bool beyondAscii =
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
    if (!beyondAscii) {
        return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(bytes);  // decoding is done as the result is taken
    return !utf8.hasError();
}

QString encodingNote(const Feed& feed, const HeaderValues& header) {
    if (!feed.singleByte()) {
        return QString();
    }
    const QHash<QString, QString>& values = header.all();
    const bool utf8 = std::any_of(values.begin(), values.end(), isUtf8ReadAsSingleByte);
    return utf8 ? QString::fromUtf8(texts::kSaftUtf8Declared1252).arg(feed.encoding()) : QString();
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
            return failure(texts::kSaftMissing, QLatin1String(required));
        }
    }
    CompanyTexts company;
    company[static_cast<std::size_t>(CompanyField::Empresa)] = header["CompanyName"];
    company[static_cast<std::size_t>(CompanyField::Sede)] = seatOf(header);
    company[static_cast<std::size_t>(CompanyField::Cont)] = header["TaxRegistrationNumber"];
    company[static_cast<std::size_t>(CompanyField::Matr)] = registryOf(header);
    if (company[static_cast<std::size_t>(CompanyField::Sede)].size() > kCompanyFieldLimit) {
        return tooLong(QStringLiteral("CompanyAddress"));
    }
    return {company, QString(), QString()};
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
            if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && feed.atLimit()) {
                return failure(texts::kSaftHeaderTooLarge,
                               QString::number(kSaftHeaderLimit / (1024 * 1024)));
            }
            if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError &&
                path.size() >= 2) {
                return failure(texts::kSaftHeaderCut);
            }
            if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError &&
                !path.isEmpty()) {
                return failure(texts::kNoSaftHeader);
            }
            return failure(texts::kNotXml);
        }
        // Entities declared in a DTD are expanded where they are used, so a
        // few KB of them make a field of GB: no SAF-T (PT) file has one.
        if (token == QXmlStreamReader::DTD) {
            return failure(texts::kSaftDtd);
        }
        if (token == QXmlStreamReader::StartElement) {
            if (path.isEmpty() &&
                (reader.name() != QLatin1String("AuditFile") ||
                 !saftNamespace().match(reader.namespaceUri().toString()).hasMatch())) {
                return failure(texts::kNotSaft);
            }
            // The Header comes first: whatever else comes first, none follows.
            if (path.size() == 1 && reader.name() != QLatin1String("Header")) {
                return failure(texts::kNoSaftHeader);
            }
            path << reader.name().toString();
            text.clear();
        } else if (token == QXmlStreamReader::Characters) {
            text += reader.text();
        } else if (token == QXmlStreamReader::EndElement) {
            if (path.size() > 2 && path[1] == QLatin1String("Header")) {
                const QString place = path.mid(2).join(QLatin1Char('/'));
                const QString value = storedText(text);
                if (value.size() > kCompanyFieldLimit) {
                    return tooLong(place);
                }
                header.set(place, value);
            }
            text.clear();
            if (path.size() == 2 && path[1] == QLatin1String("Header")) {
                SaftCompany read = companyOf(header);
                if (read.company) {
                    read.note = encodingNote(feed, header);
                }
                return read;
            }
            path.removeLast();
        } else if (token == QXmlStreamReader::EndDocument) {
            return failure(texts::kNoSaftHeader);
        }
    }
}

// Opened without waiting, so that a pipe nothing writes to is refused at once
// rather than holding the window.
SaftCompany readSaftFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return failure(texts::kFileUnreadable);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return failure(texts::kNotRegularFile);
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failure(texts::kFileUnreadable);
    }
    return readSaftHeader(file);
}

}  // namespace settings
