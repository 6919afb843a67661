// How the companies window answers with 10,000 and with 100,000 saved
// companies, each next to its floor:
//
// - open: from the window's creation (which reads the list from the store
//   and puts it in name order) until its list has painted, against a plain
//   dialog whose tree view is given the names and numbers, unsorted, as one
//   SQLite query reads them from the same file;
// - search: each key typed into "Procurar", from the key until the narrowed
//   list has painted, against a line edit driving a QSortFilterProxyModel
//   (fixed string, any column, case aside) over the same rows.
//
// The store is a real one in a temporary folder. The windows are shown on the
// offscreen platform, as the tests do.

#include <sqlite3.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/SampleCompanies.h"
#include "header/EmpresasWnd.h"
#include "settings/Companies.h"
#include "settings/Registry.h"
#include "settings/StoreFile.h"

namespace {

constexpr int kCounts[] = {bench::kSampleCompanies, 10 * bench::kSampleCompanies};
constexpr int kRuns = 11;
constexpr int kWarmUps = 2;
constexpr double kOpenGoalMs = 100;
constexpr double kKeyGoalMs = 50;
constexpr double kLargeKeyGoalMs = 10;  // among 100,000
// What is typed, key by key: a word many names share, then one company's
// number.
const char kTyped[] = "predio faro 50";

struct Samples {
    std::vector<double> open, plainOpen, key, plainKey;
    int narrowedTo = 0;
};

// Types kTyped a key at a time, each timed until the list has painted: the
// events the key brought handled, then the list painted once (a key that
// leaves the same rows would otherwise paint nothing).
void typeTimed(QLineEdit* edit, QAbstractItemView* view, std::vector<double>* keys) {
    for (const char c : QByteArray(kTyped)) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(edit, c);
        QCoreApplication::processEvents();
        view->viewport()->repaint();
        if (keys != nullptr)
            keys->push_back(timer.nsecsElapsed() / 1e6);
    }
}

// The floor's read: the names and numbers straight from the store file in
// one query, as SQLite gives them.
QList<std::pair<QString, QString>> plainRead(qsizetype count) {
    QList<std::pair<QString, QString>> rows(count);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(settings::StoreFile::defaultPath()).constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        bench::fail(QStringLiteral("the floor cannot open the store"));
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, data FROM vals WHERE key = ?1", -1, &s, nullptr);
    const QByteArray key =
        QString::fromLatin1(settings::kEmpresasKey).mid(1).toCaseFolded().toUtf8();
    sqlite3_bind_text(s, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_bytes(s, 0));
        const auto text = [&] {
            return QString::fromLatin1(static_cast<const char*>(sqlite3_column_blob(s, 1)),
                                       sqlite3_column_bytes(s, 1) - 1);
        };
        if (name.startsWith(QLatin1String("Empresa")))
            rows[name.mid(7).toInt()].first = text();
        else if (name.startsWith(QLatin1String("Cont")))
            rows[name.mid(4).toInt()].second = text();
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

void runOnce(Samples* samples, const QList<settings::CompanyTexts>& list) {
    {
        QElapsedTimer timer;
        timer.start();
        header::TEmpresasWnd window{settings::CompanyTexts{}};
        auto* view = window.findChild<QAbstractItemView*>(QStringLiteral("ListViewEmpresas"));
        auto* edit = window.findChild<QLineEdit*>(QStringLiteral("EditProcurar"));
        if (view == nullptr || edit == nullptr)
            bench::fail(QStringLiteral("the companies window has no list or no search field"));
        bench::PaintWatch watch(view->viewport());
        window.show();
        watch.waitForPaint();
        const double open = timer.nsecsElapsed() / 1e6;
        if (view->model()->rowCount() != list.size())
            bench::fail(QStringLiteral("%1 companies listed").arg(view->model()->rowCount()));
        typeTimed(edit, view, samples != nullptr ? &samples->key : nullptr);
        if (samples != nullptr) {
            samples->open.push_back(open);
            samples->narrowedTo = view->model()->rowCount();
        }
    }
    {
        QElapsedTimer timer;
        timer.start();
        QDialog window;
        window.resize(361, 279);
        auto* edit = new QLineEdit(&window);
        edit->setGeometry(72, 8, 281, 21);
        auto* view = new QTreeView(&window);
        view->setGeometry(8, 36, 345, 177);
        view->setRootIsDecorated(false);
        view->setUniformRowHeights(true);
        auto* model = new QStandardItemModel(0, 2, &window);
        for (const auto& [name, cont] : plainRead(list.size()))
            model->appendRow({new QStandardItem(name), new QStandardItem(cont)});
        auto* filter = new QSortFilterProxyModel(&window);
        filter->setSourceModel(model);
        filter->setFilterKeyColumn(-1);
        filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
        view->setModel(filter);
        QObject::connect(edit, &QLineEdit::textChanged, filter,
                         &QSortFilterProxyModel::setFilterFixedString);
        bench::PaintWatch watch(view->viewport());
        window.show();
        watch.waitForPaint();
        const double open = timer.nsecsElapsed() / 1e6;
        typeTimed(edit, view, samples != nullptr ? &samples->plainKey : nullptr);
        if (samples != nullptr)
            samples->plainOpen.push_back(open);
    }
}

void printRow(const QString& what, double ms, double floorMs, const char* floor, double goal) {
    std::printf("| %s | %.1f ms | %.1f ms (%s) | %.2f | < %.0f ms %s |\n", qPrintable(what), ms,
                floorMs, floor, ms / floorMs, goal, ms < goal ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
    const bench::WindowBench windowBench(argc, argv);
    QTemporaryDir folders;
    std::printf("| Benchmark | Ortavel | Floor | Ratio | Goal |\n");
    std::printf("|---|---|---|---|---|\n");
    for (const int count : kCounts) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folders.filePath(QString::number(count))));
        const QList<settings::CompanyTexts> list = bench::sampleCompanies(count);
        bench::storeCompanies(list);

        Samples samples;
        for (int i = 0; i < kWarmUps + kRuns; ++i)
            runOnce(i < kWarmUps ? nullptr : &samples, list);

        const double keyGoal = count > bench::kSampleCompanies ? kLargeKeyGoalMs : kKeyGoalMs;
        printRow(QStringLiteral("Companies window with %1 saved companies, creation (store read, "
                                "name order) to painted (offscreen, median of %2, alternated)")
                     .arg(count)
                     .arg(kRuns),
                 bench::median(samples.open), bench::median(samples.plainOpen),
                 "SQLite reading the names and numbers in one query into a QTreeView, unsorted",
                 kOpenGoalMs);
        const auto keys = samples.key.size();
        printRow(QStringLiteral("Companies window, search as you type among %1 (\"%2\", %3 keys, "
                                "%4 left), a key to the list painted (median of %5)")
                     .arg(count)
                     .arg(QLatin1String(kTyped))
                     .arg(sizeof kTyped - 1)
                     .arg(samples.narrowedTo)
                     .arg(keys),
                 bench::median(samples.key), bench::median(samples.plainKey),
                 "QSortFilterProxyModel, fixed string, same rows", keyGoal);
        printRow(QStringLiteral("Companies window, search as you type among %1, the slowest key "
                                "(of %2)")
                     .arg(count)
                     .arg(keys),
                 *std::max_element(samples.key.begin(), samples.key.end()),
                 *std::max_element(samples.plainKey.begin(), samples.plainKey.end()),
                 "QSortFilterProxyModel, its slowest key", keyGoal);
    }
    return 0;
}
