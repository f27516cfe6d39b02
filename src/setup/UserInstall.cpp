/*
 * Installs the shipped data into a user's data folder and writes first-run settings.
 * installUserData checks the default language, creates the data folder and its sub-folders, then
 * copies each shipped file unless the user changed the installed copy. Changes are judged by
 * SHA-256 hashes kept in a record file inside the data folder. The record is read once, updated in
 * memory while copying and written once at the end; changedSinceInstalled reads the same record
 * later. Settings are written only where absent, so a rerun leaves the user's choices alone.
 */
#include "UserInstall.h"

#include "core/AppGlobals.h"
#include "core/Errors.h"
#include "core/Translation.h"
#include "core/SettingsStore.h"
#include "core/SafeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace tessaro {

namespace {

// Data sub-folders the installer creates, and the settings that name them.
const struct {
    // Each entry pairs a sub-folder of the data folder with the setting that receives its full
    // path, ending with "/".
    const char* folder;
    const char* setting;
} kFolders[] = {{"Characters", "CharactersPath"}, {"Palettes", "PalettesPath"},
                {"Templates", "LibraryPath"},     {"Pictures", "PicturesPath"},
                {"Languages", "LanguagesPath"},   {"Rhodes", "RhodesPath"},
                {"Fonts", "FontsPath"},           {"Help", "HelpPath"}};

const QString kManifest = QStringLiteral(".installed");

// An unreadable file gives an empty hash, which differs from any hash read back from the record,
// because readManifest skips lines with nothing before the tab.
QByteArray hashOf(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

// Relative path -> hash of the file as it was installed.
QMap<QString, QByteArray> readManifest(const QString& dataFolder)
{
    QMap<QString, QByteArray> m;
    QFile f(dataFolder + kManifest);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n')) {
            // Each line is "hash<TAB>relative path"; a line without a tab, or with nothing before
            // it, is skipped, and a later line for the same path wins.
            const qsizetype tab = line.indexOf('\t');
            if (tab > 0)
                m.insert(QString::fromUtf8(line.mid(tab + 1)), line.left(tab));
        }
    return m;
}

void writeManifest(const QString& dataFolder, const QMap<QString, QByteArray>& m)
{
    QByteArray out;
    for (auto it = m.begin(); it != m.end(); ++it)
        out += it.value() + '\t' + it.key().toUtf8() + '\n';
    // The whole record is written through writeFileAtomically; QMap iteration keeps its lines
    // sorted by path.
    writeFileAtomically(dataFolder + kManifest, out);
}

// The language files that can be chosen, by file name: those shipped and those
// already in the data folder, each name once (names match without case).
QStringList availableLanguages(const QString& source, const QString& data)
{
    QStringList out;
    // The shipped folder is read first, so a name present in both folders keeps its shipped
    // spelling.
    for (const QString& folder : {source, data})
        for (const QString& f : QDir(folder + QStringLiteral("Languages"))
                                    .entryList({QStringLiteral("*.lang")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
            if (!out.contains(f, Qt::CaseInsensitive))
                out << f;
    return out;
}

void makeFolder(const QString& path)
{
    // mkpath also succeeds when the folder already exists, so repeated runs pass here.
    if (!QDir().mkpath(path))
        throw EFileError(tessaro::tr("Cannot create the folder \"%1\".").arg(path));
}

} // namespace

QString userInstallRecord(const QString& dataFolder)
{
    return dataFolder + kManifest;
}

bool changedSinceInstalled(const QString& dataFolder, const QString& relativePath)
{
    const QByteArray installed = readManifest(dataFolder).value(relativePath);
    // A path missing from the record has an empty hash and so counts as changed.
    return installed.isEmpty() || hashOf(dataFolder + relativePath) != installed;
}

QString defaultShippedDataFolder(const QString& programFolder)
{
    // For example, "/opt/tessaro/bin" gives "/opt/tessaro/share/tessaro/".
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/tessaro")) + QLatin1Char('/');
}

TUserInstallOptions defaultUserInstallOptions(const QString& programFolder)
{
    TUserInstallOptions o;
    o.sourceFolder = defaultShippedDataFolder(programFolder);
    o.dataFolder = defaultUserDataFolder();
    o.installFolder = programFolder;
    o.defaultLanguage = QLocale::system().language() == QLocale::German ? QStringLiteral("Deutsch.lang")
                                                                        : QStringLiteral("English.lang");
    return o;
}

TUserInstallReport installUserData(TSettingsStore& store, const TUserInstallOptions& o)
{
    TUserInstallReport report;
    const QString data = o.dataFolder.endsWith(QLatin1Char('/')) ? o.dataFolder : o.dataFolder + QLatin1Char('/');
    const QString source = QDir(o.sourceFolder).absolutePath() + QLatin1Char('/');
    if (!QFileInfo(source).isDir())
        throw EFileError(tessaro::tr("The data to install is missing: \"%1\" is not a folder.").arg(source));
    const QStringList languages = availableLanguages(source, data);
    // This runs before any folder is created, so a language that is not available leaves the disk
    // untouched.
    if (!languages.contains(o.defaultLanguage, Qt::CaseInsensitive))
        throw ETessaroError(tessaro::tr("There is no language \"%1\". Languages available: %2")
                                .arg(o.defaultLanguage,
                                     languages.isEmpty() ? tessaro::tr("none") : languages.join(QStringLiteral(", "))));

    makeFolder(data);
    for (const auto& f : kFolders)
        makeFolder(data + QLatin1String(f.folder));

    // Files: new ones are copied; installed ones the user has not changed are
    // updated; files the user changed are kept.
    QMap<QString, QByteArray> manifest = readManifest(data);
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    QStringList sources;
    while (it.hasNext())
        sources << it.next();
    // Sorting gives the same copy order, and so the same report.copied, on every run, whatever
    // order the directory listing has.
    sources.sort();
    for (const QString& from : sources) {
        // With source "/s/" and from "/s/Palettes/a.ctb", rel is "Palettes/a.ctb"; it keys the
        // record and is mirrored under the data folder.
        const QString rel = from.mid(source.size());
        const QString to = data + rel;
        const QByteArray shipped = hashOf(from);
        if (QFileInfo::exists(to)) {
            const QByteArray present = hashOf(to);
            // A present file equal to the shipped one is adopted into the record even if it was
            // never recorded, so a later run can update it.
            if (present == shipped) {
                manifest.insert(rel, shipped);
                continue;
            }
            // The present file differs from the shipped one, and it is overwritten only while it
            // still matches its recorded hash; a file with no record entry compares against an
            // empty hash and is kept.
            if (manifest.value(rel) != present) {
                report.kept << rel;
                continue;
            }
        }
        makeFolder(QFileInfo(to).absolutePath());
        QFile in(from);
        if (!in.open(QIODevice::ReadOnly))
            throw EFileError(tessaro::tr("Cannot read file \"%1\": %2").arg(from, in.errorString()));
        writeFileAtomically(to, in.readAll());
        manifest.insert(rel, shipped);
        report.copied << rel;
    }
    // If a copy throws, the record is not written; on a rerun, the files already copied match the
    // shipped hash and are recorded then.
    writeManifest(data, manifest);

    // Settings, in the installer's order, only where missing.
    const TAppGlobals g;
    TRegistry reg(store);
    reg.OpenKey(g.RegGeneral, true);
    // Both setters write only missing values and list each value they write in the report, which
    // keeps reruns from overwriting the user's settings.
    auto setString = [&](const QString& name, const QString& value) {
        if (!reg.ValueExists(name)) {
            reg.WriteString(name, value);
            report.settings << name;
        }
    };
    auto setInteger = [&](const QString& name, int value) {
        if (!reg.ValueExists(name)) {
            reg.WriteInteger(name, value);
            report.settings << name;
        }
    };
    setString(QStringLiteral("DefaultCharacterMap"), QStringLiteral("Standard Art Symbole"));
    setString(QStringLiteral("DefaultColorTable"), QStringLiteral("Diamond-Painting EN v6.21"));
    setString(QStringLiteral("DefaultLanguage"), o.defaultLanguage);
    // Each sub-folder setting gets a full path such as data + "Palettes/".
    for (const auto& f : kFolders)
        setString(QLatin1String(f.setting), data + QLatin1String(f.folder) + QLatin1Char('/'));
    setString(QStringLiteral("PatternsPath"), o.chartsFolder);
    setString(QStringLiteral("SavePath"), o.chartsFolder);
    setString(QStringLiteral("InstallPath"), o.installFolder);
    setString(QStringLiteral("AppDataPath"), data);
    setInteger(QStringLiteral("maxX"), 600);
    setInteger(QStringLiteral("maxY"), 400);
    setInteger(QStringLiteral("maxColors"), 500);
    setInteger(QStringLiteral("CheckForUpdates"), o.checkForUpdates ? 1 : 0);
    reg.CloseKey();

    // The Languages key is filled only when it is absent as a whole, each chosen language stored
    // under its own name; later runs never add languages to it.
    if (!reg.KeyExists(g.RegGeneral + QStringLiteral("\\Languages"))) {
        reg.OpenKey(g.RegGeneral + QStringLiteral("\\Languages"), true);
        for (const QString& lang : o.languages)
            reg.WriteString(lang, lang);
        reg.CloseKey();
        report.settings << QStringLiteral("Languages");
    }
    if (!reg.KeyExists(g.RegGeneral + QStringLiteral("\\LastFiles"))) {
        reg.OpenKey(g.RegGeneral + QStringLiteral("\\LastFiles"), true);
        reg.CloseKey();
    }
    return report;
}

} // namespace tessaro
