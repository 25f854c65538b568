#include "library/formats/BackEndOnly.h"

#include "database/Backend.h"
#include "database/RowLists.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"

#include <QHash>
#include <QSqlQuery>

namespace korvane {

namespace {

// The part types named at most in a line or a box; the rest are counted.
constexpr qsizetype kNamedAtMost = 20;

// The write-backs running on this thread; the program writes the back end from one thread.
thread_local int writeBacks = 0;

const QString kMarksWithPartTypes =
    QStringLiteral("SELECT b.ID, p.QX_ID, p.QX_PTypeName, p.\"QX_LIBRARY NAME\" FROM QX_Parttypes_BackEndOnly b "
                   "JOIN Parttypes p ON p.QX_ID = b.ID_Parttype");

BackEndOnlyMark MarkOf(const QSqlQuery& q)
{
    return {{q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toString()}, q.value(0).toLongLong()};
}

// The marks of `library`, by name. The marks are those of the write-backs under way and what PADS
// did not take, so a library's are one statement that returns a row a mark.
bool ReadMarksOf(const QString& library, QList<BackEndOnlyMark>& marks, DbError* err)
{
    marks.clear();
    QSqlQuery q(adoConn());
    q.setForwardOnly(true);
    if (!RunQuery(q, kMarksWithPartTypes + QStringLiteral(" WHERE p.\"QX_LIBRARY NAME\" = :lib ORDER BY p.QX_PTypeName, p.QX_ID"),
                  {{QStringLiteral(":lib"), library}}, err))
        return false;
    while (q.next())
        marks.append(MarkOf(q));
    return true;
}

QList<qint64> Distinct(const QList<qint64>& ids)
{
    QList<qint64> distinct;
    QSet<qint64> seen;
    for (const qint64 id : ids)
        if (id != 0 && !seen.contains(id)) {
            seen.insert(id);
            distinct << id;
        }
    return distinct;
}

} // namespace

QString NamedAtMost20(const QStringList& names, const QString& lineBreak)
{
    const qsizetype rest = names.size() - kNamedAtMost;
    if (lineBreak.isEmpty()) {
        QString text = names.mid(0, kNamedAtMost).join(QStringLiteral(", "));
        if (rest > 0)
            text += QStringLiteral(" and %1 more").arg(rest);
        return text;
    }
    QString text;
    for (const QString& name : names.mid(0, kNamedAtMost))
        text += lineBreak + name;
    if (rest > 0)
        text += lineBreak + QStringLiteral("... and %1 more.").arg(rest);
    return text;
}

WriteBack::WriteBack() { ++writeBacks; }

WriteBack::~WriteBack() { --writeBacks; }

bool WriteBack::Running() { return writeBacks > 0; }

bool MarkWrittenBack(const QSqlDatabase& db, const QList<qint64>& ids, DbError* err)
{
    if (ids.isEmpty())
        return true;
    // A new mark has a key no mark had before (the file's counter never hands one out twice, the
    // server's sequence neither): whoever read the one it replaces can tell them apart.
    const bool server = EngineOf(db) == BackendEngine::PostgreSql;
    QString sql;
    if (WriteBack::Running())
        sql = server ? QStringLiteral("INSERT INTO QX_Parttypes_BackEndOnly (ID_Parttype) SELECT QX_ID FROM Parttypes "
                                      "WHERE QX_ID IN (%1) ON CONFLICT (ID_Parttype) DO UPDATE SET ID = DEFAULT")
                     : QStringLiteral("INSERT OR REPLACE INTO QX_Parttypes_BackEndOnly (ID_Parttype) SELECT QX_ID "
                                      "FROM Parttypes WHERE QX_ID IN (%1)");
    else
        sql = server ? QStringLiteral("UPDATE QX_Parttypes_BackEndOnly SET ID = DEFAULT WHERE ID_Parttype IN (%1)")
                     : QStringLiteral("INSERT OR REPLACE INTO QX_Parttypes_BackEndOnly (ID_Parttype) SELECT ID_Parttype "
                                      "FROM QX_Parttypes_BackEndOnly WHERE ID_Parttype IN (%1)");
    return RunOverValues(db, sql, QVariantList(ids.cbegin(), ids.cend()), {}, {}, err);
}

bool MarkBeforeSending(const QList<qint64>& ids, DbError* err)
{
    QList<qint64> rows = Distinct(ids);
    if (rows.isEmpty())
        return true;
    const QSqlDatabase db = adoConn();
    // Those marked already (by the commit of their values in this write-back, or by an earlier one)
    // keep their marks, and need no transaction: a mark that goes before the export went with the
    // values of a load's Yes or of another write-back's stamp, which the export then reads.
    DbError read;
    QSet<qint64> marked;
    for (const BackEndOnlyPartType& ptype : BackEndOnlyPartTypesAmong(rows, &read))
        marked.insert(ptype.id);
    if (read.IsSet()) {
        SetDbError(err, read);
        return false;
    }
    rows.removeIf([&](qint64 id) { return marked.contains(id); });
    if (rows.isEmpty())
        return true;
    // Under the part types' locks: a load of their library under way is waited for (it may replace
    // them), and a save of new values waits until the mark is there (and renews it), or is
    // committed before the export reads the values.
    SqlTransaction tx(db, WriteScope::PartTypeEdits(rows));
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    return RunOverValues(db,
                         QStringLiteral("INSERT INTO QX_Parttypes_BackEndOnly (ID_Parttype) SELECT QX_ID FROM Parttypes "
                                        "WHERE QX_ID IN (%1) AND NOT EXISTS (SELECT 1 FROM QX_Parttypes_BackEndOnly b "
                                        "WHERE b.ID_Parttype = Parttypes.QX_ID)"),
                         QVariantList(rows.cbegin(), rows.cend()), {}, {}, err)
           && tx.Commit(err);
}

bool DropMarks(const QSqlDatabase& db, const QList<qint64>& marks, DbError* err)
{
    const QList<qint64> keys = Distinct(marks);
    return keys.isEmpty()
           || RunOverValues(db, QStringLiteral("DELETE FROM QX_Parttypes_BackEndOnly WHERE ID IN (%1)"),
                            QVariantList(keys.cbegin(), keys.cend()), {}, {}, err);
}

QList<BackEndOnlyPartType> BackEndOnlyPartTypesOf(const QString& library, DbError* err)
{
    QList<BackEndOnlyPartType> ptypes;
    for (const BackEndOnlyMark& mark : BackEndOnlyMarksOf(library, err))
        ptypes << mark.ptype;
    return ptypes;
}

QList<BackEndOnlyMark> BackEndOnlyMarksOf(const QString& library, DbError* err)
{
    QList<BackEndOnlyMark> marks;
    if (!ReadMarksOf(library, marks, err))
        return {};
    return marks;
}

QList<BackEndOnlyPartType> BackEndOnlyPartTypesAmong(const QList<qint64>& ids, DbError* err)
{
    const QList<qint64> rows = Distinct(ids);
    if (rows.isEmpty())
        return {};
    QHash<qint64, BackEndOnlyPartType> byId;
    if (!RunOverValues(adoConn(), kMarksWithPartTypes + QStringLiteral(" WHERE b.ID_Parttype IN (%1)"),
                       QVariantList(rows.cbegin(), rows.cend()), {},
                       [&](qsizetype, QSqlQuery& q) {
                           while (q.next())
                               byId.insert(q.value(1).toLongLong(), MarkOf(q).ptype);
                           return true;
                       },
                       err))
        return {};
    QList<BackEndOnlyPartType> among;
    for (const qint64 id : rows)
        if (const auto found = byId.constFind(id); found != byId.cend())
            among << *found;
    return among;
}

qint64 MarkOfPartType(qint64 id, DbError* err)
{
    bool found = false;
    const QVariant mark = QueryScalar(adoConn(), QStringLiteral("SELECT ID FROM QX_Parttypes_BackEndOnly WHERE ID_Parttype = :id"),
                                      {{QStringLiteral(":id"), id}}, &found, err);
    return found ? mark.toLongLong() : 0;
}

bool ReadMarksUnderWord(const QString& library, const QSet<qint64>& word, MarksUnderWord& marks, DbError* err)
{
    marks = MarksUnderWord();
    marks.answered = !word.isEmpty();
    QList<BackEndOnlyMark> read;
    if (!ReadMarksOf(library, read, err))
        return false;
    for (const BackEndOnlyMark& mark : std::as_const(read)) {
        if (word.contains(mark.mark)) {
            marks.replace.insert(mark.ptype.id);
            marks.letGo << mark.mark;
            marks.replacedNames << mark.ptype.name;
        } else {
            marks.keep.insert(mark.ptype.id);
            marks.keptNames << mark.ptype.name;
        }
    }
    return true;
}

bool DropMarksLetGo(const MarksUnderWord& marks, DbError* err)
{
    return DropMarks(adoConn(), marks.letGo, err);
}

QStringList LoadLinesOfMarks(const QString& library, const MarksUnderWord& marks)
{
    QStringList lines;
    // Kept after a Yes: each was marked or given new values after the question.
    if (!marks.keptNames.isEmpty())
        lines << (marks.answered ? QStringLiteral("Library '%1': %2 part types were given new values in the back end after "
                                                  "its question, and were kept as the back end holds them, held in the "
                                                  "back end only")
                                 : QStringLiteral("Library '%1': %2 part types kept as the back end holds them, held in the "
                                                  "back end only as the load read them"))
                         .arg(library)
                         .arg(marks.keptNames.size())
                     + QStringLiteral(" (PADS may not have taken their values; Library sync shows the library as changed "
                                      "while any is): ")
                     + NamedAtMost20(marks.keptNames);
    if (!marks.replacedNames.isEmpty())
        lines << QStringLiteral("Library '%1': %2 part types that were held in the back end only now hold the library's "
                                "values: %3")
                     .arg(library)
                     .arg(marks.replacedNames.size())
                     .arg(NamedAtMost20(marks.replacedNames));
    return lines;
}

} // namespace korvane
