/*
 * Drives one print run on a system printer through a painter bound to it: begin opens the painter,
 * newPage advances, finish ends the job and abort cancels it. Each failing step throws an error
 * that names the printer. printerGeometry gives the layout the printable area in millimetres and
 * device pixels.
 */
#include "PrinterJob.h"

#include "core/Errors.h"
#include "core/Translation.h"

#include <QPrinter>

namespace tessaro {

namespace {

ETessaroError printerError(const QPrinter& printer)
{
    return ETessaroError(tessaro::tr("The printer %1 did not take the page.").arg(printer.printerName()));
}

} // namespace

TPrinterJob::~TPrinterJob()
{
    // A job still open when destroyed, for example because an exception left the run, is cancelled
    // rather than sent.
    if (painter_.isActive())
        abort();
}

void TPrinterJob::begin(const QString& jobTitle)
{
    printer_.setDocName(jobTitle);
    if (!painter_.begin(&printer_))
        throw printerError(printer_);
}

void TPrinterJob::newPage()
{
    if (!printer_.newPage() || printer_.printerState() == QPrinter::Error)
        throw printerError(printer_);
}

void TPrinterJob::finish()
{
    const bool ended = painter_.end();
    // An aborted or failed printer counts as a failure even when the painter itself ended
    // normally.
    if (!ended || printer_.printerState() == QPrinter::Error || printer_.printerState() == QPrinter::Aborted)
        throw printerError(printer_);
}

void TPrinterJob::abort() noexcept
{
    if (printer_.printerState() == QPrinter::Active)
        printer_.abort();
    if (painter_.isActive())
        painter_.end();
}

TPageGeometry printerGeometry(const QPrinter& printer)
{
    TPageGeometry g;
    // Millimetres come from the printable rectangle inside the margins, not from the paper size.
    const QRectF mm = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    g.widthMm = mm.width();
    g.heightMm = mm.height();
    g.widthPx = printer.width();
    g.heightPx = printer.height();
    g.dpi = printer.resolution();
    return g;
}

} // namespace tessaro
