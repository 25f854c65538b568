/*
 * Reads part types and PCB decals through the shared back-end connection and shapes them into the
 * library side of a comparison; it also reads single values of one part type. The list functions
 * work in steps: names are matched to row ids, the attributes of those ids are fetched together,
 * and the names are walked again to build the items. An index into the name list ties these steps
 * together and keeps the items in name order. Part-type records share one builder, while decals
 * have their own. The list functions gather failures in a local error before passing them on.
 */
#include "verify/engine/LibCompareRecs.h"

#include "verify/engine/AttrCompare.h"

#include "common/MessageBox.h"
#include "common/StringArrays.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/IgnoreLists.h"
#include "database/RowLists.h"
#include "database/SqlDialect.h"
#include "library/formats/PartDataLookups.h"
#include "library/formats/PtypeExport.h"
#include "library/formats/PtypeRecords.h"

#include <QHash>
#include <QSqlQuery>

#include <functional>

namespace korvane {

namespace {

const QString kLibrarySource = QStringLiteral("Library");
const QString kDecalAttr = QStringLiteral("Decal");

// Every value this unit reads becomes text this way: Null is "", a number its text.
QString FieldText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// The single-value reads go through here, so a closed connection is reported as a refusal before
// any statement is tried. On success the query stands before its first row, and the caller must
// still call next().
bool OpenOnShared(QSqlQuery& q, const QString& sql, const QVariantMap& values, DbError* err)
{
    if (!adoConn().isOpen()) {
        SetDbError(err, DbError::Refused(QStringLiteral("The back-end connection is not open.")));
        return false;
    }
    return RunQuery(q, sql, values, err);
}

// The QX_ID of the stored part type; `found` false when there is none.
qint64 StoredPtypeId(const QString& ptypeName, bool& found, DbError* err)
{
    found = false;
    QSqlQuery q(adoConn());
    // A failed statement and a missing row both return 0 with found false; only err tells them
    // apart. If several rows match, the one with the lowest QX_ID is used, as in the other
    // part-type reads.
    if (!OpenOnShared(q, QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = :name ORDER BY QX_ID LIMIT 1"),
                      {{QStringLiteral(":name"), EncodePtypeName(ptypeName)}}, err)
        || !q.next())
        return 0;
    found = true;
    return q.value(0).toLongLong();
}

NameValueRec Entry(const QString& name, const QString& value)
{
    NameValueRec rec;
    rec.Name = name;
    rec.Value = value;
    return rec;
}

// Tests the patterns only. An empty name gets no special treatment here, unlike in the design
// side's ignore test.
bool IsIgnoredBy(const QStringList& ignored, const QString& name)
{
    for (const QString& pattern : ignored) {
        if (IsLikeIgnoreCase(name, pattern))
            return true;
    }
    return false;
}

} // namespace

namespace {

// The library items of the part types `names` (see GetLibItemFrPtype), one per name in their
// order, a chunk of names per statement; `each` is told of each name's index as its item is made.
// A failed read fills `err` and gives no item.
QList<CompareRec> LibItemsOfPtypes(const QStringList& names, const QStringList& attrFilter, bool metric, bool addDecal,
                                   const std::function<void(qsizetype)>& each, DbError* err)
{
    QList<CompareRec> items;
    if (!adoConn().isOpen()) {
        SetDbError(err, DbError::Refused(QStringLiteral("The back-end connection is not open.")));
        return items;
    }
    // The part of a Parttypes row needed later. The name stays a QVariant so that Null can still
    // be recognised when the key pairs are made.
    struct StoredRow {
        qint64 qxId = 0;
        QVariant storedName;
        QString decal;
    };
    // Runs parallel to names: entry i is the stored spelling of name i. The index found by the
    // search therefore also leads back to the design's spelling.
    QStringList stored;
    for (const QString& name : names)
        stored << EncodePtypeName(name);
    // The first row of each name, as the back end compares names.
    QHash<qsizetype, StoredRow> rows;
    // The steps below depend on whether an earlier one failed. The caller's err may be null, so it
    // could not be tested for that.
    DbError failure;
    ReadFirstRowsOfTexts(adoConn(),
                         {QStringLiteral("Parttypes"), QStringLiteral("QX_PTypeName"),
                          QStringLiteral("Parttypes.QX_ID, Parttypes.QX_PTypeName, Parttypes.QX_DECAL"), QString(),
                          QStringLiteral("Parttypes.QX_ID")},
                         stored,
                         [&](qsizetype first, qsizetype, const QHash<qsizetype, QVariantList>& found) {
                             // The row key is relative to the chunk, and adding first makes it an
                             // index into names. Names that were not found get no entry in rows,
                             // which is how the last loop recognises them.
                             for (auto row = found.cbegin(); row != found.cend(); ++row)
                                 rows.insert(first + row.key(), {row.value().value(0).toLongLong(), row.value().value(1),
                                                                 FieldText(row.value().value(2))});
                             return true;
                         },
                         &failure);
    QList<qint64> ids;
    for (const StoredRow& row : std::as_const(rows))
        ids << row.qxId;
    QStringList columns;
    // Columns and attributes are read only if a part type was found, so a list of unknown names
    // costs no further statements.
    if (!failure.IsSet() && !ids.isEmpty())
        columns = GetPtypeAttrColumns(&failure);
    QHash<qint64, QList<NameValueRec>> attrs;
    if (!failure.IsSet() && !ids.isEmpty())
        GetAttrsFromQX(ids, metric, columns, attrFilter, false, true, attrs, &failure);
    if (failure.IsSet()) {
        SetDbError(err, failure);
        return items;
    }
    // Goes by name and not by row, since a QHash has no fixed order. A name without a row still
    // yields an item, with an empty Key, so item i belongs to name i.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (each)
            each(i);
        CompareRec item;
        QString decal;
        const auto row = rows.constFind(i);
        if (row != rows.cend()) {
            decal = row->decal;
            item.Key = names.at(i);
            item.ItemName = QStringLiteral("Parttype");
            // The attributes are looked up by row id; a part type for which none were read gets an
            // empty list and a count of 0.
            item.Attributes = attrs.value(row->qxId);
            item.AttrCount = item.Attributes.size();
            if (!row->storedName.isNull()) {
                item.KeyPairs.append(Entry(QStringLiteral("parttype"), row->storedName.toString()));
                item.KeyPairs.append(Entry(QStringLiteral("decal"), decal));
                item.KeyPairCount = 2;
            }
        }
        // Must come after AttrCount is set, because the count leaves this entry out: three
        // attributes give a count of 3 and a list of four. For a name not stored, the decal text
        // is still empty.
        if (addDecal)
            AddToAttrArray(DecalListEntry(decal), item.Attributes);
        items.append(std::move(item));
    }
    return items;
}

} // namespace

