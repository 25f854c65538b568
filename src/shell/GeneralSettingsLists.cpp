/*
 * Computes a new list of field names from the current one and leaves its inputs untouched, so a
 * change takes effect only when the caller keeps the returned list.
 */
#include "shell/GeneralSettingsLists.h"

#include <algorithm>

namespace korvane {

namespace {

// Ordinal order: upper case before lower case, as the list of fields to collect is kept.
void SortOrdinal(QStringList& list)
{
    std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
}

} // namespace

QStringList AddCollectedFields(const QStringList& current, const QStringList& selected)
{
    // This path skips both the duplicate test and the sort: selecting "b", "A" returns "b", "A",
    // while adding them to a list holding "C" returns "A", "C", "b".
    if (current.isEmpty())
        return selected;
    QStringList list = current;
    for (const QString& name : selected)
        if (!list.contains(name, Qt::CaseSensitive))
            list.append(name);
    SortOrdinal(list);
    return list;
}

QStringList AddCollectedField(const QStringList& current, const QString& name)
{
    QStringList list = current;
    if (!list.contains(name, Qt::CaseSensitive))
        list.append(name);
    SortOrdinal(list);
    return list;
}

QStringList RemoveCollectedFields(const QStringList& current, const QStringList& selected)
{
    QStringList list;
    for (const QString& field : current)
        if (!selected.contains(field, Qt::CaseSensitive))
            list.append(field);
    return list;
}

} // namespace korvane
