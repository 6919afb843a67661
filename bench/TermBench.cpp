// How long the opening-term window takes to open with a long saved text, and
// to save it again, each next to its floor:
//
// - open: from the window's creation (which reads the text from the store)
//   until its text box has painted, against a plain dialog of the same size
//   whose plain text box is given the same lines;
// - save: the menu command "Guardar (actuais)", triggered as a user would
//   once the window holds another text of as many lines, until the store is
//   written, against SQLite writing the same values over the previous ones
//   in a table of its own, in one transaction.
//
// The store is a real one in a temporary folder. The windows are shown on the
// offscreen platform, as the tests do.

#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "settings/SavedSettings.h"
#include "terms/TermLines.h"
#include "terms/TermoAberturaWnd.h"

namespace {

constexpr int kLines = 1000;
constexpr int kRuns = 21;
constexpr int kWarmUps = 2;
constexpr double kGoalMs = 50;

// The term window's size and that of its text box.
constexpr int kWindowWidth = 361;
constexpr int kWindowHeight = 239;
constexpr QRect kTextBox(8, 8, 345, 193);

const char kSaveCommand[] = "Guardar (actuais)";

double millisecondsOf(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Lines of 40 to 60 characters, in the words of a term and in the letters
// of the language. Texts from different first words differ on almost every
// line.
QStringList termText(int firstWord) {
    static const char* const kWords[] = {
        "Contém",        "este",     "livro",    "folhas",       "numeradas", "rubricadas",
        "que",           "servirão", "para",     "lançamento",   "das",       "actas",
        "assembleia",    "geral",    "da",       "sociedade",    "comercial", "por",
        "quotas",        "com",      "sede",     "em",           "Lisboa",    "matriculada",
        "Conservatória", "do",       "Registo",  "Comercial",    "sob",       "o",
        "número",        "único",    "pessoa",   "colectiva",    "capital",   "social",
        "euros",         "gerência", "abertura", "encerramento", "página",    "Março"};
    constexpr int kWordCount = sizeof kWords / sizeof *kWords;
    QStringList lines;
    int word = firstWord;
    for (int i = 0; i < kLines; ++i) {
        const int enough = 40 + i % 7;
        QString line;
        while (line.size() < enough) {
            if (!line.isEmpty())
                line += QLatin1Char(' ');
            line += QString::fromUtf8(kWords[word++ % kWordCount]);
        }
        if (line.size() > 60)
            bench::fail(QStringLiteral("a line of %1 characters").arg(line.size()));
        lines << line;
    }
    return lines;
}

QStringList storedText() {
    QStringList lines;
    settings::readTermText(
        QString::fromUtf8(settings::kTermoAberturaKey),
        {[&lines] { lines.clear(); }, [&lines](const QString& line) { lines << line; }});
    return lines;
}

QPlainTextEdit* textBoxOf(const QWidget& window) {
    auto* memo = window.findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
    if (memo == nullptr)
        bench::fail(QStringLiteral("the term window has no text box"));
    return memo;
}

QAction* saveCommandOf(const QWidget& window) {
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->text() == QLatin1String(kSaveCommand))
            return action;
    }
    bench::fail(QStringLiteral("the term window has no \"%1\"").arg(QLatin1String(kSaveCommand)));
}

// Opens the window as the main menu does, and shows it until painted.
double openTermWindow(std::unique_ptr<terms::TTermoAberturaWnd>& window) {
    return millisecondsOf([&window] {
        window = std::make_unique<terms::TTermoAberturaWnd>();
        bench::PaintWatch watch(textBoxOf(*window)->viewport());
        window->show();
        watch.waitForPaint();
    });
}

// The toolkit's own cost of showing the lines: a dialog of the window's size
// with a plain text box holding them.
double openPlainDialog(const QString& text) {
    std::unique_ptr<QDialog> dialog;
    return millisecondsOf([&dialog, &text] {
        dialog = std::make_unique<QDialog>();
        dialog->setFixedSize(kWindowWidth, kWindowHeight);
        auto* box = new QPlainTextEdit(dialog.get());
        box->setGeometry(kTextBox);
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        box->setPlainText(text);
        bench::PaintWatch watch(box->viewport());
        dialog->show();
        watch.waitForPaint();
    });
}

