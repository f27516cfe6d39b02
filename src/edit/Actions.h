#pragma once

#include "Editor.h"
#include "core/Types.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace tessaro {

class TEditContext;

// Cells or quarters with the values they held (a colour or the empty marker).
using TCellColors = TPointMap<TCellValue>;
using TPoints = std::vector<TPoint>;

// One undoable user gesture. Creating, undoing or redoing one marks the chart
// modified (an undo back to the saved state does not make it saved again).
class TUndoAction {
public:
    explicit TUndoAction(TEditContext& ctx);
    virtual ~TUndoAction() = default;
    virtual void Undo();
    virtual void Execute();

protected:
    TEditContext& ctx;
    TEditor ed;
};

// An action that is its own change and reverse: Execute applies it forward, Undo
// backward. A subclass applies it once in its constructor, the way it was done.
class TReversibleAction : public TUndoAction {
public:
    using TUndoAction::TUndoAction;
    void Execute() override
    {
        TUndoAction::Execute();
        apply(true);
    }
    void Undo() override
    {
        TUndoAction::Undo();
        apply(false);
    }

protected:
    virtual void apply(bool forward) = 0;
};

// The linear history of actions. A new action drops everything that was undone.
class TActions : public QObject {
    Q_OBJECT
public:
    explicit TActions(TEditContext& ctx);
    ~TActions() override;

    int Position() const { return fPosition; }
    int count() const { return int(fActions.size()); }
    bool canUndo() const { return fPosition >= 0; }
    bool canRedo() const { return fPosition < count() - 1; }
    TUndoAction* at(int i) const { return fActions[size_t(i)].get(); }

    void Undo();
    void Redo();
    void ClearUndoAfterPosition();
    void Reset();
    void UpdateButtons() { emit buttonsChanged(canUndo(), canRedo()); }

    // Factories: drop the redo tail, create the action (an applying action
    // performs its change here), append it, advance.
    void actionDraw(const TCellColors& cross, const TCellColors& quarter, const TCellColors& crossFromQuarter,
                    TColorKey newColor, TColor32 backColor, TMode mode);
    void actionErase(const TCellColors& cross, const TCellColors& quarter, const std::vector<TBackStitch>& back,
                     const std::vector<TRhode>& rhodes, const std::vector<TFrenchKnot>& knots, TColor32 background);
    void actionFill(const TPoints& cells, TCellValue oldColor, TColorKey newColor, const TCellColors& quarters,
                    TColor32 backColor);
    void actionReplaceColor(const TPoints& cells, const std::vector<TBackStitch>& back, TCellValue oldColor,
                            TColorKey newColor);
    void actionLine(const TPoints& cells, TColorKey color);
    void actionOutline(const std::vector<TBackStitch>& stitches, TColorKey color);
    void actionChangebackgroundColor(const TPoints& cells, const TPoints& quarters, TColor32 oldColor,
                                     TColor32 newColor);
    void actionDrawBackStitch(const TBackStitch& stitch);
    void actionDrawRhode(const TRhode& rhode);
    void actionDrawFrenchKnot(const TFrenchKnot& knot);
    void actionChangePalette(const QString& newPalette);
    void actionReduceColors(int newCount);

    // Appends an action built by the caller (used by the factories and by the
    // selection and transformation commands).
    template <typename A, typename... Args>
    A& add(Args&&... args)
    {
        ClearUndoAfterPosition();
        auto action = std::make_unique<A>(ctx_, std::forward<Args>(args)...);
        A& ref = *action;
        fActions.push_back(std::move(action));
        ++fPosition;
        UpdateButtons();
        return ref;
    }

signals:
    void buttonsChanged(bool canUndo, bool canRedo);

private:
    TEditContext& ctx_;
    int fPosition = -1;
    std::vector<std::unique_ptr<TUndoAction>> fActions;
};

// ---------------------------------------------------------------- cell actions

class TDrawAction : public TUndoAction {
public:
    TDrawAction(TEditContext& ctx, const TCellColors& cross, const TCellColors& quarter,
                const TCellColors& crossFromQuarter, TColorKey newColor, TColor32 backColor, TMode mode);
    void Undo() override;
    void Execute() override;

private:
    TCellColors fArrCross, fArrQuarter, fArrCrossFromQuarter;
    TColorKey fNewColor;
    TColor32 fBackColor;
    TMode fMode;
};

