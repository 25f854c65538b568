#pragma once
// Per-user settings: named text values kept by QSettings (organisation "Varnholt", application
// "Korvane", group "Korvane"). Names ignore letter case, so `DefaultDB` and `defaultdb` are one
// setting. Values are texts; booleans are written "True"/"False". A key never written reads "".

#include "common/ListModels.h"

#include <QString>

namespace korvane {

// Generic accessors. The savers return false when the store could not be written.
bool SaveRegSetting(const QString& key, const QString& value);
QString GetRegSetting(const QString& key);
bool SaveRegBool(const QString& key, bool value);
// "True"/"False" in any case, a number (0 is false), or "" (false). Any other text answers false
// with *ok set to false.
bool GetRegBool(const QString& key, bool* ok = nullptr);
// The number in the user's number format; a failure to write is ignored.
void SaveRegDouble(const QString& key, double value);
double GetRegDouble(const QString& key);

// Ticks the box when GetRegBool of the key is true, else clears it (also for an unreadable
// value, which *ok then reports).
void SetCheckFromRegBool(CheckValue& box, const QString& key, bool* ok = nullptr);
void SetCheckFromBool(CheckValue& box, bool value);

// The current user's name: USERNAME, else USER, else LOGNAME, else the account's name in the
// system's user database.
QString GetEnvUserName();

// Typed settings. The getters never fail: an unreadable value reads false or 0.
bool GetUseVarTable();
bool SetUseVarTable(bool value);
bool GetUseInstalledDispText();
bool SetUseInstalledDispText(bool value);
bool GetShowCandParts();
bool SetShowCandParts(bool value);
bool GetManualBomUpload();
bool SetManualBomUpload(bool value);
bool GetDebugMode();
bool SetDebugMode(bool value);
bool GetMinimizeOnAdd();
bool GetShowProjects();
bool SetShowProjects(bool value);
bool GetUpdVisibility();
bool SetUpdVisibility(bool value);
bool GetCreateTable();
bool SetCreateTable(bool value);
bool GetDFIgnoreLocal();
// True when never written: library loads then update only the changed part types.
bool GetUpdateOnlyChanged();
QString GetExportDirPath();

qint32 GetVariantMgW();
bool SetVariantMgW(qint32 twips);
qint32 GetVariantMgH();
bool SetVariantMgH(qint32 twips);
qint32 GetVbGRatio();
bool SetVbGRatio(qint32 value);
qint32 GetCandsLeftW();
bool SetCandsLeftW(qint32 value);
qint32 GetVariantvBGWidth();
bool SetVariantvBGWidth(qint32 value);
// Read as a 16-bit number: a stored width above 32767 reads 0.
qint16 GetCandidateDGWidth();
bool SetCandidateDGWidth(qint32 value);
bool SetCandidateDGSplit(qint16 value);

} // namespace korvane
