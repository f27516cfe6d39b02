#pragma once

#include "core/UserPrompts.h"

class QWidget;

namespace tessaro {

// Questions and dialogs of the core's flows, answered by the user in windows.
class TWidgetPrompts : public TUserPrompts {
public:
    explicit TWidgetPrompts(QWidget* parent = nullptr)
        : parent_(parent)
    {
    }
    void setParent(QWidget* parent) { parent_ = parent; }

    // The three-button question: "Yes", "No", "Cancel", titled "Warning".
    TAnswer askYesNoCancel(const QString& text) override;
    std::optional<QString> chooseSaveFileName(const QString& folder, const QString& proposedName, const QString& filter,
                                              const QString& defaultExtension) override;
    std::optional<QString> chooseOpenFileName(const QString& folder, const QString& filter) override;
    void showMessage(const QString& text) override;

private:
    QWidget* parent_;
};

} // namespace tessaro
