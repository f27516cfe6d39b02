// What the chart targets share: the shipped data installed in the scratch
// folder and a workspace started on it once per process, opening a chart as
// the program does, and what an open chart shows, to compare after a save.
#pragma once

#include "FuzzFile.h"
#include "core/Errors.h"
#include "core/SettingsStore.h"
#include "core/Stitch.h"
#include "core/UserPrompts.h"
#include "session/FileCommands.h"
#include "session/Workspace.h"
#include "setup/UserInstall.h"

#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#ifndef TESSARO_SOURCE_DIR
#error "The chart targets install the shipped data of TESSARO_SOURCE_DIR."
#endif

namespace tessaro::fuzz {

class TRecordingPrompts : public TUserPrompts {
public:
    QStringList messages;
    TAnswer askYesNoCancel(const QString&) override { return mrCancel; }
    std::optional<QString> chooseSaveFileName(const QString&, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseOpenFileName(const QString&, const QString&) override { return std::nullopt; }
    void showMessage(const QString& text) override { messages << text; }
};

// What start-up loads from the data files, kept from the first start.
struct TLoadedData {
    QString defaultLanguage, helpFile;
    TLanguageTable language;
    TDictionary<TColor32, TCMYK> cmyk;
    TPaletteTable palettes;
    TDictionary<QString, QString> paletteFiles;
    TDictionary<QString, TCharacterInfo> symbolSets;
};

// The shipped data installed for a user in the scratch folder and a workspace
// started on it, once per process. Opening a chart starts the workspace again;
// those starts take the data loaded by the first one instead of reading every
// file again, which would take most of the time (the data files have targets of
// their own).
struct TSession {
    TSettingsStore store{scratchFile(QStringLiteral("settings.ini"))};
    TRecordingPrompts prompts;
    std::unique_ptr<TWorkspace> ws;
    TLoadedData data;
    QString refusal; // why the last chart did not open

    TSession()
    {
        TUserInstallOptions o;
        o.sourceFolder = QStringLiteral(TESSARO_SOURCE_DIR "/data");
        o.dataFolder = scratchFile(QStringLiteral("data/"));
        o.installFolder = scratchFolder();
        try {
            installUserData(store, o);
        } catch (const ETessaroError& e) {
            fault("cannot install the shipped data", e.message());
        }
        ws = std::make_unique<TWorkspace>(store, prompts);
        ws->startUp(false);
        if (ws->terminateRequested || !prompts.messages.isEmpty())
            fault("the shipped data do not start", prompts.messages.join(QLatin1Char('\n')));
        const TStitch& st = *ws->Stitch;
        data = {st.DefaultLanguage, st.HelpFile,     st.Language,    st.CMYK,
                st.ColorPalettes,   st.paletteFiles, st.Characters()};
        ws->loadData = [this](TStitch& fresh) {
            fresh.DefaultLanguage = data.defaultLanguage;
            fresh.HelpFile = data.helpFile;
            fresh.Language = data.language;
            fresh.CMYK = data.cmyk;
            fresh.ColorPalettes = data.palettes;
            fresh.paletteFiles = data.paletteFiles;
            fresh.Characters() = data.symbolSets;
        };
    }
};

inline TSession& session()
{
    static TSession s;
    return s;
}

// Opens a chart as the program does; false when it is refused with a message.
inline bool open(TSession& s, const QString& fileName)
{
    s.prompts.messages.clear();
    try {
        OpenFile(*s.ws, fileName);
    } catch (const ETessaroError& e) {
        if (e.message().isEmpty())
            fault("a chart is refused without a message");
        s.refusal = e.message();
        return false;
    }
    return true;
}

// Counts are never negative, and the number of used colours is the number of
// colours with a count.
inline void checkUsage(TWorkspace& ws)
{
    int used = 0;
    for (const auto& [key, info] : ws.Stitch->Colors) {
        if (info.colorCount < 0 || info.quarterStitchesCount < 0 || info.backStitchesCount < 0)
            fault("a negative usage count", QString::number(key.value(), 16));
        used += info.colorCount > 0;
    }
    if (used != ws.Stitch->usedColors())
        fault("the number of used colours is not the number of colours with stitches",
              QStringLiteral("%1, counted %2").arg(ws.Stitch->usedColors()).arg(used));
}

// What an open chart shows: a cell holds a colour of the table or is empty
// (a value the table does not know is saved as empty); stitch lists; figures.
struct TLoaded {
    int width = 0, height = 0;
    std::vector<uint32_t> cells, quarters;
    size_t backStitches = 0, knots = 0, rhodes = 0;
    std::vector<std::tuple<TColorKey, int, int, int>> usage;
    bool operator==(const TLoaded&) const = default;
};

inline TLoaded loaded(TWorkspace& ws)
{
    const TPattern& p = ws.Pattern;
    const TStitch& st = *ws.Stitch;
    constexpr uint32_t kEmpty = 0xFFFFFFFF;
    auto shown = [&](const TLayer& layer) {
        std::vector<uint32_t> v;
        v.reserve(layer.values().size());
        for (TCellValue c : layer.values())
            v.push_back(c.isEmpty(st.BackGroundColor) || !st.Colors.contains(c.key()) ? kEmpty : c.raw());
        return v;
    };
    TLoaded l{p.width(),
              p.height(),
              shown(p.FinalBitmap),
              shown(p.QBitmap),
              p.BackStitches.size(),
              p.frenchKnotes.size(),
              p.Rhodes.size(),
              {}};
    for (const auto& [key, info] : st.Colors)
        l.usage.emplace_back(key, info.colorCount, info.quarterStitchesCount, info.backStitchesCount);
    std::sort(l.usage.begin(), l.usage.end()); // the table's order follows the file
    return l;
}

} // namespace tessaro::fuzz
