/*
 * Sizes the variant table, has it cut to the sheet if asked, and writes each piece as the text of
 * a PADS decal. GenerateSymbolAscii leads: the column widths give the table width, the width and
 * height decide the cuts, and only the final pieces get their drawn height and are written. In a
 * decal the origin lies on the left edge between header and rows, so header lines have positive y
 * and part rows negative y. The count of shapes and texts in a decal's first line must match what
 * follows it.
 */
#include "variants/output/table/VarTableSymbol.h"

#include "common/MessageBox.h"
#include "variants/output/table/VarTableSplit.h"

#include <cmath>

namespace korvane {

namespace {

QString N(qint64 value) { return QString::number(value); }
QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// An estimate from the character count, not a measured text, with the margin on both sides: 10
// characters of 60 with margin 20 give 640.
qint32 Width(qint64 characters, int average, int margin)
{
    return static_cast<qint32>(characters * average + 2LL * margin);
}

// The height of the header above the decal's origin.
qint64 HeaderHeight(const VarTblLayoutRec& piece, const QStringList& titles)
{
    // Without titles one line is still reserved.
    const qint64 c = titles.isEmpty() ? 1 : titles.size();
    // Only the first column is measured, so the columns of a piece need equally many header lines.
    // Two titles beside three header lines of 50 give a header of 150.
    const qint64 L = piece.Columns.isEmpty() ? 0 : piece.Columns.first().HeaderCells.size();
    return qint64(piece.TitleRowHeight) * std::max(c, L);
}

// The decal of one piece: its name line, then the body; P and Q counted from the body.
QStringList PieceDecal(const QString& name, const QList<PartVarUpdate>& parts, const VarTblLayoutRec& piece,
                       const QStringList& titles)
{
    const qint64 n = parts.size();
    const int V = piece.ColumnCount;
    const qint64 D = piece.Width;
    const qint64 c = titles.isEmpty() ? 1 : titles.size();
    const qint64 Ht = HeaderHeight(piece, titles);
    const qint64 Hr = qint64(piece.CellRowHeight) * n;
    // How far a text's y lies above the bottom of its row: half the free height plus a ninth of
    // the text height. Row 100 and text 63 give 18.5 + 7, rounded down to 25. Dividing by 2.0 and
    // 9.0 keeps the fractions until the floor.
    const qint64 Jt = static_cast<qint64>(
        std::floor((piece.TitleRowHeight - piece.TitleTextHeight) / 2.0 + piece.TitleTextHeight / 9.0));
    const qint64 Jc = static_cast<qint64>(
        std::floor((piece.CellRowHeight - piece.CellTextHeight) / 2.0 + piece.CellTextHeight / 9.0));
    // The left edge of the text in column K. Widths 300 and 200 with margin 20 give 20, 320 and
    // 520.
    auto x = [&](int K) {
        qint64 left = piece.CellMargin;
        for (int i = 0; i < K && i < piece.ColumnWidths.size(); ++i)
            left += piece.ColumnWidths.at(i);
        return left;
    };
    const QString font = Quoted(QStringLiteral("Default Font"));
    // The outline has five points because the last repeats the first to close it. The minus before
    // Hr is written as text, so Hr must not be negative.
    QStringList body{QStringLiteral("TIMESTAMP 2007.10.29.11.11.11"),
                     font,
                     font,
                     QStringLiteral("140     480     0 6 100 10 ") + font,
                     QStringLiteral("REF-DES"),
                     QStringLiteral("140     380   0 6 100 10 ") + font,
                     QStringLiteral("PART-TYPE"),
                     QStringLiteral("140     280   0 6 100 10 ") + font,
                     QStringLiteral("*"),
                     QStringLiteral("140     180   0 6 100 10 ") + font,
                     QStringLiteral("*"),
                     QStringLiteral("CLOSED 5 ") + N(piece.WOutline) + QStringLiteral(" 0 -1"),
                     QStringLiteral("0 ") + N(Ht),
                     QStringLiteral("0 -") + N(Hr),
                     N(D) + QStringLiteral(" -") + N(Hr),
                     N(D) + QLatin1Char(' ') + N(Ht),
                     QStringLiteral("0 ") + N(Ht)};
    // Raised with each shape added to the body; a new kind of line must do the same.
    int drawn = 1; // the outline
    // One line along the top of each row: row 0 gets the one under the header at y = 0, and the
    // outline serves as the bottom edge. A line width of zero or less leaves the line out and
    // uncounted.
    for (qint64 m = 0; m < n; ++m) {
        const int w = m == 0 ? piece.WUnderHeader : piece.WHoriz;
        if (w <= 0)
            continue;
        const qint64 y = -m * piece.CellRowHeight;
        body << QStringLiteral("OPEN 2 ") + N(w) + QStringLiteral(" 0 -1") << QStringLiteral("0 ") + N(y)
             << N(D) + QLatin1Char(' ') + N(y);
        ++drawn;
    }
    if (piece.WVertical > 0) {
        qint64 X = 0;
        // V variant columns plus the designator column have V inner edges, so the right edge of
        // the last column is left to the outline.
        for (int j = 0; j < V && j < piece.ColumnWidths.size(); ++j) {
            X += piece.ColumnWidths.at(j);
            body << QStringLiteral("OPEN 2 ") + N(piece.WVertical) + QStringLiteral(" 0 -1")
                 << N(X) + QLatin1Char(' ') + N(Ht) << N(X) + QStringLiteral(" -") + N(Hr);
            ++drawn;
        }
    }
    int texts = 0;
    auto cellPlacement = [&](qint64 left, const QString& y) {
        return N(left) + QLatin1Char(' ') + y + QStringLiteral(" 0 0 ") + N(piece.CellTextHeight) + QLatin1Char(' ')
               + N(piece.CellTextLineWidth) + QStringLiteral(" 0 0 0 0 ") + Quoted(piece.CellFont);
    };
    auto titlePlacement = [&](qint64 left, qint64 y) {
        return N(left) + QLatin1Char(' ') + N(y) + QStringLiteral(" 0 0 ") + N(piece.TitleTextHeight) + QLatin1Char(' ')
               + N(piece.TitleTextLineWidth) + QStringLiteral(" 0 0 0 0 ") + Quoted(piece.TitleFont);
    };
    auto yOf = [&](qint64 R) { return Jt + qint64(piece.TitleRowHeight) * (c - 1 - R); };
    for (int K = 0; K <= V; ++K) {
        for (qint64 row = 0; row < n; ++row) {
            const PartVarUpdate& part = parts.at(row);
            const QString text = K == 0 ? part.RefDes
                                        : (K - 1 < part.Items.size() ? part.Items.at(K - 1).DisplayText : QString());
            // An empty variant cell is neither written nor counted, while a designator is written
            // even when empty.
            if (K > 0 && text.isEmpty())
                continue;
            // The distance below the origin: with rows of 40 and Jc 12 the first row's text is at
            // y = -28, the second's at -68.
            const qint64 M = (row + 1) * piece.CellRowHeight - Jc;
            body << cellPlacement(x(K), QLatin1Char('-') + N(M)) << text;
            ++texts;
        }
        if (K < 1 || piece.Columns.isEmpty() || K - 1 >= piece.Columns.size() || piece.Columns.at(K - 1).HeaderCells.isEmpty())
            continue;
        // The titles belong to the designator column but are written along with the first variant
        // column, so they appear only if that column has header cells.
        if (K == 1) {
            for (qint64 R = 0; R < titles.size(); ++R) {
                if (titles.at(R).isEmpty())
                    continue;
                body << titlePlacement(piece.CellMargin, yOf(R)) << titles.at(R);
                ++texts;
            }
        }
        const QList<VarTblCellRec>& cells = piece.Columns.at(K - 1).HeaderCells;
        for (qint64 R = 0; R < cells.size(); ++R) {
            if (cells.at(R).Text.isEmpty())
                continue;
            body << titlePlacement(x(K), yOf(R)) << cells.at(R).Text;
            ++texts;
        }
    }
    // Built last, since both counts are known only once the body is complete.
    QStringList decal{name + QStringLiteral(" 33500 33500 100 10 100 10 4 ") + N(drawn) + QLatin1Char(' ') + N(texts)
                      + QStringLiteral(" 0 3")};
    decal << body;
    return decal;
}

} // namespace

QList<qint32> ComputeVarTableColumnWidths(VarTblLayoutRec& table, const QList<PartVarUpdate>& parts,
                                          const QStringList& columnTitles)
{
    const int m = table.CellMargin;
    qsizetype longestTitle = 0;
    for (const QString& t : columnTitles)
        longestTitle = std::max(longestTitle, t.size());
    qsizetype longestRef = 0;
    for (const PartVarUpdate& p : parts)
        longestRef = std::max(longestRef, p.RefDes.size());
    QList<qint32> widths;
    // The longer in characters decides, with its own font's average, and a tie goes to the title.
    // A 5-character designator under an 8-character title of average 70 and margin 20 gives 600.
    widths << (longestRef > longestTitle ? Width(longestRef, table.AvgCellChWidth, m)
                                         : Width(longestTitle, table.AvgTitleCharWidth, m));
    // The first part stands for all, so no part should have more items than it; without parts the
    // header columns are counted.
    const qsizetype columns = parts.isEmpty() ? table.Columns.size() : parts.first().Items.size();
    for (qsizetype v = 0; v < columns; ++v) {
        qsizetype longestText = 0;
        for (const PartVarUpdate& p : parts)
            if (v < p.Items.size())
                longestText = std::max(longestText, p.Items.at(v).DisplayText.size());
        qsizetype longestHeader = 0;
        if (v < table.Columns.size())
            for (const VarTblCellRec& cell : table.Columns.at(v).HeaderCells)
                longestHeader = std::max(longestHeader, cell.Text.size());
        // Here widths are compared, not lengths, as the two fonts differ: 10 characters of 50 give
        // 540, 8 of 70 give 600, and 600 wins with margin 20.
        widths << std::max(Width(longestText, table.AvgCellChWidth, m), Width(longestHeader, table.AvgTitleCharWidth, m));
    }
    table.ColumnWidths = widths;
    return widths;
}

// `itemNames` is appended to, not cleared, in the order of the pieces. A piece without a part list
// is drawn with its header only.
QStringList WriteVarTableDecals(const QList<QList<PartVarUpdate>>& pieceParts, const QList<VarTblLayoutRec>& pieces,
                                const QString& decalBase, QStringList& itemNames, const QStringList& columnTitles)
{
    QStringList lines{QString()};
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        const QString name = decalBase + QString::number(k);
        lines << PieceDecal(name, pieceParts.value(k), pieces.at(k), columnTitles) << QString();
        itemNames << name;
    }
    lines << QString();
    return lines;
}