CompareRec GetLibItemFrPtype(const QString& name, const QStringList& attrFilter, bool metric, bool addDecal,
                             DbError* err)
{
    DbError failure;
    const QList<CompareRec> items = LibItemsOfPtypes({name}, attrFilter, metric, addDecal, {}, &failure);
    if (failure.IsSet()) {
        SetDbError(err, failure);
        return CompareRec();
    }
    // One name gives exactly one item on success, so this is the built item, with an empty Key if
    // the part type is not stored.
    return items.value(0);
}

QList<CompareRec> PtypesToCompareObjects(const QStringList& names, const QStringList& attrFilter, bool metric,
                                         IProgress* progress, bool addDecal)
{
    DbError err;
    // On failure the list is already empty when the box appears, so the caller gets no items once
    // the user has closed it.
    QList<CompareRec> items = PtypesToCompareObjects(names, attrFilter, metric, progress, addDecal, &err);
    if (err.IsSet())
        MsgBox(QStringLiteral("Internal error in converting parttypes to compareobjects %1 %2")
                   .arg(err.number)
                   .arg(err.description),
               MsgButtons::OK, QStringLiteral("Error:"));
    return items;
}

QList<CompareRec> PtypesToCompareObjects(const QStringList& names, const QStringList& attrFilter, bool metric,
                                         IProgress* progress, bool addDecal, DbError* err)
{
    QList<CompareRec> items;
    // Returns before the placeholder step at the end, so asking for nothing gives an empty list
    // and not one empty item.
    if (names.isEmpty()) {
        if (progress)
            progress->SetValue(0);
        return items;
    }
    if (progress)
        progress->SetMax(static_cast<int>(names.size()));
    DbError failure;
    const QList<CompareRec> read = LibItemsOfPtypes(
        names, attrFilter, metric, addDecal,
        [progress](qsizetype i) {
            // The index starts at 0 and unstored names count too: three names show 0, 1, 2, and
            // then the final reset to 0.
            if (progress)
                progress->SetValue(static_cast<int>(i));
        },
        &failure);
    for (CompareRec item : read) {
        // An empty Key marks a name that was not stored. For names A, X, B with X unknown the
        // result is A, B, so positions no longer match the name list.
        if (item.Key.isEmpty())
            continue;
        item.Source = kLibrarySource;
        items.append(std::move(item));
    }
    if (failure.IsSet()) {
        SetDbError(err, failure);
        if (progress)
            progress->SetValue(0);
        return items;
    }
    // For a non-empty name list, a successful read thus returns at least one item. Callers must
    // test Key to see whether it is real.
    if (items.isEmpty())
        items.append(CompareRec());
    if (progress)
        progress->SetValue(0);
    return items;
}

