// The General Settings lists: globally ignored attributes, datasheet folders, the design fields to
// collect and the project-name and revision fields.

#include "shell/frmGeneralSettings.h"

#include "browser/UrlPaths.h"
#include "common/ListHelpers.h"
#include "common/MessageBox.h"
#include "common/RunState.h"
#include "common/Sorting.h"
#include "common/StringArrays.h"
#include "database/IgnoredAttributes.h"
#include "database/Backend.h"
#include "database/Preferences.h"
#include "pads/LogicDesignFields.h"
#include "pads/PadsSessions.h"
#include "shell/openfolder.h"

#include <QSqlQuery>

#include <algorithm>

namespace korvane {

namespace {

// The SettingName of the list that the reads, additions and deletions of ignored attributes here
// work on; they must all use the same name to see each other's entries.
const QString kGlobalList = QStringLiteral("QX_Global");
// One Setting key shared by many rows of QX_Preferences, one row for each field to collect. Code
// that expects a single value for a key does not fit it.
const QString kPadsField = QStringLiteral("PadsField");

void ReportDbError(const DbError& err, const char* function)
{
    MsgBox(QStringLiteral("Error ") + QString::number(err.number) + u' ' + err.description +
           QStringLiteral(" in function '") + QLatin1String(function) + QStringLiteral("'."));
}

// Ordinal order: upper case before lower case, as the list of fields to collect is kept.
void SortOrdinal(QStringList& list)
{
    // The comparison goes by character code: "Zeta" comes before "alpha", since Z is 90 and a is
    // 97.
    std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
}

} // namespace

// ---- Ignored attributes ----

void frmGeneralSettings::LoadIgnoredAttrs()
{
    lstIgnored.Clear();
    QSqlQuery query(adoConn());
    DbError err;
    // QX_IgnoredSettings holds the named lists and QX_IgnoredAttributes their entries, tied by
    // ID_Setting, so the join picks the entries of one list. There is no ORDER BY: the order of
    // the rows is left to the database.
    if (!RunQuery(query,
                  QStringLiteral("SELECT QX_IgnoredAttributes.IgnoredAttr FROM QX_IgnoredSettings INNER JOIN "
                                 "QX_IgnoredAttributes ON QX_IgnoredSettings.ID=QX_IgnoredAttributes.ID_Setting "
                                 "WHERE QX_IgnoredSettings.SettingName = :list"),
                  {{QStringLiteral(":list"), kGlobalList}}, &err)) {
        ReportDbError(err, "LoadIgnoredAttrs");
        return;
    }
    while (query.next())
        lstIgnored.Add(query.value(0).toString());
    emit changed();
}

void frmGeneralSettings::cmdAddIgnored_Click()
{
    const QString name = m_inputBox->InputBox(QStringLiteral("Ignored Attribute Name"), QString(), QString()).trimmed();
    if (name.isEmpty())
        return;
    // A failed save is reported and the list is read again all the same, so it shows the stored
    // entries and not the typed one.
    DbError err;
    if (!SetIgnoredAttr(name, kGlobalList, &err))
        ReportDbError(err, "cmdAddIgnored_Click");
    LoadIgnoredAttrs();
}

void frmGeneralSettings::cmdDelete_Click()
{
    QStringList selected;
    GetSelFrListViewPlain(lstIgnored, selected);
    // Stops at the first failure with one message; what was deleted before it stays deleted, and
    // the reload shows the rest.
    for (const QString& entry : selected) {
        DbError err;
        if (!DeleteIgnoredAttr(entry, kGlobalList, &err)) {
            ReportDbError(err, "cmdDelete_Click");
            break;
        }
    }
    LoadIgnoredAttrs();
}

// ---- Datasheet folders ----

void frmGeneralSettings::LoadUrlPaths()
{
    lstPaths.Clear();
    QSqlQuery query(adoConn());
    DbError err;
    // Sorted by ID and not by path, so the folders keep the order of their rows in the table.
    if (!RunQuery(query, QStringLiteral("SELECT path FROM QX_urlpaths ORDER BY ID"), {}, &err)) {
        ReportDbError(err, "LoadUrlPaths");
        return;
    }
    while (query.next())
        lstPaths.Add(query.value(0).toString());
    emit changed();
}

// Adds the folder only if no row has this path yet; a folder already there counts as success and
// is left alone. False means that a database error was reported.
bool frmGeneralSettings::AddUrlPath(const QString& folder)
{
    DbError err;
    bool found = false;
    QueryScalar(adoConn(), QStringLiteral("SELECT ID FROM QX_urlpaths WHERE path = :path"),
                {{QStringLiteral(":path"), folder}}, &found, &err);
    // A failed lookup also leaves found false, so err is tested first; otherwise the insert would
    // run without knowing whether the path exists. The single test below then reports an error
    // from either statement.
    if (!err.IsSet() && !found)
        RunStatement(adoConn(), QStringLiteral("INSERT INTO QX_urlpaths (path, Selected) VALUES (:path, 1)"),
                     {{QStringLiteral(":path"), folder}}, &err);
    if (err.IsSet()) {
        ReportDbError(err, "AddUrlPath");
        return false;
    }
    return true;
}

bool frmGeneralSettings::DeleteUrlPath(const QString& folder)
{
    DbError err;
    // Removes one row at most, the one with the lowest ID: if rows 3 and 7 hold the same path, row
    // 3 goes and row 7 stays. For a path without a row the subquery gives NULL, which matches
    // nothing.
    if (!RunStatement(adoConn(),
                      QStringLiteral("DELETE FROM QX_urlpaths WHERE ID = (SELECT ID FROM QX_urlpaths WHERE path = "
                                     ":path ORDER BY ID LIMIT 1)"),
                      {{QStringLiteral(":path"), folder}}, &err)) {
        ReportDbError(err, "DeleteUrlPath");
        return false;
    }
    return true;
}

void frmGeneralSettings::cmdAddPath_Click()
{
    const QString folder = PickFolderDlg(*m_dialogs, QStringLiteral("Browse to datasheet folder.")).trimmed();
    if (folder.isEmpty())
        return;
    // The result is not needed: AddUrlPath has reported its own error, and the list and the run's
    // copy are read again in either case.
    AddUrlPath(folder);
    LoadUrlPaths();
    CurrentRun().strUrlPaths = GetUrlPaths();
}

void frmGeneralSettings::cmdDeletePath_Click()
{
    QStringList selected;
    GetSelFrListViewPlain(lstPaths, selected);
    // DeleteUrlPath shows the message itself, so the loop only has to stop. Folders removed before
    // the failure stay removed.
    for (const QString& folder : selected)
        if (!DeleteUrlPath(folder))
            break;
    LoadUrlPaths();
    CurrentRun().strUrlPaths = GetUrlPaths();
}

// ---- Fields to collect ----

void frmGeneralSettings::SetCollectedFields(const QStringList& list)
{
    // The list and its mirror in the window change together here; the handlers below compute from
    // CollectedFields and not from the rows.
    CollectedFields = list;
    FillListViewFromArray(lstCollectedFields, CollectedFields);
    ClearListViewSelection(lstCollectedFields);
    emit changed();
}

void frmGeneralSettings::LoadPadsFields()
{
    QStringList list;
    QSqlQuery query(adoConn());
    DbError err;
    // Each row under the key is one field. The order is that of the database's own text
    // comparison, which need not be the one SortOrdinal gives.
    if (RunQuery(query, QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = :key ORDER BY Value"),
                 {{QStringLiteral(":key"), kPadsField}}, &err)) {
        while (query.next()) {
            const QString value = query.value(0).toString();
            if (!value.isEmpty())
                list.append(value);
        }
    } else {
        ReportDbError(err, "LoadPadsFields");
    }
    // Called after a failed read too, then with an empty list, so the window shows no fields left
    // from before.
    SetCollectedFields(list);
}

// Replaces the stored fields as a whole: one DELETE for the key, then one INSERT for each field,
// so three fields take four statements. An empty list just deletes. The transaction holds them
// together, because a failure after the DELETE would otherwise lose the stored fields.
bool frmGeneralSettings::SavePadsFields(const QStringList& list)
{
    const QSqlDatabase db = adoConn();
    SqlTransaction tx(db);
    // Taken over first, so that a transaction that could not start has its reason in the message
    // below. In that case ok is false and neither the DELETE nor an INSERT runs.
    DbError err = tx.Error();
    bool ok = tx.IsActive() && RunStatement(db, QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = :key"),
                                            {{QStringLiteral(":key"), kPadsField}}, &err);
    for (const QString& field : list) {
        if (!ok)
            break;
        ok = RunStatement(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES (:key, :value)"),
                          {{QStringLiteral(":key"), kPadsField}, {QStringLiteral(":value"), field}}, &err);
    }
    // Reached with ok true only if each statement before it worked. A failed commit turns ok false
    // and is reported like a failed statement.
    if (ok)
        ok = tx.Commit(&err);
    if (!ok)
        ReportDbError(err, "SavePadsFields");
    return ok;
}

void frmGeneralSettings::cmdReadFields_Click()
{
    lstFields.Clear();
    emit changed();
    QStringList names;
    // The order matters: the names are read only after a session was found. Either failure leads
    // to the same message.
    if (!RequireLogicSession(QString(), QString()) || !GetActiveLogicFieldNames(names)) {
        MsgBox(QStringLiteral("No Logic session detected. Please open a schematic to see Logic fields."),
               MsgButtons::OK, QStringLiteral("No Logic running..."));
        return;
    }
    if (names.isEmpty()) {
        MsgBox(QStringLiteral("Current Logic document has no Fields."));
        return;
    }
    for (const QString& name : names)
        lstFields.Add(name);
    emit changed();
}

void frmGeneralSettings::cmdAddToCollectedFieldsList_Click()
{
    QStringList selected;
    if (!GetSelFrListViewPlain(lstFields, selected))
        return;
    QStringList list = CollectedFields;
    // An empty list takes the selection as it stands, in the order of the rows. Otherwise the new
    // names are merged and sorted: A, b with B, b selected gives A, b, B and then A, B, b, since
    // case counts and b is already there.
    if (list.isEmpty()) {
        list = selected;
    } else {
        for (const QString& name : selected)
            if (!list.contains(name, Qt::CaseSensitive))
                list.append(name);
        SortOrdinal(list);
    }
    SavePadsFields(list);
    SetCollectedFields(list);
}

void frmGeneralSettings::cmdRemoveFromCollectedFieldsList_Click()
{
    QStringList selected;
    if (!GetSelFrListViewPlain(lstCollectedFields, selected))
        return;
    // Built anew from the fields that are not selected, so the rest keeps its order. Case counts:
    // selecting "Rev" leaves "REV" in the list.
    QStringList list;
    for (const QString& field : CollectedFields)
        if (!selected.contains(field, Qt::CaseSensitive))
            list.append(field);
    SetCollectedFields(list);
    SavePadsFields(list);
}

void frmGeneralSettings::cmdType_Click()
{
    const QString name = m_inputBox->InputBox(QStringLiteral("Type the name of field to be collected:"),
                                              QStringLiteral("Enter name..."), QString());
    if (name.isEmpty())
        return;
    // A name already in the list, in the same case, is not added twice. The list is sorted in
    // either case, so typing a known name can still change the stored order.
    QStringList list = CollectedFields;
    if (!list.contains(name, Qt::CaseSensitive))
        list.append(name);
    SortOrdinal(list);
    SavePadsFields(list);
    SetCollectedFields(list);
}

void frmGeneralSettings::cmdSetProjectNm_Click()
{
    QStringList selected;
    if (!GetSelFrListViewPlain(lstCollectedFields, selected))
        return;
    // Only the first of several selected rows is used. The return above has to rule out an empty
    // selection, since first() must not be called on an empty list.
    txbFldProjNm = selected.first();
    SetPrefValue(QStringLiteral("ProjectNameField"), txbFldProjNm);
    emit changed();
}

void frmGeneralSettings::cmdSetProjectRevFldNm_Click()
{
    QStringList selected;
    if (!GetSelFrListViewPlain(lstCollectedFields, selected))
        return;
    // Shown and stored at once, like the project name, but under the key RevField, from which
    // Form_Activate reads it back.
    txbFldNmForProjectRevision = selected.first();
    SetPrefValue(QStringLiteral("RevField"), txbFldNmForProjectRevision);
    emit changed();
}

} // namespace korvane
