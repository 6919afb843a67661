/*
 * Shows the runs recorded for one company's book as rows of text, the newest at the top, under a
 * line saying whether the chain of the log holds. The constructor prepares the form and hands
 * FormCreate to the creation handler. FormCreate asks the shared register once for the runs and
 * once for the chain check, and the helpers in the unnamed namespace turn a run into the text of
 * one column. The window keeps no runs of its own, so what it shows is the log as it stood on
 * opening.
 */
#include "header/HistoricoWnd.h"

#include "ui_HistoricoWnd.h"

#include <QLocale>

#include "frame/ExceptionHandler.h"
#include "header/HeaderTexts.h"
#include "office/SharedData.h"
#include "settings/Companies.h"

namespace header {

namespace {

using settings::PrintedRun;
using settings::RunEnding;

// A correction puts its two page numbers into wording of its own, not a range; a run of pages 10
// to 14 reads "10-14".
QString pagesOf(const PrintedRun& run) {
    if (run.ending == RunEnding::Corrected) {
        return QString::fromUtf8(texts::kCorrectedFrom).arg(run.first).arg(run.last);
    }
    return QStringLiteral("%1-%2").arg(run.first).arg(run.last);
}

QString sentOf(const PrintedRun& run) {
    if (run.ending == RunEnding::Corrected) {
        return QString();
    }
    // The held count is added only above zero, so a run with nothing held shows a bare number.
    if (run.held > 0) {
        return QString::fromUtf8(texts::kSentHeld).arg(run.sent).arg(run.held);
    }
    return QString::number(run.sent);
}

QString endingOf(const PrintedRun& run) {
    // The ending's value is the index here, so the texts must stand in the order of RunEnding.
    return QString::fromUtf8(texts::kRunEndings[static_cast<std::size_t>(run.ending)]);
}

QString recordedOf(const PrintedRun& run) {
    if (run.ending == RunEnding::Corrected || run.ending == RunEnding::Whole) {
        return QString::number(run.recorded);
    }
    // A recorded page below the first means that no page of the run counts: for a run from 10, a 9
    // gives the "none" text and a 10 gives the page.
    if (run.recorded < run.first) {
        return QString::fromUtf8(texts::kNoneRecorded);
    }
    return QString::fromUtf8(run.confirmed ? texts::kRecordedConfirmed
                                           : texts::kRecordedUnconfirmed)
        .arg(run.recorded);
}

QString chainOf(const std::optional<settings::ChainBreak>& broken) {
    if (!broken) {
        return QString::fromUtf8(texts::kHistoryWhole);
    }
    const QLocale portuguese(QLocale::Portuguese, QLocale::Portugal);
    // Fault values start at 1 and the table at 0, hence the minus one; a fault of value 0 would
    // index before the table.
    return QString::fromUtf8(texts::kHistoryBroken)
        .arg(broken->number)
        .arg(portuguese.toString(broken->when, QStringLiteral("dd/MM/yyyy HH:mm")))
        .arg(QString::fromUtf8(texts::kChainFaults[static_cast<int>(broken->fault) - 1]));
}

}  // namespace

THistoricoWnd::THistoricoWnd(const QString& company, const QString& book)
    : frame::Form(Frame::MinimiseBox), ui(std::make_unique<Ui::HistoricoWnd>()) {
    ui->setupUi(this);
    fixClientSize();
    connect(ui->ButtonFechar, &QPushButton::clicked, this, &QDialog::close);
    setEscapeButton(ui->ButtonFechar);
    ui->ListViewImpressoes->setFocus();
    runCreationHandler([&] { FormCreate(company, book); });
}

THistoricoWnd::~THistoricoWnd() = default;

void THistoricoWnd::FormCreate(const QString& company, const QString& book) {
    settings::Register& log = office::theRegister();
    const QList<PrintedRun> runs = log.readRuns(company, book);
    // The check takes neither company nor book: it covers the log as a whole, even when this book
    // has no runs.
    ui->LabelCadeia->setText(chainOf(log.checkHistory()));
    ui->LabelLivro->setText(
        QString::fromUtf8(runs.isEmpty() ? texts::kHistoryEmpty : texts::kHistoryOf)
            .arg(book, company));
    const QLocale portuguese(QLocale::Portuguese, QLocale::Portugal);
    for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
        auto* item = new QTreeWidgetItem(ui->ListViewImpressoes);
        item->setText(0, portuguese.toString(run->when, QStringLiteral("dd/MM/yyyy HH:mm")));
        item->setText(1, pagesOf(*run));
        item->setText(2, sentOf(*run));
        item->setText(3, endingOf(*run));
        item->setToolTip(3, run->failure);  // why it ended early, in full
        item->setText(4, recordedOf(*run));
    }
    for (int column = 0; column < ui->ListViewImpressoes->columnCount(); ++column) {
        ui->ListViewImpressoes->resizeColumnToContents(column);
    }
    if (ui->ListViewImpressoes->topLevelItemCount() > 0) {
        ui->ListViewImpressoes->setCurrentItem(ui->ListViewImpressoes->topLevelItem(0));
    }
}

}  // namespace header
