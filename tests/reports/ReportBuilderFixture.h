#pragma once
// The report definitions of report_defs.sql with what the Report Builder offers and edits
// (tests/fixtures/reports/report_builder.sql), and small readers of the stored rows.

#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "reports/ReportDefsFixture.h"
#include "support/RefusingTrigger.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace korvane::test {

class ReportBuilderFixture : public ReportDefsFixture {
protected:
    void SetUp() override
    {
        ReportDefsFixture::SetUp();
        QFile script(FixturePath(QStringLiteral("reports/report_builder.sql")));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        ASSERT_TRUE(backend.ExecScript(QString::fromUtf8(script.readAll())));
    }

    // The first column of every row of the statement, as texts ("<null>" for Null).
    static QStringList Column(const QString& sql, const QVariantMap& values = {})
    {
        QSqlQuery q(adoConn());
        EXPECT_TRUE(RunQuery(q, sql, values)) << sql.toStdString();
        QStringList texts;
        while (q.next())
            texts << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
        return texts;
    }
    static int Count(const QString& sql, const QString& name)
    {
        return QueryScalar(adoConn(), sql, {{QStringLiteral(":n"), name}}).toInt();
    }
    // The report's rows in each of the six places: names, columns, design fields, option rows,
    // merge rows, template rows.
    static QList<int> RowsOf(const QString& name)
    {
        return {Count(QStringLiteral("SELECT COUNT(*) FROM QX_ReportNames WHERE ID_SettingName = :n"), name),
                Count(QStringLiteral("SELECT COUNT(*) FROM QX_ReportData WHERE ID_SettingName = :n"), name),
                Count(QStringLiteral("SELECT COUNT(*) FROM QX_ReportFields WHERE ReportName = :n"), name),
                Count(QStringLiteral("SELECT COUNT(*) FROM QX_Preferences WHERE Setting = :n"), name),
                Count(QStringLiteral("SELECT COUNT(*) FROM QX_Preferences WHERE Setting = 'ReportsMergeAttributes' "
                                     "AND Value = :n"),
                      name),
                Count(QStringLiteral("SELECT COUNT(*) FROM QX_RB_Excel_Prefs_tbl WHERE ID_Report = :n"), name)};
    }
    static QStringList Orders(const QString& report)
    {
        return Column(QStringLiteral("SELECT Attribute || ':' || \"Order\" FROM QX_ReportData WHERE ID_SettingName = :r "
                                     "ORDER BY \"Order\", ID"),
                      {{QStringLiteral(":r"), report}});
    }
    static QStringList FieldRows(const QString& report)
    {
        return Column(QStringLiteral("SELECT PassField || '|' || coalesce(Title, '<null>') || '|' || \"Order\" || '|' || "
                                     "BeforeBOM FROM QX_ReportFields WHERE ReportName = :r ORDER BY \"Order\", rowid"),
                      {{QStringLiteral(":r"), report}});
    }
    // A whole-table snapshot of the report tables, to show that a failed write changed nothing.
    static QStringList Snapshot()
    {
        QStringList all;
        for (const char* table : {"QX_ReportNames", "QX_ReportData", "QX_ReportFields", "QX_Preferences",
                                  "QX_RB_Excel_Prefs_tbl", "QX_RB_Excel_Prefs_Fields"}) {
            QSqlQuery q(adoConn());
            EXPECT_TRUE(RunQuery(q, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table))));
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << q.value(i).toString();
                all << QLatin1String(table) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            }
        }
        return all;
    }
};

} // namespace korvane::test
