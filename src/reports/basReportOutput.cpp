/*
 * Turns a grid of report cells into an output file, after an optional folding of equal parts into
 * groups. WriteReportOutput turns away an empty grid, lets WriteReportFile choose the text or the
 * Excel writer, and shows a failure in a box. Row 0 of the grid holds the column headers and parts
 * start at row 1, which both the grouping and the text writer count on. For a collected list,
 * MakeCollectedList has to run before the writing, and its result is the grid to write.
 */
#include "reports/basReportOutput.h"

#include "common/Clock.h"
#include "common/MessageBox.h"
#include "common/TextFiles.h"
#include "pads/ListProbes.h"
#include "reports/basExcelReport.h"

#include <QHash>
#include <QLocale>

namespace korvane {

namespace {

const QString kFailureTitle = QStringLiteral("kRV ");

// The last column whose Attribute is exactly `attribute`; -1 when none.
int LastColumnOf(const ReportDefRec& def, const QString& attribute)
{
    // The scan goes on after a match, so with "RefDes" in columns 2 and 5 the answer is 5.
    int found = -1;
    for (int i = 0; i < def.ColumnCount(); ++i) {
        if (def.Columns[i].Attribute == attribute)
            found = i;
    }
    return found;
}

// The first column whose Attribute is exactly `attribute`; -1 when none.
int FirstColumnOf(const ReportDefRec& def, const QString& attribute)
{
    for (int i = 0; i < def.ColumnCount(); ++i) {
        if (def.Columns[i].Attribute == attribute)
            return i;
    }
    return -1;
}

} // namespace

ReportRows MakeCollectedList(ReportRows& rows, const ReportDefRec& def, QStringList& messages)
{
    const int refCol = LastColumnOf(def, QStringLiteral("RefDes"));
    const int countCol = LastColumnOf(def, QStringLiteral("Item Count"));
    const int niCol = LastColumnOf(def, QStringLiteral("-NI-"));
    // Only these two are required; without a "-NI-" column niCol stays -1 and every group gets its
    // real count.
    if (refCol < 0 || countCol < 0) {
        MsgBox(QStringLiteral("Report definition is missing necessary columns (Item Count or RefDes) for a collected "
                              "list. Please check and retry."));
        return ReportRows();
    }
    const int columns = rows.ColumnCount();
    QList<int> compare;
    for (int c = 0; c < columns; ++c) {
        if (c != refCol && c != countCol)
            compare << c;
    }
    struct Group {
        int row = 0;             // the input row whose cells the group shows
        QStringList designators;
    };
    // A row joins the group of the first earlier row whose compared cells all equal its own.
    QList<Group> groups;
    // Maps the compared cells to a position in `groups`. A position stays valid while the list
    // grows, which a pointer to an element would not.
    QHash<QStringList, qsizetype> groupOf;
    for (int r = 1; r < rows.RowCount(); ++r) {
        const QString refDes = rows.Cell(refCol, r);
        if (refDes.isEmpty())
            continue;
        QStringList key;
        key.reserve(compare.size());
        for (const int c : std::as_const(compare))
            key << rows.Cell(c, r);
        // The designator is already copied and is not part of the key. The rows skipped above were
        // empty here anyway, so after the loop the whole column is blank below the header.
        rows.SetCell(refCol, r, QString());
        const auto found = groupOf.constFind(key);
        if (found != groupOf.cend()) {
            groups[*found].designators << refDes;
            continue;
        }
        // The size before the append is the position the new group is about to get, so this has to
        // come before it.
        groupOf.insert(key, groups.size());
        Group group;
        group.row = r;
        group.designators << refDes;
        groups << group;
    }
    // One row more than groups, for the headers. Equal parts R1 and R2 plus a different C1 give
    // two groups and three rows: headers, "R1 R2" with count 2, and C1 with count 1.
    ReportRows result(columns, int(groups.size()) + 1);
    for (int c = 0; c < columns; ++c)
        result.SetCell(c, 0, rows.Cell(c, 0));
    const QString delimiter = StripEnclosingQuotes(def.RefdesDelim);
    for (int g = 0; g < groups.size(); ++g) {
        const int out = g + 1;
        // Also copies the RefDes cell emptied above; the joined designators overwrite it next.
        for (int c = 0; c < columns; ++c)
            result.SetCell(c, out, rows.Cell(c, groups[g].row));
        const QString joined = groups[g].designators.join(delimiter);
        result.SetCell(refCol, out, joined);
        // 254 characters pass and 255 bring the warning. The row named is the one in the result,
        // where the first group is row 1.
        if (def.DirectToExcel && joined.size() > 254)
            messages << QStringLiteral("Warning: Excel 2003 cell length (255) exceeded on row ") + QString::number(out) +
                            QStringLiteral(". Doesn't affect Excel 2007 or later.");
        const bool notInstalled = niCol >= 0 && result.Cell(niCol, out) == QLatin1String("-NI-");
        result.SetCell(countCol, out,
                       notInstalled ? QStringLiteral("0") : QString::number(groups[g].designators.size()));
    }
    return result;
}

bool WriteTextReport(const ReportRows& rows, const ReportDefRec& def, const QString& path,
                     const DesignFieldPairs& fields, ReportOutputFailure& failure)
{
    // Tabbed wins over a stored Delimiter; a single blank is used when neither is set.
    QString delimiter = QStringLiteral(" ");
    if (def.Tabbed)
        delimiter = QStringLiteral("\t");
    else if (!def.Delimiter.isEmpty())
        delimiter = def.Delimiter;
    // A missing column gives -1, which no loop index equals, so nothing is renumbered or left out
    // then.
    const int positionCol = FirstColumnOf(def, QStringLiteral("Position number"));
    const int skipCol = FirstColumnOf(def, QStringLiteral("-NI-"));

    QStringList lines;
    if (def.JobFileName)
        lines << def.ProjectName1;
    if (def.Date)
        lines << QLocale().toString(Now().date(), QLocale::ShortFormat);
    // The first title decides for the whole block: when it is empty, later fields are not written
    // even if they have titles.
    if (!fields.isEmpty() && !fields.first().Title.isEmpty()) {
        for (const DesignFieldPair& field : fields)
            lines << field.Title + QStringLiteral(": ") + field.Value;
    }
    if (def.AttributeHeaders) {
        QStringList titles;
        for (int c = 0; c < def.ColumnCount(); ++c) {
            if (c != skipCol)
                titles << def.Columns[c].Header;
        }
        lines << titles.join(delimiter);
    }
    // Parts are numbered 1..N; without a title line row 0 comes first, numbered 0.
    for (int r = def.AttributeHeaders ? 1 : 0; r < rows.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows.ColumnCount(); ++c) {
            if (c == skipCol)
                continue;
            // The position comes from the row number and the cell's own content is ignored, so
            // three parts below a title line read 1, 2, 3.
            cells << (c == positionCol ? QString::number(r) : rows.Cell(c, r));
        }
        lines << cells.join(delimiter);
    }
    // The last line gets its line end too.
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    FileFailure fileFailure;
    if (!WriteAnsiText(path, text, &fileFailure)) {
        failure = {fileFailure.number, fileFailure.description};
        return false;
    }
    return true;
}

