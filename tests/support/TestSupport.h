#pragma once

#include "core/SettingsStore.h"
#include "support/ColorTestSupport.h"
#include "core/UserPrompts.h"
#include "session/Workspace.h"

#include <QStringList>
#include <string>
#include <tuple>
#include <vector>
#include <QTemporaryDir>
#include <deque>
#include <map>
#include <memory>
#include <optional>

namespace tessaro::test {

// Every file below a folder (hidden ones too) with its bytes, by relative name.
std::map<QString, QByteArray> filesBelow(const QString& folder);

// Answers questions and dialogs from a script and records what was asked.
class TScriptedPrompts : public TUserPrompts {
public:
    std::deque<TAnswer> answers; // for askYesNoCancel
    QStringList saveNames;       // for chooseSaveFileName; an empty name cancels
    QStringList openNames;       // for chooseOpenFileName; an empty name cancels
    QStringList questions, messages, saveFolders, saveProposals, openFolders;

    TAnswer askYesNoCancel(const QString& text) override;
    std::optional<QString> chooseSaveFileName(const QString& folder, const QString& proposedName, const QString& filter,
                                              const QString& defaultExtension) override;
    std::optional<QString> chooseOpenFileName(const QString& folder, const QString& filter) override;
    void showMessage(const QString& text) override;
};

// The key the installer creates, with the values it writes.
void writeInstallerSettings(TSettingsStore& store, int maxColors = 500);

// A small palette: `count` colours with identifiers "1".."count" in file order.
TPalette makePalette(int count, TCharMapping mapping = cmByCharList);
// The chart colour that came from palette position `orderID` (0 when none).
TColorKey colorByOrder(const TStitch& stitch, int orderID);

// Everything an undo must bring back: cells, quarters, stitch lists in order
// and every colour's usage figures and symbol.
struct TChartSnapshot {
    TLayer cells, quarters;
    std::vector<TBackStitch> back;
    std::vector<TFrenchKnot> knots;
    std::vector<TRhode> rhodes;
    std::vector<std::tuple<TColorKey, int64_t, int64_t, int64_t, int>> usage;
    int usedColors = 0;
    bool operator==(const TChartSnapshot&) const = default;
};
TChartSnapshot chartSnapshot(TWorkspace& ws);

// The figures kept step by step must equal a full recount, which counts a knot
// 1 where editing counts 5; each used colour holds a symbol of its own. The
// recount runs on the side: the chart keeps its own figures and symbols.
void expectUsageMatchesRecount(TWorkspace& ws, const std::string& where = std::string());

// A symbol set of `count` distinct symbols.
TCharacterInfo makeSymbolSet(const QString& name, int count);

// A temporary settings file, scripted prompts and a workspace started on them;
// every start-up loads one palette ("Test v1", 20 colours) and one symbol set
// ("Test Symbols", 40 symbols) in place of installed data.
struct TWorkspaceFixture {
    QTemporaryDir dir;
    std::unique_ptr<TSettingsStore> store;
    TScriptedPrompts prompts;
    std::unique_ptr<TWorkspace> ws;

    explicit TWorkspaceFixture(bool installed = true);
    QString path(const QString& name) const { return dir.filePath(name); }
    // A new empty chart with the test palette and symbol set.
    void newChart(int width = 10, int height = 8);
    TStitch& st() { return *ws->Stitch; }
    TPattern& pattern() { return ws->Pattern; }
};

// The shipped data of the repository installed for a user in a temporary
// folder, and a workspace started on it as the program starts.
struct TInstalledWorkspace {
    QTemporaryDir dir;
    std::unique_ptr<TSettingsStore> store;
    TScriptedPrompts prompts;
    std::unique_ptr<TWorkspace> ws;

    explicit TInstalledWorkspace(bool firstRun = false);
};

} // namespace tessaro::test
