#include "print/ExportNames.h"

#include <gtest/gtest.h>

using namespace tessaro;

// The names of exported pictures: the number where the first "#" was (in front
// without one), padded to the digits of the count, "_design_" before it for the
// design page, the extension by image type.
TEST(ExportNames, NumberPaddingPrefixAndExtensionFollowTheRules)
{
    struct Case {
        const char* pattern;
        int index, count;
        bool designOnly;
        int type;
        const char* expected;
    };
    const Case cases[] = {
        {"Girl_#.JPEG", 0, 4, false, eitJpeg, "Girl_1.jpeg"},
        {"Girl_#.JPEG", 3, 4, false, eitJpeg, "Girl_4.jpeg"},
        {"Girl_#.JPEG", 0, 12, false, eitJpeg, "Girl_01.jpeg"},
        {"Girl_#.JPEG", 11, 12, false, eitJpeg, "Girl_12.jpeg"},
        {"Girl_#.JPEG", 6, 100, false, eitPng, "Girl_007.png"},
        {"Girl_#.JPEG", 0, 1, true, eitJpeg, "Girl__design_1.jpeg"},
        {"Chart.png", 0, 2, false, eitJpeg, "1Chart.jpeg"},
        {"Chart.png", 1, 2, false, eitJpeg, "2Chart.jpeg"},
        {"Chart.png", 1, 2, false, eitBmp, "2Chart.bmp"},
        {"#a#b.x", 0, 1, false, eitPng, "1a#b.png"},        // only the first "#" takes the number
        {"page#", 0, 3, false, eitPng, "page1.png"},        // no extension: one is added
        {"v1.2_#.png", 1, 2, false, eitPng, "v1.2_2.png"},  // only the last "." starts the extension
        {"Girl_#.JPEG", 0, 0, false, eitPng, "Girl_1.png"}, // no pages counted: one digit
        {"Girl_#.JPEG", 0, 1, false, 3, ""},                // an unknown type saves nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportFileName(QString::fromUtf8(c.pattern), c.index, c.count, c.designOnly, c.type),
                  QString::fromUtf8(c.expected))
            << c.pattern << " " << c.index << "/" << c.count;
}

TEST(ExportNames, InvalidNamesAreRefused)
{
    const std::pair<const char*, bool> cases[] = {
        {"Girl_#.png", true}, {"", false},         {"a?b", false}, {"a*b", false}, {"a/b", false},
        {"a\\b", false},      {"a:b", false},      {"a<b", false}, {"a>b", false}, {"a|b", false},
        {"a\"b", false},      {"Ä ö #.png", true}, {" ", true},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(IsValidFileName(QString::fromUtf8(name)), valid) << name;
}

TEST(ExportNames, TheProposedNameHasTheChartsNameAndTheTypesExtension)
{
    EXPECT_EQ(defaultExportFileName(QStringLiteral("/home/u/Girl.tsdp"), eitJpeg), QStringLiteral("Girl_#.JPEG"));
    EXPECT_EQ(defaultExportFileName(QStringLiteral("/home/u/my.old.chart.tsd"), eitPng),
              QStringLiteral("my.old.chart_#.PNG"));
    EXPECT_EQ(defaultExportFileName(QStringLiteral("/home/u/Chart"), eitBmp), QStringLiteral("_#Chart.BMP"));
}
