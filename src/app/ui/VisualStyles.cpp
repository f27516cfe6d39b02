/*
 * Applies one of a few named colour sets to the whole application on top of Qt's Fusion style, and
 * remembers the name last applied. visualStyleNames lists "Windows" first, then the table's names
 * in table order; applyVisualStyle accepts exactly those names.
 */
#include "VisualStyles.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace tessaro {

namespace {

// Empty until the first successful apply, so the first valid name always goes through the full
// switch.
QString gCurrent;

struct TStyleColours {
    const char* name;
    QRgb window, base, alternate, button, text, highlight, highlightedText;
};

// One Fusion palette per look: window and button faces, list background,
// selection. "Windows" keeps Fusion's own palette.
const TStyleColours kStyles[] = {
    {"Windows10 Blue", 0xFFE8EEF6, 0xFFFFFFFF, 0xFFF2F6FB, 0xFFDCE6F2, 0xFF1B2A3A, 0xFF2B6CB0, 0xFFFFFFFF},
    {"Windows10 SlateGray", 0xFFD9DEE3, 0xFFF4F6F8, 0xFFE9EDF0, 0xFFC9D1D8, 0xFF1F262D, 0xFF4F6475, 0xFFFFFFFF},
    {"Iceberg Classico", 0xFFEAF1F4, 0xFFFFFFFF, 0xFFF3F8FA, 0xFFD6E4EA, 0xFF20313A, 0xFF3A8FB7, 0xFFFFFFFF},
};

} // namespace

QStringList visualStyleNames()
{
    QStringList names{QStringLiteral("Windows")};
    for (const TStyleColours& s : kStyles)
        names << QString::fromLatin1(s.name);
    return names;
}

QString currentVisualStyle() { return gCurrent; }

bool applyVisualStyle(const QString& name)
{
    const TStyleColours* chosen = nullptr;
    for (const TStyleColours& s : kStyles)
        if (name == QLatin1String(s.name))
            chosen = &s;
    if (!chosen && name != QLatin1String("Windows"))
        return false;
    // Reapplying the look in force returns true without recreating the style.
    if (name == gCurrent)
        return true;
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    // QApplication takes ownership of the style. "Windows" keeps Fusion's standard palette
    // unchanged.
    QApplication::setStyle(fusion);
    QPalette pal = fusion->standardPalette();
    if (chosen) {
        pal.setColor(QPalette::Window, QColor::fromRgba(chosen->window));
        pal.setColor(QPalette::Base, QColor::fromRgba(chosen->base));
        pal.setColor(QPalette::AlternateBase, QColor::fromRgba(chosen->alternate));
        pal.setColor(QPalette::Button, QColor::fromRgba(chosen->button));
        // One text colour serves window, list and button text.
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            pal.setColor(role, QColor::fromRgba(chosen->text));
        pal.setColor(QPalette::Highlight, QColor::fromRgba(chosen->highlight));
        pal.setColor(QPalette::HighlightedText, QColor::fromRgba(chosen->highlightedText));
        // Disabled texts stay readable but clearly off.
        QColor off = QColor::fromRgba(chosen->text);
        // Alpha 110 of 255 draws disabled text at about 43% strength in the same hue.
        off.setAlpha(110);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            pal.setColor(QPalette::Disabled, role, off);
    }
    QApplication::setPalette(pal);
    gCurrent = name;
    return true;
}

} // namespace tessaro
