#pragma once
// Texts and small helpers the Aton document window's source files share.

#include "common/Clock.h"
#include "common/Files.h"
#include "common/Folders.h"

#include <QFileInfo>
#include <QLocale>
#include <QString>

namespace korvane::atondoc {

inline const QString kNoConnection = QStringLiteral("No connetion to Aton services...");
inline const QString kBrokerTitle = QStringLiteral("kRV:");
inline const QString kNoLogicSessionTitle = QStringLiteral("No Logic session...");
inline const QString kNoLayoutSessionTitle = QStringLiteral("No Layout session...");
inline const QString kLogicRequired = QStringLiteral("This function requires a Logic session. Please launch and retry.");
inline const QString kLayoutRequired = QStringLiteral("This function requires a Layout session. Please launch and retry.");
inline const QString kNoApplicationTitle = QStringLiteral("No application active...");
inline const QString kMissingParameter = QStringLiteral("Missing parameter...");
inline const QString kReadonly = QStringLiteral("readonly");
inline const QString kDefaultStatusAttr = QStringLiteral("AtonStatusAttr");
inline const QString kRightSettings = QStringLiteral("PADS-Aton Settings");
inline const QString kRightNewPart = QStringLiteral("Create New Part (Aton)");
inline const QString kRightDebug = QStringLiteral("Debug Mode (Aton)");

inline QString Quoted(const QString& word) { return QLatin1Char('"') + word + QLatin1Char('"'); }

inline QString DateTimeText() { return QLocale().toString(Now(), QLocale::ShortFormat); }

inline QString DebugLogFile() { return UserDataFile(QStringLiteral("kRVDebugLog.txt")); }

// Deleted, or not there: a file that stays (held open, or a folder in its place) is busy.
inline bool FreeFile(const QString& path) { return DeleteFileIfExists(path) && !QFileInfo::exists(path); }

// The design's path without its last four characters (the extension of "board.sch").
inline QString DesignStem(const QString& path) { return path.left(qMax<qsizetype>(0, path.size() - 4)); }

inline QString ViewOnlyText(const QString& statusName)
{
    return QStringLiteral("Current file was opened as View-only.") + QLatin1Char('\n') +
           QStringLiteral("Click 'Yes' to reset View-only attribute '") + statusName +
           QStringLiteral("' then save on a new name and retry or 'No' to exit function");
}

} // namespace korvane::atondoc
