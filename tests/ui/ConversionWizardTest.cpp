/*
 * Drives the picture-to-chart wizard (TFWizzard) through its four pages (format, optimization,
 * size, colours) with a painted test landscape, the way a user would. One test compares the
 * finished chart cell by cell with the chart `tessaro-cli convert` writes from the same choices.
 * Another goes back and changes earlier pages, then checks that the result equals a single
 * runConversion pass with the final settings. A third checks that Cancel leaves the workspace
 * chart untouched, and a fourth checks captions and preview redraws in two languages. Each wizard
 * change is followed by updatePreview or colorsChange, so the checks do not wait on the wizard's
 * delayed timers.
 */
#include "session/CreatePattern.h"
#include "files/Picture.h"
#include "convert/ui/ConversionWizard.h"
#include "convert/Conversion.h"
#include "core/Stitch.h"
#include "core/SymbolDrawing.h"
#include "session/Workspace.h"
#include "core/ui/DialogParts.h"
#include "files/Languages.h"
#include "files/TsdFile.h"
#include "support/CliUser.h"
#include "support/TestSupport.h"
#include "support/WindowChecks.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// A small "photo": a sky gradient, a sun and a field.
QImage landscape(int scale = 1)
{
    // Everything is drawn in 240 x 160 units and then scaled, so `scale` only multiplies the pixel
    // size: landscape(10) is 2400 x 1600 px.
    QImage img(240 * scale, 160 * scale, QImage::Format_RGB32);
    QPainter p(&img);
    p.scale(scale, scale);
    // The gradient covers the top 100 units and the field fills the 60 below it, so the picture
    // has a smooth range of colours plus flat areas.
    QLinearGradient sky(0, 0, 0, 100);
    sky.setColorAt(0, QColor(40, 90, 200));
    sky.setColorAt(1, QColor(190, 220, 250));
    p.fillRect(0, 0, 240, 100, sky);
    p.fillRect(0, 100, 240, 60, QColor(60, 150, 50));
    p.setBrush(QColor(250, 200, 40));
    p.setPen(Qt::NoPen);
    // The sun sits centred at (170, 50) with radius 25. The brown rectangle runs from y 80 to 130
    // and so crosses the sky/field edge at y 100.
    p.drawEllipse(QPoint(170, 50), 25, 25);
    p.setBrush(QColor(120, 70, 30));
    p.drawRect(40, 80, 30, 50);
    return img;
}

// CliUser provides `dir`, setup() and run(), which the command-line comparison uses; the installed
// workspace supplies the Stitch settings the wizard reads.
struct ConversionWizard : CliUser {
    TInstalledWorkspace installed;
    TWorkspace& ws = *installed.ws;

    // Writes a file only when TESSARO_SCREENSHOT_DIR is set, so the screenshots never affect a
    // test result.
    void shoot(QWidget& w, const QString& name) { saveScreenshot(w, name); }
};

} // namespace

