/*
 * Cuts a table that is too large in two stages, first across its columns and then across its rows,
 * and writes the part type lines for the resulting pieces. VarTableColumnGroups decides which
 * columns go together, and SplitPageVarTbl turns each group into a layout record and a list of
 * parts. SplitVarTableRows then hands the pieces that are still too high to SplitSingleTblVert.
 * Throughout, the list of records and the list of part lists run parallel: index i in both is the
 * same piece.
 */
#include "variants/output/table/VarTableSplit.h"

#include "common/MessageBox.h"
#include "variants/output/settings/VariantOutputSettings.h"

#include <cmath>

namespace korvane {

// Counts the header cells themselves; HeaderLineCount is not consulted.
int MaxHeaderLines(const QList<VarTblColumnRec>& columns)
{
    int most = 0;
    for (const VarTblColumnRec& c : columns)
        most = std::max(most, static_cast<int>(c.HeaderCells.size()));
    return most;
}

// The number k is the one WriteVarTableDecals puts in its decal names, so `pieces` must be the
// final list, in the same order, for each part type to name its own decal.
QStringList BuildVarTablePartTypes(const QList<VarTblLayoutRec>& pieces, const QString& partTypeBase,
                                   const QString& decalBase, const QString& logicFamily)
{
    // Without pieces the table was not drawn: no part type may name a decal that was never written.
    QStringList lines;
    if (pieces.isEmpty())
        return lines;
    const QString attr = QLatin1Char('"') + GetVarTblAttrNm() + QStringLiteral("\" ") + GetVarTblAttrVal();
    for (qsizetype k = 0; k < pieces.size(); ++k)
        lines << QString() << partTypeBase + QString::number(k) + QStringLiteral(" PCBNULL I ") + logicFamily + QStringLiteral(" 1 1 0 0 4")
              << QStringLiteral("TIMESTAMP 2007.10.30.07.39.43") << attr << QStringLiteral("GATE 1 0 0")
              << decalBase + QString::number(k);
    lines << QString();
    return lines;
}

qint32 SumColumnWidths(const QList<qint32>& widths)
{
    // Summed in 64 bits so that adding cannot overflow on the way; the total itself has to fit 32
    // bits.
    qint64 sum = 0;
    for (const qint32 w : widths)
        sum += w;
    return static_cast<qint32>(sum);
}

// Fills groups greedily from left to right, each starting with column 0. Widths 100, 200, 300, 400
// on a sheet of 600: columns 1 and 2 bring the sum to exactly 600 and stay, column 3 would make it
// 1000, so the groups are {0, 1, 2} and {0, 3}.
QList<QList<int>> VarTableColumnGroups(const QList<qint32>& widths, qint32 sheetWidth)
{
    QList<QList<int>> groups;
    if (widths.size() < 2)
        return groups;
    QList<int> current{0};
    qint64 accumulated = widths.at(0);
    for (int j = 1; j < widths.size(); ++j) {
        if (accumulated + widths.at(j) <= sheetWidth) {
            current << j;
            accumulated += widths.at(j);
        } else if (current.size() == 1) {
            // A column too wide for the sheet with the first one is a piece of its own; a piece
            // of the designator column alone would show no variant.
            groups << QList<int>{0, j};
            accumulated = widths.at(0);
        } else {
            groups << current;
            // The new pair is not tested against the sheet. If it is too wide, the next column
            // cannot fit either and closes it as a piece of its own.
            current = {0, j};
            accumulated = qint64(widths.at(0)) + widths.at(j);
        }
    }
    // Closes the last open group; a lone designator column, left after a too wide last column, is
    // dropped.
    if (current.size() > 1)
        groups << current;
    return groups;
}

QList<QList<PartVarUpdate>> BuildPiecePartLists(const QList<QList<int>>& groups, const QList<PartVarUpdate>& parts)
{
    QList<QList<PartVarUpdate>> lists;
    for (const QList<int>& group : groups) {
        QList<PartVarUpdate> piece;
        // Taken by value because its items are replaced. A part without items in this group still
        // stays, so each piece shows the same rows.
        for (PartVarUpdate part : parts) {
            QList<VariantItem> items;
            for (const int j : group)
                if (j >= 1 && j - 1 < part.Items.size())
                    items << part.Items.at(j - 1);
            part.Items = items;
            piece << part;
        }
        lists << piece;
    }
    return lists;
}

QList<QList<PartVarUpdate>> SplitPageVarTbl(const VarTblLayoutRec& table, QList<VarTblLayoutRec>& pieces,
                                            const QList<PartVarUpdate>& parts, qint32 sheetWidth, qint32 /*sheetHeight*/,
                                            const QList<qint32>& widths)
{
    // `table` must not be an element of `pieces`, as this would destroy it before it is copied.
    pieces.clear();
    if (table.ColumnCount == 0)
        return {};
    const QList<QList<int>> groups = VarTableColumnGroups(widths, sheetWidth);
    for (const QList<int>& group : groups) {
        VarTblLayoutRec piece = table;
        piece.ColumnWidths.clear();
        piece.Columns.clear();
        for (const int j : group) {
            piece.ColumnWidths << widths.value(j);
            if (j >= 1 && j - 1 < table.Columns.size())
                piece.Columns << table.Columns.at(j - 1);
        }
        // The designator column is in the group but does not count as a variant column.
        piece.ColumnCount = static_cast<int>(group.size()) - 1;
        piece.Width = SumColumnWidths(piece.ColumnWidths);
        piece.Height = table.Height;
        pieces << piece;
    }
    return BuildPiecePartLists(groups, parts);
}

QList<QList<PartVarUpdate>> SplitSingleTblVert(const QList<PartVarUpdate>& parts, int& blockCount,
                                               const VarTblLayoutRec& piece, QList<VarTblLayoutRec>& blocks,
                                               qint32 sheetHeight)
{
    blockCount = 0;
    blocks.clear();
    const int headerLines = MaxHeaderLines(piece.Columns);
    // Sheet 1000, two header lines of 50 and rows of 40 leave 820, so r is 20 and a block takes 21
    // parts; 50 parts make blocks of 21, 21 and 8. A full block is 940 high, at least one row
    // below the sheet height.
    const double room = double(sheetHeight) - double(headerLines) * piece.TitleRowHeight - 2.0 * piece.CellRowHeight;
    // A row height of zero or less goes the way of a sheet that is too low instead of dividing by
    // it.
    const long long r = piece.CellRowHeight > 0 ? static_cast<long long>(std::floor(room / piece.CellRowHeight)) : -1;
    if (r < 0) {
        MsgBox(QStringLiteral("Error in function SplitSingleTblVert, 5 The sheet is %1 high: too low for one row of the "
                              "table").arg(sheetHeight));
        return {};
    }
    QList<QList<PartVarUpdate>> lists;
    for (qsizetype at = 0; at < parts.size(); at += r + 1) {
        // mid() stops at the end of the list, which gives the shorter last block.
        lists << parts.mid(at, r + 1);
        blocks << piece;
    }
    blockCount = static_cast<int>(lists.size());
    return lists;
}

void SplitVarTableRows(QList<QList<PartVarUpdate>>& pieceParts, QList<VarTblLayoutRec>& pieces, qint32 sheetHeight)
{
    // The result is built aside and assigned at the end, so the early return leaves the caller's
    // lists untouched.
    QList<QList<PartVarUpdate>> newParts;
    QList<VarTblLayoutRec> newPieces;
    for (qsizetype i = 0; i < pieces.size() && i < pieceParts.size(); ++i) {
        if (pieces.at(i).Height <= sheetHeight) {
            newParts << pieceParts.at(i);
            newPieces << pieces.at(i);
            continue;
        }
        int count = 0;
        QList<VarTblLayoutRec> blocks;
        const QList<QList<PartVarUpdate>> lists = SplitSingleTblVert(pieceParts.at(i), count, pieces.at(i), blocks, sheetHeight);
        // A count of 0 means failure only when there were parts to place. A piece without parts
        // also gives 0 and simply yields no block.
        if (count == 0 && !pieceParts.at(i).isEmpty())
            return; // the pieces stay uncut
        newParts << lists;
        newPieces << blocks;
    }
    pieceParts = newParts;
    pieces = newPieces;
}

} // namespace korvane