class SqliteFile {
  public:
    explicit SqliteFile(const QString& path) {
        if (sqlite3_open(QFile::encodeName(path).constData(), &db_) != SQLITE_OK)
            bench::fail(QStringLiteral("cannot open ") + path);
    }
    ~SqliteFile() {
        sqlite3_finalize(insert_);
        sqlite3_close(db_);
    }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            bench::fail(QStringLiteral("SQLite: ") + QString::fromUtf8(sqlite3_errmsg(db_)));
    }

    void put(const QByteArray& name, const QByteArray& data) {
        if (insert_ == nullptr &&
            sqlite3_prepare_v2(db_,
                               "INSERT INTO value(name, data) VALUES(?1, ?2) ON CONFLICT (name) DO "
                               "UPDATE SET data = excluded.data",
                               -1, &insert_, nullptr) != SQLITE_OK)
            bench::fail(QStringLiteral("SQLite: ") + QString::fromUtf8(sqlite3_errmsg(db_)));
        sqlite3_bind_text(insert_, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert_, 2, data.constData(), int(data.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insert_) != SQLITE_DONE)
            bench::fail(QStringLiteral("SQLite: ") + QString::fromUtf8(sqlite3_errmsg(db_)));
        sqlite3_reset(insert_);
    }

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
};

// SQLite's own cost of keeping the text: the count and every line written
// to a table of names and values, in one transaction of a connection opened
// for it, with SQLite's default durability.
double saveWithSqlite(const QString& path, const QStringList& lines) {
    return millisecondsOf([&path, &lines] {
        SqliteFile file(path);
        file.exec("CREATE TABLE IF NOT EXISTS value(name TEXT PRIMARY KEY, data BLOB)");
        file.exec("BEGIN");
        const auto count = static_cast<quint32>(lines.size());
        file.put("Linhas", QByteArray(reinterpret_cast<const char*>(&count), sizeof count));
        for (int i = 0; i < lines.size(); ++i)
            file.put("Linha" + QByteArray::number(i), lines[i].toLatin1());
        file.exec("COMMIT");
    });
}

struct Samples {
    std::vector<double> open;
    std::vector<double> save;
    std::vector<double> plainOpen;
    std::vector<double> sqliteSave;
};

// One run of each: the term window opened with the saved text, given the
// other text (the store would not write values that stay the same) and
// saved, then the two floors. Checks that the window showed the saved text
// and that the store then holds the other one.
void runOnce(Samples* samples, const QStringList& saved, const QStringList& edited,
             const QString& floorStore) {
    std::unique_ptr<terms::TTermoAberturaWnd> window;
    const double open = openTermWindow(window);
    if (window->Lines().lines() != saved)
        bench::fail(QStringLiteral("the window did not show the saved text"));
    textBoxOf(*window)->setPlainText(terms::TermLines::textOf(edited));
    QAction* command = saveCommandOf(*window);
    const double save = millisecondsOf([command] { command->trigger(); });
    window.reset();
    if (storedText() != edited)
        bench::fail(QStringLiteral("the store does not hold the saved text"));

    const double plainOpen = openPlainDialog(saved.join(QLatin1Char('\n')));
    const double sqliteSave = saveWithSqlite(floorStore, edited);
    if (samples != nullptr) {
        samples->open.push_back(open);
        samples->save.push_back(save);
        samples->plainOpen.push_back(plainOpen);
        samples->sqliteSave.push_back(sqliteSave);
    }
}

void printRow(const char* what, double ms, double floorMs, const char* floor) {
    const double ratio = ms / floorMs;
    std::printf("| %s | %.1f ms | %.1f ms (%s) | %.2f | < %.0f ms %s |\n", what, ms, floorMs, floor,
                ratio, kGoalMs, ms < kGoalMs ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
    const bench::WindowBench windowBench(argc, argv);

    // Each run saves the text the previous run did not.
    const QStringList texts[] = {termText(0), termText(17)};
    settings::writeTermText(QString::fromUtf8(settings::kTermoAberturaKey), texts[0]);
    const QString floorStore = windowBench.settingsFile(QStringLiteral("floor.db"));

    Samples samples;
    for (int i = 0; i < kWarmUps + kRuns; ++i)
        runOnce(i < kWarmUps ? nullptr : &samples, texts[i % 2], texts[(i + 1) % 2], floorStore);

    std::printf("| Benchmark | Ortavel | Floor | Ratio | Goal |\n");
    std::printf("|---|---|---|---|---|\n");
    const QByteArray open =
        QStringLiteral(
            "Opening-term window with %1 saved lines, creation (store read) to painted "
            "(offscreen, median of %2)")
            .arg(kLines)
            .arg(kRuns)
            .toUtf8();
    printRow(open.constData(), bench::median(samples.open), bench::median(samples.plainOpen),
             "QDialog with a QPlainTextEdit given the same lines");
    const QByteArray save =
        QStringLiteral(
            "Opening-term window, \"%1\" of %2 lines to the store written (median of %3)")
            .arg(QLatin1String(kSaveCommand))
            .arg(kLines)
            .arg(kRuns)
            .toUtf8();
    printRow(save.constData(), bench::median(samples.save), bench::median(samples.sqliteSave),
             "SQLite, the same values in one transaction");
    return 0;
}