// The four pages driven as a user would, then "Finish": the chart is the one
// `tessaro-cli convert` makes with the same choices.
TEST_F(ConversionWizard, FourStepsGiveTheChartTheCommandLineGives)
{
    InstallFont();
    // A photo-sized JPEG: large enough that a quicker reduced-scale decode
    // would be possible, which neither side may use by default.
    const QString pictureFile = dir.filePath(QStringLiteral("meadow.jpg"));
    // The picture is saved as a JPEG at quality 90 and read back with loadPicture, so the wizard
    // works on the same decoded file that the command line later reads.
    ASSERT_TRUE(landscape(10).save(pictureFile, "JPEG", 90));
    const QImage picture = loadPicture(pictureFile);

    TFWizzard wizard(*ws.Stitch, picture);
    wizard.resize(1100, 700);
    wizard.show();
    QApplication::processEvents();
    EXPECT_EQ(wizard.Step(), 1);
    EXPECT_FALSE(wizard.ButtonPrev->isEnabled());
    // The size follows from landscape(10): 240·10 by 160·10.
    EXPECT_EQ(wizard.LbWiz1OrigSize->text(), QStringLiteral("2400 x 1600 px"));
    // Fixed format with the planned size of the settings: a centred crop of that ratio.
    EXPECT_TRUE(wizard.RbWizFormatFixed->isChecked());
    EXPECT_EQ(wizard.JvSpinWizXmm->value(), ws.Stitch->DesignSizeWizardX);
    shoot(wizard, QStringLiteral("wizard-1-format"));
    wizard.RbWizFormatFree->setChecked(true);
    // The free format selects the whole picture, so the selection equals the original size and the
    // millimetre spin box is disabled.
    EXPECT_EQ(wizard.LbWiz1SelectSize->text(), QStringLiteral("2400 x 1600 px"));
    EXPECT_FALSE(wizard.JvSpinWizXmm->isEnabled());

    wizard.ButtonNext->click();
    EXPECT_EQ(wizard.Step(), 2);
    wizard.TrackBarWizBrightness->setValue(12);
    wizard.TrackBarWizSaturation->setValue(120);
    shoot(wizard, QStringLiteral("wizard-2-optimization"));

    wizard.ButtonNext->click();
    EXPECT_EQ(wizard.Step(), 3);
    EXPECT_EQ(wizard.EWidth->value(), 100); // free format starts at 100 cells
    EXPECT_EQ(wizard.ImageWidth->maximum(), 2400);
    // The picture's 3:2 ratio sets the height: 60 · 1600 / 2400 = 40 cells, hence "60 x 40 px".
    wizard.EWidth->setValue(60);
    wizard.updatePreview(); // what the timer does a second later
    EXPECT_EQ(wizard.LNewSize->text(), QStringLiteral("60 x 40 px"));
    shoot(wizard, QStringLiteral("wizard-3-size"));

    wizard.ButtonNext->click();
    EXPECT_EQ(wizard.Step(), 4);
    EXPECT_EQ(wizard.ComboPalettes->currentText(), ws.Stitch->defaultPalette);
    EXPECT_EQ(wizard.ButtonNext->text(), QStringLiteral("Finish"));
    EXPECT_TRUE(wizard.ButtonNext->isEnabled());
    wizard.UpDownMaxColors->setValue(12);
    // Runs the colour step at once instead of waiting for the wizard's delayed update.
    wizard.colorsChange();
    wizard.ComboBoxDithering->setCurrentIndex(1); // Floyd-Steinberg
    wizard.GaugeBarDithLevel->setValue(60);
    EXPECT_EQ(wizard.LblDitherValue->text(), QStringLiteral("60"));
    // Dithering may use fewer colours than the maximum, so only a range from 2 to 12 is required.
    EXPECT_GT(wizard.ColorsAfterDithLabel->text().toInt(), 1);
    EXPECT_LE(wizard.ColorsAfterDithLabel->text().toInt(), 12);
    const QString dithered = wizard.LConfettiShare->text();
    EXPECT_TRUE(dithered.startsWith(QStringLiteral("Single stitches: "))) << dithered.toStdString();
    wizard.ComboReduction->setCurrentIndex(1); // Keep distinct colours
    wizard.ComboMatching->setCurrentIndex(1);  // CIEDE2000
    wizard.SpinConfetti->setValue(3);
    wizard.colorsChange();
    // A confetti value of 3 leaves no single stitches, so the share drops to 0.0 % after the
    // rerun.
    EXPECT_EQ(wizard.LConfettiShare->text(), QStringLiteral("Single stitches: 0.0 %"));
    const TConversionSettings chosen = wizard.settings();
    EXPECT_EQ(chosen.reduction, TColorReduction::perceptual);
    EXPECT_EQ(chosen.matching, TColorMatching::ciede2000);
    EXPECT_EQ(chosen.confetti, 3);
    shoot(wizard, QStringLiteral("wizard-4-colors"));

    wizard.ButtonNext->click(); // Finish
    ASSERT_EQ(wizard.result(), QDialog::Accepted);
    // Builds the workspace chart from the accepted wizard. Passing the picture file is what makes
    // a ghost bitmap and the openedPicture flag appear.
    createPatternFromConversion(ws, wizard.conversion(), wizard.gridTenths(), wizard.symbolSetName(), pictureFile);
    EXPECT_EQ(ws.Pattern.width(), 60);
    EXPECT_EQ(ws.Pattern.height(), 40);
    EXPECT_FALSE(ws.Pattern.GhostBitmap().isNull());
    EXPECT_TRUE(ws.g.openedPicture);

    // The same choices on the command line.
    ASSERT_EQ(setup().code, 0);
    // Each option below repeats one wizard choice. The grid is given in tenths, so for example 25
    // becomes "2.5".
    const QString chart = dir.filePath(QStringLiteral("meadow-cli.tsdp"));
    const Run r = run({QStringLiteral("convert"),      pictureFile,
                       QStringLiteral("-o"),           chart,
                       QStringLiteral("--palette"),    wizard.ComboPalettes->currentText(),
                       QStringLiteral("--symbols"),    wizard.symbolSetName(),
                       QStringLiteral("--cells"),      QStringLiteral("60"),
                       QStringLiteral("--brightness"), QStringLiteral("12"),
                       QStringLiteral("--saturation"), QStringLiteral("120"),
                       QStringLiteral("--colors"),     QStringLiteral("12"),
                       QStringLiteral("--dither"),     QStringLiteral("floyd-steinberg"),
                       QStringLiteral("--intensity"),  QStringLiteral("60"),
                       QStringLiteral("--reduce"),     QStringLiteral("perceptual"),
                       QStringLiteral("--match"),      QStringLiteral("ciede2000"),
                       QStringLiteral("--confetti"),   QStringLiteral("3"),
                       QStringLiteral("--grid"),       QString::number(wizard.gridTenths() / 10.0, 'f', 1)});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    TTsdFile saved;
    // Loads the chart the command line wrote, for a cell-by-cell comparison.
    ReadTSD(saved, chart);
    ASSERT_EQ(saved.width, 60);
    ASSERT_EQ(saved.height, 40);
    int differing = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            // Pixels are stored row by row, so cell (x, y) is at y·60 + x, and its value is a
            // colour index into saved.Colors.
            const int16_t index = saved.Pixels[size_t(y) * 60 + size_t(x)];
            const TColorInfo* info = saved.Colors.find(index);
            // A cell counts as different when its index has no colour entry, or when that colour's
            // matchColor is not the wizard's final pixel.
            if (!info || info->matchColor != ws.Pattern.FinalBitmap.pixel(x, y))
                ++differing;
        }
    // Zero differing cells means the wizard and the command line produced the same chart.
    EXPECT_EQ(differing, 0);
}

