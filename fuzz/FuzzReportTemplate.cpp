// The Excel template settings of a report as they are stored (SetTemplateSetting, one
// "Column=Value" line of the input per setting), read back (ReadTemplateSettings) and used by the
// Excel output on the template of the tests. Settings read twice are the same; an output either
// fails and leaves no file, or saves a workbook that opens again and stays within the sheet.

#include "FuzzInput.h"

#include "common/Clock.h"
#include "common/workbook/CellRef.h"
#include "common/workbook/Workbook.h"
#include "common/workbook/Worksheet.h"
#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "database/SqlScript.h"
#include "reports/basExcelReport.h"
#include "reports/basTemplateSettings.h"

#include <QSqlDatabase>

KORVANE_FUZZ_INIT

namespace {

const QString kReport = QStringLiteral("Fuzz");

// A back end of this process made from the schema script, connected once.
void ConnectBackend()
{
    static const bool connected = [] {
        const QString path = korvane::fuzz::ScratchFolder() + QStringLiteral("/backend.mdb");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz-create"));
            db.setDatabaseName(path);
            if (!db.open()
                || !korvane::RunSqlScriptFile(db, QStringLiteral(KORVANE_SOURCE_DIR "/src/database/schema/qxdb.sql"))) {
                std::fprintf(stderr, "cannot make the back end %s\n", qPrintable(path));
                std::abort();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fuzz-create"));
        if (!korvane::SetDBConnACE12(path)) {
            std::fprintf(stderr, "cannot connect to %s\n", qPrintable(path));
            std::abort();
        }
        korvane::Backend::strCurDBPath = path;
        return true;
    }();
    Q_UNUSED(connected);
}

// The report's row and field list gone, so that each input starts from no settings.
void DropSettings()
{
    using namespace korvane;
    const QVariantMap name{{QStringLiteral(":name"), kReport}};
    if (!RunStatement(adoConn(),
                      QStringLiteral("DELETE FROM QX_RB_Excel_Prefs_Fields WHERE ID_Excel IN "
                                     "(SELECT ID FROM QX_RB_Excel_Prefs_tbl WHERE ID_Report = :name)"),
                      name)
        || !RunStatement(adoConn(), QStringLiteral("DELETE FROM QX_RB_Excel_Prefs_tbl WHERE ID_Report = :name"), name)) {
        std::fprintf(stderr, "cannot clear the template settings\n");
        std::abort();
    }
}

bool IsBooleanSetting(const QString& column)
{
    for (const char* name : {"usetemplate", "PrintEnd", "AutoFormat", "InsertRows"})
        if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

korvane::ReportDefRec Definition()
{
    using namespace korvane;
    ReportDefRec def;
    def.ID_SettingName = kReport;
    def.JobFileName = true;
    def.Date = true;
    def.AttributeHeaders = true;
    def.InclFields = true;
    def.DirectToExcel = true;
    def.ProjectName1 = QStringLiteral("Board");
    def.VariantName = QStringLiteral("V1");
    def.VariantRev = QStringLiteral("B");
    def.Columns = {ReportColumnRec{QStringLiteral("RefDes"), QStringLiteral("Designator"), QString(), 0},
                   ReportColumnRec{QStringLiteral("Value"), QStringLiteral("Value"), QString(), 0},
                   ReportColumnRec{QStringLiteral("Position number"), QStringLiteral("Pos"), QString(), 0}};
    return def;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    static const ScopedNow still(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    ConnectBackend();
    DropSettings();
    SetTemplateSetting(kReport, QStringLiteral("TemplateFile"),
                       QStringLiteral(KORVANE_FIXTURES_DIR "/reports/bom_template.xlsx"), false);
    for (const QString& line : fuzz::Lines(data, size)) {
        const QString column = line.section(u'=', 0, 0);
        SetTemplateSetting(kReport, column, line.section(u'=', 1), IsBooleanSetting(column));
    }
    ReportDefRec def = Definition();
    def.Template = ReadTemplateSettings(def);
    fuzz::Require(ReadTemplateSettings(def) == def.Template, "stored template settings read twice are the same");

    // Two parts; the last column is the one of parts not installed.
    ReportRows rows(4, 3);
    for (int c = 0; c < 3; ++c)
        rows.SetCell(c, 0, def.Columns[c].Header);
    rows.SetCell(0, 1, QStringLiteral("R1"));
    rows.SetCell(1, 1, QStringLiteral("4k7"));
    rows.SetCell(0, 2, QStringLiteral("C1"));
    rows.SetCell(1, 2, QStringLiteral("2024-01-31"));
    const QString path = fuzz::ScratchFolder() + QStringLiteral("/report.xlsx");
    QFile::remove(path);
    ReportOutputFailure failure;
    const DesignFieldPairs fields = {{QStringLiteral("Title"), QStringLiteral("Amplifier")}};
    if (!WriteExcelReport(rows, def, path, fields, nullptr, false, failure)) {
        fuzz::Require(!QFile::exists(path), "a failed report output leaves no file");
        return 0;
    }
    workbook::Workbook saved;
    QString error;
    fuzz::Require(saved.open(path, error), "a report workbook the program saved opens again");
    for (int i = 0; i < saved.sheetCount(); ++i)
        if (workbook::Worksheet* sheet = saved.sheetAt(i))
            fuzz::Require(sheet->rowCount() <= workbook::kMaxRows, "a saved report stays within the rows of a sheet");
    return 0;
}
