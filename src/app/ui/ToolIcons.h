#pragma once

#include <QCursor>
#include <QIcon>

class QPainter;
class QRectF;

namespace tessaro {

// The tool-bar and menu icons: SVG files in the resources (resources/icons/),
// drawn for the device pixels at whatever size and screen scale is asked for.
enum class TIcon {
    NewChart,
    ConvertPicture,
    Open,
    Save,
    SaveAs,
    Print,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    Merge,
    ViewNone,
    ViewGrid,
    ViewSymbols,
    ViewGridAndSymbols,
    Selection,
    Cursor,
    Draw,
    Pen1,
    Pen2,
    Pen3,
    Pen4,
    Erase,
    Pipette,
    Fill,
    ChangeColor,
    Highlight,
    Line,
    Rectangle,
    FilledRectangle,
    Circle,
    FilledCircle,
    EmptyShape,
    FilledShape,
    InlineBorder,
    OutlineBorder,
    CornerRound,
    CornerSharp,
    Insert,
    Text,
    RotateLeft,
    RotateRight,
    MirrorHorizontal,
    MirrorVertical,
    ZoomIn,
    ZoomOut,
    Shadow,
    PatternSettings,
    Options,
    Palette,
    PaletteOpen,
    Library,
    RealPreview,
    QuarterStitch,
    BackStitch,
    KnotStitch,
    RhodesStitch,
    Outline,
    Help,
    AppIcon,
};

inline constexpr int kToolIconCount = int(TIcon::AppIcon) + 1;

// The enumerator's name, for logs and the icon contact sheet.
const char* toolIconName(TIcon id);

// The icon's SVG file in the resources, named after the enumerator in
// lower-kebab case (":/icons/view-grid-and-symbols.svg").
QString toolIconFile(TIcon id);

// An icon that draws itself at whatever size and device pixel ratio it is
// asked for; the Disabled mode is a lighter grey version.
QIcon toolIcon(TIcon id);

// Paints the icon into the square centred in `r`. The art is designed on a
// 36x36 grid and fitted to the device pixels as it is drawn, so outlines are
// crisp at 16, 24, 36 and 48 pixels and at any multiple.
void paintToolIcon(QPainter& p, const QRectF& r, TIcon id, bool disabled = false);

// The chart view's cursor for a tool cursor number (TToolController::cursorFor):
// 1 draw, 2 pipette, 3 move, 4 fill, 6 erase; any other number is the arrow.
QCursor toolCursor(int n);

} // namespace tessaro
