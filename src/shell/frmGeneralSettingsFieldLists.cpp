// The lists of the "Field Settings" tab: the attributes every design read ignores, the datasheet
// folders and the PADS Logic fields to collect, with the two fields that name a project and its
// revision.

#include "shell/frmGeneralSettings.h"

#include "browser/UrlPaths.h"
#include "common/ListHelpers.h"
#include "common/MessageBox.h"
#include "common/RunState.h"
#include "database/IgnoreLists.h"
#include "database/IgnoredAttributes.h"
#include "database/Preferences.h"
#include "pads/LogicDesignFields.h"
#include "pads/PadsSessions.h"
#include "shell/GeneralSettingsLists.h"
#include "shell/openfolder.h"

namespace korvane {

namespace {

// With number 5 and the function name AddUrlPath the text reads "Error 5", the description, then
// "in function 'AddUrlPath'.".
void ReportDbError(const DbError& err, const char* function)
{
    MsgBox(QStringLiteral("Error ") + QString::number(err.number) + u' ' + err.description +
           QStringLiteral(" in function '") + QLatin1String(function) + QStringLiteral("'."));
}

} // namespace

// ---- Ignored attributes ----

void frmGeneralSettings::LoadIgnoredAttrs()
{
    // Cleared before the read, so a failed read leaves an empty list and not outdated entries.
    lstIgnored.Clear();
    DbError err;
    const QStringList entries = ReadIgnoredAttrs(kGlobalIgnoreList, &err);
    if (err.IsSet()) {
        ReportDbError(err, "LoadIgnoredAttrs");
        return;
    }
    for (const QString& entry : entries)
        lstIgnored.Add(entry);
    emit changed();
}

// A cancelled question, an absent input box and a name of blanks only all end as an empty text and
// change nothing. The list is read again even after a failed save, so it shows what is stored.
void frmGeneralSettings::cmdAddIgnored_Click()
{
    const QString name = AskInputBox(QStringLiteral("Ignored Attribute Name"), QString()).trimmed();
    if (name.isEmpty())
        return;
    DbError err;
    if (!SetIgnoredAttr(name, kGlobalIgnoreList, &err))
        ReportDbError(err, "cmdAddIgnored_Click");
    LoadIgnoredAttrs();
}

void frmGeneralSettings::cmdDelete_Click()
{
    QStringList selected;
    GetSelFrListViewPlain(lstIgnored, selected);
    // The first failure ends the loop, so one fault gives one message. Entries deleted before it
    // stay deleted, which the reload below makes visible.
    for (const QString& entry : selected) {
        DbError err;
        if (!DeleteIgnoredAttr(entry, kGlobalIgnoreList, &err)) {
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
    DbError err;
    const QStringList folders = GetUrlPaths(&err);
    if (err.IsSet()) {
        ReportDbError(err, "LoadUrlPaths");
        return;
    }
    for (const QString& folder : folders)
        lstPaths.Add(folder);
    emit changed();
}

void frmGeneralSettings::cmdAddPath_Click()
{
    // Without a dialog service the choice counts as cancelled, as in AskInputBox.
    const QString folder = m_services.fileDialogs
        ? PickFolderDlg(*m_services.fileDialogs, QStringLiteral("Browse to datasheet folder.")).trimmed()
        : QString();
    if (folder.isEmpty())
        return;
    DbError err;
    if (!AddUrlPath(folder, &err))
        ReportDbError(err, "AddUrlPath");
    LoadUrlPaths();
    // The run keeps its own copy of the folders, so it must be read again after each change here;
    // otherwise it would still hold the former list.
    CurrentRun().strUrlPaths = GetUrlPaths();
}

void frmGeneralSettings::cmdDeletePath_Click()
{
    QStringList selected;
    GetSelFrListViewPlain(lstPaths, selected);
    for (const QString& folder : selected) {
        DbError err;
        if (!DeleteUrlPath(folder, &err)) {
            ReportDbError(err, "DeleteUrlPath");
            break;
        }
    }
    LoadUrlPaths();
    CurrentRun().strUrlPaths = GetUrlPaths();
}

// ---- Fields to collect ----

void frmGeneralSettings::SetCollectedFields(const QStringList& list)
{
    // CollectedFields is what the handlers compute with and lstCollectedFields only mirrors it, so
    // both are replaced together. The selection is cleared because the rows have been filled anew.
    CollectedFields = list;
    FillListViewFromArray(lstCollectedFields, CollectedFields);
    ClearListViewSelection(lstCollectedFields);
    emit changed();
}

void frmGeneralSettings::LoadPadsFields()
{
    DbError err;
    const QStringList list = ReadPadsFields(&err);
    if (err.IsSet())
        ReportDbError(err, "LoadPadsFields");
    // Also reached after a read error, so that the list and its mirror still get the same content.
    SetCollectedFields(list);
}

void frmGeneralSettings::cmdReadFields_Click()
{
    lstFields.Clear();
    // Signalled at once, so the view can show the emptied list before Logic is asked and also when
    // one of the returns below is taken.
    emit changed();
    QStringList names;
    // The field names are asked for only once a session is there. A missing session and a failed
    // read give the same message, while a document without fields gets its own below.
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
    // The new list is computed from CollectedFields, saved whole and then shown. A failed save is
    // reported but the new list still shows; the next LoadPadsFields brings back the stored one.
    const QStringList list = AddCollectedFields(CollectedFields, selected);
    DbError err;
    if (!SavePadsFields(list, &err))
        ReportDbError(err, "SavePadsFields");
    SetCollectedFields(list);
}

void frmGeneralSettings::cmdRemoveFromCollectedFieldsList_Click()
{
    QStringList selected;
    if (!GetSelFrListViewPlain(lstCollectedFields, selected))
        return;
    // Works on the field names and not on row positions, so the order of the view does not matter.
    const QStringList list = RemoveCollectedFields(CollectedFields, selected);
    SetCollectedFields(list);
    DbError err;
    if (!SavePadsFields(list, &err))
        ReportDbError(err, "SavePadsFields");
}

void frmGeneralSettings::cmdType_Click()
{
    const QString name =
        AskInputBox(QStringLiteral("Type the name of field to be collected:"), QStringLiteral("Enter name..."));
    // An empty answer, which is also what a cancelled question gives, leaves the list as it is.
    if (name.isEmpty())
        return;
    const QStringList list = AddCollectedField(CollectedFields, name);
    DbError err;
    if (!SavePadsFields(list, &err))
        ReportDbError(err, "SavePadsFields");
    SetCollectedFields(list);
}

void frmGeneralSettings::cmdSetProjectNm_Click()
{
    QStringList selected;
    if (!GetSelFrListViewPlain(lstCollectedFields, selected))
        return;
    // first() needs a non-empty list, which the return above has to ensure. With several rows
    // selected only the first one counts.
    txbFldProjNm = selected.first();
    SetPrefValue(QStringLiteral("ProjectNameField"), txbFldProjNm);
    emit changed();
}

void frmGeneralSettings::cmdSetProjectRevFldNm_Click()
{
    QStringList selected;
    if (!GetSelFrListViewPlain(lstCollectedFields, selected))
        return;
    // Works as in cmdSetProjectNm_Click, but for the revision: the first selected field is shown
    // and stored at once.
    txbFldNmForProjectRevision = selected.first();
    SetPrefValue(QStringLiteral("RevField"), txbFldNmForProjectRevision);
    emit changed();
}

} // namespace korvane
