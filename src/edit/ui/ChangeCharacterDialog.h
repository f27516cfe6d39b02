#pragma once

#include <QDialog>
#include <QWidget>

class QPushButton;

namespace tessaro {

class TEditContext;

// The symbols of the chart's set, 25 to a row; symbols held by a colour are
// grey. A click selects one.
class TSymbolGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 25;
    static constexpr int kCell = 23;

    explicit TSymbolGrid(TEditContext& ctx, QWidget* parent = nullptr);
    int selected() const { return selected_; }
    void select(int index);
    QSize sizeHint() const override;

signals:
    void selectionChanged(int index);
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int indexAt(const QPoint& p) const;
    int count() const;

    TEditContext& ctx_;
    int selected_ = 0;
};

// "Change Character": gives the drawing colour another, unused symbol of the
// chart's set. OK changes it as one undoable step.
class TFChangeCharacter : public QDialog {
    Q_OBJECT
public:
    explicit TFChangeCharacter(TEditContext& ctx, QWidget* parent = nullptr);

    TSymbolGrid* Grid = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonHelp = nullptr;

private:
    void selectionChanged(int index);
    void okClick();

    TEditContext& ctx_;
};

} // namespace tessaro
