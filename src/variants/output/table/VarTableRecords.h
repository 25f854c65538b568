#pragma once
// The records the steps of the variant table hand to each other: the layout of one table or
// table piece, its variant columns and their header lines. Plain values; a piece is a copy of its
// table's record with its own Width, ColumnCount, ColumnWidths and Columns. Sizes are 32-bit; the
// range the settings may take is checked by the table run before anything changes.

#include <QList>
#include <QString>

namespace korvane {

// One header line of a variant column: a variant label or a property value.
struct VarTblCellRec {
    QString Text;
    QString Key;    // the property name the line stands for; empty for a label line
    int Order = 0;  // the property's LOrder: the sort key of the header lines
};

// One variant column.
struct VarTblColumnRec {
    int HeaderLineCount = 0;
    QList<VarTblCellRec> HeaderCells;  // top line first
};

struct VarTblLayoutRec {
    qint32 Height = 0;                 // the whole table's; a block of rows keeps the uncut piece's
    qint32 DrawnHeight = 0;            // what this piece's decal takes: its header and its own rows
    qint32 Width = 0;
    int ColumnCount = 0;               // variant columns
    QList<qint32> ColumnWidths;        // the reference designator column first
    QList<VarTblColumnRec> Columns;    // one per variant column
    int WOutline = 0;
    int WVertical = 0;
    int WUnderHeader = 0;
    int WHoriz = 0;
    int TitleRowHeight = 0;
    int TitleTextHeight = 0;
    int TitleTextLineWidth = 0;
    QString TitleFont;
    int AvgTitleCharWidth = 0;
    int CellRowHeight = 0;
    int CellMargin = 0;
    QString CellFont;
    int CellTextHeight = 0;
    int CellTextLineWidth = 0;
    int AvgCellChWidth = 0;
    QString LogicFamily;
    qint32 TableMarginOnPage = 0;
    QString ItemName;
};

// The largest number of header lines of any column; 0 without columns.
int MaxHeaderLines(const QList<VarTblColumnRec>& columns);

} // namespace korvane
