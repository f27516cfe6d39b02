// Feeds arbitrary bytes to the chart file reader and, when it takes them, to the
// load that makes the chart current (as opening it in the program or
// `tessaro-cli resave` does: usage recount, symbols, shopping list) and to a save
// and reopen. Damaged input may only end in ETessaroError; anything else (a
// crash, a sanitizer report, another exception, a hang or a runaway allocation)
// is a fault.
#include "FuzzFile.h"
#include "core/Errors.h"
#include "core/SettingsStore.h"
#include "core/Stitch.h"
#include "core/UserPrompts.h"
#include "session/Workspace.h"
#include "session/FileCommands.h"
#include "files/TsdFile.h"
#include "setup/UserInstall.h"
#include "colours/UsedColors.h"

#include <QByteArray>
#include <QGuiApplication>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <vector>

using namespace tessaro;
using namespace tessaro::fuzz;

namespace {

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

TSession& session()
{
    static TSession s;
    return s;
}

// Reads every part of the result, so that a table that claims more than it holds
// shows up under the address sanitizer.
uint64_t touch(const TTsdFile& f)
{
    uint64_t h = uint64_t(f.width) * 31 + uint64_t(f.height);
    for (const QString* s : {&f.colorsname, &f.CharsName, &f.Title, &f.Description, &f.tfontname, &f.cfontname,
                             &f.characters, &f.patternTitle})
        h += uint64_t(s->size()) + (s->isEmpty() ? 0 : s->back().unicode());
    for (const auto& [index, info] : f.Colors)
        h += uint64_t(index) + info.colorName.size() + info.colorID.size() + info.matchColor.value() + uint64_t(info.charID);
    for (int16_t v : f.Pixels)
        h += uint16_t(v);
    for (int16_t v : f.QuarterStitchesPixels)
        h += uint16_t(v);
    for (const TBackStitch& b : f.BackStitches)
        h += uint64_t(b.FromPoint.x) ^ uint64_t(b.ToPoint.y) ^ uint64_t(int32_t(b.Color.value()));
    for (const QString& line : f.comment)
        h += uint64_t(line.size());
    for (const TFrenchKnot& k : f.frenchKnots)
        h += uint64_t(k.Center.x) ^ uint64_t(int32_t(k.Color.value()));
    for (const TRhode& r : f.Rhodes)
        for (const TBackStitch& s : r.stitches)
            h += uint64_t(s.FromPoint.y) ^ uint64_t(int32_t(s.Color.value()));
    return h;
}

// Opens a chart as the program does; false when it is refused with a message.
bool open(TSession& s, const QString& fileName)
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
void checkUsage(TWorkspace& ws)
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

TLoaded loaded(TWorkspace& ws)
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    startHeadlessGuiApplication((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    TTsdFile f;
    try {
        ReadTSDFromBytes(f, bytes);
    } catch (const EFileError&) {
        return 0;
    }
    // An accepted file holds exactly the cells it claims.
    if (f.Pixels.size() != size_t(f.width) * size_t(f.height))
        std::abort();
    if (!f.QuarterStitchesPixels.empty() && f.QuarterStitchesPixels.size() != f.Pixels.size() * 4)
        std::abort();
    volatile uint64_t sink = touch(f);
    (void)sink;

    TSession& s = session();
    const QString chart = scratchFile(QStringLiteral("chart.tsdp"));
    writeFile(chart, data, size);
    if (!open(s, chart))
        return 0;
    const TLoaded first = loaded(*s.ws);
    TWorkspace& ws = *s.ws;
    if (ws.Pattern.width() != f.width || ws.Pattern.height() != f.height)
        fault("the chart opens in another size than its file has",
              QStringLiteral("%1 x %2 in the file").arg(f.width).arg(f.height));
    checkUsage(ws);
    volatile qsizetype lines = TUsedColors::csvLines(*ws.Stitch, ws.Pattern).size();
    (void)lines;

    // Saved and opened again: the same cells and stitches, the same figures.
    const QByteArray resaved = buildTSD(*ws.Stitch, ws.Pattern);
    const QString again = scratchFile(QStringLiteral("resaved.tsdp"));
    writeFile(again, resaved.constData(), size_t(resaved.size()));
    if (!open(s, again))
        fault("a saved chart does not open", s.refusal);
    if (!(loaded(ws) == first))
        fault("a saved chart opens different from what was saved");
    return 0;
}
