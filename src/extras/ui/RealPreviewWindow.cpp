/*
 * Shows the whole chart as drawn by TRealPreviewRenderer in a modal, scrollable window and can
 * save that picture as a JPEG. The constructor builds the widgets and leaves their texts to
 * retranslate, and showEvent queues one DrawBitmap per showing. The zoom bar, the look box and the
 * wheel filter on the scroll viewport all lead to DrawBitmap, or only set restart_ while working_
 * says a drawing is running. The renderer's step callback handles pending events during a drawing,
 * so those handlers can run in the middle of one. The finished QImage goes to TRealPreviewImage,
 * whose fixed size makes the scroll area's extent.
 */
#include "RealPreviewWindow.h"

#include "core/Errors.h"
#include "core/SafeFile.h"
#include "core/Stitch.h"
#include "core/Translation.h"
#include "edit/EditContext.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageWriter>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace tessaro {

void TRealPreviewImage::setPicture(const QImage& picture)
{
    picture_ = picture;
    // The fixed size sets the scroll range because the scroll area does not resize its widget: a
    // 900x600 picture gives a 900x600 scrollable area, and a null picture leaves a 1x1 widget.
    setFixedSize(picture_.isNull() ? QSize(1, 1) : picture_.size());
    update();
}

void TRealPreviewImage::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    if (picture_.isNull())
        return;
    // Only the exposed rectangle is copied, from the same place in the picture, so a scroll
    // repaints just the newly shown strip.
    p.drawImage(e->rect().topLeft(), picture_, e->rect());
}

TFRealPreview::TFRealPreview(TEditContext& ctx, QWidget* parent)
    : QDialog(parent)
    , ctx_(ctx)
{
    setObjectName(QStringLiteral("realPreview"));
    setModal(true);
    auto* menuBar = new QMenuBar(this);
    // The menu and action start without text; retranslate, called at the end of the constructor,
    // sets it.
    MenuFile = menuBar->addMenu(QString());
    MenuSaveasJPEG = MenuFile->addAction(QString(), this, &TFRealPreview::MenuSaveasJPEGClick);

    Zoom = new QScrollBar(Qt::Vertical, this);
    Zoom->setRange(TRealPreviewRenderer::kZoomMin, TRealPreviewRenderer::kZoomMax);
    Zoom->setValue(TRealPreviewRenderer::kZoomDefault);
    // A click in the bar's trough changes the cell width by 5 pixels.
    Zoom->setPageStep(5);
    LZoom = new QLabel(this);
    LLook = new QLabel(this);
    Look = new QComboBox(this);
    Look->addItems({QString(), QString(), QString()}); // texts in retranslate
    // A combo index equals an int-cast TStitchLook, the same mapping retranslate and DrawBitmap
    // use.
    Look->setCurrentIndex(int(renderer_.look()));
    Message = new QLabel(this);
    Message->setWordWrap(true);
    Message->hide();

    Image = new TRealPreviewImage;
    Scroll = new QScrollArea(this);
    Scroll->setWidget(Image);
    // Not resizable, so the picture keeps its own size and the view scrolls over it.
    Scroll->setWidgetResizable(false);
    Scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Wheel events on the viewport go to eventFilter, which zooms instead of scrolling.
    Scroll->viewport()->installEventFilter(this);

    auto* left = new QVBoxLayout;
    left->addWidget(LZoom, 0, Qt::AlignHCenter);
    left->addWidget(Zoom, 1, Qt::AlignHCenter);
    auto* grid = new QGridLayout(this);
    grid->setMenuBar(menuBar);
    auto* top = new QHBoxLayout;
    top->addWidget(LLook);
    top->addWidget(Look);
    top->addStretch(1);
    grid->addLayout(top, 0, 0, 1, 2);
    grid->addLayout(left, 1, 0, 2, 1);
    grid->addWidget(Message, 1, 1);
    grid->addWidget(Scroll, 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);

    // The bar draws when let go (not at every step of a drag); a step by
    // keyboard or arrow button draws at once.
    connect(Zoom, &QScrollBar::sliderReleased, this, &TFRealPreview::ZoomChange);
    // valueChanged also fires at each step of a drag; the label follows every step, but the
    // drawing waits for sliderReleased.
    connect(Zoom, &QScrollBar::valueChanged, this, [this] {
        LZoom->setText(QString::number(zoom()));
        if (!Zoom->isSliderDown())
            ZoomChange();
    });
    // The renderer takes the look when it starts a drawing, never in the middle of one.
    connect(Look, &QComboBox::currentIndexChanged, this, &TFRealPreview::ZoomChange);
    LZoom->setText(QString::number(zoom()));
    resize(820, 600);
    retranslate();
}

