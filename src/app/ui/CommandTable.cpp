/*
 * Keeps every command action the main window owns, with the English caption and optional hint it
 * was made from, and every menu with its title, so one retranslate call can give them all text in
 * the current language. Actions and menus are made with empty text, so retranslate must run before
 * they show any caption or title.
 */
#include "CommandTable.h"

#include "core/Translation.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace tessaro {

TCommandTable::TCommandTable(QMainWindow& window)
    : window_(window)
{
}

QAction* TCommandTable::add(const char* text, TIcon icon, QKeySequence key, const char* hint)
{
    // The icon overload builds on the plain one, then sets the hint on the entry that call just
    // pushed, which is always the last in captions_.
    QAction* a = add(text, key);
    a->setIcon(toolIcon(icon));
    captions_.back().hint = hint;
    return a;
}

QAction* TCommandTable::add(const char* text, QKeySequence key)
{
    auto* a = new QAction(&window_);
    a->setShortcut(key);
    a->setData(QString::fromUtf8(text));
    // The hint starts null; retranslate then makes the tooltip from the caption itself.
    captions_.push_back({a, text, nullptr});
    window_.addAction(a); // shortcuts work even when the command is only on a tool bar
    return a;
}

QMenu* TCommandTable::addMenu(QMenu* parent, const char* title)
{
    QMenu* m = parent ? parent->addMenu(QString()) : window_.menuBar()->addMenu(QString());
    menus_.push_back(m);
    menuTitles_.push_back(title);
    return m;
}

QAction* TCommandTable::command(const QString& englishText) const
{
    // A linear search over the stored UTF-8 captions, so on duplicates the first one added wins;
    // no match gives null.
    for (const TCaption& c : captions_)
        if (QString::fromUtf8(c.text) == englishText)
            return c.action;
    return nullptr;
}

void TCommandTable::retranslate()
{
    for (const TCaption& c : captions_) {
        const QString text = tessaro::tr(c.text);
        c.action->setText(text);
        // With no hint the tooltip is the translated caption less " ...", e.g. "Print ..." gives
        // "Print".
        c.action->setToolTip(c.hint ? tessaro::tr(c.hint) : QString(text).remove(QLatin1String(" ...")));
    }
    for (size_t i = 0; i < menus_.size(); ++i)
        menus_[i]->setTitle(tessaro::tr(menuTitles_[i]));
}

void TCommandTable::disableLater()
{
    // Only actions whose "later" property reads true are turned off; all others keep their state.
    for (const TCaption& c : captions_)
        if (c.action->property("later").toBool())
            c.action->setEnabled(false);
}

} // namespace tessaro
