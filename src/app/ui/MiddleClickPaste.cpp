/*
 * Event filter that catches middle-button presses, releases and double-clicks aimed at the
 * viewport of a QPlainTextEdit or QTextEdit. A press inserts the selection text at the pointer
 * when the field is editable and the text is not empty. Every such event is consumed, so Qt's own
 * middle-button handling never runs for these fields.
 */
#include "MiddleClickPaste.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tessaro {

TMiddleClickPaste::TMiddleClickPaste(QObject* parent)
    : QObject(parent)
    , selectionText([] {
        // The default source reads the X selection only where the platform supports one; elsewhere
        // it yields an empty string, and presses then insert nothing.
        const QClipboard* clipboard = QGuiApplication::clipboard();
        return clipboard->supportsSelection() ? clipboard->text(QClipboard::Selection) : QString();
    })
{
}

bool TMiddleClickPaste::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type type = e->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(e);
    if (mouse->button() != Qt::MiddleButton)
        return false;
    // The text fields receive the pointer on their viewport.
    QObject* field = watched->parent();
    // At most one cast succeeds. A widget that is not a viewport of either kind falls through with
    // false.
    auto* plain = qobject_cast<QPlainTextEdit*>(field);
    auto* rich = qobject_cast<QTextEdit*>(field);
    if ((!plain || watched != plain->viewport()) && (!rich || watched != rich->viewport()))
        return false;

    if (type == QEvent::MouseButtonPress) {
        const QString text = selectionText ? selectionText() : QString();
        const QPoint at = mouse->position().toPoint();
        if (plain && !plain->isReadOnly() && !text.isEmpty()) {
            plain->setTextCursor(plain->cursorForPosition(at));
            plain->insertPlainText(text);
            plain->setFocus(Qt::MouseFocusReason);
        } else if (rich && !rich->isReadOnly() && !text.isEmpty()) {
            rich->setTextCursor(rich->cursorForPosition(at));
            rich->insertPlainText(text);
            rich->setFocus(Qt::MouseFocusReason);
        }
    }
    // Release and double-click events are consumed too, and so are events on read-only fields, so
    // Qt handles no part of the middle click on these fields.
    return true;
}

} // namespace tessaro
