#pragma once

#include <QPrinter>
#include <QStringList>
#include <memory>
#include <optional>

namespace printing {

// The one printer of the run: the system's default destination, chosen the
// first time the run needs it and kept until the program ends.
class TPrinter {
  public:
    TPrinter() = default;
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // The printer's context for measuring, as a font dialog needs it. Chooses
    // the printer first when that has not happened yet. Raises EPrinter when
    // there is no default printer or the system refuses its context.
    QPrinter& Handle();

  private:
    void choose();

    std::optional<QStringList> installed_;  // read once, at the first lookup
    std::unique_ptr<QPrinter> printer_;
};

// The printer object, created at the first call; creating it chooses nothing.
// It lives until the application object is destroyed.
TPrinter& Printer();

}  // namespace printing
