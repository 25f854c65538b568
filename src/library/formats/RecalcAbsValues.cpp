#include "library/formats/RecalcAbsValues.h"

#include "common/MessageBox.h"
#include "database/RecordsetHelpers.h"
#include "database/Backend.h"
#include "database/Preferences.h"
#include "database/RowLists.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"
#include "library/formats/AbsValue.h"
#include "library/formats/AbsValueSettings.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace korvane {

namespace {

const QString kParttypes = QStringLiteral("Parttypes");

// One part type of a batch.
struct WalkRow {
    qint64 id = 0;
    QString family;
    QString name;
    bool haveText = true; // false: the step reads an attribute the part type has no row of
    QString text;         // the column's or the attribute row's text ("" for Null)
};

// What a step reads and how it reports. Exactly one of `column` and `attrName` is used: a step
// reads the value from the column when `fromColumn` is set.
struct WalkStep {
    bool fromColumn = false;
    QString column;                 // a column of Parttypes (exact name)
    QString attrName;               // a QX_Attributes name
    bool byFamily = false;          // only the part types of `family`
    QString family;
    const PairTable* pairs = nullptr;  // when set: only part types whose family has no pair
    std::function<QString(const WalkRow&, const QString& failedText)> messageLine;
};

bool FamilyHasPair(const QString& family, const PairTable& pairs)
{
    for (const StringPairRec& pair : pairs) {
        if (pair.Name == family)
            return true;
    }
    return false;
}

// Walks Parttypes in batches and writes each batch's values as it goes; the caller's transaction
// keeps the writes together. A batch costs a statement to read it (the attribute rows with it) and
// one to write each chunk of its values, whatever the number of part types: a statement per part
// type is a round trip each on a server. Returns the count the step reports; a failure leaves
// `err` set.
int Walk(const WalkStep& step, IProgress* progress, QStringList& messages, DbError* callerErr)
{
    DbError local;
    DbError* err = callerErr ? callerErr : &local;
    const QSqlDatabase db = adoConn();
    if (!db.isOpen()) {
        SetDbError(err, DbError::Refused(QStringLiteral("The back-end connection is not open.")));
        return 0;
    }
    SqlTransaction tx(db, WriteScope::EveryLibrary(QStringLiteral("recalculating the absolute values")));
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return 0;
    }
    QString sql = QStringLiteral("SELECT QX_ID, QX_LogicFamily, QX_PTypeName");
    if (step.fromColumn) {
        sql += QStringLiteral(", 1, ") + QuoteIdent(step.column);
    } else {
        // The part type's first row of the attribute, as GetAttrValueForPtypeID reads it.
        const QString firstRow = QStringLiteral("(SELECT a.%1 FROM QX_Attributes a WHERE a.ID_Parttype = Parttypes.QX_ID "
                                                "AND ")
                                 + SameNameEquals(db, QStringLiteral("a.AttributeName"), QStringLiteral(":attr"))
                                 + QStringLiteral(" ORDER BY a.ID LIMIT 1)");
        sql += QStringLiteral(", ") + firstRow.arg(QStringLiteral("ID")) + QStringLiteral(", ")
               + firstRow.arg(QStringLiteral("AttributeValue"));
    }
    sql += QStringLiteral(" FROM Parttypes WHERE QX_ID > :last");
    if (step.byFamily)
        sql += QStringLiteral(" AND QX_LogicFamily = :family");
    // One row past the batch tells whether another batch follows.
    sql += QStringLiteral(" ORDER BY QX_ID LIMIT %1").arg(kRecalcBatchSize + 1);

    RowListStatement update(db);
    if (!update.Prepare(QStringLiteral("WITH v (id, value) AS (VALUES %1) UPDATE Parttypes SET QX_Abs_value = v.value "
                                       "FROM v WHERE Parttypes.QX_ID = v.id"),
                        QStringLiteral("(CAST(%2 AS BIGINT), CAST(%3 AS DOUBLE PRECISION))"), 2, kRecalcBatchSize, err))
        return 0;

