#include "core/Stitch.h"
#include "edit/Actions.h"
#include "extras/ui/TextDialog.h"
#include "support/MainWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

struct TextTool : TMainWindowFixture {
    // Answers the text dialog when it shows.
    void answer(const QString& text, bool autoEnlarge, const char* size = "10")
    {
        QTimer::singleShot(0, [=, this] {
            auto* dialog = window->findChild<TFText*>();
            ASSERT_NE(dialog, nullptr);
            dialog->EditText->setText(text);
            dialog->ComboSize->setCurrentText(QString::fromLatin1(size));
            dialog->CheckAutoEnlarge->setChecked(autoEnlarge);
            shoot("text-dialog", dialog);
            dialog->accept();
        });
    }
    void newChart(int w, int h)
    {
        TNewImageChoice c = ws.newImageDefaults();
        c.width = w;
        c.height = h;
        ws.Stitch->SetFileSaved(true);
        ws.createNewPattern(c);
        QApplication::processEvents();
    }
};

} // namespace

// The text floats like a pasted picture; merged, its letters are stitches in the
// chosen colour and the cells around them stay empty; Undo takes it back.
TEST_F(TextTool, TextBecomesAFloatingPictureAndThenStitches)
{
    newChart(100, 100);
    ws.Stitch->SetDrawColor(colour(3));
    answer(QStringLiteral("Hello"), true);
    trigger("Text");
    ASSERT_TRUE(ws.Selection.isFloating());
    const TClipboard& floating = *ws.Selection.clipboard();
    EXPECT_LE(floating.width(), 100);
    EXPECT_EQ(ws.Pattern.width(), 100) << "the text fits: no enlargement";
    ASSERT_TRUE(ws.Selection.merge());
    int64_t stitched = 0, others = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const TCellValue v = cell(x, y);
            stitched += v == TCellValue(colour(3));
            others += !v.isEmpty(ws.Stitch->BackGroundColor) && v != TCellValue(colour(3));
        }
    EXPECT_GT(stitched, 10);
    EXPECT_EQ(others, 0);
    EXPECT_EQ(ws.Stitch->Colors.at(colour(3)).colorCount, stitched);
    trigger("Undo");
    EXPECT_EQ(ws.Stitch->Colors.at(colour(3)).colorCount, 0);
}

// A text wider than the chart enlarges it first (one undo step) when asked to,
// and leaves its size alone otherwise; an empty text inserts nothing.
TEST_F(TextTool, AutoEnlargeAndEmptyText)
{
    newChart(20, 10);
    answer(QStringLiteral("Tessaro"), false, "24");
    trigger("Text");
    EXPECT_EQ(ws.Pattern.width(), 20);
    ASSERT_TRUE(ws.Selection.isFloating());
    const int w = ws.Selection.clipboard()->width(), h = ws.Selection.clipboard()->height();
    ASSERT_GT(w, 20);
    ws.Selection.destroyImageSelection(false);

    answer(QStringLiteral("Tessaro"), true, "24");
    trigger("Text");
    EXPECT_EQ(ws.Pattern.width(), w);
    EXPECT_EQ(ws.Pattern.height(), std::max(10, h));
    EXPECT_FALSE(ws.Stitch->fileSaved());
    ws.Selection.destroyImageSelection(false);
    trigger("Undo");
    EXPECT_EQ(ws.Pattern.width(), 20);
    EXPECT_EQ(ws.Pattern.height(), 10);

    const int steps = ws.Actions->count();
    answer(QString(), true);
    trigger("Text");
    EXPECT_FALSE(ws.Selection.isFloating());
    EXPECT_EQ(ws.Actions->count(), steps);
}
