/*
 * Translates the installer's own texts from line-aligned language files in one folder. The
 * constructor finds the key file and selects English. select maps each key line to the line at the
 * same index of the chosen file, and text looks a key up. A text the table lacks is added to the
 * table and appended to the key file, so it is written out only once per run.
 */
#include "InstallerLanguage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tessaro {

namespace {

QStringList readLines(const QString& fileName)
{
    QFile f(fileName);
    // A file that cannot be opened or is larger than 1 MiB gives no lines, which leaves every text
    // in English.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 1024 * 1024)
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // Drops the single empty line that a final newline leaves, so it does not become an empty key.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TInstallerLanguage::TInstallerLanguage(QString folder)
    : folder_(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'))
{
    keyFile_ = folder_ + QStringLiteral("english.lang");
    // The key file is matched without regard to case, so "English.lang" is found too; if there is
    // none, the path stays on english.lang and no keys load.
    for (const QString& f : QDir(folder_).entryList({QStringLiteral("*.lang")}, QDir::Files))
        if (f.compare(QLatin1String("english.lang"), Qt::CaseInsensitive) == 0)
            keyFile_ = folder_ + f;
    select(QStringLiteral("English"));
}

QStringList TInstallerLanguage::names() const
{
    QStringList out;
    for (const QString& f : QDir(folder_).entryList({QStringLiteral("*.lang")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        out << QFileInfo(f).completeBaseName();
    return out;
}

QString TInstallerLanguage::preselected(const QString& systemLanguage) const
{
    const QStringList all = names();
    const QString wanted = systemLanguage.compare(QLatin1String("German"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("Deutsch")
        : systemLanguage.compare(QLatin1String("English"), Qt::CaseInsensitive) == 0 ? QStringLiteral("English")
                                                                                     : QString();
    for (const QString& n : all)
        if (!wanted.isEmpty() && n.compare(wanted, Qt::CaseInsensitive) == 0)
            return n;
    // When neither German nor English matches, the first name in case-insensitive order is
    // returned, or an empty string when the folder has no language files.
    return all.value(0);
}

void TInstallerLanguage::select(const QString& name)
{
    const QStringList keys = readLines(keyFile_);
    QStringList chosen = readLines(folder_ + name + QStringLiteral(".lang"));
    if (name.compare(QLatin1String("english"), Qt::CaseInsensitive) == 0)
        chosen = keys;
    table_.clear();
    current_ = name;
    for (qsizetype i = 0; i < keys.size(); ++i)
        table_.insert(keys[i], i < chosen.size() && !chosen[i].isEmpty() ? chosen[i] : keys[i]);
}

QString TInstallerLanguage::text(const QString& text)
{
    const auto it = table_.constFind(text);
    if (it != table_.cend())
        return *it;
    table_.insert(text, text);
    // The key file grows by the texts it did not know (a read-only package
    // folder simply keeps it as it is).
    QFile f(keyFile_);
    // Lines are written with CRLF, which readLines strips back to the bare text; a translation
    // file shorter than the key file then shows the new text in English.
    if (QFileInfo(keyFile_).isFile() && f.open(QIODevice::Append))
        f.write(text.toUtf8() + "\r\n");
    return text;
}

} // namespace tessaro
