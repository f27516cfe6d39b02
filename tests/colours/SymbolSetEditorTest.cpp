#include "colours/SymbolSetEditor.h"
#include "core/Errors.h"
#include "files/CharacterFile.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

QByteArray fileBytes(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void putFile(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A set with the given codes chosen, in that order.
TSymbolSetDocument documentWith(const std::vector<int>& codes)
{
    TSymbolSetDocument doc;
    doc.newSet();
    for (int code : codes) {
        const auto it = std::find(doc.all().begin(), doc.all().end(), code);
        if (it != doc.all().end()) {
            doc.add({int(it - doc.all().begin())});
        } else { // outside the offer: through a file, as an opened set has it
            TCharacterInfo set = doc.characterInfo();
            set.Name = QStringLiteral("x");
            set.characters += symbolCodeChar(code);
            QTemporaryDir dir;
            writeCharacterFile(dir.filePath(QStringLiteral("x.chr")), set);
            doc.open(dir.filePath(QStringLiteral("x.chr")));
        }
    }
    return doc;
}

} // namespace

// A new set offers 33..126 and 160..600; an opened one 33..126 and 160..499
// without the codes it holds, which are chosen in file order.
TEST(SymbolSetDocument, OfferOfANewAndAnOpenedSet)
{
    TSymbolSetDocument doc;
    doc.newSet();
    ASSERT_EQ(doc.all().size(), 535u);
    EXPECT_EQ(doc.all().front(), 33);
    EXPECT_EQ(doc.all()[93], 126);
    EXPECT_EQ(doc.all()[94], 160);
    EXPECT_EQ(doc.all().back(), 600);
    EXPECT_TRUE(doc.selected().empty());
    EXPECT_EQ(doc.fontName(), QStringLiteral("BrenlowArtSymbols200"));
    EXPECT_FALSE(doc.fileNameAssigned());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.chr"));
    putFile(path, "Stars\r\nSmall stars\r\n\"DejaVu Sans\",B,53\r\n200\r\n65\r\n128\r\n9472\r\n550\r\n");
    doc.open(path);
    EXPECT_EQ(doc.selected(), (std::vector<int>{200, 65, 128, 9472, 550}));
    EXPECT_EQ(doc.all().size(), 94u + 340u - 2u); // 65 and 200 are chosen
    EXPECT_EQ(doc.all().back(), 499);
    EXPECT_EQ(std::count(doc.all().begin(), doc.all().end(), 65), 0);
    EXPECT_EQ(doc.name(), QStringLiteral("Stars"));
    EXPECT_EQ(doc.description(), QStringLiteral("Small stars"));
    EXPECT_EQ(doc.fontName(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(doc.bold());
    EXPECT_TRUE(doc.fileSaved());
    EXPECT_EQ(doc.fileName(), path);

    // A damaged file is refused with its line; the set stays as it was.
    putFile(dir.filePath(QStringLiteral("bad.chr")), "A\r\nB\r\n,,53\r\n65\r\nsix\r\n");
    try {
        doc.open(dir.filePath(QStringLiteral("bad.chr")));
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("line 5"))) << e.message().toStdString();
    }
    EXPECT_EQ(doc.name(), QStringLiteral("Stars"));
    EXPECT_EQ(doc.selected().size(), 5u);
}

// Codes 128..159 stand for the Windows-1252 bytes; every other code is the
// code point itself, both ways.
TEST(SymbolSetDocument, CodesFrom128To159AreCodePageBytes)
{
    const struct {
        int code;
        char16_t ch;
    } cases[] = {{33, u'!'},       {127, 0x7F},     {128, 0x20AC}, {130, 0x201A},
                 {150, 0x2013},    {159, 0x0178},   {160, 0xA0},   {255, 0xFF},
                 {600, 0x0258},    {9472, 0x2500}};
    for (const auto& c : cases) {
        EXPECT_EQ(symbolCodeChar(c.code).unicode(), c.ch) << c.code;
        EXPECT_EQ(symbolCharCode(QChar(c.ch)), c.code) << c.code;
    }
}

// What the editor saves is what the program's reader reads: name, description,
// font line with bold and 53, the codes in order (128..159 as their byte).
TEST(SymbolSetDocument, SavedSetReadsBackThroughTheReader)
{
    TSymbolSetDocument doc = documentWith({128, 65, 159, 500, 9472, 33});
    doc.setName(QStringLiteral("Mine"));
    doc.setDescription(QStringLiteral("Für Kreuzstich"));
    doc.setBold(true);
    EXPECT_FALSE(doc.fileSaved());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mine.chr"));
    doc.saveAs(path);
    EXPECT_TRUE(doc.fileSaved());
    EXPECT_EQ(fileBytes(path),
              QByteArray("Mine\r\nF\xFCr Kreuzstich\r\nBrenlowArtSymbols200,B,53\r\n128\r\n65\r\n159\r\n500\r\n9472\r\n33\r\n"));

    const TCharacterInfo set = readCharacterFile(path);
    EXPECT_EQ(set.Name, QStringLiteral("Mine"));
    EXPECT_EQ(set.altName, QStringLiteral("Für Kreuzstich"));
    EXPECT_EQ(set.FontSettings.FontName, QStringLiteral("BrenlowArtSymbols200"));
    EXPECT_TRUE(set.FontSettings.bold());
    EXPECT_EQ(set.fontCharset, 53);
    EXPECT_EQ(set.characters, QString::fromUtf16(u"\u20AC\u0041\u0178\u01F4\u2500!"));

    TSymbolSetDocument again;
    again.open(path);
    EXPECT_EQ(again.selected(), doc.selected());
    doc.setBold(false);
    doc.saveAs(path);
    EXPECT_TRUE(fileBytes(path).contains("\r\nBrenlowArtSymbols200,,53\r\n"));
}

// Moving between the lists keeps "All Characters" in code order and appends to
// the chosen ones; moving up and down stops at the ends without passing a
// row that stays. Every change marks the set unsaved.
TEST(SymbolSetDocument, ListOperations)
{
    TSymbolSetDocument doc;
    doc.newSet();
    EXPECT_EQ(doc.add({2, 0, 2}), (std::vector<int>{0, 1}));
    EXPECT_EQ(doc.selected(), (std::vector<int>{33, 35}));
    EXPECT_EQ(doc.all().front(), 34);
    EXPECT_EQ(doc.all()[1], 36);
    EXPECT_EQ(doc.add({0}), (std::vector<int>{2}));
    EXPECT_EQ(doc.selected(), (std::vector<int>{33, 35, 34}));
    EXPECT_EQ(doc.remove({0}), (std::vector<int>{0})); // 33 back at the front
    EXPECT_EQ(doc.all().front(), 33);
    EXPECT_EQ(doc.selected(), (std::vector<int>{35, 34}));

    // Rows of a b c d e, and where each letter ends up (0 = a).
    const struct {
        std::vector<int> rows;
        bool up;
        std::vector<int> order, placed;
    } moves[] = {
        {{1, 3}, true, {1, 0, 3, 2, 4}, {0, 2}},
        {{0, 1, 3}, true, {0, 1, 3, 2, 4}, {0, 1, 2}},
        {{4}, false, {0, 1, 2, 3, 4}, {4}},
        {{2, 3, 4}, false, {0, 1, 2, 3, 4}, {2, 3, 4}},
        {{0, 2}, false, {1, 0, 3, 2, 4}, {1, 3}},
        {{7, -1}, true, {0, 1, 2, 3, 4}, {}},
    };
    for (const auto& m : moves) {
        TSymbolSetDocument list = documentWith({33, 34, 35, 36, 37});
        QTemporaryDir dir;
        list.saveAs(dir.filePath(QStringLiteral("l.chr")));
        const std::vector<int> placed = m.up ? list.moveUp(m.rows) : list.moveDown(m.rows);
        std::vector<int> expected;
        for (int i : m.order)
            expected.push_back(33 + i);
        EXPECT_EQ(list.selected(), expected) << m.rows.size();
        EXPECT_EQ(placed, m.placed) << m.rows.size();
        EXPECT_EQ(list.fileSaved(), m.order == std::vector<int>({0, 1, 2, 3, 4})) << m.rows.size();
    }

    EXPECT_EQ(doc.addAll().size(), 535u - 2u);
    EXPECT_TRUE(doc.all().empty());
    EXPECT_EQ(doc.removeAll().size(), 535u);
    EXPECT_EQ(doc.all().size(), 535u);
    EXPECT_TRUE(std::is_sorted(doc.all().begin(), doc.all().end()));
}

// Saving asks for a name once, adds ".chr", refuses a blank name; the
// unsaved-changes question saves, drops or keeps the set.
TEST(SymbolSetFile, SaveAndTheUnsavedQuestion)
{
    QTemporaryDir dir;
    TScriptedPrompts prompts;
    TSymbolSetDocument doc = documentWith({65, 66});
    QStringList saved;
    TSymbolSetFile file(doc, prompts, dir.path() + QLatin1Char('/'));
    file.saved = [&saved](const QString& name) { saved << name; };

    doc.setName(QStringLiteral("  "));
    EXPECT_FALSE(file.Save());
    EXPECT_TRUE(file.nameMissing);
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("Please enter name for the character set.")});
    EXPECT_TRUE(prompts.saveFolders.isEmpty());

    doc.setName(QStringLiteral("Mine"));
    prompts.saveNames << QString(); // cancelled
    EXPECT_FALSE(file.Save());
    prompts.saveNames << dir.filePath(QStringLiteral("mine"));
    EXPECT_TRUE(file.Save());
    EXPECT_FALSE(file.nameMissing);
    EXPECT_EQ(prompts.saveFolders.last(), dir.path() + QLatin1Char('/'));
    EXPECT_EQ(prompts.saveProposals.last(), QStringLiteral("Mine.chr"));
    EXPECT_EQ(doc.fileName(), dir.filePath(QStringLiteral("mine.chr")));
    EXPECT_EQ(saved, QStringList{dir.filePath(QStringLiteral("mine.chr"))});
    EXPECT_EQ(readCharacterFile(doc.fileName()).characters, QStringLiteral("AB"));
    EXPECT_TRUE(file.Save()); // saved: nothing asked, nothing written
    EXPECT_EQ(saved.size(), 1);
    EXPECT_EQ(prompts.saveFolders.size(), 2);

    // Saved, or nothing chosen: no question.
    EXPECT_TRUE(file.Check());
    TSymbolSetDocument empty;
    empty.newSet();
    EXPECT_TRUE(TSymbolSetFile(empty, prompts, dir.path()).Check());
    EXPECT_TRUE(prompts.questions.isEmpty());

    doc.add({0});
    prompts.answers = {TUserPrompts::mrCancel, TUserPrompts::mrNo, TUserPrompts::mrYes};
    EXPECT_FALSE(file.Check());
    EXPECT_TRUE(file.Check());
    EXPECT_FALSE(doc.fileSaved());
    EXPECT_TRUE(file.Check()); // Yes: written under its name
    EXPECT_TRUE(doc.fileSaved());
    EXPECT_EQ(prompts.questions.size(), 3);
    EXPECT_EQ(prompts.questions.front(), QStringLiteral("Data is not saved, save now?"));
    EXPECT_EQ(readCharacterFile(doc.fileName()).characters, QStringLiteral("AB!"));
    EXPECT_EQ(saved.size(), 2);
}

// A save that runs out of space says so, leaves the previous file as it was and
// the set unsaved.
TEST(SymbolSetFile, FailedSaveKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.chr"));
    putFile(path, "Old\r\n\r\n,,53\r\n65\r\n");
    const TChildOutcome outcome = runInChild(
        [&] {
            TScriptedPrompts prompts;
            TSymbolSetDocument doc;
            doc.open(path);
            doc.addAll();
            TSymbolSetFile file(doc, prompts, dir.path());
            const bool ok = file.Save();
            return QStringLiteral("%1 %2 ").arg(int(ok)).arg(int(doc.fileSaved())) + prompts.messages.join(QLatin1Char('|'));
        },
        256);
    EXPECT_EQ(outcome.code, 0) << outcome.text.toStdString();
    EXPECT_TRUE(outcome.text.startsWith(QStringLiteral("0 0 "))) << outcome.text.toStdString();
    EXPECT_TRUE(outcome.text.contains(path)) << outcome.text.toStdString();
    EXPECT_TRUE(outcome.text.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << outcome.text.toStdString();
    EXPECT_EQ(fileBytes(path), QByteArray("Old\r\n\r\n,,53\r\n65\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("big.chr")});
}
