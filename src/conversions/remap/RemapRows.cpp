/*
 * Turns BOM rows whose designator cell lists several parts into one row per part. A cell is split
 * at one separator, then each piece with a dash is expanded as a number range, and the row is
 * copied for every designator that comes out. The functions keep no state and leave the input rows
 * unchanged.
 */
#include "conversions/remap/RemapRows.h"

namespace korvane {

namespace {

// Splits off the trailing digits; false when the text does not end in a digit.
bool TrailingDigits(const QString& text, QString& prefix, QString& digits)
{
    qsizetype i = text.size();
    // isDigit alone also accepts digits of other scripts, so the scan is held to ASCII 0-9. "R10"
    // gives "R" and "10".
    while (i > 0 && text.at(i - 1).isDigit() && text.at(i - 1).unicode() < 128)
        --i;
    if (i == text.size())
        return false;
    prefix = text.left(i);
    digits = text.mid(i);
    return true;
}

} // namespace

QString RefDesSeparator(const QString& text)
{
    QString separator;
    // No break: a later match replaces an earlier one. "R1, R2" has a blank and a comma and is
    // split at the comma, the blank being trimmed off afterwards.
    for (const QString& candidate : {QStringLiteral(" "), QStringLiteral(","), QStringLiteral(";")})
        if (text.contains(candidate))
            separator = candidate;
    return separator;
}

QStringList ExpandRefDesRange(const QString& piece, bool* tooLong)
{
    if (!piece.contains(QLatin1Char('-')))
        return {piece};
    const QStringList parts = piece.split(QLatin1Char('-'));
    const QString start = parts.value(0).trimmed();
    const QString end = parts.value(1).trimmed();
    QString prefix;
    QString first;
    QString endPrefix;
    QString last;
    // The end's own prefix is not compared, so "C10-C12" and "C10-12" expand alike.
    if (!TrailingDigits(start, prefix, first) || prefix.isEmpty() || !TrailingDigits(end, endPrefix, last))
        return {piece};
    bool ok1 = false;
    bool ok2 = false;
    const qint64 from = first.toLongLong(&ok1);
    const qint64 to = last.toLongLong(&ok2);
    // A digit run too large for 64 bits keeps the piece as text.
    if (!ok1 || !ok2)
        return {piece};
    if (from >= to)
        return {};
    if (to - from + 1 > kMaxRangeDesignators) {
        if (tooLong)
            *tooLong = true;
        return {piece};
    }
    QStringList designators;
    for (qint64 n = from; n <= to; ++n)
        designators << prefix + QString::number(n);
    return designators;
}

QStringList UnpackRefDesCell(const QString& text, bool* tooLong)
{
    if (text.isEmpty())
        return {};
    const QString separator = RefDesSeparator(text);
    const QStringList pieces = separator.isEmpty() ? QStringList{text} : text.split(separator);
    QStringList designators;
    if (text.contains(QLatin1Char('-'))) {
        for (const QString& piece : pieces)
            designators += ExpandRefDesRange(piece, tooLong);
    } else {
        designators = pieces;
    }
    // A single designator goes back untrimmed; UnpackAllRows then keeps the original row.
    if (designators.size() < 2)
        return designators;
    for (QString& d : designators)
        d = d.trimmed();
    return designators;
}

bool AnyRefDesPacked(const QList<RemapRec>& rows)
{
    for (const RemapRec& row : rows) {
        if (row.RefDes.isEmpty())
            continue;
        const QString separator = RefDesSeparator(row.RefDes);
        if (!separator.isEmpty() && row.RefDes.split(separator).size() >= 2)
            return true;
    }
    return false;
}

QList<RemapRec> UnpackAllRows(const QList<RemapRec>& rows, QStringList* longCells)
{
    QList<RemapRec> out;
    for (const RemapRec& row : rows) {
        bool tooLong = false;
        const QStringList designators = UnpackRefDesCell(row.RefDes, &tooLong);
        if (tooLong && longCells)
            *longCells << row.RefDes;
        if (designators.size() < 2) {
            out << row;
            continue;
        }
        // "R1-R3" gives three rows that share the index value and differ only in RefDes.
        for (const QString& d : designators) {
            RemapRec copy = row;
            copy.RefDes = d;
            out << copy;
        }
    }
    return out;
}

} // namespace korvane
