#pragma once

#include "edit/Selection.h"
#include "extras/MotifLibrary.h"

#include <QDialog>
#include <QImage>
#include <QWidget>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tessaro {

class TStitch;
class TPattern;
class TUserPrompts;

// A motif picture scaled to fit and centred, cells kept sharp, on a light
// blue backdrop.
class TMotifPreview : public QWidget {
public:
    explicit TMotifPreview(QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

// The details of a motif, shared by both library windows.
struct TMotifDetails {
    QGroupBox* box;
    QLabel *LWidth, *LHeight, *LName, *LPalette, *LDescription;

    explicit TMotifDetails(QWidget* parent);
    // A motif's figures, an unreadable file's error, or nothing.
    void show(const TLibraryEntry* entry);
};

// "Library": the motifs of the library folder with a preview and their details.
// "Load" closes it with the chosen motif, which the caller inserts.
class TFLibrary : public QDialog {
    Q_OBJECT
public:
    TFLibrary(const TStitch& chart, QWidget* parent = nullptr);

    // The chosen motif; null when none (or an unreadable file) is chosen.
    const TMotif* motif() const;
    // The chosen motif uses another palette than the chart's.
    bool needsConversion() const { return needsConversion_; }

    QListWidget* List;
    TMotifPreview* Image;
    TMotifDetails Details;
    QLabel* LConvert;
    QPushButton* BLoad;

private:
    void listSelectItem();

    const TStitch& chart_;
    std::vector<TLibraryEntry> entries_;
    bool needsConversion_ = false;
};

// "Add to library": saves an area of the chart as a motif with a title and a
// description. Replacing a motif of the same name is asked first.
class TFLibraryAdd : public QDialog {
    Q_OBJECT
public:
    TFLibraryAdd(TStitch& stitch, const TPattern& pattern, const TCellRect& area, TUserPrompts& prompts,
                 QWidget* parent = nullptr);

    // The file written by the last Save; empty before.
    const QString& savedFile() const { return saved_; }

    QListWidget* List;
    QLineEdit *EFileName, *ETitle;
    QPlainTextEdit* MemoDescription;
    TMotifPreview *ImageSelection, *Image;
    TMotifDetails Details;
    QPushButton* BSave;

private:
    void listSelectItem();
    void fileNameChanged();
    void save();

    TStitch& stitch_;
    TUserPrompts& prompts_;
    TMotif area_;
    std::vector<TLibraryEntry> entries_;
    QString saved_;
};

} // namespace tessaro
