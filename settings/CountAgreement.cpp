/*
 * Picks the form of a text that suits a count and fills in its numbered arguments from left to
 * right.
 */
#include "settings/CountAgreement.h"

namespace settings {

const char* formFor(qint64 count, const CountForms& forms) {
    return count == 1 || count == -1 ? forms.one : forms.other;
}

QString agreeing(qint64 count, const CountForms& forms, const QStringList& arguments) {
    const QString form = QString::fromUtf8(formFor(count, forms));
    QString text;
    text.reserve(form.size());
    for (qsizetype i = 0; i < form.size(); ++i) {
        int number = 0;
        qsizetype end = i + 1;
        // At most two digits are read, so "%123" takes argument 12 and leaves the "3"; a number
        // with no argument stays as written.
        while (form[i] == QLatin1Char('%') && end < form.size() && end <= i + 2 &&
               form[end].isDigit()) {
            number = number * 10 + form[end].digitValue();
            ++end;
        }
        if (number >= 1 && number <= arguments.size()) {
            text += arguments[number - 1];
            i = end - 1;
        } else {
            text += form[i];
        }
    }
    return text;
}

}  // namespace settings