class TEraseAction : public TUndoAction {
public:
    TEraseAction(TEditContext& ctx, const TCellColors& cross, const TCellColors& quarter,
                 const std::vector<TBackStitch>& back, const std::vector<TRhode>& rhodes,
                 const std::vector<TFrenchKnot>& knots, TColor32 background);
    void Undo() override;
    void Execute() override;

private:
    TCellColors fCrossArray, fQuarterArray;
    std::vector<TBackStitch> fBackArray;
    std::vector<TRhode> fRhodeArray;
    std::vector<TFrenchKnot> fFrenchKnotArray;
    TColor32 fBackground;
};

class TFillAction : public TUndoAction {
public:
    TFillAction(TEditContext& ctx, const TPoints& cells, TCellValue oldColor, TColorKey newColor,
                const TCellColors& quarters, TColor32 backColor);
    void Undo() override;
    void Execute() override;

private:
    TPoints fArr;
    TCellValue fOldColor;
    TColorKey fNewColor;
    TCellColors fQuarterArray;
    TColor32 fBackColor;
};

class TReplaceColorAction : public TUndoAction {
public:
    TReplaceColorAction(TEditContext& ctx, const TPoints& cells, const std::vector<TBackStitch>& back,
                        TCellValue oldColor, TColorKey newColor);
    void Undo() override;
    void Execute() override;

private:
    void apply(TCellValue color);
    TPoints fArr;
    std::vector<TBackStitch> fArrBack;
    TColorKey fNewColor;
    TCellValue fOldColor;
};

// Cells of a line, rectangle, circle or border: records, then applies.
class TLineAction : public TUndoAction {
public:
    TLineAction(TEditContext& ctx, const TPoints& cells, TColorKey color);
    void Undo() override;
    void Execute() override;

private:
    TCellColors fArrPoints, fArrQPoints;
    TColorKey fNewColor;
};

class TOutlineAction : public TUndoAction {
public:
    TOutlineAction(TEditContext& ctx, const std::vector<TBackStitch>& stitches, TColorKey color);
    void Undo() override;
    void Execute() override;

private:
    std::vector<TBackStitch> fArr;
    TColorKey fNewColor;
};

class TChangeBackgroundAction : public TUndoAction {
public:
    TChangeBackgroundAction(TEditContext& ctx, const TPoints& cells, const TPoints& quarters, TColor32 oldColor,
                            TColor32 newColor);
    void Undo() override;
    void Execute() override;

private:
    void apply(TColor32 color);
    TPoints fArr, fArrQuarter;
    TColor32 fNewColor, fOldColor;
};

// ---------------------------------------------------------------- stitches

class TDrawBackStitchAction : public TUndoAction {
public:
    TDrawBackStitchAction(TEditContext& ctx, const TBackStitch& stitch);
    void Undo() override;
    void Execute() override;

private:
    TBackStitch fBackStitch;
};

class TDrawRhodeAction : public TUndoAction {
public:
    TDrawRhodeAction(TEditContext& ctx, const TRhode& rhode);
    void Undo() override;
    void Execute() override;

private:
    TRhode fRhode;
};

class TDrawFrenchKnotAction : public TUndoAction {
public:
    TDrawFrenchKnotAction(TEditContext& ctx, const TFrenchKnot& knot);
    void Undo() override;
    void Execute() override;

private:
    TFrenchKnot fFrenchKnot;
};

// ---------------------------------------------------------------- palette-wide

// What a palette switch or a reduction did to one old colour.
struct TColorChangeInfo {
    TColorKey oldColor;
    TColorKey newColor;
    TPoints points, Qpoints;
    std::vector<int> backstitches;
};

class TChangePaletteAction : public TUndoAction {
public:
    TChangePaletteAction(TEditContext& ctx, const QString& newPalette);
    void Undo() override;
    void Execute() override;

private:
    void recolor(bool forward);
    void switchTo(const QString& name, const TColorTable& table);
    QString fOldPalette, fNewPalette;
    TColorTable fOldColors; // the chart's table before the switch
    std::vector<TColorChangeInfo> fArr;
};

class TReduceColorsAction : public TReversibleAction {
public:
    TReduceColorsAction(TEditContext& ctx, int newCount);

private:
    void apply(bool forward) override;
    std::vector<TColorChangeInfo> fArr;
};

} // namespace tessaro
