#include "aton/workflows/AtonLibraryUpdate.h"

#include "common/MessageBox.h"
#include "common/RunState.h"
#include "common/StringArrays.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/RecordsetHelpers.h"
#include "database/SqlHelpers.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"
#include "library/formats/PtypeRecords.h"
#include "pads/ListProbes.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <optional>

namespace korvane {

namespace {

QString Stored(const QString& name) { return QString(name).replace(QLatin1Char('.'), QStringLiteral("__")); }
QString Dotted(const QString& name) { return QString(name).replace(QStringLiteral("__"), QStringLiteral(".")); }

QString OldLine(const QString& ptype, const QString& name, const QString& old, const QString& value)
{
    if (old == QLatin1String("---"))
        return ptype + QStringLiteral(":\t") + name + QStringLiteral("\tOld (missing)\tNew: ") + value;
    return ptype + QStringLiteral(":\t") + name + QStringLiteral("\tOld: ") + old + QStringLiteral("\tNew: ") + value;
}
QString MissingLine(const QString& ptype, const QString& name, const QString& value)
{
    return ptype + QStringLiteral(":\t") + name + QStringLiteral("\tOld (missing)\tNew: ") + value;
}

// A failure of the update: its number is never 0, which the box would show as no error.
using Failure = DbError;

Failure FromQuery(const QSqlQuery& q)
{
    const QSqlError e = q.lastError();
    bool ok = false;
    const int n = e.nativeErrorCode().toInt(&ok);
    return {ok && n ? n : 1, e.text()};
}

Failure FromDb(const DbError& e)
{
    Failure failure = e;
    if (failure.number == 0)
        failure.number = 1;
    return failure;
}

const QString kLibraryColumn = QStringLiteral("QX_LIBRARY NAME");

// What a record's writes take: its part type's locks and, when it moves the part type into another
// library (a value for the library column), that library's as well, as the Part Editor's move does,
// so that the move waits for a load of that library as a save of one of its part types does.
WriteScope RecordScope(qint64 ptypeId, const QString& intoLibrary)
{
    WriteScope scope = WriteScope::PartTypeEdit(ptypeId);
    if (!intoLibrary.isEmpty())
        scope.Plus(WriteLock::Library(LibraryKind::PartTypes, intoLibrary, true));
    return scope;
}

// Writes one main-table value in a savepoint of its own, so that a failure leaves what the
// record's transaction wrote before it. A number column of a server takes Null for a blank text
// and refuses a text that is no number (Type mismatch, 13). The value is a named parameter, so
// that the write rules see the library a value of the library column moves the part type into.
bool WriteMainValue(const QString& column, StrictNumbers numberColumn, const QString& value, qint64 ptypeId,
                    const WriteScope& scope, Failure& failure)
{
    QVariant bound = value;
    DbError refused;
    if (numberColumn != StrictNumbers::No
        && !NumberColumnValue(QStringLiteral("Parttypes"), column, numberColumn, value, &bound, &refused)) {
        failure = {13, refused.description};
        return false;
    }
    SqlTransaction write(adoConn(), scope);
    if (!write.IsActive()) {
        failure = FromDb(write.Error());
        return false;
    }
    DbError stepErr;
    if (!RunStatement(adoConn(), QStringLiteral("UPDATE Parttypes SET ") + QuoteIdent(column) + QStringLiteral(" = :v WHERE QX_ID = :id"),
                      {{QStringLiteral(":v"), bound}, {QStringLiteral(":id"), ptypeId}}, &stepErr)) {
        failure = FromDb(stepErr);
        return false;
    }
    DbError e;
    if (!write.Commit(&e)) {
        failure = FromDb(e);
        return false;
    }
    return true;
}

bool IsBlank(const QString& value)
{
    for (const QChar ch : value) {
        if (ch != QLatin1Char(' ') && ch != QLatin1Char('\t'))
            return false;
    }
    return true;
}

} // namespace

int GetAtonPartAttrNames(const QList<AtonPartRec>& parts, QStringList& names)
{
    QStringList out;
    for (const AtonPartRec& part : parts) {
        for (const NameValueRec& a : part.Attributes)
            AddToArrayIfNew(a.Name, out);
    }
    names = out;
    return static_cast<int>(out.size()) - 1;
}

bool SetPtypeAttrValue(qint64 ptypeId, const QString& name, const QString& value)
{
    // The look-up and the write are one transaction (a savepoint inside the caller's), so that
    // two users adding the same attribute at once do not add two rows, and a failure leaves the
    // caller's transaction usable.
    SqlTransaction tx(adoConn(), WriteScope::PartTypeEdit(ptypeId));
    if (!tx.IsActive())
        return false;
    QSqlQuery q(adoConn());
    if (!PrepareQuery(q, QStringLiteral("SELECT ID FROM QX_Attributes WHERE ID_Parttype = ? AND AttributeName = ? ORDER BY ID LIMIT 1")))
        return false;
    q.addBindValue(ptypeId);
    q.addBindValue(Stored(name));
    if (!q.exec())
        return false;
    if (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        QSqlQuery u(adoConn());
        if (!PrepareQuery(u, QStringLiteral("UPDATE QX_Attributes SET AttributeValue = ? WHERE ID = ?")))
            return false;
        u.addBindValue(value);
        u.addBindValue(id);
        return u.exec() && tx.Commit();
    }
    QSqlQuery i(adoConn());
    if (!PrepareQuery(i, QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (?, ?, ?)")))
        return false;
    i.addBindValue(ptypeId);
    i.addBindValue(Stored(name));
    i.addBindValue(value);
    return i.exec() && tx.Commit();
}

qint32 UpdateDBbyAtonParts(const QString& keyColumn, QList<AtonPartRec>& parts, QStringList& fields, QStringList& report,
                           IProgress* progress, qint32& matchCount, bool write, bool debug, QStringList& matching,
                           bool allFields, DbError* stopped)
{
    const auto fail = [stopped](const Failure& f) {
        SetDbError(stopped, f);
        // A wait the user cancelled, or a lost connection, has been said in its own box.
        if (!f.alreadySaid)
            MsgBox(BoxTextOf(f, QStringLiteral("Error ") + QString::number(f.number) + QLatin1Char(' ') + f.description +
                                    QStringLiteral(" in function UpdateDBbyAtonParts")));
        return 0;
    };
    // The key and every main column go into the query text: each must be a column of Parttypes.
    if (keyColumn.isEmpty() || !IsFieldInTableNoCase(QStringLiteral("Parttypes"), keyColumn))
        return fail({5, QStringLiteral("'") + keyColumn + QStringLiteral("' is not a column of Parttypes")});

    if (allFields || fields.isEmpty())
        GetAtonPartAttrNames(parts, fields);

    // A field is the main-table column of its name as the back end compares names (letter case
    // aside, "." as "__"): a field "value" is the column Value, compared and written there and
    // never added beside it as an attribute row. The column keeps its own spelling in the SQL.
    QStringList mainColumns;
    QStringList mainKeys;
    QStringList userFields;
    QStringList columns;
    if (GetParttypesUserFields(userFields, true) && ColumnNames(adoConn(), QStringLiteral("Parttypes"), columns)) {
        for (const QString& field : fields) {
            const QString key = AttrNameKey(field);
            if (field.isEmpty() || mainKeys.contains(key))
                continue;
            if (const qsizetype c = IndexOfAttrName(columns, field); c >= 0) {
                mainColumns.append(columns.at(c));
                mainKeys.append(key);
            }
        }
    }
    const QString itemCodeKey = AttrNameKey(QStringLiteral("item_code"));
    const QString keyColumnKey = AttrNameKey(keyColumn);
    const QString libraryKey = AttrNameKey(kLibraryColumn);
    QList<StrictNumbers> numberColumns;
    for (const QString& column : mainColumns)
        numberColumns.append(write ? StrictNumberColumn(adoConn(), QStringLiteral("Parttypes"), column) : StrictNumbers::No);
    QString select = QStringLiteral("SELECT QX_ID, QX_PTypeName, [QX_LIBRARY NAME]");
    for (const QString& column : mainColumns)
        select += QStringLiteral(", ") + QuoteIdent(column);
    select += QStringLiteral(" FROM Parttypes WHERE ") + QuoteIdent(keyColumn) + QStringLiteral(" = ?");

    if (progress)
        progress->SetMax(parts.size() > 1 ? static_cast<int>(parts.size()) : 2);

    qint32 result = 0;
    QString ptypeName;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        AtonPartRec& part = parts[i];
        if (part.ItemCode.isEmpty())
            continue;
        if (progress)
            progress->SetValue(static_cast<int>(i + 1));

        // A record that names its part type (as the library reader fills it) is that part type;
        // a record without a name takes the first row of the key.
        QString sql = select;
        if (!part.PtypeName.isEmpty())
            sql += QStringLiteral(" AND QX_PTypeName = ?");
        if (!part.PtypeName.isEmpty() && !part.LibraryName.isEmpty())
            sql += QStringLiteral(" AND [QX_LIBRARY NAME] = ?");
        sql += QStringLiteral(" ORDER BY QX_ID LIMIT 1");
        QSqlQuery q(adoConn());
        if (!PrepareQuery(q, sql))
            return fail(FromQuery(q));
        q.addBindValue(part.ItemCode);
        if (!part.PtypeName.isEmpty())
            q.addBindValue(part.PtypeName);
        if (!part.PtypeName.isEmpty() && !part.LibraryName.isEmpty())
            q.addBindValue(part.LibraryName);
        if (!q.exec())
            return fail(FromQuery(q));
        if (!q.next())
            continue;

        bool differs = false;
        if (!q.value(1).isNull())
            ptypeName = q.value(1).toString();
        if (!q.value(2).isNull())
            part.LibraryName = q.value(2).toString();
        part.PtypeName = ptypeName;
        if (debug) {
            if (matching.size() <= matchCount)
                matching.resize(matchCount + 1);
            matching[matchCount] = ptypeName;
        }
        ++matchCount;
        const qint64 ptypeId = q.value(0).isNull() ? 0 : q.value(0).toLongLong();
        QList<QVariant> mainValues;
        for (int c = 0; c < mainColumns.size(); ++c)
            mainValues.append(q.value(c + 3));
        q.finish();

        // Each attribute of the record once: a later name of an attribute met before (another
        // letter case of it) would compare and write the same value again.
        QList<const NameValueRec*> taken;
        {
            QStringList seen;
            for (const NameValueRec& a : part.Attributes) {
                const QString key = AttrNameKey(a.Name);
                if (a.Name.isEmpty() || seen.contains(key))
                    continue;
                seen.append(key);
                taken.append(&a);
            }
        }
        // The library a value of the library column moves the part type into.
        QString intoLibrary;
        for (int c = 0; c < mainColumns.size(); ++c) {
            if (mainKeys.at(c) != libraryKey)
                continue;
            for (const NameValueRec* a : std::as_const(taken))
                if (AttrNameKey(a->Name) == libraryKey && !IsBlank(a->Value) && a->Value != mainValues.at(c).toString())
                    intoLibrary = a->Value;
        }
        const WriteScope scope = RecordScope(ptypeId, intoLibrary);

        // One transaction per record: the writer lock is taken once for its writes. A failure
        // stops the run with what was written before it kept, as each write saved at once would.
        std::optional<SqlTransaction> record;
        if (write) {
            record.emplace(adoConn(), scope);
            if (!record->IsActive())
                return fail(FromDb(record->Error()));
        }
        const auto rollbackAndFail = [&](const Failure& f) {
            if (record)
                record->Commit(); // each failed write ran in a savepoint of its own: the others stay
            return fail(f);
        };

        for (int c = 0; c < mainColumns.size(); ++c) {
            if (mainKeys.at(c) == itemCodeKey)
                continue;
            for (const NameValueRec* attr : std::as_const(taken)) {
                const NameValueRec& a = *attr;
                if (AttrNameKey(a.Name) != mainKeys.at(c))
                    continue;
                const QVariant field = mainValues.at(c);
                QString old;
                bool attrDiffers = false;
                if (!IsBlank(a.Value)) {
                    if (field.isNull()) {
                        attrDiffers = true;
                    } else if (field.toString() != a.Value) {
                        old = field.toString();
                        attrDiffers = true;
                    }
                } else if (!field.isNull()) {
                    old = field.toString();
                    attrDiffers = !old.isEmpty() && old != QLatin1String("---");
                }
                if (!attrDiffers)
                    continue;
                differs = true;
                if (write) {
                    Failure failure;
                    if (!WriteMainValue(mainColumns.at(c), numberColumns.at(c), a.Value, ptypeId, scope, failure))
                        return rollbackAndFail(failure);
                    mainValues[c] = a.Value;
                }
                if (debug)
                    AddToArrayIfNew(OldLine(ptypeName, a.Name, old, a.Value), report);
            }
        }

        if (ptypeId != 0) {
            QSqlQuery s(adoConn());
            if (!PrepareQuery(s, QStringLiteral("SELECT AttributeValue, AttributeName FROM QX_Attributes WHERE ID_Parttype = ? ORDER BY ID")))
                return rollbackAndFail(FromQuery(s));
            s.addBindValue(ptypeId);
            if (!s.exec())
                return rollbackAndFail(FromQuery(s));
            QList<QPair<QString, QString>> rows;
            bool anyRow = false;
            while (s.next()) {
                anyRow = true;
                if (!s.value(1).isNull())
                    rows.append({Dotted(s.value(1).toString()), s.value(0).isNull() ? QString() : s.value(0).toString()});
            }
            s.finish();
            for (const NameValueRec* attr : std::as_const(taken)) {
                const NameValueRec& a = *attr;
                const QString key = AttrNameKey(a.Name);
                if (key == keyColumnKey || mainKeys.contains(key))
                    continue;
                if (!anyRow) {
                    differs = true;
                    if (write && !SetPtypeAttrValue(ptypeId, a.Name, a.Value))
                        return rollbackAndFail({5, QStringLiteral("Failed to add attribute ") + a.Name});
                    if (debug)
                        AddToArrayIfNew(OldLine(ptypeName, a.Name, QString(), a.Value), report);
                    continue;
                }
                const QPair<QString, QString>* row = nullptr;
                for (const auto& r : rows) {
                    if (AttrNameKey(r.first) == key) {
                        row = &r;
                        break;
                    }
                }
                if (row) {
                    if (row->second == a.Value)
                        continue;
                    differs = true;
                    if (debug)
                        AddToArrayIfNew(OldLine(ptypeName, a.Name, row->second, a.Value), report);
                } else {
                    if (a.Value.isEmpty())
                        continue;
                    differs = true;
                    if (debug)
                        AddToArrayIfNew(MissingLine(ptypeName, a.Name, a.Value), report);
                }
                // A failed side-table write is silent: the attribute still counts as differing.
                if (write)
                    SetPtypeAttrValue(ptypeId, a.Name, a.Value);
            }
        }
        if (record) {
            DbError e;
            if (!record->Commit(&e))
                return fail(FromDb(e));
        }

        if (differs) {
            part.Changed = true;
            if (debug)
                ++result;
            else if (AddToArrayIfNew(ptypeName, report))
                ++result;
        }
    }
    return result;
}

} // namespace korvane
