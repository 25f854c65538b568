#include "verify/engine/LibCompareRecs.h"

#include "verify/engine/AttrCompare.h"

#include "common/MessageBox.h"
#include "common/StringArrays.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/IgnoreLists.h"
#include "library/formats/PartDataLookups.h"
#include "library/formats/PtypeExport.h"
#include "library/formats/PtypeRecords.h"

#include <QSqlQuery>

namespace korvane {

namespace {

const QString kLibrarySource = QStringLiteral("Library");
const QString kDecalAttr = QStringLiteral("Decal");

// Every value this unit reads becomes text this way: Null is "", a number its text.
QString FieldText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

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

bool IsIgnoredBy(const QStringList& ignored, const QString& name)
{
    for (const QString& pattern : ignored) {
        if (IsLikeIgnoreCase(name, pattern))
            return true;
    }
    return false;
}

} // namespace

CompareRec GetLibItemFrPtype(const QString& name, const QStringList& attrFilter, bool metric, bool addDecal,
                             DbError* err)
{
    CompareRec item;
    QString decal;
    QSqlQuery q(adoConn());
    if (!OpenOnShared(q,
                      QStringLiteral("SELECT QX_ID, QX_PTypeName, QX_DECAL FROM Parttypes WHERE QX_PTypeName = :name "
                                     "ORDER BY QX_ID LIMIT 1"),
                      {{QStringLiteral(":name"), EncodePtypeName(name)}}, err))
        return item;
    if (q.next()) {
        const qint64 qxId = q.value(0).toLongLong();
        const QVariant storedName = q.value(1);
        decal = FieldText(q.value(2));
        DbError failure;
        const QStringList columns = GetPtypeAttrColumns(&failure);
        QList<NameValueRec> attrs;
        if (!failure.IsSet())
            attrs = GetAttrsFromQX(qxId, metric, columns, attrFilter, false, true, &failure);
        if (failure.IsSet()) {
            SetDbError(err, failure);
            return CompareRec();
        }
        item.Key = name;
        item.ItemName = QStringLiteral("Parttype");
        item.Attributes = attrs;
        item.AttrCount = attrs.size();
        if (!storedName.isNull()) {
            item.KeyPairs.append(Entry(QStringLiteral("parttype"), storedName.toString()));
            item.KeyPairs.append(Entry(QStringLiteral("decal"), decal));
            item.KeyPairCount = 2;
        }
    }
    if (addDecal)
        AddToAttrArray(DecalListEntry(decal), item.Attributes);
    return item;
}

QList<CompareRec> PtypesToCompareObjects(const QStringList& names, const QStringList& attrFilter, bool metric,
                                         IProgress* progress, bool addDecal)
{
    DbError err;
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
    if (names.isEmpty()) {
        if (progress)
            progress->SetValue(0);
        return items;
    }
    if (progress)
        progress->SetMax(static_cast<int>(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (progress)
            progress->SetValue(static_cast<int>(i));
        DbError failure;
        CompareRec item = GetLibItemFrPtype(names.at(i), attrFilter, metric, addDecal, &failure);
        if (failure.IsSet()) {
            SetDbError(err, failure);
            if (progress)
                progress->SetValue(0);
            return items;
        }
        if (item.Key.isEmpty())
            continue;
        item.Source = kLibrarySource;
        items.append(std::move(item));
    }
    if (items.isEmpty())
        items.append(CompareRec());
    if (progress)
        progress->SetValue(0);
    return items;
}

QList<CompareRec> GetLibDecalCompareRecs(const QStringList& decals, DbError* err)
{
    DbError failure;
    const QStringList ignored = GetIgnoredAttrs(kGlobalIgnoreList, &failure);
    if (failure.IsSet()) {
        SetDbError(err, failure);
        return {};
    }
    QList<CompareRec> items;
    if (decals.isEmpty())
        return items;
    items.reserve(decals.size());
    for (const QString& name : decals) {
        const qint64 id = GetDecalIDByName(name, QString(), &failure);
        if (failure.IsSet())
            break;
        if (id == 0)
            continue;
        QList<NameValueRec> attrs = GetDecalAttrsFromDb(adoConn(), ignored, id, &failure);
        if (failure.IsSet())
            break;
        // The reader skips exact names only; the patterns of the list ("mfg*") and other letter
        // cases go here. Its last entry is the decal's own name, which no list removes.
        for (qsizetype i = attrs.size() - 2; i >= 0; --i) {
            if (IsIgnoredBy(ignored, attrs.at(i).Name))
                attrs.removeAt(i);
        }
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
    const qint64 qxId = StoredPtypeId(ptypeName, found, err);
    if (!found)
        return false;
    QSqlQuery q(adoConn());
    if (!OpenOnShared(q,
                      QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = :id AND AttributeName = :attr "
                                     "ORDER BY ID LIMIT 1"),
                      {{QStringLiteral(":id"), qxId}, {QStringLiteral(":attr"), attrName}}, err)
        || !q.next())
        return false;
    value = FieldText(q.value(0));
    return true;
}

} // namespace korvane
