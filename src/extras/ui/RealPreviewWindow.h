#pragma once

#include "extras/RealPreview.h"

#include <QDialog>
#include <QImage>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;
class QScrollBar;

namespace tessaro {

class TEditContext;

// The picture of the realistic preview, drawn 1:1 from its top-left corner.
class TRealPreviewImage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    QSize sizeHint() const override { return picture_.size(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage picture_;
};

// "Real Preview": the whole chart as it looks made, as drills on canvas or as
// thread on Aida, at a cell width of 5 to 50 pixels (the zoom bar at the left,
// or the mouse wheel over the picture, which keeps the point under the pointer
// in place). A zoom change while a picture is being drawn starts the drawing
// again at the new zoom. File > "Save as JPEG ..." writes the picture. Modal.
class TFRealPreview : public QDialog {
    Q_OBJECT
public:
    explicit TFRealPreview(TEditContext& ctx, QWidget* parent = nullptr);

    // Draws the picture at the current zoom and look (again from the start
    // when the zoom changes meanwhile).
    void DrawBitmap();
    // The zoom bar was let go or stepped: redraw, or restart a drawing.
    void ZoomChange();
    // Asks for a file name and saves the picture there as JPEG.
    void MenuSaveasJPEGClick();
    // Writes the picture as a JPEG of quality 90 under `fileName` with its
    // extension made ".jpg", making the folder when missing; false (after a
    // message) when it cannot be written.
    bool saveJpeg(const QString& fileName);
    // Turns the zoom by one step about `at` (a point of the picture's view).
    void wheelZoom(int steps, QPoint at);
    void retranslate();

    int zoom() const;
    const QImage& picture() const { return Image->picture(); }
    const TRealPreviewRenderer& renderer() const { return renderer_; }
    bool working() const { return working_; }

    QScrollBar* Zoom;
    QComboBox* Look;
    QLabel *LZoom, *LLook, *Message;
    QScrollArea* Scroll;
    TRealPreviewImage* Image;
    QMenu* MenuFile;
    QAction* MenuSaveasJPEG;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TEditContext& ctx_;
    TRealPreviewRenderer renderer_;
    bool working_ = false;
    bool restart_ = false;
};

} // namespace tessaro
