/*
 * Turns a file dialog's answer into library entries and edits an ordered list of them in place.
 * Entries from LibEntriesFromDialog can go to InsertLibs with a position from InsertIndex, while
 * removal and moving work on row numbers alone. Nothing is kept between calls, so row numbers
 * taken before an insertion or removal may no longer fit after it.
 */
#include "library/manage/LibPathEdit.h"

#include "common/PathHelpers.h"

#include <QSet>

#include <algorithm>

namespace korvane {

QString CutExtension(const QString& text)
{
    const qsizetype dot = text.lastIndexOf(u'.');
    return dot < 0 ? text : text.left(dot);
}

namespace {

QString WithSeparator(const QString& folder)
{
    if (folder.isEmpty() || IsPathSeparator(folder.back()))
        return folder;
    return folder + SeparatorFor(folder);
}

LibraryRec Entry(const QString& folder, const QString& fileName)
{
    LibraryRec rec;
    rec.Folder = folder;
    rec.LibName = CutExtension(fileName);
    rec.NameKey = rec.LibName;
    rec.LibPath = folder + rec.LibName;
    return rec;
}

} // namespace

QList<LibraryRec> LibEntriesFromDialog(const QStringList& answer, QString& chosenFolder)
{
    QList<LibraryRec> entries;
    chosenFolder.clear();
    if (answer.isEmpty())
        return entries;
    if (answer.size() == 1) {
        const QString folder = GetFolderFrPath(answer.first());
        entries << Entry(folder, GetFileNameFrPath(answer.first()));
        chosenFolder = folder;
        return entries;
    }
    // The folder is handed back as given, while the entries use a copy ending in a separator,
    // because Entry joins folder and name without adding one.
    chosenFolder = answer.first();
    const QString folder = WithSeparator(answer.first());
    for (qsizetype i = 1; i < answer.size() && !answer.at(i).isEmpty(); ++i)
        entries << Entry(folder, answer.at(i));
    return entries;
}

int InsertIndex(const QList<int>& selected, int count, bool after)
{
    // Rows 2 and 5 selected give 2 for before and 6 for after. Only the two ends are read, so the
    // rows must be ascending.
    if (selected.isEmpty())
        return after ? count : 0;
    return after ? selected.last() + 1 : selected.first();
}

QString InsertLibs(QList<LibraryRec> newEntries, QList<LibraryRec>& list, int index, const QString& /*caller*/)
{
    QSet<QString> taken;
    for (const LibraryRec& rec : list)
        taken.insert(rec.LibName.toLower());
    QString dropped;
    QList<LibraryRec> kept;
    for (LibraryRec& rec : newEntries) {
        const QString key = rec.LibName.toLower();
        rec.IsNew = !taken.contains(key);
        if (!rec.IsNew) {
            dropped += rec.LibName + QLatin1Char(' ');
            continue;
        }
        // Recording the key here also drops a later new entry that differs only in case: of
        // "Parts" and "PARTS" the first is kept.
        taken.insert(key);
        kept << rec;
    }
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    for (qsizetype i = 0; i < kept.size(); ++i)
        list.insert(index + i, kept.at(i));
    return dropped;
}

void RemoveFrPadsLib(const QList<int>& selected, QList<LibraryRec>& list, const QString& /*caller*/)
{
    QList<int> rows = selected;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // The highest row goes first, so a removal does not shift the rows still to go. A row left in
    // twice would also take the entry that moved into its place.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it >= 0 && *it < list.size())
            list.removeAt(*it);
    }
}

bool MoveInList(QList<LibraryRec>& list, int& row, bool up)
{
    const int target = up ? row - 1 : row + 1;
    if (row < 0 || row >= list.size() || target < 0 || target >= list.size())
        return false;
    list.swapItemsAt(row, target);
    row = target;
    return true;
}

} // namespace korvane
