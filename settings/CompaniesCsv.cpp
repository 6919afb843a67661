#include "settings/CompaniesCsv.h"

#include <QSet>
#include <QStringDecoder>
#include <optional>

#include "settings/SettingsTexts.h"
#include "settings/Windows1252.h"

namespace settings {
namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr QChar kQuote = QLatin1Char('"');
constexpr QChar kApostrophe = QLatin1Char('\'');
// A quoted field may go on to the next line, no further: no company field
// holds a line break, and a stray quote must not take the rows after it.
constexpr int kQuotedLineBreaks = 1;

// A cell a spreadsheet would take for a formula when it begins with one of
// these; it is written quoted, behind an apostrophe, and read back without.
bool startsFormula(const QString& field, qsizetype at = 0) {
    static const QString signs = QStringLiteral("=+-@\t\r");
    return field.size() > at && signs.contains(field[at]);
}

// The column titles written, and those read, in kCompanyFields order.
constexpr const char* kTitles[] = {"Empresa", "Sede", "Nº Cont.", "Matrícula"};
// A title as read compares without accents, case, blanks or signs.
const QList<QStringList>& titlesRead() {
    // Kept in the form titleForm gives, because contains compares exactly: a capital or an accent
    // here would never match.
    static const QList<QStringList> titles = {
        {"empresa", "nome", "firma", "denominacao", "designacao"},
        {"sede", "morada", "endereco"},
        {"ncont", "nocont", "contribuinte", "ncontribuinte", "nipc", "nif", "nifnipc"},
        {"matricula", "matr", "registo", "conservatoria", "nmatricula"}};
    return titles;
}

// The ordinal signs of "Nº" and "Nª" go as the blanks and dots do.
QString titleForm(const QString& text) {
    QString out;
    // Form D splits an accented letter into the letter and a mark, and the mark drops out as
    // neither letter nor number. The ordinal signs count as letters and survive form D, so they
    // are named. "Nº Cont." becomes "ncont".
    for (QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.isLetterOrNumber() && c != QChar(0x00BA) && c != QChar(0x00AA)) {
            out += c.toCaseFolded();
        }
    }
    return out;
}

std::optional<CompanyField> fieldTitled(const QString& title) {
    const QString form = titleForm(title);
    for (std::size_t i = 0; i < kCompanyFields.size(); ++i) {
        if (titlesRead()[static_cast<int>(i)].contains(form)) {
            return kCompanyFields[i];
        }
    }
    return std::nullopt;
}

// Where the line that starts at `from` ends, its line break included: CR LF,
// LF or CR alone, as the splitter counts lines.
qsizetype lineEndOf(const QByteArray& bytes, qsizetype from) {
    for (qsizetype at = from; at < bytes.size(); ++at) {
        if (bytes[at] == '\n') {
            return at + 1;
        }
        if (bytes[at] == '\r') {
            return at + 1 < bytes.size() && bytes[at + 1] == '\n' ? at + 2 : at + 1;
        }
    }
    return bytes.size();
}

struct DecodedText {
    QString text;
    QSet<int> windows1252Lines;  // the lines that were not UTF-8
};

// Each line as UTF-8 when it is, and as Windows-1252 when it is not: a file
// pieced together from both is read right line by line.
DecodedText textOf(const QByteArray& bytes) {
    const QByteArray body = bytes.startsWith(kUtf8Mark) ? bytes.mid(3) : bytes;
    DecodedText out;
    int line = 1;
    for (qsizetype start = 0; start < body.size(); ++line) {
        const qsizetype end = lineEndOf(body, start);
        const QByteArray piece = body.mid(start, end - start);
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = utf8(piece);
        if (utf8.hasError()) {
            out.text += windows1252::decode(piece);
            out.windows1252Lines.insert(line);
        } else {
            out.text += text;
        }
        start = end;
    }
    return out;
}

// The separator the first line has more of outside quotes; ";" when even.
QChar separatorOf(const QString& text) {
    int semicolons = 0;
    int commas = 0;
    bool quoted = false;
    for (QChar c : text) {
        // A doubled quote flips the flag twice and so changes nothing. The line "Casa,
        // Lda";Porto;Norte counts 2 semicolons and no comma.
        if (c == kQuote) {
            quoted = !quoted;
        } else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) {
            break;
        } else if (!quoted) {
            semicolons += c == QLatin1Char(';');
            commas += c == QLatin1Char(',');
        }
    }
    return commas > semicolons ? QLatin1Char(',') : QLatin1Char(';');
}