QList<CompareRec> GetLibDecalCompareRecs(const QStringList& decals, DbError* err)
{
    DbError failure;
    // Read before the check for an empty list, so a failure here is reported even when no decals
    // were asked for.
    const QStringList ignored = GetIgnoredAttrs(kGlobalIgnoreList, &failure);
    if (failure.IsSet()) {
        SetDbError(err, failure);
        return {};
    }
    QList<CompareRec> items;
    if (decals.isEmpty())
        return items;
    items.reserve(decals.size());
    // A chunk of names per statement: the first decal of each name, as the back end compares names,
    // then the attribute rows of those found.
    QHash<qsizetype, qint64> ids;
    // As with part types, ids is keyed by the position in decals, and a missing key means the
    // decal is not stored.
    ReadFirstRowsOfTexts(adoConn(),
                         {QStringLiteral("QX_PCB_Decals"), QStringLiteral("DecalName"), QStringLiteral("QX_PCB_Decals.ID"),
                          QString(), QStringLiteral("QX_PCB_Decals.ID")},
                         decals,
                         [&](qsizetype first, qsizetype, const QHash<qsizetype, QVariantList>& found) {
                             for (auto row = found.cbegin(); row != found.cend(); ++row)
                                 ids.insert(first + row.key(), row.value().value(0).toLongLong());
                             return true;
                         },
                         &failure);
    QHash<qint64, QList<NameValueRec>> attrsOf;
    if (!failure.IsSet() && !ids.isEmpty())
        attrsOf = GetDecalsAttrsFromDb(adoConn(), ignored, ids.values(), &failure);
    // The failure test in the condition keeps this loop from building items out of a partial read;
    // after a failure it does not run at all.
    for (qsizetype i = 0; i < decals.size() && !failure.IsSet(); ++i) {
        const auto id = ids.constFind(i);
        if (id == ids.cend())
            continue;
        const QString& name = decals.at(i);
        QList<NameValueRec> attrs = attrsOf.value(*id);
        // The reader skips exact names only; the patterns of the list ("mfg*") and other letter
        // cases go here. Its last entry is the decal's own name, which no list removes.
        for (qsizetype a = attrs.size() - 2; a >= 0; --a) {
            if (IsIgnoredBy(ignored, attrs.at(a).Name))
                attrs.removeAt(a);
        }
        // Rebuilds the decal entry from the name as asked for, so the item's Key and its "Decal"
        // attribute carry the same spelling.
        if (!attrs.isEmpty() && attrs.last().Name == kDecalAttr)
            attrs.last() = DecalListEntry(name);
        CompareRec item;
        item.Key = name;
        item.ItemName = name;
        item.Source = kLibrarySource;
        item.Attributes = attrs;
        item.AttrCount = attrs.size();
        items.append(std::move(item));
    }
    if (failure.IsSet()) {
        SetDbError(err, failure);
        return items;
    }
    // One slot per name: the names not stored leave empty items at the end.
    while (items.size() < decals.size())
        items.append(CompareRec());
    return items;
}

bool ReadPtypeFieldValue(const QString& ptypeName, const QString& column, QString& value, DbError* err)
{
    QVariant stored;
    // The text is assigned only after a successful read, so the caller's value keeps its earlier
    // content otherwise.
    if (!ReadPtypeColumnValue(ptypeName, column, stored, err))
        return false;
    value = FieldText(stored);
    return true;
}

bool ReadPtypeColumnValue(const QString& ptypeName, const QString& column, QVariant& value, DbError* err)
{
    // The name becomes SQL text only as a column that Parttypes has, quoted.
    DbError failure;
    const QString found = FindPtypeColumn(column, &failure);
    if (failure.IsSet()) {
        SetDbError(err, failure);
        return false;
    }
    // An unknown column is an ordinary false with no error set. Callers that must tell it from a
    // failed read need to pass err and check it.
    if (found.isEmpty())
        return false;
    QSqlQuery q(adoConn());
    if (!OpenOnShared(q,
                      QStringLiteral("SELECT %1 FROM Parttypes WHERE QX_PTypeName = :name ORDER BY QX_ID LIMIT 1")
                          .arg(QuoteIdent(found)),
                      {{QStringLiteral(":name"), EncodePtypeName(ptypeName)}}, err)
        || !q.next())
        return false;
    value = q.value(0);
    return true;
}

bool ReadPtypeAttrValue(const QString& ptypeName, const QString& attrName, QString& value, DbError* err)
{
    bool found = false;
    // The attribute rows refer to the part type by id, so this takes two statements. A failure in
    // the first has already filled err when found comes back false.
    const qint64 qxId = StoredPtypeId(ptypeName, found, err);
    if (!found)
        return false;
    QSqlQuery q(adoConn());
    // The name comparison is built for the connection in use, while the id and name are bound. If
    // a name has several rows, the one with the lowest ID supplies the value.
    if (!OpenOnShared(q,
                      QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = :id AND %1 ORDER BY ID LIMIT 1")
                          .arg(SameNameEquals(adoConn(), QStringLiteral("AttributeName"), QStringLiteral(":attr"))),
                      {{QStringLiteral(":id"), qxId}, {QStringLiteral(":attr"), attrName}}, err)
        || !q.next())
        return false;
    value = FieldText(q.value(0));
    return true;
}

} // namespace korvane
