#pragma once

#include "core/Types.h"
#include "extras/RhodesEditing.h"

#include <QDialog>
#include <QImage>
#include <optional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace tessaro {

class TEditContext;

// The drawing surface of the Rhodes editor: the grid, the shape and the rubber line.
class TRhodesCanvas : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    std::function<void(QPainter&)> paintShape;
    QSize sizeHint() const override { return minimumSize(); }

signals:
    void pressed(QPoint pixel);
    void moved(QPoint pixel);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
};

// "Rhodes Editor": the shapes of the Rhodes library, new ones drawn and
// user-made ones changed or deleted by drawing straight stitches between the
// nodes of a small grid. The library file is written whenever it closes.
class TFRhodesEditor : public QDialog {
    Q_OBJECT
public:
    enum TMode { modNone = 0, modAdd = 1, modEdit = 2 };

    explicit TFRhodesEditor(TEditContext& ctx, QWidget* parent = nullptr);
    TMode mode() const { return mode_; }
    int zoom() const { return zoom_; }
    // The shape on the surface; none in list mode without a selection.
    const TRhode* shape() const;

    QAction *ActDraw, *ActErase, *ActZoomOut, *ActZoomIn;
    QPushButton *actAdd, *actEdit, *actDelete, *actOK, *actCancel, *ButtonClose;
    QTreeWidget* List;
    QGroupBox *GroupBoxList, *GroupBoxEdit;
    QSpinBox *UDWidth, *UDHeight;
    QLineEdit* ERhodeName;
    TRhodesCanvas* Image;

protected:
    void done(int result) override;

private:
    void setMode(TMode m);
    void updateActions();
    void listRhodes();
    void selectionChanged();
    void updateImageSize();
    void paintShape(QPainter& p);
    void press(QPoint pixel);
    TRhode* editedShape();

    TEditContext& ctx_;
    TMode mode_ = modNone;
    int cellsX_ = 2, cellsY_ = 2, zoom_ = 50;
    bool erasing_ = false;
    TRhodeDrawing drawing_;
    std::optional<TRhode> new_; // the shape being made in modAdd
    int selected_ = -1;         // the list's shape in RhodesList
};

} // namespace tessaro
