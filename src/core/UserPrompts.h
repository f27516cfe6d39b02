#pragma once

#include <QString>
#include <optional>

namespace tessaro {

// What a flow needs to ask or tell the user. The program answers with dialogs,
// tests with scripted answers, the command line with plain errors.
class TUserPrompts {
public:
    enum TAnswer { mrYes = 6, mrNo = 7, mrCancel = 2 };

    virtual ~TUserPrompts() = default;

    // Three-button question ("Yes", "No", "Cancel"), titled "Warning".
    virtual TAnswer askYesNoCancel(const QString& text) = 0;

    // Save dialog: starts in `folder` with `proposedName`; filter and default
    // extension as given. Empty optional when the user cancels.
    virtual std::optional<QString> chooseSaveFileName(const QString& folder, const QString& proposedName,
                                                      const QString& filter, const QString& defaultExtension)
        = 0;

    // Open dialog; empty optional when the user cancels.
    virtual std::optional<QString> chooseOpenFileName(const QString& folder, const QString& filter) = 0;

    // Information or warning with one OK button.
    virtual void showMessage(const QString& text) = 0;
};

} // namespace tessaro