void TFRealPreview::retranslate()
{
    setWindowTitle(tessaro::tr("Real Preview"));
    MenuFile->setTitle(tessaro::tr("File"));
    MenuSaveasJPEG->setText(tessaro::tr("Save as JPEG ..."));
    LLook->setText(tessaro::tr("Look:"));
    Look->setItemText(int(TStitchLook::Drills), tessaro::tr("Drills on canvas"));
    Look->setItemText(int(TStitchLook::Thread), tessaro::tr("Thread on Aida"));
    Look->setItemText(int(TStitchLook::RoundDrills), tessaro::tr("Round drills on canvas"));
    Zoom->setToolTip(tessaro::tr("Cell width in pixels"));
}

int TFRealPreview::zoom() const { return Zoom->value(); }

void TFRealPreview::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The chart cannot change while this modal window is open: one drawing per
    // showing, once the window is up.
    QMetaObject::invokeMethod(this, &TFRealPreview::DrawBitmap, Qt::QueuedConnection);
}

void TFRealPreview::closeEvent(QCloseEvent* e)
{
    // With restart_ false and the window hidden, the step callback returns false and the loop in
    // DrawBitmap does not run again.
    restart_ = false; // a running drawing sees the window hidden and stops
    QDialog::closeEvent(e);
}

void TFRealPreview::ZoomChange()
{
    if (working_)
        restart_ = true;
    else if (isVisible())
        DrawBitmap();
}

void TFRealPreview::DrawBitmap()
{
    // A hidden window draws nothing; the next showEvent queues a drawing.
    if (!isVisible())
        return;
    // A call arriving from inside the step callback's event handling only marks a restart, so
    // drawings never nest.
    if (working_) {
        restart_ = true;
        return;
    }
    working_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Pending events between rows let the zoom move meanwhile; a changed zoom
    // gives up this drawing and starts the next.
    auto step = [this] {
        QApplication::processEvents();
        return !restart_ && isVisible();
    };
    do {
        // Cleared at the start of every pass, so only a change made during this pass causes
        // another pass.
        restart_ = false;
        const QSize size = TRealPreviewRenderer::pictureSize(ctx_.Pattern.width(), ctx_.Pattern.height(), zoom(),
                                                             ctx_.g.appMode);
        const QString problem = TRealPreviewRenderer::sizeProblem(size);
        Message->setText(problem);
        Message->setVisible(!problem.isEmpty());
        // When sizeProblem reports a text, the picture is dropped instead of drawn, which also
        // disables saving further down.
        if (!problem.isEmpty()) {
            Image->setPicture(QImage());
            break;
        }
        // Only indices above 0 and below kStitchLookCount are cast to a look; index 0, -1 (no
        // item) or any larger index falls back to Drills.
        renderer_.setLook(Look->currentIndex() > 0 && Look->currentIndex() < kStitchLookCount
                              ? TStitchLook(Look->currentIndex())
                              : TStitchLook::Drills);
        const QImage picture = renderer_.draw(*ctx_.Stitch, ctx_.Pattern, zoom(), ctx_.g.appMode, step);
        // A null result leaves the previous picture in place.
        if (!picture.isNull())
            Image->setPicture(picture);
    } while (restart_ && isVisible());
    MenuSaveasJPEG->setEnabled(!Image->picture().isNull());
    QApplication::restoreOverrideCursor();
    working_ = false;
}