void ShowReportOutputFailure(const ReportOutputFailure& failure)
{
    if (failure.Number == 75) {
        MsgBox(QStringLiteral("Problems while writing report. Check if output filepath exists. Report not generated"),
               MsgButtons::OK, kFailureTitle, MsgIcon::Information);
    } else if (failure.Number == 0) {
        MsgBox(failure.Description, MsgButtons::OK, kFailureTitle);
    } else {
        MsgBox(QString::number(failure.Number) + QStringLiteral(" ") + failure.Description, MsgButtons::OK,
               kFailureTitle);
    }
}

bool WriteReportOutput(const ReportRows& rows, ReportDefRec& def, const QString& path, const DesignFieldPairs& fields,
                       IProgress* progress, bool revisionFlag)
{
    // Leaves before the definition or any old output file is touched.
    if (rows.IsEmpty()) {
        MsgBox(QStringLiteral("No items to export"));
        return false;
    }
    ReportOutputFailure failure;
    const bool written = WriteReportFile(rows, def, path, fields, progress, revisionFlag, failure);
    if (!written)
        ShowReportOutputFailure(failure);
    return written;
}

bool WriteReportFile(const ReportRows& rows, ReportDefRec& def, const QString& path, const DesignFieldPairs& fields,
                     IProgress* progress, bool revisionFlag, ReportOutputFailure& failure)
{
    // `progress` and `revisionFlag` matter to the Excel writer alone.
    return def.DirectToExcel ? WriteExcelReport(rows, def, path, fields, progress, revisionFlag, failure)
                             : WriteTextReport(rows, def, path, fields, failure);
}

} // namespace korvane
