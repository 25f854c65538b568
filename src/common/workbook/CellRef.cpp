/*
 * Converts between cell addresses as text and 1-based row and column numbers, and moves the row
 * numbers in lists of ranges. ParseCellRef and CellRefText build on the two letter functions,
 * which undo each other within the column limit. Text that is no address gives 0 or false, and the
 * row shift leaves an end it cannot read as it was.
 */
#include "common/workbook/CellRef.h"

#include <QStringList>

namespace korvane::workbook {

int ColumnFromLetters(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int col = 0;
    for (QChar ch : letters) {
        const char16_t u = ch.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return 0;
        // Base 26 with digits 1 to 26 and no zero: "AB" gives 1 * 26 + 2 = 28. Three letters reach
        // at most 18278, so the sum cannot overflow.
        col = col * 26 + (u - u'A' + 1);
    }
    return col <= kMaxColumns ? col : 0;
}

QString ColumnLetters(int column)
{
    if (column < 1 || column > kMaxColumns)
        return {};
    QString out;
    while (column > 0) {
        // Taking off 1 makes up for the missing zero: 28 gives "B" and leaves 1, which gives "A";
        // 26 gives "Z" and leaves 0.
        const int rem = (column - 1) % 26;
        out.prepend(QChar(u'A' + rem));
        column = (column - 1) / 26;
    }
    return out;
}

bool ParseCellRef(QStringView text, CellPos& pos)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && text[i] == u'$')
        ++i;
    const qsizetype letterStart = i;
    while (i < n && text[i].isLetter() && text[i].unicode() < 128)
        ++i;
    const int col = ColumnFromLetters(text.mid(letterStart, i - letterStart));
    if (col == 0)
        return false;
    if (i < n && text[i] == u'$')
        ++i;
    const qsizetype digitStart = i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    // Refuses text after the digits ("B12:C3") and an address without digits ("B"); pos is written
    // only on success.
    if (i != n || digitStart == n)
        return false;
    bool ok = false;
    const int row = text.mid(digitStart).toInt(&ok);
    if (!ok || row < 1 || row > kMaxRows)
        return false;
    pos = {row, col};
    return true;
}

QString CellRefText(int row, int column)
{
    return ColumnLetters(column) + QString::number(row);
}

namespace {

// One end of a range: a cell ("$B$4"), a bare row ("4") or a bare column ("B").
QString ShiftEnd(const QString& end, int atRow, int count)
{
    qsizetype i = 0;
    while (i < end.size() && !end[i].isDigit())
        ++i;
    if (i == end.size())
        return end; // a whole column
    bool ok = false;
    const int row = end.mid(i).toInt(&ok);
    if (!ok || row < atRow)
        return end;
    return end.left(i) + QString::number(qMin(row + count, kMaxRows));
}

} // namespace

QString ShiftRowsInRangeList(const QString& ranges, int atRow, int count)
{
    // Each end moves by itself, so a range across atRow grows: "A1:B4 D7" with atRow 4 and count 2
    // becomes "A1:B6 D9". Repeated spaces shrink to one.
    QStringList parts = ranges.split(u' ', Qt::SkipEmptyParts);
    for (QString& part : parts) {
        QStringList ends = part.split(u':');
        for (QString& e : ends)
            e = ShiftEnd(e, atRow, count);
        part = ends.join(u':');
    }
    return parts.join(u' ');
}

} // namespace korvane::workbook
