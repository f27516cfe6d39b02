#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace tessaro {

// The installer's own texts: line-aligned files "<name>.lang" in one folder,
// "english.lang" holding the English texts (the keys) and every other file the
// translation of the key on the same line. A shorter file leaves the rest in English.
class TInstallerLanguage {
public:
    explicit TInstallerLanguage(QString folder);

    // Base names of the language files, such as "Deutsch" and "English".
    QStringList names() const;
    // "English" for an English system, "Deutsch" for a German one, else the first name.
    QString preselected(const QString& systemLanguage) const;
    // Loads the language `name` (the key file alone for English).
    void select(const QString& name);
    // The translation of `english`; a text the key file does not know yet is added to it.
    QString text(const QString& english);
    // The language selected last.
    const QString& current() const { return current_; }

private:
    QString folder_;
    QString keyFile_;
    QString current_;
    QHash<QString, QString> table_;
};

} // namespace tessaro
