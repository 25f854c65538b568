/*
 * Keeps the name maps of the migration. DxNameMap holds its entries in order with two lookups
 * beside them: positions by trimmed old name, and a set of new-name keys that grows on demand and
 * covers the first m_keysEnd entries. Changes to the entries must keep both in step.
 */
#include "dxmigration/DxMigrationState.h"

#include "common/StringArrays.h"

namespace korvane {

QString TrimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

void DxNameMap::Index(qint64 position)
{
    const QString key = TrimSpaces(m_entries.at(position).OldName);
    // The first entry of a name wins; a later duplicate stays in the list, but FindOldName does
    // not return it.
    if (!m_byOldName.contains(key))
        m_byOldName.insert(key, position);
}

void DxNameMap::Append(const RenameRec& entry)
{
    m_entries.append(entry);
    Index(m_entries.size() - 1);
}

RenameRec& DxNameMap::operator[](qint64 index)
{
    // The caller may change NewName through the reference, so keys that cover this entry are
    // dropped. Fetch the reference anew for a change made after NewNameKeysBefore.
    if (index < m_keysEnd) {
        m_newNameKeys.clear();
        m_keysEnd = 0;
    }
    return m_entries[index];
}

const QSet<QString>& DxNameMap::NewNameKeysBefore(qint64 end)
{
    end = qBound<qint64>(0, end, m_entries.size());
    // A set cannot give up single entries, as two may share a key, so a smaller end starts over:
    // after 5, asking for 8 adds entries 5 to 7, while asking for 3 rebuilds 0 to 2.
    if (end < m_keysEnd) {
        m_newNameKeys.clear();
        m_keysEnd = 0;
    }
    for (; m_keysEnd < end; ++m_keysEnd)
        m_newNameKeys.insert(NameKeyNoCase(m_entries.at(m_keysEnd).NewName));
    return m_newNameKeys;
}

void DxNameMap::Assign(const QList<RenameRec>& entries)
{
    m_newNameKeys.clear();
    m_keysEnd = 0;
    m_entries = entries;
    m_byOldName.clear();
    // Ascending order makes the lowest position win among equal old names, as with Append.
    for (qint64 i = 0; i < m_entries.size(); ++i)
        Index(i);
}

void DxNameMap::Clear()
{
    m_newNameKeys.clear();
    m_keysEnd = 0;
    m_entries.clear();
    m_byOldName.clear();
}

qint64 DxNameMap::FindOldName(const QString& name) const { return m_byOldName.value(TrimSpaces(name), -1); }

void DxMigrationState::ResetNameMaps()
{
    DecalMap.Clear();
    GateMap.Clear();
    PtypeMap.Clear();
}

} // namespace korvane
