#pragma once

#include <QList>
#include <QString>

// What the desk's own store holds, named once each, for what reads it whole
// (a copy into the office database) without knowing how it is laid out.
namespace settings {

// A company's book (and book number, in a list that numbers them) that
// entries of one of the desk's lists name.
struct NamedBook {
    QString company;
    QString book;
    int number = 0;
};

// Each company's book that the log of runs names, once, in the order of its
// first entry.
QList<NamedBook> booksInLog();
// Each company's book that the register of books names, once, in the order
// of its first entry (its number left 0).
QList<NamedBook> booksInRegister();
// Each numbered book that placed minutes name, once, in the order of its
// first minute. The minutes' documents are not read.
QList<NamedBook> booksWithMinutes();
// Each numbered book that spoiled sheets name, once, in the order of its
// first spoiled sheet.
QList<NamedBook> booksWithSpoiledSheets();

}  // namespace settings
