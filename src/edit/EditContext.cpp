/*
 * Builds the editing context that owns the chart state and the undo history. Its reset re-sorts
 * colours by palette, empties the history and signals listeners.
 */
#include "EditContext.h"

#include "Actions.h"

namespace tessaro {

TEditContext::TEditContext(TUserPrompts& p)
    : prompts(p)
    , Stitch(std::make_unique<TStitch>())
    , Actions(std::make_unique<TActions>(*this))
{
}

TEditContext::~TEditContext() = default;

void TEditContext::ResetGUI()
{
    Pattern.arrColorsSortMethod = smPalette;
    Actions->Reset();
    emit resetGUIRequested();
}

} // namespace tessaro
