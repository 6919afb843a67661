#pragma once

#include <stdexcept>

namespace printing {

// A failure of the printer; its message is the one the user sees.
class EPrinter : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A sheet the user stopped before the spooler had it.
class ECancelled : public EPrinter {
  public:
    using EPrinter::EPrinter;
};

// A sheet whose hand-over ended without the spooler's word that it has it:
// it may have reached the printer or not.
class EUnconfirmed : public EPrinter {
  public:
    using EPrinter::EPrinter;
};

// A PDF file that could not be made or written; its message is the one the
// user sees.
class EPdfFile : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A user's PDF that cannot be used: unreadable, not a PDF, damaged,
// protected or without pages; its message names the file.
class EPdfInput : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace printing
