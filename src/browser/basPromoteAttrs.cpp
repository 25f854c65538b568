/*
 * Finds attributes that the browser preferences read from QX_Attributes and turns them into
 * Parttypes columns once the user agrees. CheckSearchedFields drives it: it collects the names,
 * asks, then hands them to MoveAttrsToPTColumns, which moves the values, relabels the preference
 * rows and commits, in that order. Collecting and asking happen before the transaction opens, so
 * no lock is held while the question waits. Inside it, failures are only noted as text and shown
 * after the scope closes.
 */
#include "browser/basPromoteAttrs.h"

#include "common/MessageBox.h"
#include "common/StringArrays.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/SchemaPrimitives.h"
#include "database/WriteLocks.h"
#include "library/formats/PtypeRecords.h"
#include "pads/ListProbes.h"

#include <QSqlQuery>

namespace korvane {

namespace {

const QString kParttypes = QStringLiteral("Parttypes");
const QString kSelectAttrPrefRows =
    QStringLiteral("SELECT FieldNm FROM tblBrowserPrefs WHERE TableNm = :t ORDER BY pID");
// Matches on TableNm alone, so rows whose field was left out of the move because Parttypes already
// has that column are relabelled too.
const QString kRelabelPrefRows = QStringLiteral("UPDATE tblBrowserPrefs SET TableNm = :to WHERE TableNm = :from");
const QString kModificationFailed = QStringLiteral(
    "Wasn't able to modify the Parttypes table now. Make sure that you have exclusive access to the backend database "
    "and retry.");

QString DbErrorText(const DbError& err)
{
    return QStringLiteral("Error ") + QString::number(err.number) + u' ' + err.description;
}

} // namespace

// An empty list means either a failed read or nothing to move; only `err` tells the two apart.
QStringList CollectAttrsToMove(DbError* err)
{
    const QSqlDatabase db = adoConn();
    QStringList columns;
    if (!ColumnNames(db, kParttypes, columns, err))
        return {};
    QStringList names;
    QSqlQuery query(db);
    if (!RunQuery(query, kSelectAttrPrefRows, {{QStringLiteral(":t"), QStringLiteral("QX_Attributes")}}, err))
        return {};
    while (query.next()) {
        const QString stored = query.value(0).toString();
        if (stored.isEmpty())
            continue;
        // Brackets go wherever they stand, then outer blanks: "[Height] " gives "Height", while "[
        // ]" gives an empty name, which the second test drops.
        const QString name = QString(stored).remove(u'[').remove(u']').trimmed();
        if (name.isEmpty())
            continue;
        // A name that is any column already (AttrNameKey), the internal ones included, is never
        // moved: the move would write the attribute's values over that column of every part type.
        if (IndexOfAttrName(columns, name) >= 0)
            continue;
        ArrayPlusItemIfNew(name, names);
    }
    return names;
}

ColumnChangeResult MoveAttrFromAttrsToPT(const QSqlDatabase& db, const QStringList& names, IProgress* progress)
{
    if (progress) {
        progress->SetValue(0);
        progress->SetVisible(true);
    }
    MainTableMoveOptions options;
    options.fill = QStringLiteral("---");
    // A name such as "A.B" becomes the column "A__B", the same form the collection checks against
    // existing columns.
    options.dotsAsUnderscores = true;
    ColumnChangeResult result = MoveAttrsToMainTable(db, names, progress, options);
    // Runs before the result is looked at, so the bar is reset and hidden after a failed move as
    // well.
    if (progress) {
        progress->SetValue(0);
        progress->SetVisible(false);
    }
    return result;
}

bool SetBrowserPrefsAttrsToPT(const QSqlDatabase& db, DbError* err)
{
    return RunStatement(db, kRelabelPrefRows,
                        {{QStringLiteral(":to"), kParttypes}, {QStringLiteral(":from"), QStringLiteral("QX_Attributes")}}, err);
}

bool MoveAttrsToPTColumns(const QStringList& names, IProgress* progress)
{
    const QSqlDatabase db = adoConn();
    QString refusal;
    // Tried before the transaction opens, so a table that cannot be changed now ends the call
    // before any data is touched.
    if (!TouchTableDef(db, kParttypes, &refusal)) {
        MsgBox(refusal.isEmpty() ? QStringLiteral("not ok") : refusal);
        return false;
    }
    // Doubles as the failure flag: it stays empty only when the commit succeeded.
    QString message;
    QString title;
    {
        // The transaction ends before any box is shown.
        SqlTransaction tx(db, WriteScope::EveryLibrary(QStringLiteral("moving attributes into Parttypes")));
        if (!tx.IsActive()) {
            message = DbErrorText(tx.Error()) + QStringLiteral(" in function 'MoveAttrFromAttrsToPT'.");
        } else {
            const ColumnChangeResult moved = MoveAttrFromAttrsToPT(db, names, progress);
            DbError err;
            if (!moved.ok) {
                message = moved.message.isEmpty()
                              ? DbErrorText(moved.err) + QStringLiteral(" in function 'MoveAttrFromAttrsToPT'.")
                              : moved.message;
                title = moved.title;
            } else if (!SetBrowserPrefsAttrsToPT(db, &err)) {
                message = QStringLiteral("Updating Browser fields data failed. You may need to redefine fields for searches.");
                title = QStringLiteral("Problem:");
            } else if (!tx.Commit(&err)) {
                // Commit is reached only after both the move and the relabelling succeed; every
                // other branch leaves the scope uncommitted, which rolls the work back.
                message = DbErrorText(err) + QStringLiteral(" in function 'MoveAttrFromAttrsToPT'.");
            }
        }
    }
    if (message.isEmpty())
        return true;
    MsgBox(message, MsgButtons::OK, title);
    return false;
}

bool CheckSearchedFields(IProgress* progress)
{
    DbError err;
    const QStringList names = CollectAttrsToMove(&err);
    // Has to come before the empty test, or a failed read would be reported as all fields being in
    // the main table.
    if (err.IsSet()) {
        MsgBox(DbErrorText(err) + QStringLiteral(" in function 'cmdCheck_Click'."));
        return false;
    }
    if (names.isEmpty()) {
        MsgBox(QStringLiteral("All searched fields are in the Main table (Parttypes). No need to rearrange."),
               MsgButtons::OK, QStringLiteral("Ok..."));
        return false;
    }
    const QString advice =
        names.size() == 1
            ? QStringLiteral("Field \"") + names.first() +
                  QStringLiteral("\" is collected from Attributes table. It is recommended to move it to the Parttypes table.")
            : QStringLiteral("Fields \"") + names.join(QStringLiteral(", ")) +
                  QStringLiteral("\" are collected from Attributes table. It is recommended to move them to the Parttypes table.");
    if (MsgBox(advice + QStringLiteral("\r\nDo you want to modify the tables now?"), MsgButtons::YesNo,
               QStringLiteral("Performance issue:")) != MsgAnswer::Yes)
        return false;
    // On failure this general advice follows the specific box already shown, and the result is
    // still true because a move was attempted.
    if (!MoveAttrsToPTColumns(names, progress))
        MsgBox(kModificationFailed, MsgButtons::OK, QStringLiteral("Modification failed..."));
    return true;
}

} // namespace korvane