struct Record {
    int line = 0;
    int lastLine = 0;
    QStringList fields;
    bool quoteLeftOpen = false;
};

// Splits the text into records, each by the line it starts on. A record
// with a quoted field that does not close where it may is a bad record of
// its first line alone; the lines after that are read on their own.
class Splitter {
  public:
    Splitter(const QString& text, QChar separator) : text_(text), separator_(separator) {}

    QList<Record> records() {
        // Each round moves at_ on by at least one character, so the loop ends. A line break at the
        // very end adds no empty record.
        while (at_ < text_.size()) {
            readRecord();
        }
        return records_;
    }

  private:
    bool atLineEnd() const {
        return text_[at_] == QLatin1Char('\n') || text_[at_] == QLatin1Char('\r');
    }
    bool atFieldEnd() const {
        return at_ >= text_.size() || text_[at_] == separator_ || atLineEnd();
    }
    // Past one line break, CR LF counting as one.
    void skipLineEnd() {
        if (text_[at_] == QLatin1Char('\r') && at_ + 1 < text_.size() &&
            text_[at_ + 1] == QLatin1Char('\n')) {
            ++at_;
        }
        ++at_;
        ++line_;
    }
    void skipLine() {
        while (at_ < text_.size() && !atLineEnd()) {
            ++at_;
        }
        if (at_ < text_.size()) {
            skipLineEnd();
        }
    }

    void readRecord() {
        const qsizetype start = at_;
        Record record;
        record.line = line_;
        while (true) {
            if (!readField(record.fields)) {
                at_ = start;
                line_ = record.line;
                skipLine();
                record.fields.clear();
                record.quoteLeftOpen = true;
                record.lastLine = record.line;
                break;
            }
            record.lastLine = line_;
            if (at_ >= text_.size()) {
                break;
            }
            if (atLineEnd()) {
                skipLineEnd();
                break;
            }
            ++at_;  // the separator
        }
        records_ << record;
    }

    // False for a quoted field that does not close where it may.
    bool readField(QStringList& fields) {
        QString field;
        if (at_ < text_.size() && text_[at_] == kQuote) {
            ++at_;
            const int opened = line_;
            if (!readQuoted(field) || (line_ > opened && !atFieldEnd())) {
                return false;
            }
            if (field.startsWith(kApostrophe) && startsFormula(field, 1)) {
                field.remove(0, 1);
            }
        }
        while (at_ < text_.size() && text_[at_] != separator_ && !atLineEnd()) {
            field += text_[at_++];
        }
        fields << field;
        return true;
    }

    // Up to the closing quote; false when the text, or the lines the field
    // may take, end first.
    bool readQuoted(QString& field) {
        int lineBreaks = 0;
        while (at_ < text_.size()) {
            const QChar c = text_[at_];
            if (c == kQuote) {
                if (at_ + 1 < text_.size() && text_[at_ + 1] == kQuote) {
                    field += kQuote;
                    at_ += 2;
                    continue;
                }
                ++at_;
                return true;
            }
            if (atLineEnd()) {
                if (++lineBreaks > kQuotedLineBreaks) {
                    return false;
                }
                field += c;  // CR for CR LF, so that a cell that began with one still does
                skipLineEnd();
                continue;
            }
            field += c;
            ++at_;
        }
        return false;
    }

    // Held by reference, so the text must outlive the Splitter.
    const QString& text_;
    QChar separator_;
    qsizetype at_ = 0;
    int line_ = 1;
    QList<Record> records_;
};

bool isBlank(const QStringList& fields) {
    for (const QString& f : fields) {
        if (!f.trimmed().isEmpty()) {
            return false;
        }
    }
    return true;
}

// How many fields the row fills, trailing empty ones aside.
int filledFields(const QStringList& fields) {
    int n = static_cast<int>(fields.size());
    // Fields A, blank, B, blank, blank give 3, so separators trailing after the last column do not
    // make a row too long.
    while (n > 0 && fields[n - 1].trimmed().isEmpty()) {
        --n;
    }
    return n;
}

// The field each column holds; none for a column of another title.
using Columns = QList<std::optional<CompanyField>>;

