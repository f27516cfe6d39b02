#pragma once

#include "core/AppGlobals.h"
#include "core/Pattern.h"
#include "core/Stitch.h"
#include "core/UserPrompts.h"
#include "edit/Selection.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace tessaro {

class TActions;

// What editing works on: the open chart (its state `Stitch`, which a
// re-initialisation replaces, and its layers `Pattern`), the undo history, the
// selection, the editing flags and the prompts. Actions, primitives and tools
// take this, never the whole workspace, so they run the same under the window,
// the command line and the tests.
class TEditContext : public QObject {
    Q_OBJECT
public:
    explicit TEditContext(TUserPrompts& prompts);
    ~TEditContext() override;

    TUserPrompts& prompts;
    TAppGlobals g;
    std::unique_ptr<TStitch> Stitch;
    TPattern Pattern;
    std::unique_ptr<TActions> Actions; // the undo history
    TSelection Selection{*this};       // selection frame, internal clipboard, floating picture
    std::vector<TRhode> RhodesList;
    std::optional<TRhode> selectedRhode;

    // Drops the selection and clipboard, empties the history, sorts the colour
    // list by palette again; windows listen to resetGUIRequested.
    void ResetGUI();

signals:
    void resetGUIRequested();
    // A re-initialisation replaced `Stitch`: whoever holds on to it binds
    // again. The context itself, `Pattern` and the history stay.
    void stitchReplaced();
    // A new chart was made (New, a conversion, the start): not an opened one.
    void patternCreated();
};

} // namespace tessaro
