#pragma once

#include "Types.h"

#include <QString>
#include <QStringList>

namespace tessaro {

// Process-wide state beside the application object: product names, the file
// extension, tool modes that outlive a chart, the recent files and the languages
// the installer listed. One instance per running program (tests make their own).
struct TAppGlobals {
    TApplicationMode appMode = amStitches;
    QString Extension = QStringLiteral(".tsd"); // the product profile makes it ".tsdp"
    QString RegGeneral = QStringLiteral("SOFTWARE\\BRENLOW Orvessa\\Merivan\\6\\General");
    QString ProjectName = QStringLiteral("BRENLOW Merivan v6");
    QString BrenlowCreate = QStringLiteral("Created with BRENLOW Merivan");
    QString ProgramName = QStringLiteral("Merivan");
    QString UpdateURL;
    bool allowQuarterOverCross = false;
    QStringList MRUList;
    QStringList installedLanguages;
    TGhostMode GhostMode = smGhost;
    TOutlineMode outlinemode = omEdges;
    int32_t ShadowPercent = 50;
    bool timershouldcheckforupdates = false;
    bool timerAlreadyCheckedForUpdates = false;
    bool openedPicture = false; // the chart came from a converted picture
};

} // namespace tessaro