    int count = 0;
    qint64 last = 0;
    for (;;) {
        QList<WalkRow> rows;
        {
            QSqlQuery q(db);
            QVariantMap values{{QStringLiteral(":last"), last}};
            if (step.byFamily)
                values.insert(QStringLiteral(":family"), step.family);
            if (!step.fromColumn)
                values.insert(QStringLiteral(":attr"), step.attrName);
            if (!RunQuery(q, sql, values, err))
                return 0;
            while (q.next()) {
                WalkRow row;
                row.id = q.value(0).toLongLong();
                row.family = q.value(1).toString();
                row.name = q.value(2).toString();
                row.haveText = !q.value(3).isNull();
                row.text = q.value(4).isNull() ? QString() : q.value(4).toString();
                rows << row;
            }
            if (q.lastError().isValid()) {
                SetDbError(err, DbError::From(q.lastError()));
                return 0;
            }
        }
        const bool more = rows.size() > kRecalcBatchSize;
        if (more)
            rows.resize(kRecalcBatchSize);
        // The bar counts this batch's rows: full when the batch is done, not at a quarter for a
        // library smaller than a batch.
        if (progress)
            progress->SetMax(int(rows.size()));

        QVariantList written; // key, value, key, value, ...
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const WalkRow& row = rows.at(i);
            if (!step.pairs || !FamilyHasPair(row.family, *step.pairs)) {
                double value = kNoAbsValue;
                QString failed;
                if (row.haveText)
                    value = GetAbsValueFrString(row.text, failed);
                written << row.id << value;
                if (!failed.isEmpty())
                    messages << step.messageLine(row, failed);
                ++count;
            }
            if (progress)
                progress->SetValue(int(i + 1));
        }
        if (!update.RunAll(written, {}, {}, err))
            return 0;
        if (!more)
            break;
        last = rows.last().id;
    }
    if (!tx.Commit(err))
        return 0;
    return count;
}

} // namespace

bool GetAttrValueForPtypeID(const QString& attrName, QString& value, qint64 ptypeId, DbError* err)
{
    bool found = false;
    const QVariant v = QueryScalar(
        adoConn(),
        QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = :id AND %1 ORDER BY ID LIMIT 1")
            .arg(SameNameEquals(adoConn(), QStringLiteral("AttributeName"), QStringLiteral(":attr"))),
        {{QStringLiteral(":id"), ptypeId}, {QStringLiteral(":attr"), attrName}}, &found, err);
    if (!found)
        return false;
    value = v.isNull() ? QString() : v.toString();
    return true;
}

int CalcFrPtypetblByLF(const QString& column, const QString& logicFamily, IProgress* progress, QStringList& messages,
                       DbError* err)
{
    WalkStep step;
    step.fromColumn = true;
    step.column = column;
    step.byFamily = true;
    step.family = logicFamily;
    step.messageLine = [&column](const WalkRow&, const QString& failed) {
        return QStringLiteral("Failed to interpret value in attribute '") + column + QStringLiteral("': contents:'")
               + failed;
    };
    return Walk(step, progress, messages, err);
}

int CalcFrAttrsByLF(const QString& attrName, const QString& logicFamily, IProgress* progress, QStringList& messages)
{
    WalkStep step;
    step.attrName = attrName;
    step.byFamily = true;
    step.family = logicFamily;
    step.messageLine = [](const WalkRow&, const QString& failed) { return failed; };
    DbError failure;
    QStringList lines;
    const int count = Walk(step, progress, lines, &failure);
    if (failure.IsSet()) {
        MsgBox(QStringLiteral("Error in function 'CalcFrAttrsByLF': ") + QString::number(failure.number)
               + QLatin1Char(' ') + failure.description + QLatin1Char('.'));
        return 0;
    }
    messages << lines;
    return count;
}

int CalcDefault(const QString& column, const PairTable& pairs, IProgress* progress, QStringList& messages,
                DbError* err)
{
    WalkStep step;
    step.fromColumn = true;
    step.column = column;
    step.pairs = &pairs;
    step.messageLine = [&column](const WalkRow& row, const QString& failed) {
        return row.name + QStringLiteral(", Attribute '") + column + QStringLiteral("': '") + failed;
    };
    return Walk(step, progress, messages, err);
}

