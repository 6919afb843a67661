#pragma once

// The book the book benches use: closed, of 1,000 sheets (or as many as
// asked), its two terms and one minute of the sheets between them, the
// minute written into folder.

#include <QDate>
#include <QString>

#include "bench/BenchSupport.h"
#include "books/BookSheets.h"
#include "printing/PdfDocument.h"
#include "printing/tests/support/MinutePdf.h"
#include "settings/Books.h"

namespace bench {

inline constexpr int kBookSheets = 1000;

inline sheets::SheetRun sampleBookRun(const QString& folder, int sheets = kBookSheets) {
    const QString minutePath = folder + QStringLiteral("/ata-%1.pdf").arg(sheets);
    if (!printing::test::writeMinute(minutePath, QSizeF(595, 842), sheets - 2)) {
        fail(QStringLiteral("the minute could not be written"));
    }
    settings::Book book;
    book.company = QStringLiteral("Exemplo de Empresa, Lda.");
    book.name = QStringLiteral("A C T A S");
    book.body = QStringLiteral("Assembleia geral");
    book.number = 3;
    book.state = settings::BookState::Closed;
    book.opened = QDate(2026, 1, 5);
    book.closed = QDate(2026, 12, 14);
    book.sheetsPlanned = sheets;
    book.firstSheet = 1;
    book.lastSheet = sheets - 2;
    const settings::CompanyTexts company{book.company,
                                         QStringLiteral("Rua Direita, 1, 8000-100 Faro"),
                                         QStringLiteral("501234560"), QStringLiteral("Faro 123")};
    return books::bookRun(book, company,
                          {{printing::PdfDocument::open(minutePath), book.firstSheet}});
}

}  // namespace bench
