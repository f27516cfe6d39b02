#pragma once

#include "CommandTable.h"

#include "core/Errors.h"

#include <QObject>

class QWidget;

namespace tessaro {

class TWorkspace;
class TChartView;
class TToolController;

// What the commands need of the main window; everything else of it stays
// its own.
class TCommandHost {
public:
    virtual ~TCommandHost() = default;
    // The window: parent of the dialogs, closed by File > Exit.
    virtual QWidget& mainWindow() = 0;
    virtual TChartView& view() = 0;
    virtual TToolController& tools() = 0;
    // Commands and buttons on or off according to the mode and the chart.
    virtual void UpdateGUI() = 0;
    // A language was chosen: the window translates itself again.
    virtual void languageChanged() = 0;
};

// The commands of one menu (and their tool-bar buttons): they make their
// actions in the shared table and handle them on the workspace. Owned by
// the window.
class TMenuCommands : public QObject {
public:
    TMenuCommands(TWorkspace& ws, TCommandTable& commands, TCommandHost& host);

protected:
    QAction* addCommand(const char* text, TIcon icon, QKeySequence key = {}, const char* hint = nullptr)
    {
        return commands_.add(text, icon, key, hint);
    }
    QAction* addCommand(const char* text, QKeySequence key = {}) { return commands_.add(text, key); }
    QMenu* addMenu(QMenu* parent, const char* title) { return commands_.addMenu(parent, title); }
    TChartView& view() { return host_.view(); }
    TToolController& tools() { return host_.tools(); }
    void UpdateGUI() { host_.UpdateGUI(); }
    // Shows the clipboard as the floating picture: pasting selects the selection
    // tool, whose frame takes the picture.
    void pasteClipboard();

    // Runs a command that may raise, showing its message instead.
    template <typename F>
    void guarded(F&& f)
    {
        try {
            f();
        } catch (const ETessaroError& e) {
            showMessage(e.message());
        }
    }

    TWorkspace& ws_;
    TCommandTable& commands_;
    TCommandHost& host_;

private:
    void showMessage(const QString& text);
};

} // namespace tessaro
