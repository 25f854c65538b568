/*
 * Turns the "[Library_List]" block of an INI file's lines into records by plain string searches.
 * GetLibraryListRows picks the rows, and PickLibNameFrRow reads one of them through the name,
 * folder and number readers. Each reader finds the row's first "=" for itself, so they share no
 * state. A malformed row gives empty text or 0, not an error.
 */
#include "pads/PadsLibraryList.h"

#include "common/PathHelpers.h"

namespace korvane {

namespace {

bool IsRowOf(const QString& row, QLatin1String kind) { return row.left(3).compare(kind, Qt::CaseInsensitive) == 0; }

bool IsLibRow(const QString& row) { return IsRowOf(row, QLatin1String("LIB")); }
bool IsSynRow(const QString& row) { return IsRowOf(row, QLatin1String("SYN")); }

constexpr QChar kQuote = u'"';

} // namespace

QStringList GetLibraryListRows(const QStringList& lines)
{
    QStringList rows;
    qsizetype i = 0;
    // Without the header line i stops at lines.size(), and the next loop, which starts one
    // further, adds nothing.
    while (i < lines.size() && lines.at(i).left(14) != QLatin1String("[Library_List]"))
        ++i;
    for (++i; i < lines.size(); ++i) {
        const QString& row = lines.at(i);
        if (!IsLibRow(row) && !IsSynRow(row))
            break;
        rows << row;
    }
    return rows;
}

bool HasQuoteAt(const QString& row)
{
    const qsizetype eq = row.indexOf(u'=');
    return eq >= 0 && eq + 1 < row.size() && row.at(eq + 1) == kQuote;
}

QString GetLibNameFrRow(const QString& row)
{
    const qsizetype eq = row.indexOf(u'=');
    if (eq < 0)
        return QString();
    if (HasQuoteAt(row)) {
        // In Lib1="common" the "=" is at 4 and the closing quote at 12, so 12 - 4 - 2 = 6
        // characters are taken from 6 on. An unclosed name runs to the row's end.
        const qsizetype close = row.indexOf(kQuote, eq + 2);
        return row.mid(eq + 2, close < 0 ? -1 : close - eq - 2).trimmed();
    }
    const qsizetype blank = row.indexOf(u' ', eq + 1);
    return row.mid(eq + 1, blank < 0 ? -1 : blank - eq - 1).trimmed();
}

QString GetLibFolderFrRow(const QString& row)
{
    const qsizetype eq = row.indexOf(u'=');
    if (eq < 0)
        return QString();
    qsizetype open = -1;
    if (HasQuoteAt(row)) {
        // The search for the folder starts behind the name's closing quote, or the name's own
        // quotes would be taken for the folder's.
        const qsizetype nameClose = row.indexOf(kQuote, eq + 2);
        if (nameClose < 0)
            return QString();
        open = row.indexOf(kQuote, nameClose + 1);
    } else {
        open = row.indexOf(kQuote, eq + 1);
    }
    if (open < 0)
        return QString();
    const qsizetype close = row.indexOf(kQuote, open + 2);
    if (close < 0)
        return QString();
    return row.mid(open + 1, close - open - 1);
}

int GetSynValue(const QString& row)
{
    const qsizetype eq = row.indexOf(u'=');
    if (eq < 0)
        return 0;
    const qsizetype next = row.indexOf(u'=', eq + 1);
    bool ok = false;
    const int value = row.mid(eq + 1, next < 0 ? -1 : next - eq - 1).trimmed().toInt(&ok);
    return ok ? value : 0;
}

LibraryRec PickLibNameFrRow(const QString& row)
{
    LibraryRec rec;
    if (IsSynRow(row)) {
        rec.SynFlag = true;
        rec.SynValue = GetSynValue(row);
    } else if (IsLibRow(row) && row.contains(u'=')) {
        rec.LibName = GetLibNameFrRow(row);
        rec.Folder = GetLibFolderFrRow(row);
        rec.NameKey = rec.LibName;
        rec.LibPath = rec.Folder.isEmpty() ? rec.LibName : JoinPath(rec.Folder, rec.LibName);
    }
    return rec;
}

} // namespace korvane
