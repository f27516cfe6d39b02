#pragma once

#include "AppGlobals.h"
#include "Characters.h"
#include "ColorTypes.h"
#include "PrintSettings.h"
#include "Translation.h"
#include "Types.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

namespace tessaro {

class TSettingsStore;

// The application state: settings, loaded palettes and symbol sets, the chart's
// colour table and symbol set, the translation table and the chart's descriptive
// fields. A fresh instance replaces the old one on every re-initialisation.
class TStitch : public QObject {
    Q_OBJECT
public:
    TStitch();
    ~TStitch() override;

    // --- settings -------------------------------------------------------------
    // Reads the general settings (writing missing defaults back), the recent files
    // and the installed languages. Returns false when the settings key does not
    // exist (the program is not installed). Throws ESettingsError when "maxColors"
    // is missing. `now` is the current time (a parameter so that tests can fix it).
    bool ReadGeneralSettings(TSettingsStore& store, TAppGlobals& g,
                             const QDateTime& now = QDateTime::currentDateTime());
    void WriteGeneralSettings(TSettingsStore& store, const TAppGlobals& g) const;

    // --- file state -------------------------------------------------------------
    bool fileSaved() const { return ffilesaved; }
    void SetFileSaved(bool b);
    const QString& filename() const { return ffilename; }
    void SetFileName(const QString& s);
    void Change() { SetFileSaved(false); }
    void NewFile()
    {
        SetFileSaved(false);
        FileNameAssigned = false;
    }
    void OpenFile(const QString& name)
    {
        SetFileSaved(true);
        SetFileName(name);
        FileNameAssigned = true;
    }

    int32_t usedColors() const { return fUsedColors; }
    void SetUsedColors(int32_t n) { fUsedColors = n; }
    const QString& colorsname() const { return fcolorsName; }
    void setColorsName(const QString& name);
    TColorKey drawcolor() const { return fdrawcolor; }
    void SetDrawColor(TColorKey c);
    int32_t pensize() const { return fPenSize; }
    void SetPenSize(int32_t n);
    TCharMapping CharMapping() const { return FCharMapping; }
    // Stores a new mapping mode; true when it changed (it takes effect after a
    // restart, which the caller offers).
    bool SetCharMapping(TCharMapping mode)
    {
        if (mode == FCharMapping)
            return false;
        FCharMapping = mode;
        return true;
    }
    TColorKey GridLinesColor() const { return FGridLinesColor; }
    void SetGridLinesColor(TColorKey c);
    TColorKey Grid10LineColor() const { return FGrid10LineColor; }
    void SetGrid10LineColor(TColorKey c);
    TDictionary<QString, TCharacterInfo>& Characters() { return Fcharacters; }
    const TDictionary<QString, TCharacterInfo>& Characters() const { return Fcharacters; }

    // --- fields -------------------------------------------------------------------
    TFileMode fileMode = fmNew;
    QString Title, DefaultTitle, SubTitle;
    QStringList comment;
    TColor32 BackGroundColor{0x00FFFFFF};
    TBackGroundMode backGroundMode = bgmNormal;
    TPaletteTable ColorPalettes;
    TDictionary<QString, QString> paletteFiles; // palette name -> file it was loaded from
    TColorTable Colors;
    std::vector<TSimpleColorInfo> colorsList;
    TLanguageTable Language;
    TDictionary<TColor32, TCMYK> CMYK;
    std::vector<double> Deltas;
    QStringList Languages;
    std::unique_ptr<TCharacters> chars;
    QString defaultCharacters;
    double len = 0.01, backlen = 0.01, baseLen = 0;
    double designGrid = 3.0;
    QString defaultPalette;
    QString defaultSymbols;
    int32_t maxColors = 0;
    QString libraryPath, CharactersPath, PalettesPath, PicturesPath, PatternsPath, RhodesPath, SavePath, FontsPath,
        LanguagesPath, HelpPath, InstallPath;
    QString DefaultLanguage;
    QString HelpFile; // help of the current language (a folder of pages); empty until one is found
    QString Style;
    int32_t BagSize = 200;
    double GridSizeDefault = 3.0;
    int32_t DesignSizeWizardX = 450, DesignSizeWizardY = 350;
    bool FileNameAssigned = false;
    bool checkForUpdates = true;
    QString PathData;
    TPrintSettings PrintSettings; // read and written with the general settings

    bool IsLogoSet() const { return PrintSettings.IsBannerImageSet(itLogo, false); }

signals:
    void fileSavedChanged(bool saved);
    void fileNameChanged(const QString& name);
    void drawColorChanged(TColorKey c);
    void penSizeChanged(int size);
    void gridColorsChanged();
    void colorsNameChanged(const QString& name);

private:
    friend class TStitchTestAccess;
    bool ffilesaved = false;
    QString ffilename;
    int32_t fUsedColors = 0;
    QString fcolorsName;
    TColorKey fdrawcolor;
    int32_t fPenSize = 1;
    TCharMapping FCharMapping = cmByCharList;
    TDictionary<QString, TCharacterInfo> Fcharacters;
    TColorKey FGridLinesColor{0xC0C0C0};
    TColorKey FGrid10LineColor{0x808080};
};

// The main window caption for a chart file: project, file name, and title when set.
QString mainCaption(const QString& projectName, const QString& fileName, const QString& title);

} // namespace tessaro