std::optional<Columns> titledColumns(const QStringList& first) {
    Columns columns;
    bool any = false;
    for (const QString& title : first) {
        // An unknown title still takes its place, which keeps the columns after it aligned. One
        // known title is enough to make this a title row.
        columns << fieldTitled(title);
        any = any || columns.last().has_value();
    }
    return any ? std::make_optional(columns) : std::nullopt;
}

// The record's first line, said to have been read as Windows-1252 when any of
// its lines was.
QString placeOf(const Record& record, const QSet<int>& windows1252Lines) {
    for (int line = record.line; line <= record.lastLine; ++line) {
        if (windows1252Lines.contains(line)) {
            return QString::fromUtf8(texts::kLineNumberWindows1252).arg(record.line);
        }
    }
    return QString::fromUtf8(texts::kLineNumber).arg(record.line);
}

bool tooLong(const QStringList& fields) {
    for (const QString& f : fields) {
        if (f.simplified().size() > kCompanyFieldLimit) {
            return true;
        }
    }
    return false;
}

void readRow(const Record& record, const Columns& columns, const QString& place,
             ImportedRows& out) {
    if (record.quoteLeftOpen) {
        out.bad << BadRow{place, QString::fromUtf8(texts::kRowOpenQuote)};
        return;
    }
    if (tooLong(record.fields)) {
        out.bad << BadRow{place,
                          QString::fromUtf8(texts::kRowFieldTooLong).arg(kCompanyFieldLimit)};
        return;
    }
    if (filledFields(record.fields) > columns.size()) {
        out.bad << BadRow{place, QString::fromUtf8(texts::kRowTooManyFields)
                                     .arg(agreeing(record.fields.size(), texts::kFieldCount,
                                                   {QString::number(record.fields.size())}),
                                          agreeing(columns.size(), texts::kColumnCount,
                                                   {QString::number(columns.size())}))};
        return;
    }
    CompanyTexts company;
    for (int i = 0; i < record.fields.size() && i < columns.size(); ++i) {
        if (columns[i]) {
            company[static_cast<std::size_t>(*columns[i])] =
                windows1252::fit(record.fields[i].simplified());
        }
    }
    if (company[static_cast<std::size_t>(CompanyField::Empresa)].isEmpty()) {
        out.bad << BadRow{place, QString::fromUtf8(texts::kRowWithoutName)};
        return;
    }
    out.rows << ImportedRow{place, company};
}

QString quoted(const QString& content) {
    QString escaped = content;
    escaped.replace(kQuote, QStringLiteral("\"\""));
    return kQuote + escaped + kQuote;
}

QString quotedIfNeeded(const QString& field) {
    static const QString special = QStringLiteral(";\"\r\n");
    if (startsFormula(field)) {
        return quoted(kApostrophe + field);
    }
    for (QChar c : field) {
        if (special.contains(c)) {
            return quoted(field);
        }
    }
    return field;
}

QString rowOf(const QStringList& fields) {
    QStringList cells;
    for (const QString& f : fields) {
        cells << quotedIfNeeded(f);
    }
    return cells.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

}  // namespace

ImportedRows readCompaniesCsv(const QByteArray& bytes) {
    const DecodedText decoded = textOf(bytes);
    QList<Record> records = Splitter(decoded.text, separatorOf(decoded.text)).records();
    ImportedRows out;
    if (records.isEmpty()) {
        return out;
    }
    Columns columns = {kCompanyFields.begin(), kCompanyFields.end()};
    if (const std::optional<Columns> titled = titledColumns(records.first().fields)) {
        columns = *titled;
        records.removeFirst();
    }
    for (const Record& record : records) {
        if (!isBlank(record.fields) || record.quoteLeftOpen) {
            readRow(record, columns, placeOf(record, decoded.windows1252Lines), out);
        }
    }
    return out;
}

QByteArray writeCompaniesCsv(const QList<CompanyTexts>& companies) {
    QStringList titles;
    for (const char* title : kTitles) {
        titles << QString::fromUtf8(title);
    }
    QString text = rowOf(titles);
    for (const CompanyTexts& company : companies) {
        // The texts go out in array order, which has to agree with the order of kTitles.
        text += rowOf(QStringList(company.begin(), company.end()));
    }
    return QByteArray(kUtf8Mark) + text.toUtf8();
}

}  // namespace settings
