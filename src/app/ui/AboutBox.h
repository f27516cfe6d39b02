#pragma once

#include <QDialog>

class QLabel;

namespace tessaro {

class TWorkspace;

// "Info": the product's name, picture, maker and version.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(TWorkspace& ws, QWidget* parent = nullptr);
    // "v" and the program's version, or "Version n.a." when it has none.
    static QString versionText(const QString& version);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* ProductTitle1;
    QLabel* VersionLabel;
};

} // namespace tessaro