void TFRealPreview::wheelZoom(int steps, QPoint at)
{
    // Only the sign counts: a delta of 120 or of 720 moves the zoom one step, e.g. 20 to 21.
    const int s = steps > 0 ? 1 : -1;
    const int z = zoom();
    const int next = std::clamp(z + s, TRealPreviewRenderer::kZoomMin, TRealPreviewRenderer::kZoomMax);
    if (next == z)
        return;
    QScrollBar* h = Scroll->horizontalScrollBar();
    QScrollBar* v = Scroll->verticalScrollBar();
    // Both positions are computed from the old zoom and the step before anything changes, so the
    // point under the pointer can stay put.
    const int hPos = TRealPreviewRenderer::wheelScrollPosition(h->value(), at.x(), z, next - z);
    const int vPos = TRealPreviewRenderer::wheelScrollPosition(v->value(), at.y(), z, next - z);
    {
        // Blocked so the valueChanged handler neither draws nor updates the label; both are done
        // here by hand.
        const QSignalBlocker quiet(Zoom);
        Zoom->setValue(next);
    }
    LZoom->setText(QString::number(next));
    // During a drawing the computed scroll positions are dropped; the running loop only redraws at
    // the new zoom.
    if (working_) {
        restart_ = true;
        return;
    }
    // DrawBitmap runs to the end here and resizes the picture first, so the new scroll positions
    // are not clamped to the old picture's ranges.
    DrawBitmap();
    h->setValue(hPos);
    v->setValue(vPos);
}

bool TFRealPreview::eventFilter(QObject* watched, QEvent* e)
{
    // Every wheel event on the viewport is consumed, also a purely horizontal one, so the wheel
    // never scrolls the view.
    if (watched == Scroll->viewport() && e->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(e);
        if (wheel->angleDelta().y() != 0)
            wheelZoom(wheel->angleDelta().y(), wheel->position().toPoint());
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TFRealPreview::MenuSaveasJPEGClick()
{
    if (Image->picture().isNull())
        return;
    // The proposal is the chart file's base name with ".jpg", or "preview.jpg" when the chart has
    // no assigned file name.
    const QString proposed = QFileInfo(ctx_.Stitch->FileNameAssigned ? ctx_.Stitch->filename() : QString())
                                 .completeBaseName();
    const std::optional<QString> chosen = ctx_.prompts.chooseSaveFileName(
        ctx_.Stitch->PicturesPath, proposed.isEmpty() ? QStringLiteral("preview.jpg") : proposed + QLatin1String(".jpg"),
        QStringLiteral("JPEG (*.jpg)"), QStringLiteral(".jpg"));
    // No value or an empty name means the user cancelled.
    if (!chosen || chosen->isEmpty())
        return;
    saveJpeg(*chosen);
}

bool TFRealPreview::saveJpeg(const QString& fileName)
{
    const QFileInfo chosen(fileName);
    // The extension is replaced, not appended: "chart.v2.png" gives completeBaseName "chart.v2"
    // and the target "chart.v2.jpg".
    const QString target = chosen.dir().filePath(chosen.completeBaseName() + QLatin1String(".jpg"));
    // The check is on the target, not on the name typed; any answer other than yes returns false
    // without a message.
    if (QFileInfo::exists(target)
        && ctx_.prompts.askYesNoCancel(tessaro::tr("File already exists, do you want to replace it?"))
            != TUserPrompts::mrYes)
        return false;
    try {
        if (!QDir().mkpath(chosen.absolutePath()))
            throw EFileError(tessaro::tr("Cannot create the folder \"%1\".").arg(chosen.absolutePath()));
        // The JPEG is encoded into memory first, so an encoding failure throws before the target
        // file is touched.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        if (!writer.write(Image->picture()))
            throw EFileError(tessaro::tr("Cannot write file \"%1\": %2").arg(target, writer.errorString()));
        writeFileAtomically(target, bytes);
    } catch (const ETessaroError& e) {
        // An ETessaroError becomes a message box and the save reports false.
        ctx_.prompts.showMessage(e.message());
        return false;
    }
    return true;
}

} // namespace tessaro
