#pragma once

#include <QString>

#include <memory>

#include "office/BookHold.h"

class QWidget;

namespace sheets {

// Takes the company's book for a numbered run. With an office database set:
// while another desk prints the book, or the server does not answer, the
// user is told and waits or cancels (nothing is ever counted on the desk's
// own instead); a run some desk left unrecorded on the book is settled
// first, the user saying which of its sheets came out last. A book the
// register holds closed is refused (EBookRefused), before anything prints.
// Returns nothing when the user cancelled. With no office database, the hold
// holds nothing.
std::unique_ptr<office::BookHold> takeBook(QWidget* owner, const QString& company,
                                           const QString& book);

// What the run asks before each sheet: why it stops there, when the book
// was lost with the server.
QString holdLostWhy(const office::BookHold& hold);

}  // namespace sheets
