#include "library/formats/BackEndOnly.h"

#include "database/Backend.h"
#include "database/RowLists.h"

#include <QHash>
#include <QSqlQuery>

namespace korvane {

namespace {

// The part types named at most in one line of a load's report; the rest are counted.
constexpr qsizetype kNamedInLine = 20;

// The write-backs running on this thread; the program writes the back end from one thread.
thread_local int writeBacks = 0;

// The marked rows with their part types, those of `library` alone when it is given. The marks are
// those of the write-backs under way and what PADS refused, so a read of all of them is one
// statement that returns a row a mark.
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

} // namespace

QString BackEndOnlyNamesInLine(const QStringList& names)
{
    QString text = names.mid(0, kNamedInLine).join(QStringLiteral(", "));
    if (names.size() > kNamedInLine)
        text += QStringLiteral(" and %1 more").arg(names.size() - kNamedInLine);
    return text;
}

WriteBack::WriteBack() { ++writeBacks; }

WriteBack::~WriteBack() { --writeBacks; }

bool WriteBack::Running() { return writeBacks > 0; }

bool MarkWrittenBack(const QSqlDatabase& db, const QList<qint64>& ids, DbError* err)
{
    if (!WriteBack::Running() || ids.isEmpty())
        return true;
    return RunOverValues(db,
                         QStringLiteral("INSERT INTO QX_Parttypes_BackEndOnly (ID_Parttype) SELECT QX_ID FROM Parttypes "
                                        "WHERE QX_ID IN (%1) AND NOT EXISTS (SELECT 1 FROM QX_Parttypes_BackEndOnly b "
                                        "WHERE b.ID_Parttype = Parttypes.QX_ID)"),
                         QVariantList(ids.cbegin(), ids.cend()), {}, {}, err);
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
                     .arg(BackEndOnlyNamesInLine(load.keptNames));
    if (!load.replacedNames.isEmpty())
        lines << QStringLiteral("Library '%1': %2 part types that were in the back end only now hold the library's "
                                "values: %3")
                     .arg(library)
                     .arg(load.replacedNames.size())
                     .arg(BackEndOnlyNamesInLine(load.replacedNames));
    return lines;
}

} // namespace korvane
