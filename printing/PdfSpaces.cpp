#include "printing/PdfSpaces.h"

#include <algorithm>

namespace printing {

namespace {

constexpr char kTab[] = "<0009>";
constexpr char kSpace[] = "<0020>";

// In a character map's line "<first> <last> [<c1> <c2> ...]" or
// "<first> <last> <c>" (a range), or "<glyph> <c>" (one glyph), the
// characters follow the glyph codes; only they are mapped back.
void restoreInLine(char* line, qsizetype length, int glyphCodes) {
    QByteArray view = QByteArray::fromRawData(line, length);
    qsizetype from = 0;
    for (int i = 0; i < glyphCodes; ++i) {
        from = view.indexOf('>', from);
        if (from < 0) {
            return;
        }
        ++from;
    }
    for (qsizetype at = view.indexOf(kTab, from); at >= 0; at = view.indexOf(kTab, at + 1)) {
        std::copy_n(kSpace, sizeof kSpace - 1, line + at);
    }
}

// Each section between begin and end, line by line.
void restoreInSections(QByteArray& pdf, const char* begin, const char* end, int glyphCodes) {
    for (qsizetype at = pdf.indexOf(begin); at >= 0; at = pdf.indexOf(begin, at + 1)) {
        const qsizetype stop = pdf.indexOf(end, at);
        if (stop < 0) {
            return;
        }
        qsizetype line = pdf.indexOf('\n', at) + 1;
        while (line > 0 && line < stop) {
            qsizetype next = pdf.indexOf('\n', line);
            if (next < 0 || next > stop) {
                next = stop;
            }
            restoreInLine(pdf.data() + line, next - line, glyphCodes);
            line = next + 1;
        }
    }
}

}  // namespace

void restoreSpaces(QByteArray& pdf) {
    restoreInSections(pdf, "beginbfrange", "endbfrange", 2);
    restoreInSections(pdf, "beginbfchar", "endbfchar", 1);
}

QByteArray takePdf(QBuffer& document) {
    document.close();
    QByteArray pdf = document.data();
    document.setData(QByteArray());
    restoreSpaces(pdf);
    return pdf;
}

}  // namespace printing
