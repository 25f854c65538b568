// The list views of the remap window: the BOM, unpacked and missing rows, the preview grid, the
// RefDes differences between Logic and Excel, the Show button and options, and the clipboard copy.

#include "conversions/remap/frmRemap.h"

#include "common/DesktopService.h"
#include "common/MessageBox.h"
#include "common/StringArrays.h"

#include <algorithm>

namespace korvane {

namespace {

// Maps a row's classification to the match column. The two statuses that mean no library part type
// was found give an empty cell, because there is nothing to compare; any other status, even an
// empty one, falls through to the NeedsRemap flag.
QString MatchText(const RemapRec& row)
{
    if (row.Status == kRemapTooShort || row.Status == kRemapNotFound)
        return {};
    return row.NeedsRemap ? QStringLiteral("<>") : QStringLiteral("=");
}

} // namespace


// Turns rows into a text table and hands it to ShowArrayInGrid. `columns` is a count: 4 adds the
// mapped and schematic part types, 5 also the match mark. `view` takes the values of optShow.
void frmRemap::BuildRemapList(const QList<RemapRec>& rows, int columns, int view, bool narrowFirst)
{
    if (rows.isEmpty()) {
        ShowArrayInGrid({}, -1, kBaseWidth, true, narrowFirst);
        return;
    }
    if (view == 2) {
        vbG.SetSize(0, 0);
        MsgBox(QStringLiteral("diffs"));
        return;
    }
    // Titles and the cells below are matched by position only, so both must grow in the same order
    // and under the same `columns` tests.
    QStringList titles{QStringLiteral("RefDes"), strIdxAttr};
    if (columns >= 4)
        titles << QStringLiteral("Mapped Ptype") << QStringLiteral("Schematic Ptype");
    if (columns >= 5)
        titles << QStringLiteral("Parttypematch");
    QList<QStringList> table{titles};
    for (const RemapRec& row : rows) {
        const bool missing = row.Status == kRemapNotFound || row.Status == kRemapTooShort;
        if (view == 1 && !missing)
            continue;
        QStringList cells{row.RefDes, row.IndexValue};
        if (columns >= 4)
            cells << row.Status << row.SchematicPtype;
        if (columns >= 5)
            cells << (view == 1 ? QString() : MatchText(row));
        table << cells;
    }
    // The grid call wants the last column's index rather than a count, so 5 columns are passed as
    // 4.
    ShowArrayInGrid(table, columns - 1, kBaseWidth, true, narrowFirst);
}

// Replaces the whole grid. With `titleRow` the table's first entry becomes the headers; otherwise
// each entry is data.
void frmRemap::ShowArrayInGrid(const QList<QStringList>& table, int lastColumn, int baseWidth, bool titleRow, bool narrowFirst)
{
    // Clearing comes first so that the early return below leaves an empty grid instead of the
    // previous list.
    vbG.SetSize(0, 0);
    vbG.SetHeaderVisible(titleRow);
    if (table.isEmpty() || lastColumn < 0) {
        emit changed();
        return;
    }
    const int columns = lastColumn + 1;
    if (titleRow) {
        // The titles don't count as a row, but at least one is kept: a table holding only titles
        // gives 0, raised to 1 blank row.
        const int rows = std::max(1, static_cast<int>(table.size()) - 1);
        vbG.SetSize(rows, columns);
        int previous = baseWidth;
        for (int c = 0; c < columns; ++c) {
            // With a base of 160 the widths run 160 (56 when narrow), 144, 144, 144, 80, 32; a
            // column past the sixth repeats the width before it.
            int width = previous;
            if (c == 0)
                width = narrowFirst ? qRound(baseWidth * 0.35) : baseWidth;
            else if (c <= 3)
                width = qRound(baseWidth * 0.9);
            else if (c == 4)
                width = qRound(baseWidth * 0.5);
            else if (c == 5)
                width = qRound(baseWidth * 0.2);
            vbG.SetColumnHeader(c, table.first().value(c));
            vbG.SetColumnWidth(c, width);
            previous = width;
        }
        // Data starts at table entry 1 but grid row 0, hence r - 1. value(c) yields an empty
        // string where an entry is shorter than the grid.
        for (int r = 1; r < table.size(); ++r)
            for (int c = 0; c < columns; ++c)
                vbG.SetCellText(r - 1, c, table.at(r).value(c));
    } else {
        vbG.SetSize(static_cast<int>(table.size()), columns);
        for (int c = 0; c < columns; ++c) {
            vbG.SetColumnHeader(c, QString());
            vbG.SetColumnWidth(c, baseWidth);
        }
        for (int r = 0; r < table.size(); ++r)
            for (int c = 0; c < columns; ++c)
                vbG.SetCellText(r, c, table.at(r).value(c));
    }
    emit changed();
}

void frmRemap::ShowRefDesDiffs()
{
    if (arrUnpacked.isEmpty()) {
        MsgBox(QStringLiteral("No unpacked data ?"));
        return;
    }
    // Without design parts this call only tries to load them and update the boxes; the comparison
    // needs a further call, once arrDesignParts is filled.
    if (arrDesignParts.isEmpty()) {
        if (!RunDesignLoad()) {
            txbLogicPartcount = QStringLiteral("0");
            MsgBox(QStringLiteral("No parts detected in current Logic session. Please check and retry."), MsgButtons::OK,
                   QStringLiteral("No parts?"));
        } else {
            txbLogic = strDesignFile;
            txbLogicPartcount = QString::number(arrDesignParts.size());
        }
        emit changed();
        return;
    }
    QStringList logic;
    for (const DesignPartRec& part : arrDesignParts)
        logic << part.RefDes;
    QStringList bom;
    for (const RemapRec& row : arrUnpacked)
        bom << row.RefDes;
    bool any = false;
    const QStringList logicOnly = ArrayAMinusArrayBNoCase(logic, bom, any);
    const QStringList bomOnly = ArrayAMinusArrayBNoCase(bom, logic, any);
    QList<QStringList> table{{QStringLiteral("RefDes in Logic only"), QStringLiteral("RefDes in Excel only")}};
    // The longer list sets the row count. With 3 designators only in Logic and 1 only in Excel
    // there are 3 rows, and value(r) leaves the last two right-hand cells empty.
    const qsizetype rows = std::max(logicOnly.size(), bomOnly.size());
    for (qsizetype r = 0; r < rows; ++r)
        table << QStringList{logicOnly.value(r), bomOnly.value(r)};
    ShowArrayInGrid(table, 1, kBaseWidth, true, false);
}

// Swaps between packed and unpacked rows under the current optShow filter. bUnpackedShown records
// which list is up, so it must change together with the grid, label and count.
void frmRemap::cmdShowPackedOrUnpackedList_Click()
{
    if (bUnpackedShown) {
        BuildRemapList(arrBom, 4, optShow, false);
        cmdShowCaption = optShow == 1 ? QStringLiteral("Show missing") : QStringLiteral("Show unpacked list");
        Label9 = QStringLiteral("Excel rows");
        txbExcrows = QString::number(arrBom.size());
        bUnpackedShown = false;
    } else {
        BuildRemapList(arrUnpacked, 5, optShow, true);
        cmdShowCaption = QStringLiteral("Show packed list");
        Label9 = QStringLiteral("Unpacked rows");
        txbExcrows = QString::number(arrUnpacked.size());
        bUnpackedShown = true;
    }
    emit changed();
}

void frmRemap::optShow_Click(int index)
{
    // Stored so that a later click on the Show button keeps the same filter.
    optShow = index;
    if (index == 0) {
        if (!bUnpackedShown) {
            if (!arrBom.isEmpty()) {
                BuildRemapList(arrBom, 5, 0, false);
                cmdShowCaption = QStringLiteral("Show unpacked");
            }
        } else if (!arrUnpacked.isEmpty()) {
            BuildRemapList(arrUnpacked, 5, 0, true);
        }
        cmdShowEnabled = true;
        cmdShowVisible = true;
    } else if (index == 1) {
        cmdShowEnabled = false;
        if (!bUnpackedShown) {
            // Unpacks only when no unpacked rows exist, so rows that Find Remaps has already
            // classified keep their results.
            if (arrUnpacked.isEmpty() && !arrBom.isEmpty())
                arrUnpacked = UnpackAllRows(arrBom);
            BuildRemapList(arrUnpacked, 5, 1, true);
        } else if (!arrBom.isEmpty()) {
            BuildRemapList(arrUnpacked, 5, 1, false);
        }
        cmdShowVisible = true;
    } else {
        // While the differences are shown the button stays hidden, since its handler would pass
        // view 2 to BuildRemapList, which builds no table for it.
        cmdShowVisible = false;
        ShowRefDesDiffs();
    }
    emit changed();
}

void frmRemap::vbG_CellSelected(int row, int column)
{
    // The bounds test also covers an emptied grid, where Rows() is 0 and no index qualifies.
    if (!chkCopyToClip || row < 0 || column < 0 || row >= vbG.Rows() || column >= vbG.Columns())
        return;
    const QString text = vbG.CellText(row, column);
    // The window's own service is preferred over the global one; with neither, the clipboard is
    // left alone but lblClip still shows the text.
    if (IDesktopService* desktop = m_services.desktop ? m_services.desktop : DesktopService())
        desktop->SetClipboardText(text);
    lblClip = text;
    emit changed();
}

} // namespace korvane
