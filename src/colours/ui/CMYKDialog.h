#pragma once

#include "colours/CMYKColors.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace tessaro {

class TEditContext;

// "Adjust CMYK color dialog": every colour of the chart with its screen value
// and its computed CMYK value; a CMYK value typed in the last column is what
// printing uses for that colour. "Close" stores the table in the palette
// folder.
class TFCMYK : public QDialog {
    Q_OBJECT
public:
    enum TColumn { colColor, colName, colRGB, colCMYK, colNewCMYK, colCount };

    explicit TFCMYK(TEditContext& ctx, QWidget* parent = nullptr);
    // Refills the list from the open chart and the current language (the dialog
    // is reused).
    void fill();

    QTableWidget* grid() const { return Grid; }

private:
    void newCMYKEdited(QTableWidgetItem* item);
    void closeClick();
    void openHelp();
    void showNewCMYK(int row);
    void fitColumns();

    TEditContext& ctx_;
    std::vector<TCMYKColor> rows_;
    bool filling_ = false;
    QTableWidget* Grid;
    QLabel* LabelHint;
    QPushButton *ButtonClose, *ButtonHelp;
};

} // namespace tessaro
