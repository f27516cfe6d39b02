#pragma once

#include <QDialog>

class QLabel;
class QSpinBox;

namespace tessaro {

class TEditContext;

// Tools > "Clean up confetti ...": how small an island of stitches may be before
// it takes the colour around it, with what that would do to the open chart.
class TFConfetti : public QDialog {
    Q_OBJECT
public:
    TFConfetti(const TEditContext& ctx, QWidget* parent = nullptr);
    int minIsland() const;
    void setMinIsland(int cells);
    QString effectText() const;

private:
    void showEffect();
    const TEditContext& ctx_;
    QSpinBox* Cells;
    QLabel* Effect;
};

} // namespace tessaro
