#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

namespace tessaro::test {

// The widget as NAME.png in TESSARO_SCREENSHOT_DIR, when that is set (to look at
// the windows a test drove).
inline void saveScreenshot(QWidget& widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        widget.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// "english" for "english.lang": the language part of a screenshot's name.
inline QString languageTag(const char* languageFile)
{
    return QString::fromLatin1(languageFile).section(QLatin1Char('.'), 0, 0);
}

struct TCaptionCheck {
    bool combos = false;       // also the shown entry of every combo box
    bool wrappedLabels = true; // a word-wrapped label may take more lines instead
};

// Every visible caption of `top`'s children (labels, buttons and, when asked,
// combo boxes) is as wide as its text needs, so no language cuts one off.
inline void expectCaptionsInFull(QWidget& top, const std::string& where, TCaptionCheck check = {})
{
    QApplication::processEvents();
    for (QWidget* w : top.findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w))
            text = (l->wordWrap() && !check.wrappedLabels) ? QString() : l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* c = qobject_cast<QComboBox*>(w); c && check.combos)
            text = c->currentText();
        if (!text.isEmpty()) {
            EXPECT_GE(w->width(), w->sizeHint().width()) << where << ": " << text.toStdString();
        }
    }
}

} // namespace tessaro::test
