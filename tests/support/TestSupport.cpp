/*
 * Implements the shared test helpers: scripted prompts, builders for settings, palettes and symbol
 * sets, chart snapshots, a usage recount check, and two ways of starting a workspace.
 * TWorkspaceFixture writes installer settings into a temporary store. It then replaces the
 * workspace's loadData with a test palette and symbol set, so loadData has to be set before
 * startUp runs. TInstalledWorkspace instead runs installUserData on the repository's data folder
 * and then starts the workspace on the result. expectUsageMatchesRecount saves the chart's figures
 * before recounting and restores them afterwards, so the chart under test keeps its own state.
 */
#include "TestSupport.h"

#include "core/ColorUsage.h"
#include "setup/UserInstall.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace tessaro::test {

std::map<QString, QByteArray> filesBelow(const QString& folder)
{
    std::map<QString, QByteArray> files;
    // Hidden and system files are included, so no leftover file escapes a comparison; keys are
    // relative to folder, for example Palettes/a.ctb.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        files[QDir(folder).relativeFilePath(f.fileName())] = f.readAll();
    }
    return files;
}

TUserPrompts::TAnswer TScriptedPrompts::askYesNoCancel(const QString& text)
{
    // Every question is recorded, even after the script has run out; from then on the answer is
    // mrCancel.
    questions << text;
    if (answers.empty())
        return mrCancel;
    const TAnswer a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<QString> TScriptedPrompts::chooseSaveFileName(const QString& folder, const QString& proposedName,
                                                            const QString&, const QString&)
{
    // The folder and proposed name are recorded on every call, while the filter and extension are
    // ignored. Once saveNames is used up, or when the next entry is empty, the dialog counts as
    // cancelled.
    saveFolders << folder;
    saveProposals << proposedName;
    const QString n = saveNames.isEmpty() ? QString() : saveNames.takeFirst();
    if (n.isEmpty())
        return std::nullopt;
    return n;
}

std::optional<QString> TScriptedPrompts::chooseOpenFileName(const QString& folder, const QString&)
{
    openFolders << folder;
    // Same scheme as the save dialog: a used-up list or an empty entry gives nullopt.
    const QString n = openNames.isEmpty() ? QString() : openNames.takeFirst();
    if (n.isEmpty())
        return std::nullopt;
    return n;
}

void TScriptedPrompts::showMessage(const QString& text) { messages << text; }

void writeInstallerSettings(TSettingsStore& store, int maxColors)
{
    TRegistry reg(store);
    reg.OpenKey(QStringLiteral("SOFTWARE\\BRENLOW Orvessa\\Merivan\\6\\General"), true);
    reg.WriteString(QStringLiteral("AppDataPath"), QStringLiteral("/data/"));
    // The maxColors parameter lets tests write a limit other than the default 500.
    reg.WriteInteger(QStringLiteral("maxColors"), maxColors);
    reg.WriteString(QStringLiteral("DefaultColorTable"), QStringLiteral("Test v1"));
    reg.WriteString(QStringLiteral("DefaultCharacterMap"), QStringLiteral("Test Symbols"));
    reg.WriteString(QStringLiteral("InstallPath"), QStringLiteral("/opt/tessaro/"));
    reg.CloseKey();
}

TPalette makePalette(int count, TCharMapping mapping)
{
    TPalette p;
    for (int i = 0; i < count; ++i) {
        TColorInfo c;
        c.colorID = QString::number(i + 1);
        c.colorName = QStringLiteral("Colour %1").arg(i + 1);
        c.orderID = i;
        // Under cmDynamic the charID is -1; otherwise colour i takes symbol i.
        c.charID = mapping == cmDynamic ? -1 : i;
        // The components are derived from the position; for example i = 2 gives (20, 241, 7). The
        // uint8_t casts wrap, so for i = 26 the first component is 260 mod 256 = 4.
        const TColorKey key = makeColorKey(uint8_t(10 * i), uint8_t(255 - 7 * i), uint8_t(3 * i + 1));
        c.matchColor = key;
        p.add(key, c);
    }
    return p;
}

TColorKey colorByOrder(const TStitch& stitch, int orderID)
{
    // A linear search over the chart's colours; the first colour with that orderID wins.
    for (const auto& [key, info] : stitch.Colors)
        if (info.orderID == orderID)
            return key;
    return TColorKey(0);
}

TChartSnapshot chartSnapshot(TWorkspace& ws)
{
    const TPattern& p = ws.Pattern;
    // usage starts empty and is filled below with one tuple per colour, in the table's iteration
    // order.
    TChartSnapshot s{p.FinalBitmap, p.QBitmap, p.BackStitches, p.frenchKnotes, p.Rhodes, {}, ws.Stitch->usedColors()};
    for (const auto& [k, i] : ws.Stitch->Colors)
        s.usage.emplace_back(k, i.colorCount, i.quarterStitchesCount, i.backStitchesCount, i.charID);
    return s;
}

void expectUsageMatchesRecount(TWorkspace& ws, const std::string& where)
{
    TStitch& s = *ws.Stitch;
    TPattern& p = ws.Pattern;
    // Copies of the colour table, used count, taken symbols, symbol cache and rows are all written
    // back at the end.
    const TColorTable kept = s.Colors;
    const int keptUsed = s.usedColors();
    const std::vector<bool> keptTaken = s.chars->CharsUsed;
    const auto keptCache = s.chars->dic;
    const auto keptRows = p.arrColorSymbol;

    std::set<int> symbols;
    for (const auto& [k, i] : kept) {
        // Only colours in use must own a symbol. Its charID must be in range and marked taken, and
        // the set catches two used colours sharing one.
        if (i.colorCount <= 0)
            continue;
        EXPECT_TRUE(i.charID >= 0 && size_t(i.charID) < keptTaken.size() && keptTaken[size_t(i.charID)])
            << where << " colour " << std::hex << k;
        EXPECT_TRUE(symbols.insert(i.charID).second) << where << " shared symbol " << i.charID;
    }
    // The number of taken symbols must equal the used-colour count.
    EXPECT_EQ(int(std::count(keptTaken.begin(), keptTaken.end(), true)), keptUsed) << where;

    CalcColorUsage(s, p);
    for (const auto& [k, recount] : s.Colors) {
        // at() throws if the recount yields a colour that the kept table lacks.
        const TColorInfo& i = kept.at(k);
        int knots = 0;
        for (const TFrenchKnot& kn : p.frenchKnotes)
            knots += kn.Color == k;
        // Editing counts a knot 5 and the recount counts it 1, a difference of 4 per knot. For
        // example, a colour with 2 knots that is recounted at 12 must have kept 20.
        EXPECT_EQ(i.colorCount - 4 * knots, recount.colorCount) << where << " colour " << std::hex << k;
        EXPECT_EQ(i.quarterStitchesCount, recount.quarterStitchesCount) << where << " colour " << std::hex << k;
        EXPECT_EQ(i.backStitchesCount, recount.backStitchesCount) << where << " colour " << std::hex << k;
    }
    EXPECT_EQ(keptUsed, s.usedColors()) << where;

    // Restores the saved state, because the recount's CalcColorUsage may have rewritten any of
    // these.
    s.Colors = kept;
    s.SetUsedColors(keptUsed);
    s.chars->CharsUsed = keptTaken;
    s.chars->dic = keptCache;
    p.arrColorSymbol = keptRows;
}

TCharacterInfo makeSymbolSet(const QString& name, int count)
{
    TCharacterInfo s;
    s.Name = name;
    s.fileName = name + QStringLiteral(".chr");
    s.FontSettings.FontName = QStringLiteral("BrenlowArtSymbols200");
    s.fontCharset = 2;
    for (int i = 0; i < count; ++i)
        s.characters += QChar(char16_t(0x41 + i));
    return s;
}

TWorkspaceFixture::TWorkspaceFixture(bool installed)
    : store(std::make_unique<TSettingsStore>(dir.filePath(QStringLiteral("settings.ini"))))
{
    // When installed is false, no installer settings are written, so the store starts empty.
    if (installed)
        writeInstallerSettings(*store);
    ws = std::make_unique<TWorkspace>(*store, prompts);
    // Set before startUp, so that start-up loads this palette and symbol set; the palette's symbol
    // mapping follows the Stitch's CharMapping.
    ws->loadData = [](TStitch& s) {
        s.ColorPalettes.add(QStringLiteral("Test v1"), makePalette(20, s.CharMapping()));
        s.Characters().add(QStringLiteral("Test Symbols"), makeSymbolSet(QStringLiteral("Test Symbols"), 40));
    };
    ws->startUp(false);
}

void TWorkspaceFixture::newChart(int width, int height)
{
    // Uses the palette and symbol set that loadData added at start-up.
    ws->CreateNewTemplate(width, height, 3.0, QStringLiteral("Test v1"), QStringLiteral("Test Symbols"));
}

TInstalledWorkspace::TInstalledWorkspace(bool firstRun)
    : store(std::make_unique<TSettingsStore>(dir.filePath(QStringLiteral("settings.ini"))))
{
    TUserInstallOptions o;
    // The source is the repository's data folder, so the real shipped files are installed.
    o.sourceFolder = QStringLiteral(TESSARO_SOURCE_DIR "/data");
    o.dataFolder = dir.filePath(QStringLiteral("data/"));
    // installFolder is the temporary folder with a trailing slash, like the other folder paths.
    o.installFolder = dir.path() + QLatin1Char('/');
    o.chartsFolder = dir.filePath(QStringLiteral("charts/"));
    // Runs before the workspace is created, so startUp finds the installed settings and data.
    installUserData(*store, o);
    ws = std::make_unique<TWorkspace>(*store, prompts);
    ws->startUp(firstRun);
}

} // namespace tessaro::test
