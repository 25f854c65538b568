#pragma once
// Filling list views from the program's arrays and reading the user's selection back, on the
// headless list models. Item indexes that callers see are 1-based where the windows store them
// (the index output of GetSelFrListViewWithIdx, SetListItemBold, the grid cell), positions are
// 0-based.

#include "common/ListModels.h"
#include "common/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>

namespace korvane {

// The cell that GetSelectedGridCell picks: 1-based column and row, and the first-column text of
// that row. All empty when no cell is selected.
struct GridCellRec {
    qint16 Col = 0;
    qint16 Row = 0;
    QString Text;
};

// Fill operations: each empties the list and adds one item per element, in order.
void FillListViewFromArray(ListViewModel& lv, const QStringList& items); // leaves no selection
void FillListViewFromArrayN(ListViewModel& lv, const QStringList& items, qint16 lastIndex);
void FillListViewFromStrs(ListViewModel& lv, const QStringList& items);

// Attribute lists: the name as the item, the value in the second column, which is made 860
// twips wide. FillListViewFrAttrRecs leaves the widths alone for an empty list;
// ShowAttrRecsInListView also lets the user edit the names in place.
void FillListViewFrAttrRecs(ListViewModel& lv, const QList<NameValueRec>& attrs);
void ShowAttrRecsInListView(ListViewModel& lv, const QList<NameValueRec>& attrs);

// Library lists (records with LibName, the library comparison's records): one item per library. A failure shows a box titled with
// the program's version text; the items added before it stay.
template <class LibRec>
void WriteListView(ListViewModel& lv, const QList<LibRec>& libs);

// Selection readers: each appends one entry per selected item to the caller's lists and returns
// true when there was any. With nothing selected the caller's lists stay as they were (except
// the index list of GetSelFrListViewWithIdx, which is emptied).
bool GetSelIDsFrListView(const ListViewModel& lv, QList<qint32>& positions);
bool GetSelFrListViewWithIdx(const ListViewModel& lv, QStringList& texts, QList<qint32>& indexes);
bool GetSelFrListViewPlain(const ListViewModel& lv, QStringList& texts);
bool GetSelFrListViewColonSubst(const ListViewModel& lv, QStringList& texts);

void ClearListViewSelection(ListViewModel& lv);
void DeselectFirstListItem(ListViewModel& lv);
// `index` is 1-based; an index with no item is ignored.
void SetListItemBold(ListViewModel& lv, qint32 index, bool on);
void SetListItemItalic(ListViewModel& lv, qint32 index, bool on);
// The item's text colour as 0xRRGGBB (-1: the list's own).
void SetListItemForeColor(ListViewModel& lv, qint32 index, int rgb);

// True only for a ticked box; unticked and greyed give false.
bool IsChecked(CheckValue box);

// The texts of the selected entries, in list order; empty when none is selected.
QStringList GetSelFrListBox(const ListBoxModel& lb);

// The last selected cell, visiting rows and within each row columns in order.
GridCellRec GetSelectedGridCell(const GridModel& grid);

namespace detail {
// Shows the box of a failed list fill: "<number> <description> in function '<name>'.".
void ReportListFailure(const char* function, const QString& description);
} // namespace detail

template <class LibRec>
void WriteListView(ListViewModel& lv, const QList<LibRec>& libs)
{
    try {
        lv.Clear();
        for (const LibRec& rec : libs)
            lv.Add(rec.LibName);
    } catch (const std::exception& e) {
        detail::ReportListFailure("WriteListView", QString::fromLocal8Bit(e.what()));
    }
}

} // namespace korvane