// Back from the colours to a darker picture made lighter and smaller: the
// colours are chosen from the picture as it is now, so the chart is the one the
// same choices make in one pass, as the command line makes it; the earlier
// picture's colours have no say in it.
TEST_F(ConversionWizard, ChangingThePictureAfterTheColoursGivesTheChartOfTheNewChoices)
{
    const QImage picture = landscape();
    TFWizzard wizard(*ws.Stitch, picture);
    wizard.resize(1100, 700);
    wizard.show();
    QApplication::processEvents();
    wizard.RbWizFormatFree->setChecked(true);
    wizard.ButtonNext->click();
    // The first pass uses a much darker picture; step 707 resets the brightness to 0 before the
    // final pass.
    wizard.TrackBarWizBrightness->setValue(-150);
    wizard.ButtonNext->click();
    wizard.EWidth->setValue(60);
    wizard.updatePreview();
    wizard.ButtonNext->click();
    ASSERT_EQ(wizard.Step(), 4);
    wizard.UpDownMaxColors->setValue(8);
    wizard.colorsChange();

    // Two Prev clicks go from page 4 back to page 2 (optimization).
    wizard.ButtonPrev->click();
    wizard.ButtonPrev->click();
    ASSERT_EQ(wizard.Step(), 2);
    wizard.TrackBarWizBrightness->setValue(0);
    wizard.ButtonNext->click();
    // The second pass also uses a different width, so any chart left over from the first pass
    // would show up as a size mismatch.
    wizard.EWidth->setValue(40);
    wizard.updatePreview();
    wizard.ButtonNext->click();
    ASSERT_EQ(wizard.Step(), 4);
    wizard.UpDownMaxColors->setValue(8);
    wizard.colorsChange();
    wizard.ButtonNext->click(); // Finish
    ASSERT_EQ(wizard.result(), QDialog::Accepted);

    const TConversionSettings s = wizard.settings();
    EXPECT_EQ(s.brightness, 0);
    EXPECT_EQ(s.cells, 40);
    EXPECT_EQ(s.maxColors, 8);
    // One runConversion pass over the original picture with the final settings. The wizard's chart
    // and its colour list must equal it exactly, so nothing from the darker first pass may remain.
    const TConversion oneGo = runConversion(picture, s, *ws.Stitch);
    const TLayer& chart = wizard.conversion().ImageFinal;
    ASSERT_EQ(chart.width(), 40);
    EXPECT_TRUE(chart == oneGo.ImageFinal);
    EXPECT_EQ(wizard.conversion().colors.MColors, oneGo.colors.MColors);
}

