#pragma once

#include <QString>

class QWidget;

namespace tessaro {

// A place in the help: a page of the language's help folder and, optionally,
// the id of a heading on it.
struct THelpTopic {
    const char* page;
    const char* section = nullptr;
};

// The help of the dialogs' "Help" buttons.
inline constexpr THelpTopic kHelpNewImage{"charts-and-files.html", "new-chart"};
inline constexpr THelpTopic kHelpTemplateSettings{"charts-and-files.html", "pattern-settings"};
inline constexpr THelpTopic kHelpPrintColours{"colours-and-symbols.html", "print-colours"};
inline constexpr THelpTopic kHelpConversion{"picture-to-chart.html"};
inline constexpr THelpTopic kHelpPrinting{"printing.html"};
inline constexpr THelpTopic kHelpText{"drawing-tools.html", "text"};
inline constexpr THelpTopic kHelpLibrary{"selection.html", "library"};
inline constexpr THelpTopic kHelpLibraryAdd{"selection.html", "add-to-library"};
inline constexpr THelpTopic kHelpUpdates{"options.html", "updates"};

// The address of a topic in a help folder (a local file, with the section as
// its fragment); empty when there is no help folder.
QString helpTopicUrl(const QString& helpFolder, const THelpTopic& topic);

// Opens a topic in the browser. A missing page, or a browser that does not
// start, is told in a message over `parent` (the latter with the page's
// path, so that the user can open it by hand). True when the browser took it.
bool openHelpTopic(QWidget* parent, const QString& helpFolder, const THelpTopic& topic);

} // namespace tessaro
