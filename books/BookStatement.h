#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "settings/Books.h"

// What a closing term that states the book says of it besides its count.
namespace books {

// The book's minutes in order, each with the date it was placed and its
// sheets ("Ata n.º 1, de 15 de março de 2027, folhas 1 a 3"), then the
// spoiled sheets, when it has any, each with the date it was spoiled and
// why, then the SHA-256 of the book's file as it stood at closing.
QStringList bookStatement(const QList<settings::PlacedMinute>& minutes, const QString& bookSha256,
                          const QList<settings::SpoiledSheet>& spoiled = {});

// What the closing term of a closed book stated: its statement when it
// stated the book, nothing otherwise.
QStringList closingStatement(const settings::Book& book,
                             const QList<settings::PlacedMinute>& minutes,
                             const QList<settings::SpoiledSheet>& spoiled = {});

}  // namespace books
