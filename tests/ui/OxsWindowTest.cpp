/*
 * Checks that importing an OXS chart through the main window's File menu loads it as a new,
 * unsaved chart. It also checks that Save and OXS export are enabled, that the foreign thread
 * brand is reported once, and that the chart's cells are painted in the file's colours. The test
 * writes a small chart into the installed workspace's folder and queues its path as the answer to
 * the open prompt. It then triggers the command and grabs the view to compare the dominant colour
 * of chosen cells. mostOf supplies that dominant colour, so a symbol drawn over a cell doesn't
 * decide the result.
 */
#include "support/MainWindowFixture.h"

#include <QFile>
#include <QMap>

using namespace tessaro;
using namespace tessaro::test;

namespace {

using OxsWindow = TMainWindowFixture;

// The colour most pixels of a cell's box show (the symbol covers less).
QRgb mostOf(const QImage& shot, const QRect& box)
{
    // Counts each pixel colour in the box; QRect's right() and bottom() are the last pixels inside
    // it, so both loops use inclusive bounds.
    QMap<QRgb, int> count;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ++count[shot.pixel(x, y)];
    // Only a strictly larger count replaces the best, so a tie goes to the colour met first in the
    // map's key order; an empty box gives 0.
    QRgb best = 0;
    int most = 0;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

} // namespace

// File > "Import OXS chart ..." shows another program's chart as a new, unsaved
// chart in its colours; "Export as OXS chart ..." is there for it.
TEST_F(OxsWindow, ImportShowsTheChart)
{
    // The chart is written into the installed workspace's own folder, and its name later has to
    // show in the window title.
    const QString file = installed.dir.filePath(QStringLiteral("flower.oxs"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<chart>
<properties oxsversion="1.0" software="Other" chartwidth="12" chartheight="8" charttitle="Flower"/>
<palette>
<palette_item index="0" number="cloth" name="cloth" color="FFFFFF"/>
<palette_item index="1" number="DMC    321" name="Red" color="C72B3B"/>
<palette_item index="2" number="DMC    699" name="Green" color="056517"/>
</palette>
<fullstitches>
<stitch x="2" y="2" palindex="1"/><stitch x="3" y="2" palindex="1"/><stitch x="2" y="3" palindex="1"/>
<stitch x="3" y="3" palindex="1"/><stitch x="3" y="4" palindex="2"/><stitch x="3" y="5" palindex="2"/>
</fullstitches>
<partstitches><partstitch x="4" y="4" palindex1="2" palindex2="0" direction="1"/></partstitches>
<backstitches><backstitch x1="1" y1="1" x2="5" y2="1" palindex="2" objecttype="backstitch" sequence="0"/></backstitches>
<ornaments_inc_knots_and_beads><object x1="6" y1="3" palindex="1" objecttype="knot"/></ornaments_inc_knots_and_beads>
</chart>
)");
    f.close();

    // Earlier messages are dropped so the count below sees only the import's; the queued name
    // answers the open-file prompt.
    installed.prompts.messages.clear();
    installed.prompts.openNames << file;
    trigger("Import OXS chart ...");
    // chartwidth="12" in the file gives the width; the test stops here if the import did not load
    // the chart.
    ASSERT_EQ(ws.Pattern.width(), 12);
    EXPECT_EQ(ws.Stitch->Title, QStringLiteral("Flower"));
    EXPECT_FALSE(ws.Stitch->fileSaved());
    EXPECT_TRUE(enabled("Save"));
    EXPECT_TRUE(enabled("Export as OXS chart ..."));
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("flower"))) << window->windowTitle().toStdString();
    // The threads are no installed palette's: the chart says so once.
    ASSERT_EQ(installed.prompts.messages.size(), 1);
    // The brand comes from the threads' number fields ("DMC    321"), and the message quotes it.
    EXPECT_TRUE(installed.prompts.messages[0].contains(QStringLiteral("\"DMC\"")))
        << installed.prompts.messages[0].toStdString();

    shoot("oxs-import");
    const QImage shot = view().viewport()->grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    const int cw = view().geometry().cellWidth, ch = view().geometry().cellHeight;
    // Insets each cell box by one pixel on every side and scales it to device pixels, since the
    // grabbed image is in device pixels; with cw=20 and dpr=2, cell (2,2) starts at x=(40+1)*2=82
    // and is 36 wide.
    auto box = [&](int x, int y) {
        return QRect(int((x * cw + 1) * dpr), int((y * ch + 1) * dpr), int((cw - 2) * dpr), int((ch - 2) * dpr));
    };
    // Cell (2,2) has a full stitch of palette item 1 (red), (3,5) has item 2 (green), and (8,6)
    // has no stitch, so it shows the white cloth.
    EXPECT_EQ(QColor(mostOf(shot, box(2, 2))), QColor(0xC7, 0x2B, 0x3B));
    EXPECT_EQ(QColor(mostOf(shot, box(3, 5))), QColor(0x05, 0x65, 0x17));
    EXPECT_EQ(QColor(mostOf(shot, box(8, 6))), QColor(Qt::white));
}
