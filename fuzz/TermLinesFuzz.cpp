// The line rules of a term text under any text and any sequence of reads,
// clears and adds. The input is a series of operations on a text box's text;
// after each one the text's lines as TermLines sees them are checked against
// the rules, worked out here again from the text itself.

#include <QString>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "terms/TermLines.h"

using terms::TermLines;

namespace {

constexpr int kMaxLength = TermLines::kMaxLineLength;
constexpr QChar kBreak = QLatin1Char('\n');

// Keeps one input's text, and so its time, bounded, with room for lines
// longer than a line read back can be.
constexpr qsizetype kMaxTextSize = 4 * kMaxLength;

// The text as its text box holds it.
struct TextBox {
    QString text;
    // The lines added since the last clear, as long as nothing else came after it.
    std::optional<QStringList> added;

    void clear() {
        text.clear();
        added = QStringList();
    }

    // A new last line, after the ones there are.
    void add(const QString& line) {
        if (!text.isEmpty() && !text.endsWith(kBreak)) {
            text += kBreak;
        }
        text += line + kBreak;
        if (added) {
            added->append(line);
        }
    }

    // Text typed or pasted at the end, breaks and all.
    void type(const QString& typed) {
        text += typed;
        added.reset();
    }
};

QStringList physicalLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == kBreak) {
            lines << text.mid(start, i - start);
            start = i + 1;
        }
    }
    lines << text.mid(start);
    return lines;
}

int expectedCount(const QStringList& physical) {
    const auto lines = static_cast<int>(physical.size());
    return physical.last().isEmpty() ? lines - 1 : lines;
}

QString expectedLine(const QStringList& physical, qint64 i) {
    return i >= 0 && i < physical.size() ? physical[i].left(kMaxLength) : QString();
}

bool fitsOneLine(const QString& line) {
    return !line.contains(kBreak) && line.size() <= kMaxLength;
}

bool allFitOneLine(const QStringList& lines) {
    return std::all_of(lines.begin(), lines.end(), fitsOneLine);
}

void checkLine(const TermLines& lines, const QStringList& physical, int i) {
    const QString line = lines.line(i);
    FUZZ_CHECK(line.size() <= kMaxLength);
    FUZZ_CHECK(line == expectedLine(physical, i));
}

void checkCountAndLines(const TermLines& lines, const QStringList& physical) {
    const int count = lines.count();
    FUZZ_CHECK(count >= 0);
    FUZZ_CHECK(count == expectedCount(physical));
    const auto size = static_cast<int>(physical.size());
    for (int i = -2; i <= size + 1; ++i) {
        checkLine(lines, physical, i);
    }
    for (int i : {INT_MIN, INT_MIN + 1, -size, count, size, INT_MAX - 1, INT_MAX}) {
        checkLine(lines, physical, i);
    }
    const QStringList list = lines.lines();
    FUZZ_CHECK(list.size() == count);
    for (int i = 0; i < count; ++i) {
        FUZZ_CHECK(list[i] == lines.line(i));
    }
}

// Saving the lines and reading them back into a cleared box gives them again.
void checkRoundTrip(const TermLines& lines, const QString& text, const QStringList& physical) {
    const QStringList list = lines.lines();
    const QString rebuilt = TermLines::textOf(list);
    FUZZ_CHECK(rebuilt.count(kBreak) == list.size());
    const TermLines again(rebuilt);
    FUZZ_CHECK(again.count() == list.size());
    FUZZ_CHECK(again.lines() == list);
    const bool endsInBreak = text.isEmpty() || text.endsWith(kBreak);
    if (endsInBreak && allFitOneLine(physical)) {
        FUZZ_CHECK(rebuilt == text);
    }
}

// Clearing and adding n lines gives n lines, the ones added.
void checkAdded(const TermLines& lines, const TextBox& box) {
    if (!box.added || !allFitOneLine(*box.added)) {
        return;
    }
    FUZZ_CHECK(lines.count() == box.added->size());
    FUZZ_CHECK(lines.lines() == *box.added);
    FUZZ_CHECK(box.text == TermLines::textOf(*box.added));
}

void checkRules(const TextBox& box) {
    const TermLines lines(box.text);
    const QStringList physical = physicalLines(box.text);
    checkCountAndLines(lines, physical);
    checkRoundTrip(lines, box.text, physical);
    checkAdded(lines, box);
}

// One added line without breaks is the new last line; the others stay.
void addAndCheck(TextBox& box, const QString& line) {
    const TermLines before(box.text);
    box.add(line);
    if (line.contains(kBreak)) {
        return;
    }
    const TermLines after(box.text);
    FUZZ_CHECK(after.count() == before.count() + 1);
    FUZZ_CHECK(after.line(before.count()) == line.left(kMaxLength));
    FUZZ_CHECK(after.lines().mid(0, before.count()) == before.lines());
}

// One character repeated, up to twice as long as a line read back.
QString run(fuzz::FuzzInput& input) {
    const QChar c(input.u16());
    return QString(input.u16() % (2 * kMaxLength + 2), c);
}

enum Operation : std::uint8_t {
    kCount,
    kLine,
    kClear,
    kAdd,
    kAddLong,
    kTypeUtf16,
    kTypeBytes,
    kTypeLong,
    kOperations
};

void apply(Operation op, fuzz::FuzzInput& input, TextBox& box) {
    switch (op) {
        case kCount:
            FUZZ_CHECK(TermLines(box.text).count() == expectedCount(physicalLines(box.text)));
            break;
        case kLine:
            checkLine(TermLines(box.text), physicalLines(box.text), static_cast<int>(input.u32()));
            break;
        case kClear:
            box.clear();
            break;
        case kAdd:
            addAndCheck(box, input.utf16(input.byte()));
            break;
        case kAddLong:
            addAndCheck(box, run(input));
            break;
        case kTypeUtf16:
            box.type(input.utf16(input.byte()));
            break;
        case kTypeBytes:
            box.type(QString::fromLatin1(input.bytes(input.byte())));
            break;
        case kTypeLong:
            box.type(run(input));
            break;
        default:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    TextBox box;
    checkRules(box);
    while (!input.atEnd() && box.text.size() <= kMaxTextSize) {
        apply(static_cast<Operation>(input.byte() % kOperations), input, box);
        checkRules(box);
    }
    return 0;
}
