#pragma once
// The Excel template settings of a report: one QX_RB_Excel_Prefs_tbl row per report and its
// design-field list in QX_RB_Excel_Prefs_Fields. Read whole with the definition; written one
// column at a time by the Template Settings window and the Report Builder's template box.

#include "reports/ReportRecords.h"

#include <QString>
#include <QStringList>

namespace korvane {

// The template settings of the report the definition names (its first row by ID); the empty
// record when it has none or anything fails. A Null reads as false, 0 or ""; a Null TemplateFile
// turns usetemplate off; a ColTitlesInsertionRow of 0 takes HeaderRow. Fields in row order.
ReportTemplateRec ReadTemplateSettings(const ReportDefRec& def);

// Stores one column of the report's template row, creating the row (ID_Report and that column,
// every other column at its default) when the report has none; one transaction. False, with
// nothing written, when the column is not a setting of the table (ID and ID_Report included),
// when `asBoolean` is set and the value is not "True" or "False" (any letter case), when an
// integer column is given anything but a whole number, or on a database error. No message.
bool SetTemplateSetting(const QString& reportName, const QString& column, const QString& value, bool asBoolean);

// The settings that lie outside a worksheet (rows 1 to 1048576, columns 1 to 16384): one line per
// setting, " - <setting> = <value> lies outside the worksheet (...).", in the order of the table.
// Rows and cells that are not set (0, or no "column:row" text) are not looked at.
QStringList TemplateSettingsOutOfRange(const ReportTemplateRec& t);

// One column for WriteTemplateSettings, with the text its caller shows when that write fails.
struct TemplateSettingWrite {
    QString Column;
    QString Value;
    bool AsBoolean = false;
    QString FailText;
};

// Stores the columns in their order through SetTemplateSetting, all in one transaction: on the
// first refused or failed write nothing of them remains and `failed` (when given) is its index.
bool WriteTemplateSettings(const QString& reportName, const QList<TemplateSettingWrite>& writes, int* failed = nullptr);

} // namespace korvane