TEST_F(ConversionWizard, CancelCreatesNothing)
{
    // Taken before the wizard opens. Cancelling after one page must leave the snapshot unchanged.
    const auto before = chartSnapshot(ws);
    TFWizzard wizard(*ws.Stitch, landscape());
    wizard.show();
    QApplication::processEvents();
    wizard.ButtonNext->click();
    wizard.ButtonCancel->click();
    EXPECT_EQ(wizard.result(), QDialog::Rejected);
    EXPECT_EQ(chartSnapshot(ws), before);
}

// The colours page in English and German: every caption shows in full, and a
// change of any colour choice draws the preview again.
TEST_F(ConversionWizard, ColourChoicesShowInFullAndRedrawThePreview)
{
    InstallFont();
    for (const char* language : {"Deutsch.lang", "english.lang"}) {
        // The language is selected before the wizard is built, so the wizard's captions appear in
        // that language.
        selectLanguage(*ws.Stitch, ws.store, ws.g, QString::fromLatin1(language));
        // landscape(2) is 480 x 320 px, turned into 80 cells wide below.
        TFWizzard wizard(*ws.Stitch, landscape(2));
        wizard.resize(1100, 700);
        wizard.show();
        QApplication::processEvents();
        wizard.RbWizFormatFree->setChecked(true);
        wizard.ButtonNext->click();
        wizard.ButtonNext->click();
        wizard.EWidth->setValue(80);
        wizard.updatePreview();
        wizard.ButtonNext->click();
        ASSERT_EQ(wizard.Step(), 4);
        wizard.ComboBoxDithering->setCurrentIndex(1);
        // Full dithering with only 6 colours leaves single stitches, so a confetti change has
        // something to remove.
        wizard.GaugeBarDithLevel->setValue(100);
        wizard.UpDownMaxColors->setValue(6);
        wizard.colorsChange();
        const TLayer before = wizard.conversion().ImageFinal;
        const QString share = wizard.LConfettiShare->text();

        wizard.SpinConfetti->setValue(4);
        wizard.colorsChange(); // what the timer does a second later
        EXPECT_FALSE(wizard.conversion().ImageFinal == before) << language;
        EXPECT_NE(wizard.LConfettiShare->text(), share) << language;
        const TLayer cleaned = wizard.conversion().ImageFinal;
        // No colorsChange call follows this or the next combo change, so each combo change must
        // redraw the preview on its own.
        wizard.ComboMatching->setCurrentIndex(1);
        EXPECT_FALSE(wizard.conversion().ImageFinal == cleaned) << language;
        const TLayer matched = wizard.conversion().ImageFinal;
        wizard.ComboReduction->setCurrentIndex(1);
        EXPECT_FALSE(wizard.conversion().ImageFinal == matched) << language;
        EXPECT_EQ(wizard.UpDownMaxColors->value(), 6) << language;
        // `.combos = true` also checks the shown entry of each combo box, whose translated texts
        // may be longer.
        expectCaptionsInFull(wizard, language, {.combos = true});
        // The screenshot name takes the language part of the file name, e.g.
        // "wizard-4-choices-english".
        shoot(wizard,
              QStringLiteral("wizard-4-choices-") + QString::fromLatin1(language).section(QLatin1Char('.'), 0, 0));
    }
}
