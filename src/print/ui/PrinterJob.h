#pragma once

#include "print/PrintRun.h"

class QPrinter;

namespace tessaro {

// A print job on a system printer.
class TPrinterJob : public TRunTarget {
public:
    explicit TPrinterJob(QPrinter& printer)
        : printer_(printer)
    {
    }
    ~TPrinterJob() override;

    void begin(const QString& jobTitle) override;
    QPainter& painter() override { return painter_; }
    void newPage() override;
    void finish() override;
    void abort() noexcept override;

private:
    QPrinter& printer_;
    QPainter painter_;
};

// The printable area of a printer's page as the layout needs it.
TPageGeometry printerGeometry(const QPrinter& printer);

} // namespace tessaro
