#include "edit/Actions.h"
#include "edit/Selection.h"
#include "edit/ToolController.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

// Whole gestures as the window drives them: the tool controller gets the
// pointer and keys, the selection frame its drags.
TEST(EditingFlow, CutPasteMoveAndMergeWithEnterThenUndoAndRedo)
{
    TWorkspaceFixture f;
    f.newChart(12, 10);
    TToolController tools(*f.ws);
    const TViewGeometry view{0, 0, 10, 10, true};
    const TColorKey a = colorByOrder(f.st(), 1), b = colorByOrder(f.st(), 2);

    // A stroke of the pen, then a quarter next to it.
    f.st().SetDrawColor(a);
    tools.SetMode(modDraw);
    tools.press(15, 15, view);
    tools.move(25, 15, view);
    tools.release(25, 15, view);
    f.st().SetDrawColor(b);
    tools.SetMode(modQDraw);
    tools.press(32, 12, view); // quarter (6, 2): cell (3, 1)
    tools.release(32, 12, view);
    const TLayer cells = f.pattern().FinalBitmap, quarters = f.pattern().QBitmap;
    ASSERT_EQ(cells.pixel(1, 1), a);
    ASSERT_EQ(cells.pixel(2, 1), a);
    ASSERT_EQ(quarters.pixel(6, 2), b);

    // Choosing the selection tool shows a frame; cut what it covers.
    tools.setGeometry(view);
    tools.SetMode(modSelection);
    TSelection& sel = f.ws->Selection;
    ASSERT_TRUE(sel.hasFrame());
    sel.setSelectionRect({1, 1, 4, 2});
    sel.cut();
    EXPECT_EQ(f.pattern().FinalBitmap.pixel(1, 1), emptyCellOf(kDefaultBackground));
    EXPECT_EQ(f.pattern().QBitmap.pixel(6, 2), emptyCellOf(kDefaultBackground));

    // Paste, move the floating picture and press Enter: it is merged there.
    sel.paste(view);
    ASSERT_TRUE(sel.isFloating());
    sel.moveTo(5, 6);
    EXPECT_TRUE(tools.keyPress(Qt::Key_Return));
    EXPECT_EQ(f.pattern().FinalBitmap.pixel(5, 6), a);
    EXPECT_EQ(f.pattern().FinalBitmap.pixel(6, 6), a);
    EXPECT_EQ(f.pattern().QBitmap.pixel(14, 12), b);
    EXPECT_EQ(f.st().Colors.at(a).colorCount, 2);
    const TLayer merged = f.pattern().FinalBitmap;

    // Leaving the tool drops the floating picture; the history undoes and
    // redoes the merge and the cut.
    tools.SetMode(modDraw);
    EXPECT_FALSE(sel.isFloating());
    EXPECT_TRUE(sel.canPaste());
    TActions& history = *f.ws->Actions;
    history.Undo();
    history.Undo();
    EXPECT_EQ(f.pattern().FinalBitmap, cells);
    EXPECT_EQ(f.pattern().QBitmap, quarters);
    history.Redo();
    history.Redo();
    EXPECT_EQ(f.pattern().FinalBitmap, merged);
    EXPECT_FALSE(tools.keyPress(Qt::Key_Return)); // nothing floating: Enter is not used
}
