#include "settings/CompaniesCsv.h"

#include <QStringDecoder>
#include <optional>

#include "settings/Messages.h"
#include "settings/Windows1252.h"

namespace settings {
namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr QChar kQuote = QLatin1Char('"');

// The column titles written, and those read, in kCompanyFields order.
constexpr const char* kTitles[] = {"Empresa", "Sede", "Nº Cont.", "Matrícula"};
// A title as read compares without accents, case, blanks or signs.
const QList<QStringList>& titlesRead() {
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

QString textOf(const QByteArray& bytes) {
    if (bytes.startsWith(kUtf8Mark)) {
        return QString::fromUtf8(bytes.mid(3));
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? windows1252::decode(bytes) : text;
}

// The separator the first line has more of outside quotes; ";" when even.
QChar separatorOf(const QString& text) {
    int semicolons = 0;
    int commas = 0;
    bool quoted = false;
    for (QChar c : text) {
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
    QStringList fields;
    bool quoteLeftOpen = false;
};

// Splits the text into records, each by the line it starts on.
class Splitter {
  public:
    Splitter(const QString& text, QChar separator) : text_(text), separator_(separator) {}

    QList<Record> records() {
        while (at_ < text_.size()) {
            readRecord();
        }
        return records_;
    }

  private:
    bool atLineEnd() const {
        return text_[at_] == QLatin1Char('\n') || text_[at_] == QLatin1Char('\r');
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

    void readRecord() {
        Record record;
        record.line = line_;
        while (true) {
            record.fields << readField(record.quoteLeftOpen);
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

    QString readField(bool& quoteLeftOpen) {
        QString field;
        if (at_ < text_.size() && text_[at_] == kQuote) {
            ++at_;
            quoteLeftOpen = !readQuoted(field);
        }
        while (at_ < text_.size() && text_[at_] != separator_ && !atLineEnd()) {
            field += text_[at_++];
        }
        return field;
    }

    // Up to the closing quote; false when the text ends first.
    bool readQuoted(QString& field) {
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
                skipLineEnd();
                field += QLatin1Char('\n');
                continue;
            }
            field += c;
            ++at_;
        }
        return false;
    }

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
        columns << fieldTitled(title);
        any = any || columns.last().has_value();
    }
    return any ? std::make_optional(columns) : std::nullopt;
}

QString placeOf(int line) {
    return QString::fromUtf8(messages::kLineNumber).arg(line);
}

void readRow(const Record& record, const Columns& columns, ImportedRows& out) {
    const QString place = placeOf(record.line);
    if (record.quoteLeftOpen) {
        out.bad << BadRow{place, QString::fromUtf8(messages::kRowOpenQuote)};
        return;
    }
    if (filledFields(record.fields) > columns.size()) {
        out.bad << BadRow{place, QString::fromUtf8(messages::kRowTooManyFields)
                                     .arg(agreeing(record.fields.size(), messages::kFieldCount,
                                                   {QString::number(record.fields.size())}),
                                          agreeing(columns.size(), messages::kColumnCount,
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
        out.bad << BadRow{place, QString::fromUtf8(messages::kRowWithoutName)};
        return;
    }
    out.rows << ImportedRow{place, company};
}

QString quotedIfNeeded(const QString& field) {
    static const QString special = QStringLiteral(";\"\r\n");
    for (QChar c : field) {
        if (special.contains(c)) {
            QString escaped = field;
            escaped.replace(kQuote, QStringLiteral("\"\""));
            return kQuote + escaped + kQuote;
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
    const QString text = textOf(bytes);
    QList<Record> records = Splitter(text, separatorOf(text)).records();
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
            readRow(record, columns, out);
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
        text += rowOf(QStringList(company.begin(), company.end()));
    }
    return QByteArray(kUtf8Mark) + text.toUtf8();
}

}  // namespace settings
