#pragma once

#include <QStringList>

#include <memory>

#include "printing/PrintDevice.h"

namespace printing {

// The printing system, loaded at its first need from a module of the
// program's own (the CUPS device, with the toolkit's print support and
// libcups), so that nothing of it is loaded while nobody prints. The module
// is looked for in the given places in order; when none holds a module that
// loads, each use of the printer raises EPrinter saying so, and the rest of
// the program works on.
class ModuleDevice : public PrintDevice {
  public:
    // Beside the program, then where it is installed.
    ModuleDevice();
    explicit ModuleDevice(QStringList candidates);
    ~ModuleDevice() override;

    void select() override;
    QPaintDevice& context() override { return loaded().context(); }
    int pixelsPerInch() const override { return device_->pixelsPerInch(); }
    QSize printableSize() const override { return device_->printableSize(); }
    QPageLayout pageLayout() const override { return device_->pageLayout(); }
    int textWidth(const QString& text, const QFont& font) override {
        return loaded().textWidth(text, font);
    }
    void beginPage() override { loaded().beginPage(); }
    void textOut(QPoint at, const QString& text, const QFont& font, const QColor& color) override {
        loaded().textOut(at, text, font, color);
    }
    void line(QPoint from, QPoint to) override { loaded().line(from, to); }
    void placePage(const QRect& area, const PlacedPage& page) override {
        loaded().placePage(area, page);
    }
    void endPage() override { loaded().endPage(); }
    void abort() override;
    void abandon() override;
    int lastJob() const override { return device_ != nullptr ? device_->lastJob() : 0; }
    HeldSheets heldSheets(const QList<int>& jobs) override {
        return device_ != nullptr ? device_->heldSheets(jobs) : HeldSheets{};
    }

    // The module's file name.
    static const char* const kFileName;
    // The function that makes the device, which the module exports:
    // PrintDevice* ortavel_create_print_device().
    static const char* const kFactory;

  private:
    PrintDevice& loaded();

    QStringList candidates_;
    std::unique_ptr<PrintDevice> device_;
};

}  // namespace printing
