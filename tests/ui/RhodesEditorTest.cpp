#include "core/Stitch.h"
#include "extras/ui/RhodesEditor.h"
#include "files/RhodesFile.h"
#include "session/Workspace.h"
#include "support/TestSupport.h"
#include "support/WindowChecks.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

// A new shape drawn with two stitches and one erased, named, kept in the
// library and in its file when the editor closes; shipped shapes can be looked
// at but neither changed nor deleted; a user's shape can be.
TEST(RhodesEditor, DrawANewShapeAndKeepItInTheLibraryFile)
{
    TInstalledWorkspace installed;
    TWorkspace& ws = *installed.ws;
    const size_t shipped = ws.RhodesList.size();
    ASSERT_GT(shipped, 0u);
    ASSERT_TRUE(ws.RhodesList.front().original);

    TFRhodesEditor editor(ws);
    editor.show();
    ASSERT_EQ(editor.List->topLevelItemCount(), int(shipped));
    editor.List->setCurrentItem(editor.List->topLevelItem(0));
    EXPECT_EQ(editor.shape()->name, ws.RhodesList.front().name);
    EXPECT_FALSE(editor.actEdit->isEnabled()) << "a shipped shape";
    EXPECT_FALSE(editor.actDelete->isEnabled());

    editor.actAdd->click();
    EXPECT_EQ(editor.mode(), TFRhodesEditor::modAdd);
    EXPECT_EQ(editor.UDWidth->value(), std::max(1, ws.RhodesList.front().width)) << "the grid stays as it was";
    editor.UDWidth->setValue(2);
    editor.UDHeight->setValue(2);
    EXPECT_TRUE(editor.ActDraw->isChecked());
    EXPECT_FALSE(editor.List->isEnabled());
    QTest::keyClicks(editor.ERhodeName, QStringLiteral("cross"));
    EXPECT_EQ(editor.ERhodeName->text(), QStringLiteral("CROSS")) << "names are upper case";
    auto click = [&](QPoint p) { QTest::mouseClick(editor.Image, Qt::LeftButton, {}, p); };
    click({1, 1}); // (QTest takes (0, 0) for the widget's centre)
    click({100, 100}); // node (0, 0) to (4, 4)
    click({100, 0});
    click({0, 100}); // (4, 0) to (0, 4)
    click({50, 0});
    click({50, 100}); // (2, 0) to (2, 4)
    ASSERT_EQ(editor.shape()->stitches.size(), 3u);
    editor.ActErase->trigger();
    click({50, 75}); // on the vertical one only
    ASSERT_EQ(editor.shape()->stitches.size(), 2u);
    saveScreenshot(editor, QStringLiteral("rhodes-editor"));
    editor.actOK->click();
    EXPECT_EQ(editor.mode(), TFRhodesEditor::modNone);
    ASSERT_EQ(ws.RhodesList.size(), shipped + 1);
    const TRhode& made = ws.RhodesList.back();
    EXPECT_EQ(made.name, QStringLiteral("CROSS"));
    EXPECT_EQ(made.width, 2);
    EXPECT_EQ(made.height, 2);
    EXPECT_FALSE(made.original);
    EXPECT_EQ(made.stitches[0].FromPoint, (TPoint{0, 0}));
    EXPECT_EQ(made.stitches[1].ToPoint, (TPoint{0, 4}));
    EXPECT_TRUE(editor.actEdit->isEnabled()) << "the new shape is selected and the user's own";

    editor.ButtonClose->click();
    std::vector<TRhode> reread;
    loadRhodes(reread, ws.Stitch->RhodesPath + QStringLiteral("rhodes.xml"));
    ASSERT_EQ(reread.size(), shipped + 1);
    EXPECT_EQ(reread.back().name, QStringLiteral("CROSS"));
    EXPECT_EQ(reread.back().stitches.size(), 2u);

    // Delete takes the user's shape out again.
    TFRhodesEditor again(ws);
    again.show();
    again.List->setCurrentItem(again.List->topLevelItem(int(shipped)));
    ASSERT_TRUE(again.actDelete->isEnabled());
    again.actDelete->click();
    EXPECT_EQ(ws.RhodesList.size(), shipped);
}
