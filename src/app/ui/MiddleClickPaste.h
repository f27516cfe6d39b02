#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace tessaro {

// Pasting the X selection with the middle button into a multi-line text field
// crashes this Qt release when the selection is empty. Installed on the
// application, this filter takes the middle button over for every such field:
// it inserts the selection's text at the pointer itself, and does nothing when
// there is none. One-line fields are left to Qt, where the paste works.
class TMiddleClickPaste : public QObject {
    Q_OBJECT
public:
    explicit TMiddleClickPaste(QObject* parent = nullptr);

    // Where the text comes from: the X selection by default.
    std::function<QString()> selectionText;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

} // namespace tessaro
