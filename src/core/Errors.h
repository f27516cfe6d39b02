#pragma once

#include <QString>
#include <stdexcept>

namespace tessaro {

// The one exception family of the program. The message is already translated
// when it is raised, so whoever catches it can show it as it stands.
class ETessaroError : public std::runtime_error {
public:
    explicit ETessaroError(const QString& message)
        : std::runtime_error(message.toStdString())
        , message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A file could not be read, written or understood.
class EFileError : public ETessaroError {
public:
    using ETessaroError::ETessaroError;
};

// A settings value that must exist does not, or has the wrong type.
class ESettingsError : public ETessaroError {
public:
    using ETessaroError::ETessaroError;
};

// Raised when the symbol set has no symbol left for a colour.
class ESymbolsNotEnought : public ETessaroError {
public:
    using ETessaroError::ETessaroError;
};

} // namespace tessaro
