#pragma once

#include "colours/PaletteEditing.h"

#include <QDialog>
#include <vector>

class QLabel;
class QLineEdit;
class QTreeWidget;
class QWidget;

namespace tessaro {

class TEditContext;

// "Palette list": the palette files of the palette folder. In view mode the
// user chooses one to edit; in change mode the user also gives the file name,
// title and version a palette is saved under, checked before OK closes it.
class TFChoosePalette : public QDialog {
    Q_OBJECT
public:
    enum TViewMode { vmView, vmAllowChange };

    explicit TFChoosePalette(TEditContext& ctx, QWidget* parent = nullptr);

    // Fills the list (and in change mode the fields from the three values
    // below) and selects the chart's palette; exec() then shows it.
    void prepare(TViewMode mode);
    int execute(TViewMode mode)
    {
        prepare(mode);
        return exec();
    }
    // The three values: set before change mode, read after OK.
    QString palettename, paletteFilename, paletteVersion;

    // OK: in change mode the checks, then closing.
    void okClick();
    // The file name field left: its extension becomes ".ctb".
    void fileNameLeft();

    QTreeWidget* PaletteList;
    QLineEdit *EPaletteFilename, *EPaletteName, *EPaletteVersion;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readPalettes();

    TEditContext& ctx_;
    TViewMode mode_ = vmView;
    std::vector<TPaletteFileEntry> files_;
    QWidget* PanelFilename;
    QLabel *LabelFilename, *LabelName, *LabelVersion;
};

} // namespace tessaro
