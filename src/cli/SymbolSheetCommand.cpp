/*
 * Implements the symbol-sheet command, which draws every symbol of a named set into a PNG grid.
 * Each symbol appears twice, once on a light cell and once on a dark cell, using DrawSymbol as
 * charts do. Each row has a number label on its left. The session must start before the set can be
 * looked up by name. Font installation failures are reported but do not stop the command. The
 * picture is encoded in memory and written in one piece.
 */
#include "CliSession.h"
#include "Commands.h"

#include "core/ColorMath.h"
#include "core/Errors.h"
#include "core/SafeFile.h"
#include "core/Stitch.h"
#include "core/SymbolDrawing.h"
#include "core/Translation.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

namespace tessaro::cli {

// A reference sheet of a symbol set: every symbol drawn in a chart cell as the
// program draws it, numbered by row, on a light and on a dark cell.
static int runSymbolSheet(const TArgs& args, QTextStream& out, QTextStream& err)
{
    int cell = 24;
    if (args.isSet(QStringLiteral("--cell"))) {
        bool ok = false;
        // A value that is not a number, or lies outside 6 to 200 pixels, stops the command with
        // status 2 before the session starts.
        cell = args.value(QStringLiteral("--cell")).toInt(&ok);
        if (!ok || cell < 6 || cell > 200) {
            err << "tessaro-cli symbol-sheet: --cell takes 6 to 200 pixels\n";
            return 2;
        }
    }
    TCliSession s(err);
    if (!s.start("symbol-sheet", err))
        return 1;
    // The set is looked up by the exact name given; an unknown name gives status 1.
    const TCharacterInfo* set = s.ws.Stitch->Characters().find(args[0]);
    if (!set) {
        err << "tessaro-cli symbol-sheet: no symbol set named \"" << args[0] << "\"\n";
        return 1;
    }
    // A failed font install only prints a message; drawing continues with the font that is
    // available.
    if (!InstallFont())
        err << "tessaro-cli symbol-sheet: " << tessaro::tr("Could not install font.") << "\n";

    constexpr int perRow = 20;
    const int count = int(set->characters.size());
    // A row holds 20 symbols. The label column is two cells wide, then come 20 light cells and 20
    // dark cells. The extra 1 pixel leaves room for the last grid line. For example, 45 symbols at
    // cell 24 give 3 rows and a 1009 x 73 picture; an empty set gives a picture 1 pixel high.
    const int rows = (count + perRow - 1) / perRow;
    const int label = cell * 2;
    QImage sheet(label + perRow * cell * 2 + 1, rows * cell + 1, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    const TColorKey light = makeColorKey(240, 236, 224), dark = makeColorKey(40, 50, 90);
    for (int i = 0; i < count; ++i) {
        const int r = i / perRow, c = i % perRow;
        const QString symbol(set->characters[i]);
        for (int shade = 0; shade < 2; ++shade) {
            const TColorKey bg = shade ? dark : light;
            // The dark copy sits 20 cells to the right of the light one. For example, symbol 23
            // (row 1, column 3) on the dark cell starts at x = 48 + (20+3)*24 = 600.
            const int x0 = label + (shade * perRow + c) * cell;
            p.fillRect(x0, r * cell, cell, cell, qColorOf(bg));
            p.save();
            // The painter is translated so DrawSymbol draws at the origin; restore undoes the
            // translation for the next cell.
            p.translate(x0, r * cell);
            DrawSymbol(p, 0, 0, cell, cell, bg, symbol, set->FontSettings);
            p.restore();
        }
        // Only the first column of a row gets a label: the 1-based number of that row's first
        // symbol, such as 1, 21, 41.
        if (c == 0) {
            p.setPen(Qt::black);
            QFont f;
            // The label font is at least 8 pixels high.
            f.setPixelSize(std::max(8, cell / 2));
            p.setFont(f);
            p.drawText(QRect(0, r * cell, label - 4, cell), Qt::AlignRight | Qt::AlignVCenter, QString::number(i + 1));
        }
    }
    p.setPen(QColor(160, 160, 160));
    // There are 41 vertical lines, covering the left edge of each of the 40 cells plus the right
    // edge. They span every row, even where a short last row has no symbols.
    for (int x = 0; x <= 2 * perRow; ++x)
        p.drawLine(label + x * cell, 0, label + x * cell, rows * cell);
    for (int y = 0; y <= rows; ++y)
        p.drawLine(label, y * cell, label + 2 * perRow * cell, y * cell);
    p.end();
    // Encoded first and written in one piece: a failure leaves no partial picture.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    try {
        if (!writer.write(sheet))
            throw EFileError(tessaro::tr("Cannot write file \"%1\": %2").arg(args[1], writer.errorString()));
        writeFileAtomically(args[1], png);
    } catch (const ETessaroError& e) {
        err << "tessaro-cli symbol-sheet: " << e.message() << "\n";
        return 1;
    }
    // The count reported is every symbol in the set, including those in a partly filled last row.
    out << count << " symbols of \"" << set->Name << "\" written to " << args[1] << "\n";
    return 0;
}

const TCommandDef kSymbolSheetCommand{
    "symbol-sheet",
    "SET OUT.png",
    2,
    2,
    "Draw every symbol of a set into a picture.",
    {{{"cell"}, "PIXELS", "the size of a cell, 6 to 200 (default 24)"}},
    runSymbolSheet,
};

} // namespace tessaro::cli
