/*
 * TStitch holds general settings and file state, and each setter stores its field before emitting
 * the matching change signal. ReadGeneralSettings loads the general key through a TRegistry. It
 * raises ESettingsError for a missing or mistyped required value, stores defaults for absent
 * optional ones, schedules the update check, and then reads the LastFiles and Languages sub-keys.
 * WriteGeneralSettings stores the same values and the recent-files list back, and they reach the
 * file when the key is closed. mainCaption joins project, file and title into a caption.
 */
#include "Stitch.h"

#include "Errors.h"
#include "Numbers.h"
#include "SettingsStore.h"

#include <QFileInfo>

namespace tessaro {

TStitch::TStitch() = default;
TStitch::~TStitch() = default;

void TStitch::SetFileSaved(bool b)
{
    // The field is set before the signal, so connected slots see the new value.
    ffilesaved = b;
    emit fileSavedChanged(b);
}

void TStitch::SetFileName(const QString& s)
{
    ffilename = s;
    emit fileNameChanged(s);
}

void TStitch::setColorsName(const QString& name)
{
    fcolorsName = name;
    emit colorsNameChanged(name);
}

void TStitch::SetDrawColor(TColorKey c)
{
    fdrawcolor = c;
    emit drawColorChanged(c);
}

void TStitch::SetPenSize(int32_t n)
{
    fPenSize = n;
    emit penSizeChanged(n);
}

void TStitch::SetGridLinesColor(TColorKey c)
{
    FGridLinesColor = c;
    // Both grid colours share one signal.
    emit gridColorsChanged();
}

void TStitch::SetGrid10LineColor(TColorKey c)
{
    FGrid10LineColor = c;
    emit gridColorsChanged();
}

bool TStitch::ReadGeneralSettings(TSettingsStore& store, TAppGlobals& g, const QDateTime& now)
{
    TRegistry reg(store);
    // The key is never created here; a missing general key returns false and nothing is read.
    if (!reg.OpenKey(g.RegGeneral, false))
        return false;

    PathData = reg.ReadString(QStringLiteral("AppDataPath"));
    // maxColors has no default. Its absence, or a value ReadInteger rejects, raises
    // ESettingsError.
    if (!reg.ValueExists(QStringLiteral("maxColors")))
        throw ESettingsError(tessaro::tr("The setting \"maxColors\" is missing. Please reinstall the program."));
    maxColors = reg.ReadInteger(QStringLiteral("maxColors"));
    CharactersPath = reg.ReadString(QStringLiteral("CharactersPath"));
    PalettesPath = reg.ReadString(QStringLiteral("PalettesPath"));
    FontsPath = reg.ReadString(QStringLiteral("FontsPath"));
    HelpPath = reg.ReadString(QStringLiteral("HelpPath"));
    LanguagesPath = reg.ReadString(QStringLiteral("LanguagesPath"));
    libraryPath = reg.ReadString(QStringLiteral("LibraryPath"));
    defaultCharacters = reg.ReadString(QStringLiteral("DefaultCharacterMap"));
    defaultPalette = reg.ReadString(QStringLiteral("DefaultColorTable"));
    // Each absent optional value gets its default stored, so the file gains these at the CloseKey
    // below.
    reg.ReadOrWriteDefault(QStringLiteral("DefaultTitle"), QString(), DefaultTitle);
    reg.ReadOrWriteDefault(QStringLiteral("SubTitle"), g.BrenlowCreate, SubTitle);
    reg.ReadOrWriteDefault(QStringLiteral("Style"), QStringLiteral("Iceberg Classico"), Style);
    reg.ReadOrWriteDefault(QStringLiteral("GridLinesColor"), TColorKey(0xC0C0C0), FGridLinesColor);
    reg.ReadOrWriteDefault(QStringLiteral("Grid10LineColor"), TColorKey(0x808080), FGrid10LineColor);
    DefaultLanguage = reg.ReadString(QStringLiteral("DefaultLanguage"));
    PicturesPath = reg.ReadString(QStringLiteral("PicturesPath"));
    PatternsPath = reg.ReadString(QStringLiteral("PatternsPath"));
    RhodesPath = reg.ReadString(QStringLiteral("RhodesPath"));
    SavePath = reg.ReadString(QStringLiteral("SavePath"));
    reg.ReadOrWriteDefault(QStringLiteral("CheckForUpdates"), true, checkForUpdates);
    // The update feed's address; the product's own unless the settings name another.
    if (reg.ValueExists(QStringLiteral("UpdateURL")))
        g.UpdateURL = reg.ReadString(QStringLiteral("UpdateURL"));

    if (reg.ValueExists(QStringLiteral("CheckForUpdatesDate"))) {
        const double due = reg.ReadDate(QStringLiteral("CheckForUpdatesDate"));
        // The due date is in days, and a check is flagged only once now passes it with
        // checkForUpdates on. A first run stores a date one day ahead: at 45000.25 it stores
        // 45001.25.
        if (dateTimeToDays(now) > due && checkForUpdates)
            g.timershouldcheckforupdates = true;
    } else {
        reg.WriteDate(QStringLiteral("CheckForUpdatesDate"), dateTimeToDays(now) + 1.0);
    }

    reg.ReadOrWriteDefault(QStringLiteral("AllowQuarterOverCross"), false, g.allowQuarterOverCross);
    int32_t mapping = 0;
    reg.ReadOrWriteDefault(QStringLiteral("CharMapping"), int32_t(cmByCharList), mapping);
    // A stored mapping outside the enum range falls back to cmByCharList, while the stored value
    // itself is left as it is.
    FCharMapping = (mapping >= cmByCharList && mapping <= cmByPalette) ? TCharMapping(mapping) : cmByCharList;
    reg.ReadOrWriteDefault(QStringLiteral("BagSize"), int32_t(200), BagSize);
    int32_t gridTenths = 30;
    // Grid size is kept in tenths: 30 becomes 3.0 for both GridSizeDefault and designGrid.
    reg.ReadOrWriteDefault(QStringLiteral("GridSizeDefault"), int32_t(30), gridTenths);
    GridSizeDefault = gridTenths / 10.0;
    designGrid = gridTenths / 10.0;
    reg.ReadOrWriteDefault(QStringLiteral("DesignSizeWizardX"), int32_t(450), DesignSizeWizardX);
    reg.ReadOrWriteDefault(QStringLiteral("DesignSizeWizardY"), int32_t(350), DesignSizeWizardY);
    // The current InstallPath serves as its own default.
    reg.ReadOrWriteDefault(QStringLiteral("InstallPath"), InstallPath, InstallPath);
    PrintSettings.ReadFromRegistry(reg, TPrintSettings::defaults(PathData, g.ProjectName, tessaro::tr("Design")));
    // Flushes the defaults written above before the sub-keys are opened.
    reg.CloseKey();

    // Recent files, in the store's order.
    if (reg.OpenKey(g.RegGeneral, false) && reg.OpenKey(QStringLiteral("LastFiles"), true)) {
        g.MRUList.clear();
        // Value names are ignored; the order follows the store, which keeps first-written order.
        for (const QString& name : reg.GetValueNames())
            g.MRUList << reg.ReadString(name);
    }
    // Runs even when the opens failed; it flushes anything pending and returns to the root.
    reg.CloseKey();

    // Languages the installer put in place; the value names carry no meaning.
    if (reg.OpenKey(g.RegGeneral, false) && reg.OpenKey(QStringLiteral("Languages"), true)) {
        g.installedLanguages.clear();
        for (const QString& name : reg.GetValueNames())
            g.installedLanguages << reg.ReadString(name);
    }
    reg.CloseKey();
    return true;
}

void TStitch::WriteGeneralSettings(TSettingsStore& store, const TAppGlobals& g) const
{
    TRegistry reg(store);
    // Creates the general key if it does not exist yet.
    reg.OpenKey(g.RegGeneral, true);
    reg.WriteString(QStringLiteral("DefaultCharacterMap"), defaultCharacters);
    reg.WriteString(QStringLiteral("DefaultColorTable"), defaultPalette);
    reg.WriteString(QStringLiteral("DefaultTitle"), DefaultTitle);
    reg.WriteString(QStringLiteral("SubTitle"), SubTitle);
    reg.WriteString(QStringLiteral("LibraryPath"), libraryPath);
    reg.WriteString(QStringLiteral("PicturesPath"), PicturesPath);
    reg.WriteString(QStringLiteral("PatternsPath"), PatternsPath);
    reg.WriteString(QStringLiteral("SavePath"), SavePath);
    reg.WriteString(QStringLiteral("DefaultLanguage"), DefaultLanguage);
    // Colours are stored as signed 32-bit integers, and ReadInteger's wrap brings values above
    // INT32_MAX back.
    reg.WriteInteger(QStringLiteral("GridLinesColor"), int32_t(FGridLinesColor.value()));
    reg.WriteInteger(QStringLiteral("Grid10LineColor"), int32_t(FGrid10LineColor.value()));
    reg.WriteBool(QStringLiteral("AllowQuarterOverCross"), g.allowQuarterOverCross);
    reg.WriteBool(QStringLiteral("CheckForUpdates"), checkForUpdates);
    reg.WriteInteger(QStringLiteral("CharMapping"), int32_t(FCharMapping));
    reg.WriteString(QStringLiteral("Style"), Style);
    reg.WriteInteger(QStringLiteral("BagSize"), BagSize);
    // Stored in tenths, matching the division by 10 in ReadGeneralSettings.
    reg.WriteInteger(QStringLiteral("GridSizeDefault"), int32_t(truncToInt(GridSizeDefault * 10)));
    reg.WriteInteger(QStringLiteral("DesignSizeWizardX"), DesignSizeWizardX);
    reg.WriteInteger(QStringLiteral("DesignSizeWizardY"), DesignSizeWizardY);
    PrintSettings.WriteToRegistry(reg);
    // Resolved relative to the open general key.
    reg.OpenKey(QStringLiteral("LastFiles"), true);
    for (int i = 0; i < g.MRUList.size(); ++i)
        reg.WriteString(QString::number(i + 1), g.MRUList[i]);
    // The write happens here. If this throws EFileError, the exception leaves the method and the
    // changes stay journalled for the destructor's silent retry.
    reg.CloseKey();
}

QString mainCaption(const QString& projectName, const QString& fileName, const QString& title)
{
    // Example: "Proj", "/x/rose.tsd" and "Roses" give "Proj - rose.tsd - Roses"; an empty title
    // drops the last part.
    QString caption = projectName + QLatin1String(" - ") + QFileInfo(fileName).fileName();
    if (!title.isEmpty())
        caption += QLatin1String(" - ") + title;
    return caption;
}

} // namespace tessaro
