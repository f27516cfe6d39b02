#pragma once

#include "ToolIcons.h"

#include <QKeySequence>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QString;

namespace tessaro {

// The main window's commands, shared by the menus: every action with the
// English caption the window finds and translates it by, and the menus with
// their titles. The actions belong to the window, so their shortcuts work
// even when a command is only on a tool bar.
class TCommandTable {
public:
    explicit TCommandTable(QMainWindow& window);

    QAction* add(const char* text, TIcon icon, QKeySequence key = {}, const char* hint = nullptr);
    QAction* add(const char* text, QKeySequence key = {});
    // A menu of the menu bar (parent null) or a submenu.
    QMenu* addMenu(QMenu* parent, const char* title);
    // The command by its English caption; of two with the same caption, the
    // one made first.
    QAction* command(const QString& englishText) const;
    // Every caption, hint and menu title made again in the current language.
    void retranslate();
    // Commands marked "later" (their windows come with later parts of the
    // program) stay off.
    void disableLater();

private:
    struct TCaption {
        QAction* action;
        const char* text;
        const char* hint;
    };
    QMainWindow& window_;
    std::vector<TCaption> captions_;
    std::vector<QMenu*> menus_;
    std::vector<const char*> menuTitles_;
};

} // namespace tessaro
