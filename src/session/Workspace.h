#pragma once

#include "edit/EditContext.h"

#include <QString>
#include <functional>

namespace tessaro {

class TSettingsStore;

// What the "New Image" dialog asks for.
struct TNewImageChoice {
    int width = 50, height = 50; // cells, 20 to 5000
    QString palette, characters;
    TApplicationMode mode = amStitches;
    int gridTenths = 30; // planned grid size in tenths of a millimetre, 20 to 100
};

// The running program without its windows: settings store, start-up, new and
// recent files around what editing works on (the chart, its history and the
// process-wide state beside them, in TEditContext). The main window and the
// command line drive one of these; tests make their own.
class TWorkspace : public TEditContext {
    Q_OBJECT
public:
    TWorkspace(TSettingsStore& store, TUserPrompts& prompts);
    ~TWorkspace() override;

    TSettingsStore& store;

    // The start-up left the program unusable (not installed); the program should
    // end once start-up has finished.
    bool terminateRequested = false;
    // The desktop program's start-up applies files an update left and offers a
    // downloaded upgrade; the command line leaves them to it.
    bool applyUpdatesAtStart = false;
    // The user chose to install a downloaded upgrade; its script runs and the
    // program ends (terminateRequested is set as well).
    bool upgradeStarted = false;
    // Folder the program runs from, used when the settings do not name one.
    QString programFolder;
    // Fills the fresh TStitch with language, palettes, symbol sets and the Rhodes
    // library during start-up: the installed data unless replaced (tests do).
    std::function<void(TStitch&)> loadData;
    // Data files reported as left out at start-up; a re-initialisation does not
    // report the same problem again.
    QStringList reportedDataProblems;

    // The headless start-up sequence. With `firstRun` the chart named by
    // `commandLineFile` (if any) is opened, else an empty 50 x 50 chart is made.
    void startUp(bool firstRun, const QString& commandLineFile = QString());
    // Writes the general settings and starts up again without a sender: a fresh
    // TStitch replaces the old one and every setting is re-read.
    void reinitialise();

    // Replaces the chart with an empty one of that size, palette and symbol set.
    void CreateNewTemplate(int width, int height, double gridSize, const QString& paletteName,
                           const QString& symbolSetName);

    // The dialog's starting values: 50 x 50, the default palette and symbol set,
    // the default grid size.
    TNewImageChoice newImageDefaults() const;
    // "New empty Template ...": after the dialog's OK, writes the settings,
    // starts up again and makes the new empty chart (unsaved).
    void createNewPattern(const TNewImageChoice& choice);

    // May the current chart be discarded? Asks to save unsaved changes.
    bool Check();

    // Puts a file at the top of the recent list (at most 11 entries).
    void MRUListInsert(const QString& file);

    // "New file" + extension, the name of a chart that was never saved.
    QString newFileName() { return tessaro::tr("New file") + g.Extension; }

    // Folder a file dialog starts in: that of the most recent file, else `fallback`.
    QString dialogFolder(const QString& fallback) const;

signals:
    void recentFilesChanged();

private:
    void readInstallFolder(QString& installFolder);
    void runPendingUpdates(const QString& installFolder);
};

} // namespace tessaro
