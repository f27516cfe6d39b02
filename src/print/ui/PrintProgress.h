#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tessaro {

// "Print In Progress": the page being drawn of all pages, on top of everything,
// with a Cancel button that ends the run after the current page.
class TFPrintInProgress : public QDialog {
    Q_OBJECT
public:
    explicit TFPrintInProgress(QWidget* parent = nullptr);

    // Shows page `position` of `maximum` ("Page 3/12").
    void setPosition(int position, int maximum);
    bool cancelled() const { return cancelled_; }

    QLabel* LabelPage;
    QProgressBar* ProgressPage;
    QPushButton* ButtonCancel;

protected:
    void reject() override; // Escape cancels the run too

private:
    bool cancelled_ = false;
};

} // namespace tessaro