int CalcFrAttrs(const QString& attrName, const PairTable& pairs, IProgress* progress, QStringList& messages,
                DbError* err)
{
    WalkStep step;
    step.attrName = attrName;
    step.pairs = &pairs;
    step.messageLine = [&attrName](const WalkRow& row, const QString& failed) {
        return row.name + QStringLiteral(" Attribute:'") + attrName + QStringLiteral("': '") + failed
               + QStringLiteral("'.");
    };
    return Walk(step, progress, messages, err);
}

void RemoveDupAbsValAttrnms()
{
    DbError failure;
    PairTable pairs;
    QString defaultAttr;
    GetAbsValAttrPairs(pairs, defaultAttr, &failure);
    const QSqlDatabase db = adoConn();
    SqlTransaction tx(db, WriteScope::EveryLibrary(QStringLiteral("recalculating the absolute values")));
    if (!failure.IsSet() && !tx.IsActive())
        failure = tx.Error();
    for (qsizetype i = 0; !failure.IsSet() && i < pairs.size(); ++i) {
        if (pairs.at(i).Content.compare(defaultAttr, Qt::CaseInsensitive) != 0)
            continue;
        // The first stored row naming the default; a pair whose row holds "<family>:<attribute>"
        // finds none, and nothing is deleted for it.
        RunStatement(db,
                     QStringLiteral("DELETE FROM QX_Preferences WHERE ID = (SELECT ID FROM QX_Preferences "
                                    "WHERE Setting = 'PrefAttrForAbsValue' AND Value = :attr ORDER BY ID LIMIT 1)"),
                     {{QStringLiteral(":attr"), defaultAttr}}, &failure);
    }
    if (!failure.IsSet())
        tx.Commit(&failure);
    if (failure.IsSet()) {
        tx.Rollback();
        MsgBox(QStringLiteral("Error in function 'RemoveDupAbsValAttrnms': ") + QString::number(failure.number)
               + QLatin1Char(' ') + failure.description + QLatin1Char('.'));
    }
}

int RecalcAbsValues(bool allFamilies, const QString& attrName, const QString& logicFamily, IProgress* progress,
                    QStringList& messages, DbError* err)
{
    const QSqlDatabase db = adoConn();
    SqlTransaction tx(db, WriteScope::EveryLibrary(QStringLiteral("recalculating the absolute values")));
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return 0;
    }
    const QStringList messagesBefore = messages;
    RemoveDupAbsValAttrnms();

    DbError failure;
    // The step for one attribute: from the column named exactly like it, else from QX_Attributes.
    auto byFamily = [&](const QString& attr, const QString& family) {
        const bool isColumn = IsFieldInTable(kParttypes, attr, &failure);
        if (failure.IsSet())
            return 0;
        return isColumn ? CalcFrPtypetblByLF(attr, family, progress, messages, &failure)
                        : CalcFrAttrsByLF(attr, family, progress, messages);
    };
    auto others = [&](const QString& attr, const PairTable& pairs) {
        const bool isColumn = IsFieldInTable(kParttypes, attr, &failure);
        if (failure.IsSet())
            return 0;
        return isColumn ? CalcDefault(attr, pairs, progress, messages, &failure)
                        : CalcFrAttrs(attr, pairs, progress, messages, &failure);
    };

    int count = 0;
    if (!allFamilies) {
        count = byFamily(attrName, logicFamily);
    } else {
        PairTable pairs;
        QString defaultAttr;
        const bool anyPair = GetAbsValAttrPairs(pairs, defaultAttr, &failure);
        if (!failure.IsSet() && !anyPair) {
            const QString general = GetPrefValue(QStringLiteral("AbsValAttributeNm"), &failure);
            if (!failure.IsSet())
                count = others(general, PairTable());
        } else if (!failure.IsSet()) {
            count = others(defaultAttr, pairs);
            for (qsizetype i = 0; !failure.IsSet() && i < pairs.size(); ++i)
                count += byFamily(pairs.at(i).Content, pairs.at(i).Name);
        }
    }
    if (!failure.IsSet())
        tx.Commit(&failure);
    if (failure.IsSet()) {
        tx.Rollback();
        messages = messagesBefore;
        SetDbError(err, failure);
        return 0;
    }
    return count;
}

} // namespace korvane
