#include "ChangeCharacter.h"

#include "Actions.h"
#include "EditContext.h"
#include "core/ColorList.h"
#include "core/Errors.h"
#include "core/Stitch.h"
#include "core/Translation.h"

#include <algorithm>
#include <vector>

namespace tessaro {

namespace {

// Moves a used colour from one symbol to another: the marks, the cached
// pictures (drawn again with the new symbol when next asked for) and its row.
// Unused colours that keep a fixed symbol (the mappings by list and by palette)
// and held the new one get the old one, so that no two colours share a symbol
// when they come into use.
void moveSymbol(TEditContext& ctx, TColorKey key, int from, int to, const std::vector<TColorKey>& others)
{
    TStitch& st = *ctx.Stitch;
    TColorInfo* info = st.Colors.find(key);
    if (!info)
        return;
    st.chars->release(from);
    st.chars->take(to);
    info->charID = to;
    for (TColorKey other : others)
        if (TColorInfo* o = st.Colors.find(other))
            o->charID = from;
    const char16_t symbol = symbolOf(st, info);
    for (TColorSymbols& row : ctx.Pattern.arrColorSymbol) {
        if (row.Color == key)
            row.Symbol = symbol;
        else if (std::find(others.begin(), others.end(), row.Color) != others.end())
            row.Symbol = symbolOf(st, st.Colors.find(row.Color));
    }
    if (TSymbolCacheEntry* e = st.chars->dic.find(key))
        e->images = {};
    ctx.Pattern.notifyColorsChanged();
    ctx.Pattern.notifySymbolsChanged();
}

class TChangeCharacterAction : public TUndoAction {
public:
    TChangeCharacterAction(TEditContext& ctx, TColorKey key, int oldID, int newID)
        : TUndoAction(ctx)
        , fKey(key)
        , fOld(oldID)
        , fNew(newID)
    {
        for (const auto& [k, info] : ctx.Stitch->Colors)
            if (k != key && info.colorCount <= 0 && info.charID == newID)
                fOthers.push_back(k);
        moveSymbol(ctx, fKey, fOld, fNew, fOthers);
    }
    void Undo() override
    {
        TUndoAction::Undo();
        moveSymbol(ctx, fKey, fNew, fOld, fOthers);
    }
    void Execute() override
    {
        TUndoAction::Execute();
        moveSymbol(ctx, fKey, fOld, fNew, fOthers);
    }

private:
    TColorKey fKey;
    int fOld, fNew;
    std::vector<TColorKey> fOthers;
};

} // namespace

bool canChangeCharacter(const TStitch& stitch)
{
    const TColorInfo* info = stitch.Colors.find(stitch.drawcolor());
    return info && info->colorCount > 0 && stitch.chars;
}

bool isFreeSymbol(const TStitch& stitch, int index)
{
    return stitch.chars && index >= 0 && index < stitch.chars->count() && !stitch.chars->isTaken(index);
}

void changeCharacter(TEditContext& ctx, int index)
{
    const TStitch& st = *ctx.Stitch;
    if (!canChangeCharacter(st))
        throw ETessaroError(tessaro::tr("The current colour is not used in the design."));
    if (!isFreeSymbol(st, index))
        throw ETessaroError(tessaro::tr("This symbol is already used by another colour."));
    const TColorKey key = st.drawcolor();
    ctx.Actions->add<TChangeCharacterAction>(key, st.Colors.find(key)->charID, index);
}

} // namespace tessaro