// `table` and `parts` are changed too: after a cut across the columns they hold the first piece,
// not the whole table. A later cut into rows changes `pieces` alone.
QStringList GenerateSymbolAscii(VarTblLayoutRec& table, QList<VarTblLayoutRec>& pieces, QList<PartVarUpdate>& parts,
                                const QString& decalBase, bool split, qint32 sheetWidth, qint32 sheetHeight,
                                QStringList& itemNames, const QStringList& columnTitles)
{
    const qint64 rows = parts.size();
    table.ColumnCount = static_cast<int>(table.Columns.size());
    // Two header lines of 50 and ten rows of 40 give 500. Column titles do not count here, though
    // they do in DrawnHeight.
    table.Height = static_cast<qint32>(qint64(table.TitleRowHeight) * MaxHeaderLines(table.Columns)
                                       + qint64(table.CellRowHeight) * rows);
    const QList<qint32> widths = ComputeVarTableColumnWidths(table, parts, columnTitles);
    table.Width = SumColumnWidths(widths);

    // The copy is taken only now because it needs the sizes set above; without a cut it is the
    // single piece.
    pieces = {table};
    QList<QList<PartVarUpdate>> pieceParts{parts};
    if (split) {
        // A reference designator column wider than the sheet on its own cannot head a piece: the
        // table is not cut across its columns then.
        if (table.Width > sheetWidth && table.ColumnCount > 0 && widths.value(0) <= sheetWidth) {
            // Filled separately so that `pieces` keeps the whole table if no group comes back.
            QList<VarTblLayoutRec> columnPieces;
            const QList<QList<PartVarUpdate>> lists = SplitPageVarTbl(table, columnPieces, parts, sheetWidth, sheetHeight, widths);
            if (!columnPieces.isEmpty()) {
                pieces = columnPieces;
                pieceParts = lists;
                table = pieces.first();
                parts = pieceParts.first();
            }
        }
        // Tested after the column cut, as the rows are cut piece by piece. If the sheet is too low
        // for that, the uncut pieces are still written.
        const bool tooHigh = std::any_of(pieces.cbegin(), pieces.cend(), [&](const VarTblLayoutRec& p) { return p.Height > sheetHeight; });
        if (tooHigh)
            SplitVarTableRows(pieceParts, pieces, sheetHeight);
    }
    // Must follow both cuts, because a block's Height is still that of the uncut piece: a header
    // of 100 and 21 rows of 40 give a drawn height of 940.
    for (qsizetype k = 0; k < pieces.size(); ++k)
        pieces[k].DrawnHeight = static_cast<qint32>(HeaderHeight(pieces.at(k), columnTitles) +
                                                    qint64(pieces.at(k).CellRowHeight) * pieceParts.value(k).size());
    return WriteVarTableDecals(pieceParts, pieces, decalBase, itemNames, columnTitles);
}

} // namespace korvane
