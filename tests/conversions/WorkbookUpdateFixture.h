#pragma once
// The library-Excel conversion window's session with the update window beside it, for the tests
// that take a library to Excel and back through Update Library from Excel as a user does: the
// workbook previewed and loaded, a cell of it changed, and what the back end holds of the part
// types to compare before and after.

#include "excel_library/LibraryExcelConversionFixture.h"

#include "conversions/library_update/frmUpdateLib.h"
#include "database/ColumnLists.h"
#include "database/SqlHelpers.h"

#include <QSqlQuery>

namespace korvane::test {

class WorkbookUpdateTest : public LibraryExcelConversionTest {
protected:
    frmUpdateLib* update = nullptr;

    void TearDown() override
    {
        if (update && update->IsLoaded())
            registry.Unload(update);
        LibraryExcelConversionTest::TearDown();
    }

    // What the back end holds of the part types: their rows (with their time stamps, or without)
    // with every attribute column, and their attribute rows.
    QStringList Dump(bool stamps = true)
    {
        QStringList out;
        QStringList columns{QStringLiteral("QX_ID"), QStringLiteral("QX_PTypeName")};
        if (stamps)
            columns << QStringLiteral("QX_TimeStamp");
        for (const QString& column : GetPtypeAttrColumns())
            columns << column;
        QStringList quoted;
        for (const QString& column : columns)
            quoted << QuoteIdent(column);
        QSqlQuery q(backend.Db());
        EXPECT_TRUE(RunQuery(q, QStringLiteral("SELECT ") + quoted.join(u',') + QStringLiteral(" FROM Parttypes ORDER BY QX_ID")));
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < columns.size(); ++c)
                row << (q.value(c).isNull() ? QStringLiteral("<null>") : q.value(c).toString());
            out << row.join(u'|');
        }
        EXPECT_TRUE(RunQuery(q, QStringLiteral("SELECT ID_Parttype, AttributeName, AttributeValue FROM QX_Attributes ORDER BY ID")));
        while (q.next())
            out << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
        return out;
    }

    // The workbook previewed and loaded into the update window (made at the first call) for
    // `action`, keyed by the column titled as the index attribute; the load's question about the
    // rows' keys, when one is given, answered OK.
    void LoadForUpdate(const QString& indexAttr, const QString& question, const QString& book, int action)
    {
        if (!update) {
            update = new frmUpdateLib(AppServices());
            registry.Load(update);
            update->frmCaller = main;
            update->Form_Activate();
            update->RetVal({indexAttr});
        }
        update->optShow_Click(action);
        dialogs.ExpectOpen({book});
        update->cmdPreview_Click();
        const int column = int(update->previewCells.value(0).indexOf(indexAttr)) + 1;
        ASSERT_GT(column, 0);
        update->vbG_CellClick(1, column);
        if (!question.isEmpty())
            boxes.Expect(MsgAnswer::OK, question);
        update->cmdLoad_Click();
        ASSERT_TRUE(update->cmdRunEnabled) << update->lblStat.toStdString();
    }

    // The cell of the part type's row under the title, changed in the saved workbook.
    static void EditCell(const QString& book, const QString& ptype, const QString& title, const QString& text)
    {
        workbook::Workbook opened;
        QString error;
        ASSERT_TRUE(opened.open(book, error)) << error.toStdString();
        workbook::Worksheet* sheet = opened.activeSheet();
        int column = 1;
        while (!sheet->text(1, column).isEmpty() && sheet->text(1, column) != title)
            ++column;
        ASSERT_EQ(sheet->text(1, column), title);
        int row = 2;
        while (!sheet->text(row, 1).isEmpty() && sheet->text(row, 1) != ptype)
            ++row;
        ASSERT_EQ(sheet->text(row, 1), ptype);
        sheet->setText(row, column, text);
        ASSERT_TRUE(opened.save(book, error)) << error.toStdString();
    }
};

} // namespace korvane::test
