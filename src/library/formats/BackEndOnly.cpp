#include "library/formats/BackEndOnly.h"

#include "database/Backend.h"
#include "database/RowLists.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace korvane {

namespace {

// The part types named at most in one line of a load's report; the rest are counted.
constexpr qsizetype kNamedInLine = 20;

// The marked rows with their part types, those of `library` alone when it is given. The marks are
// few (what PADS refused), so a read of all of them is one short statement.
bool ReadMarks(const QString* library, QList<BackEndOnlyPartType>& marks, DbError* err)
{
    marks.clear();
    QString sql = QStringLiteral("SELECT p.QX_ID, p.QX_PTypeName, p.\"QX_LIBRARY NAME\" FROM QX_Parttypes_BackEndOnly b "
                                 "JOIN Parttypes p ON p.QX_ID = b.ID_Parttype");
    QVariantMap values;
    if (library) {
        sql += QStringLiteral(" WHERE p.\"QX_LIBRARY NAME\" = :lib");
        values.insert(QStringLiteral(":lib"), *library);
    }
    sql += QStringLiteral(" ORDER BY p.QX_PTypeName, p.QX_ID");
    QSqlQuery q(adoConn());
    q.setForwardOnly(true);
    if (!RunQuery(q, sql, values, err))
        return false;
    while (q.next())
        marks.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return true;
}

// The marked part types among `keys` (each mark found by `keyOf`), in the order of `keys`, each once.
template <typename Key, typename KeyOf>
QList<BackEndOnlyPartType> MarksAmong(const QList<Key>& keys, KeyOf keyOf, DbError* err)
{
    QList<BackEndOnlyPartType> marks;
    if (keys.isEmpty() || !ReadMarks(nullptr, marks, err))
        return {};
    QHash<Key, BackEndOnlyPartType> byKey;
    for (const BackEndOnlyPartType& mark : std::as_const(marks))
        byKey.insert(keyOf(mark), mark);
    QList<BackEndOnlyPartType> among;
    QSet<qint64> taken;
    for (const Key& key : keys) {
        const auto found = byKey.constFind(key);
        if (found != byKey.cend() && !taken.contains(found->id)) {
            among << *found;
            taken.insert(found->id);
        }
    }
    return among;
}

QString NamesInLine(const QStringList& names)
{
    QString text = names.mid(0, kNamedInLine).join(QStringLiteral(", "));
    if (names.size() > kNamedInLine)
        text += QStringLiteral(" and %1 more").arg(names.size() - kNamedInLine);
    return text;
}

} // namespace

bool MarkBackEndOnly(const QList<std::pair<QString, QString>>& ptypes, DbError* err)
{
    if (ptypes.isEmpty())
        return true;
    const QSqlDatabase db = adoConn();
    // The rows of the part types, as the back end compares names; a chunk of them per statement.
    QVariantList pairs;
    for (const auto& [name, library] : ptypes)
        pairs << name << library;
    QList<qint64> ids;
    RowListStatement read(db);
    read.SetForwardOnly(true);
    if (!read.Prepare(QStringLiteral("WITH w (ptname, lib) AS (VALUES %1) SELECT Parttypes.QX_ID FROM w JOIN Parttypes ON ")
                          + CaseBlindEquals(db, QStringLiteral("Parttypes.QX_PTypeName"), QStringLiteral("w.ptname"))
                          + QStringLiteral(" AND ")
                          + CaseBlindEquals(db, QStringLiteral("Parttypes.\"QX_LIBRARY NAME\""), QStringLiteral("w.lib")),
                      QStringLiteral("(%2, %3)"), 2, std::min(ptypes.size(), kRowsPerStatement), err)
        || !read.RunAll(pairs, {},
                        [&](qsizetype, QSqlQuery& q) {
                            while (q.next())
                                ids << q.value(0).toLongLong();
                            return true;
                        },
                        err))
        return false;
    if (ids.isEmpty())
        return true;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // Under the part types' locks, so that a load of their library meanwhile is waited for; a row
    // replaced or deleted before it is not marked.
    SqlTransaction tx(db, WriteScope::PartTypeEdits(ids));
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    return RunOverValues(db,
                         QStringLiteral("INSERT INTO QX_Parttypes_BackEndOnly (ID_Parttype) SELECT QX_ID FROM Parttypes "
                                        "WHERE QX_ID IN (%1) AND NOT EXISTS (SELECT 1 FROM QX_Parttypes_BackEndOnly b "
                                        "WHERE b.ID_Parttype = Parttypes.QX_ID)"),
                         QVariantList(ids.cbegin(), ids.cend()), {}, {}, err)
           && tx.Commit(err);
}

bool UnmarkBackEndOnly(const QSqlDatabase& db, const QList<qint64>& ids, DbError* err)
{
    return RunOverValues(db, QStringLiteral("DELETE FROM QX_Parttypes_BackEndOnly WHERE ID_Parttype IN (%1)"),
                         QVariantList(ids.cbegin(), ids.cend()), {}, {}, err);
}

QList<BackEndOnlyPartType> BackEndOnlyPartTypesOf(const QString& library, DbError* err)
{
    QList<BackEndOnlyPartType> marks;
    if (!ReadMarks(&library, marks, err))
        return {};
    return marks;
}

QList<BackEndOnlyPartType> BackEndOnlyPartTypesAmong(const QList<qint64>& ids, DbError* err)
{
    return MarksAmong(ids, [](const BackEndOnlyPartType& mark) { return mark.id; }, err);
}

QList<BackEndOnlyPartType> BackEndOnlyPartTypesAmong(const QList<std::pair<QString, QString>>& ptypes, DbError* err)
{
    return MarksAmong(ptypes, [](const BackEndOnlyPartType& mark) { return std::pair{mark.name, mark.library}; }, err);
}

bool ReadBackEndOnlyLoad(const QString& library, const QSet<qint64>& word, BackEndOnlyLoad& load, DbError* err)
{
    load = BackEndOnlyLoad();
    QList<BackEndOnlyPartType> marks;
    if (!ReadMarks(&library, marks, err))
        return false;
    for (const BackEndOnlyPartType& mark : std::as_const(marks)) {
        if (word.contains(mark.id)) {
            load.replace.insert(mark.id);
            load.replacedNames << mark.name;
        } else {
            load.keep.insert(mark.id);
            load.keptNames << mark.name;
        }
    }
    return true;
}

bool EndBackEndOnlyLoad(const BackEndOnlyLoad& load, DbError* err)
{
    return UnmarkBackEndOnly(adoConn(), QList<qint64>(load.replace.cbegin(), load.replace.cend()), err);
}

QStringList BackEndOnlyLoadLines(const QString& library, const BackEndOnlyLoad& load)
{
    QStringList lines;
    if (!load.keptNames.isEmpty())
        lines << QStringLiteral("Library '%1': %2 part types kept as the back end holds them, in the back end only (not "
                                "written to the PADS library; Library sync shows the library as changed until they are "
                                "written): %3")
                     .arg(library)
                     .arg(load.keptNames.size())
                     .arg(NamesInLine(load.keptNames));
    if (!load.replacedNames.isEmpty())
        lines << QStringLiteral("Library '%1': %2 part types that were in the back end only now hold the library's "
                                "values: %3")
                     .arg(library)
                     .arg(load.replacedNames.size())
                     .arg(NamesInLine(load.replacedNames));
    return lines;
}

} // namespace korvane
