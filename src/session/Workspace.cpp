/*
 * Sets up and resets the editing session: the constructor binds the language and the data loader,
 * and startUp rebuilds the chart state in a fixed order of settings, pending updates, installed
 * data, then an opened or new chart. CreateNewTemplate builds an empty chart from a palette and a
 * symbol set, falling back to the first name in ordinal order. Check, dialogFolder and
 * MRUListInsert support file commands with the save prompt, the starting folder of dialogs, and
 * the recent-files list.
 */
#include "Workspace.h"

#include "core/ColorList.h"
#include "core/Errors.h"
#include "core/Numbers.h"
#include "core/UserFolders.h"
#include "core/SettingsStore.h"
#include "session/FileCommands.h"
#include "session/InstalledData.h"
#include "session/Updates.h"
#include "files/TsdFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>

namespace tessaro {

TWorkspace::TWorkspace(TSettingsStore& s, TUserPrompts& p)
    : TEditContext(p)
    , store(s)
{
    // The workspace's current language points into Stitch, so the destructor and startUp have to
    // rebind it whenever Stitch changes.
    setCurrentLanguage(&Stitch->Language);
    // Without an application object, programFolder is left as it is; it always ends in "/" when
    // set here.
    if (QCoreApplication::instance())
        programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    // startUp calls loadData only when it is set, so the hook can be cleared or replaced before
    // starting.
    loadData = [this](TStitch& st) { loadInstalledData(*this, st); };
}

TWorkspace::~TWorkspace()
{
    // The pointer is cleared only when it still points into this Stitch, which leaves a language
    // set by someone else untouched.
    if (currentLanguage() == &Stitch->Language)
        setCurrentLanguage(nullptr);
}

void TWorkspace::readInstallFolder(QString& installFolder)
{
    TRegistry reg(store);
    if (reg.OpenKey(g.RegGeneral, false)) {
        installFolder = reg.ReadString(QStringLiteral("InstallPath"));
        // An empty InstallPath falls back to the program's own folder.
        if (installFolder.isEmpty())
            installFolder = programFolder;
        reg.CloseKey();
        return;
    }
    // No language is loaded yet, so this one message stays in English.
    prompts.showMessage(QStringLiteral("Software not installed properly. Please uninstall and reinstall."));
    // A missing general key sets terminateRequested, and startUp then skips the pending updates;
    // the fallback folder is still returned.
    terminateRequested = true;
    installFolder = programFolder;
}

void TWorkspace::runPendingUpdates(const QString& installFolder)
{
    const TStitch& st = *Stitch;
    const QString record = versionFolder(installFolder);
    const TPendingResult r = applyPendingUpdates(
        {record, {record, st.PathData, st.PalettesPath, st.HelpPath, st.LanguagesPath}});
    if (!r.error.isEmpty())
        prompts.showMessage(r.error);
    if (!r.refused.isEmpty())
        prompts.showMessage(r.refused.join(QLatin1Char('\n')));

    // A downloaded upgrade runs only when the user says so.
    const QString script = upgradeScript(installFolder);
    if (!QFileInfo(script).isFile())
        return;
    const QString question
        = tessaro::tr("An update of Tessaro has been downloaded and is ready to be installed:") + QLatin1Char('\n')
          + script + QStringLiteral("\n\n")
          + tessaro::tr("Install it now? Tessaro closes while it is installed and starts again afterwards. With \"No\" you are asked again at the next start.");
    // No and Cancel both leave the script in place, so the question comes back at the next start.
    if (prompts.askYesNoCancel(question) != TUserPrompts::mrYes)
        return;
    // The script runs under /bin/sh from its own folder and outlives this process; only a
    // successful start asks the program to end.
    if (QProcess::startDetached(QStringLiteral("/bin/sh"), {script}, QFileInfo(script).absolutePath())) {
        upgradeStarted = true;
        terminateRequested = true;
    } else {
        prompts.showMessage(tessaro::tr("The update could not be started: %1").arg(script));
    }
}

void TWorkspace::startUp(bool firstRun, const QString& commandLineFile)
{
    // Product profile: this product saves ".tsdp" files.
    g.Extension = QStringLiteral(".tsdp");
    g.UpdateURL = QString::fromLatin1(kDefaultUpdateURL);
    g.appMode = amStitches;
    g.timershouldcheckforupdates = false;
    g.timerAlreadyCheckedForUpdates = false;

    QString installFolder;
    // This must run before Stitch is replaced below, since it only reads the settings store and
    // programFolder.
    readInstallFolder(installFolder);

    g.GhostMode = smGhost;
    g.MRUList.clear();
    g.installedLanguages.clear();

    Stitch = std::make_unique<TStitch>();
    // The new Stitch replaces the old one, so the language pointer is rebound at once.
    setCurrentLanguage(&Stitch->Language);
    Stitch->SetFileSaved(false);
    if (!Stitch->ReadGeneralSettings(store, g)) {
        prompts.showMessage(tessaro::tr("Software was not installed properly. Please reinstall."));
        terminateRequested = true;
    }
    // Before the data is loaded, so that updated palettes are read.
    if (firstRun && applyUpdatesAtStart && !terminateRequested)
        runPendingUpdates(installFolder);
    // Data is loaded after settings and updates, and stitchReplaced is emitted only once the new
    // data is in place.
    if (loadData)
        loadData(*Stitch);
    emit stitchReplaced();

    Pattern.clearStitchLists();
    Pattern.arrColorSymbol.clear();
    selectedRhode.reset();
    // The first rhode of the freshly loaded list becomes the selection; with an empty list,
    // nothing is selected.
    if (!RhodesList.empty())
        selectedRhode = RhodesList.front();
    ResetGUI();

    bool opened = false;
    // A file on the command line is opened only at the first start; reinitialise passes false and
    // always gets a new chart.
    if (firstRun && !commandLineFile.isEmpty() && QFileInfo(commandLineFile).isFile()) {
        try {
            OpenFile(*this, commandLineFile);
            // Only a file that opened without throwing is added to the recent files.
            MRUListInsert(commandLineFile);
            opened = true;
        } catch (const std::exception&) {
            opened = false; // a damaged file on the command line gives an empty chart
        }
    }
    if (!opened)
        CreateNewTemplate(50, 50, Stitch->GridSizeDefault, Stitch->defaultPalette, Stitch->defaultCharacters);

    g.outlinemode = omEdges;
    // The chart is marked saved after it is opened or created, so a fresh start never prompts to
    // save.
    Stitch->SetFileSaved(true);
    g.ShadowPercent = 50;
    Stitch->InstallPath = installFolder;
}

void TWorkspace::reinitialise()
{
    // Settings are written first so that startUp(false) reads back the current values into the new
    // Stitch.
    Stitch->WriteGeneralSettings(store, g);
    startUp(false);
}

void TWorkspace::CreateNewTemplate(int width, int height, double gridSize, const QString& paletteName,
                                   const QString& symbolSetName)
{
    TStitch& st = *Stitch;
    st.designGrid = gridSize;
    st.BackGroundColor = kDefaultBackground;
    st.fileMode = fmNew;

    ResetGUI();
    g.openedPicture = false;
    st.Title = st.DefaultTitle;
    st.comment.clear();
    // A ghost picture from the previous chart is dropped so the new chart starts without one.
    if (!Pattern.GhostBitmap().isNull())
        Pattern.setGhostBitmap({});
    Pattern.convertedFrom.clear();
    Pattern.BackStitches.clear();

    st.Colors.clear();
    // An unknown palette falls back to the one whose name sorts first (ordinal order).
    QString palette = paletteName;
    // For example, with palettes "DMC", "Anchor" and "anchor", a missing name falls back to
    // "Anchor", because the comparison is ordinal and case-sensitive.
    if (!st.ColorPalettes.contains(palette) && !st.ColorPalettes.empty()) {
        const auto names = st.ColorPalettes.keys();
        palette = *std::min_element(names.begin(), names.end(),
                                    [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
    }
    if (const TPalette* pal = st.ColorPalettes.find(palette)) {
        st.setColorsName(palette);
        bool first = true;
        for (const auto& [key, info] : *pal) {
            TColorInfo copy = info;
            // Usage counts are zeroed because the copy belongs to an empty chart; under dynamic
            // mapping, charID -1 leaves symbols to be assigned afresh.
            copy.colorCount = copy.quarterStitchesCount = copy.backStitchesCount = 0;
            if (st.CharMapping() == cmDynamic)
                copy.charID = -1;
            st.Colors.add(key, copy);
            if (first) {
                st.SetDrawColor(key);
                first = false;
            }
        }
    } else {
        // With no palette installed at all, the requested name is kept and the colour list stays
        // empty.
        st.setColorsName(paletteName);
    }

    st.SetUsedColors(0);
    Pattern.createLayers(width, height, TCellValue::emptyCell(st.BackGroundColor));

    QString setName = symbolSetName;
    // The symbol set falls back in the same ordinal way as the palette.
    if (!st.Characters().contains(setName) && !st.Characters().empty()) {
        const auto names = st.Characters().keys();
        setName = *std::min_element(names.begin(), names.end(),
                                    [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
    }
    if (const TCharacterInfo* set = st.Characters().find(setName)) {
        st.chars = std::make_unique<TCharacters>(set->characters);
        st.chars->SetCharsName(set->Name);
        st.chars->SetFontSettings(set->FontSettings, st.Colors);
        st.chars->setFontcharset(uint8_t(set->fontCharset));
    } else {
        // No symbol set installed: the chart works, its colours just have no symbols.
        st.chars = std::make_unique<TCharacters>(QString());
        st.chars->SetCharsName(setName);
        st.chars->SetFontName(QStringLiteral("BrenlowArtSymbols200"), st.Colors);
    }

    Pattern.frenchKnotes.clear();
    Pattern.Rhodes.clear();
    // The colour symbols are built after both Colors and chars have been set up for the new chart.
    CreateColorSymbols(st, Pattern);

    st.SetFileName(newFileName());
    st.FileNameAssigned = false;
    // The new chart counts as saved, but FileNameAssigned false makes Check ask for a name before
    // saving.
    st.SetFileSaved(true);

    // The first colour symbol, when there is one, replaces the draw colour chosen from the palette
    // above.
    if (!Pattern.arrColorSymbol.empty())
        st.SetDrawColor(Pattern.arrColorSymbol.front().Color);
    Pattern.notifyReplaced();
    emit patternCreated();
}

TNewImageChoice TWorkspace::newImageDefaults() const
{
    TNewImageChoice c;
    c.palette = Stitch->defaultPalette;
    c.characters = Stitch->defaultCharacters;
    c.mode = g.appMode;
    // The grid size is kept in tenths: 2.5 gives 25.
    c.gridTenths = int(truncToInt(Stitch->GridSizeDefault * 10));
    return c;
}

void TWorkspace::createNewPattern(const TNewImageChoice& choice)
{
    // reinitialise saves the settings and rebuilds a default chart before this one replaces it.
    reinitialise();
    g.appMode = choice.mode;
    // Sizes are held to 1 to 5000 cells: 0 becomes 1 and 8000 becomes 5000; gridTenths 25 gives a
    // grid of 2.5.
    CreateNewTemplate(std::clamp(choice.width, 1, 5000), std::clamp(choice.height, 1, 5000), choice.gridTenths / 10.0,
                      choice.palette, choice.characters);
    Stitch->BackGroundColor = kDefaultBackground;
    Stitch->SetFileName(newFileName());
    // Unlike a plain template, a chart made through this choice starts unsaved.
    Stitch->SetFileSaved(false);
}

// Returns true when the caller may go on and discard the chart: it is already saved, the user
// declined, or the save went through. Cancel or an aborted file dialog returns false.
bool TWorkspace::Check()
{
    TStitch& st = *Stitch;
    if (st.fileSaved())
        return true;
    switch (prompts.askYesNoCancel(tessaro::tr("Data is not saved, save now?"))) {
    case TUserPrompts::mrNo:
        return true;
    case TUserPrompts::mrYes:
        break;
    default:
        return false;
    }
    // A chart that already has a name is saved there without asking.
    if (st.FileNameAssigned) {
        SaveTSD(st, Pattern, st.filename());
        st.SetFileSaved(true);
        return true;
    }
    const auto chosen = prompts.chooseSaveFileName(dialogFolder(st.SavePath), QFileInfo(st.filename()).fileName(),
                                                   saveDialogFilter(*this), g.Extension);
    if (!chosen)
        return false;
    SaveTSD(st, Pattern, *chosen);
    st.SetFileName(*chosen);
    st.FileNameAssigned = true;
    st.SetFileSaved(true);
    return true;
}

QString TWorkspace::dialogFolder(const QString& fallback) const
{
    // The folder of the most recent file wins over the fallback.
    if (!g.MRUList.isEmpty())
        return QFileInfo(g.MRUList.first()).absolutePath();
    // The charts folder that setup chose is made when a dialog first needs it.
    if (fallback == defaultChartsFolder() && !QFileInfo::exists(fallback))
        QDir().mkpath(fallback);
    return fallback;
}

void TWorkspace::MRUListInsert(const QString& file)
{
    // The list is trimmed to ten entries before the insert, so after a new name is added it can
    // hold eleven.
    while (g.MRUList.size() > 10)
        g.MRUList.removeLast();
    qsizetype index = -1;
    for (qsizetype i = 0; i < g.MRUList.size(); ++i)
        if (g.MRUList[i].compare(file, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    // A file already first changes nothing and emits no signal; a file found lower down moves to
    // the front.
    if (index == 0)
        return;
    if (index > 0)
        g.MRUList.removeAt(index);
    g.MRUList.prepend(file);
    emit recentFilesChanged();
}

} // namespace tessaro
