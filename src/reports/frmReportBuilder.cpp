/*
 * Runs the window in which report definitions are picked, created, renamed, deleted and edited.
 * Picking a report sets strCurrentReport and loads its definition into the record that
 * EditReportDef() returns; the option handlers then store a change in the back end and copy it
 * into that record. A write through SetReportOption or SetReportPref that fails is kept in
 * m_unstored with a function that can repeat it, which UnsavedEdits reports and SaveUnsavedEdits
 * runs. The tabs other than the report list need a current report. While blnOnLoad is set, several
 * handlers change their control only and store nothing.
 */
#include "reports/frmReportBuilder.h"

#include "browser/basBrowserPrefs.h"
#include "common/ListHelpers.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/UiServices.h"
#include "common/WindowOpeners.h"
#include "database/ColumnLists.h"
#include "database/WriteWait.h"
#include "reports/ReportRunState.h"
#include "reports/basReportBuilder.h"
#include "reports/basReportDefs.h"
#include "reports/basTemplateSettings.h"
#include "reports/frmTemplateSettings.h"

namespace korvane {

namespace {

QString Quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// Null means that the window cannot be opened; the menu and button handlers here then simply
// return.
Form* OpenByName(const QString& name) { return CanLoadWindow(name) ? LoadWindow(name) : nullptr; }

} // namespace

// The column order set here is what the fills rely on: FillReportList puts the report name in the
// first column of lstReports and the description in sub-item 1.
frmReportBuilder::frmReportBuilder(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmReportBuilder"), parent), m_services(services)
{
    lstReports.SetColumns({{QStringLiteral("Reports"), 1800}, {QStringLiteral("Desc"), 1800}});
    lstReports.SetMultiSelect(false);
    lstAttrCands.SetColumns({{QStringLiteral("Source"), 1200}, {QStringLiteral("Field name"), 1200}});
    lstAttrCands.SetMultiSelect(true);
    lstSelected.SetColumns({{QStringLiteral("Field"), 1200}, {QStringLiteral("Column title"), 1200},
                            {QStringLiteral("Source table"), 1200}});
    lstSelected.SetMultiSelect(false);
    lstMerge.SetColumns({{QStringLiteral("string"), 1335}});
    lstMerge.SetMultiSelect(false);
    lstDesignfields.SetColumns({{QStringLiteral("Field"), 2400}});
    lstDesignfields.SetMultiSelect(true);
    lstDesignFieldsToReport.SetColumns({{QStringLiteral("Field"), 1200}, {QStringLiteral("Title"), 1200}});
    lstDesignFieldsToReport.SetMultiSelect(true);
}

// ---- helpers

QString frmReportBuilder::TrueFalse(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

void frmReportBuilder::SetCaption(const QString& caption) { m_caption = caption; }

void frmReportBuilder::SayFailedWrite(const QString& text, const QString& title)
{
    // The user cancelled the wait for another user's write: nothing was written, and nothing more
    // is said of it.
    if (WaitCancelledInThisCommand())
        return;
    MsgBox(text, MsgButtons::OK, title);
}

void frmReportBuilder::ShowFailedWrite(const DbError& err, const QString& operation)
{
    MsgBox(QStringLiteral("Error ") + err.description + QStringLiteral(" in function '") + operation +
           QStringLiteral("'."));
}

// Gives the first selected row in list order, or -1 when none is selected. In a list with multiple
// selection the later selected rows are not seen.
int frmReportBuilder::SelectedRow(const ListViewModel& list) const
{
    for (int i = 0; i < list.Count(); ++i) {
        if (list.Item(i).Selected)
            return i;
    }
    return -1;
}

// No value means that the user cancelled or that there is no input box. An empty text confirmed
// with OK comes back as a value, so a caller can tell clearing a title from leaving it alone.
std::optional<QString> frmReportBuilder::AskTitle(const QString& name, const QString& current)
{
    IInputBox* input = m_services.inputBox;
    if (!input)
        return std::nullopt;
    return input->InputBoxOrCancel(QStringLiteral("Type new title for field ") + name,
                                   QStringLiteral("Modifying the title..."), current);
}

// ---- loading and the list

void frmReportBuilder::Form_Load()
{
    blnOnLoad = true;
    tbs = TabSelectReport;
    tbsEnabled = true;
    SetCaption(QStringLiteral("Report Builder"));
    FillReportList();
    // Cleared here, so that it guards only the tab fills: a description typed after a pick is
    // stored like every other change.
    blnOnLoad = false;
    emit changed();
}

// Rebuilds the list from the back end and leaves no row selected, while strCurrentReport keeps its
// value: the report being edited does not depend on the highlight. When the read fails the list
// stays empty.
void frmReportBuilder::FillReportList()
{
    lstReports.Clear();
    QList<ReportListRow> rows;
    if (ReadReportList(rows)) {
        for (const ReportListRow& row : rows) {
            const int line = lstReports.Add(row.Name);
            lstReports.SetSubItem(line, 1, row.Description);
        }
    }
    ClearListViewSelection(lstReports);
    emit changed();
}

// Sets the members directly and not through the change handlers, so showing a report stores
// nothing. When the row cannot be read, the boxes keep what they held.
void frmReportBuilder::ShowReportRow(const QString& name)
{
    ReportHeaderRow row;
    if (!ReadReportHeaderRow(name, row))
        return;
    txbSelectedReportDesc = row.Description;
    txbOutputFile = row.OutputFilename;
    chkDirectToExcel = row.DirectToExcel;
    chkUseTemplateEnabled = chkDirectToExcel;
}

void frmReportBuilder::lstReports_ItemClick(int row)
{
    if (!lstReports.IsValidRow(row))
        return;
    const QString name = lstReports.Item(row).Text;
    // The name is taken before the definition is read, so after a read error the picked report is
    // still the current one, and the message replaces the filling of its boxes.
    strCurrentReport = name;
    txbSelectedReport = name;
    DbError err;
    // The whole record is replaced, so no value of the report picked before carries over.
    EditReportDef() = readReportDefinitionForEdit(name, &err);
    if (err.IsSet()) {
        MsgBox(QStringLiteral("Problem in collecting report data...") + QString::number(err.number) +
               QLatin1Char(' ') + err.description + QLatin1Char('.'));
    } else {
        ShowReportRow(name);
    }
    tbsEnabled = !name.isEmpty();
    SetCaption(name.isEmpty() ? QStringLiteral("Report Builder") : QStringLiteral("Building report: ") + Quoted(name));
    emit changed();
}

// Works from strCurrentReport and not from the highlighted row, so it shows a newly reached row
// only once lstReports_ItemClick has run for it.
void frmReportBuilder::lstReports_KeyUp()
{
    ShowReportRow(strCurrentReport);
    emit changed();
}

// The list shows the descriptions too. It is read again when the box is left, not at each
// keystroke, since a refill also drops the selection.
void frmReportBuilder::txbSelectedReportDesc_LostFocus() { FillReportList(); }

// ---- tabs

void frmReportBuilder::tbs_Click(int tab)
{
    // The report list needs no current report, so this tab is handled before the check that
    // refuses the others.
    if (tab == TabSelectReport) {
        tbs = TabSelectReport;
        emit changed();
        return;
    }
    if (strCurrentReport.isEmpty()) {
        MsgBox(QStringLiteral("No report selected"));
        emit changed(); // the view shows the tab of the frame still in view
        return;
    }
    ReportDefRec& def = EditReportDef();
    tbs = tab;
    if (tab == TabSelectAttributes) {
        FillFieldCandidates();
        // Renumbering comes before RefreshColumnList, so that the list is built from the new
        // order. A failure only warns; the tab is filled all the same.
        if (!RenumberColumnOrder(strCurrentReport))
            SayFailedWrite(QStringLiteral("Could not update column order. You might not be able to rearrange columns in "
                                          "the report definition."),
                           QStringLiteral("Warning:"));
        RefreshColumnList();
        // The click handler runs only when the box differs from the definition. The delimiter box
        // takes its enabled state from chkCollectedList, so that line has to follow.
        if (chkCollectedList != def.CollectByPartCode)
            chkCollectedList_Click(def.CollectByPartCode);
        txbRefdesDelimEnabled = chkCollectedList;
        txbMergeAttrDelimiter = def.MergeAttrDelim;
        FillMergeList();
        txbRefdesDelim = def.RefdesDelim;
        blnOnLoad = false;
    } else if (tab == TabSelectFields) {
        RefreshDesignFields();
        blnOnLoad = false;
    } else if (tab == TabHdrCol) {
        FillHdrCol();
        blnOnLoad = false;
    }
    emit changed();
}

// The controls take the stored values of the working definition; nothing is stored again (the
// values came from the back end), and a report without a template row gets none.
void frmReportBuilder::FillHdrCol()
{
    const ReportDefRec& def = EditReportDef();
    // The order is the index that chkHdr_Click receives: 0 JobFileName, 1 InclFields, 2 Date, 3
    // AttributeHeaders. A change here has to be made in both arrays there.
    chkHdr = {def.JobFileName, def.InclFields, def.Date, def.AttributeHeaders};
    chkDirectToExcel = def.DirectToExcel;
    chkUseTemplateEnabled = def.DirectToExcel;
    txbSelDelim = def.Delimiter;
    chkUseTemplate = def.Template.usetemplate;
    chkUseFilename = def.UseFilename;
    // Both buttons show one stored flag, so the second is derived from the first and they cannot
    // disagree.
    optTabbed = def.Tabbed;
    optDelim = !def.Tabbed;
    txbExt = def.ReportExt;
}

// ---- option controls

bool frmReportBuilder::SetReportOption(const QString& column, const QString& value, bool asBoolean)
{
    if (strCurrentReport.isEmpty())
        return false;
    // The name is copied, and the function below captures the copy by value, because
    // SaveUnsavedEdits may run it much later, when strCurrentReport names another report or none.
    const QString report = strCurrentReport;
    return KeepIfNotStored(report, column, value, [this, report, column, value, asBoolean] {
        DbError err;
        // The qualifier is needed: without it the name would resolve to this member function,
        // which hides the one in the namespace.
        if (korvane::SetReportOption(report, column, value, asBoolean, &err))
            return true;
        ShowFailedWrite(err, QStringLiteral("SetReportOption"));
        return false;
    });
}

bool frmReportBuilder::SetReportPref(const QString& option, const QString& value)
{
    // An option row is never written without a report name: the run would never read it.
    if (strCurrentReport.isEmpty())
        return false;
    const QString report = strCurrentReport;
    // Follows the pattern of SetReportOption, but for settings kept as option rows: UseFilename,
    // ReportExt, RefdesDelim and MergeAttrDelim. The values are plain text, a Boolean being passed
    // as "True" or "False".
    return KeepIfNotStored(report, option, value, [this, report, option, value] {
        DbError err;
        if (korvane::SetReportPref(report, option, value, &err))
            return true;
        ShowFailedWrite(err, QStringLiteral("SetReportPref"));
        return false;
    });
}

// Runs `store` at once and keeps at most one entry per report and setting. If the delimiter ";"
// fails and "," is then stored, the entry for ";" goes, so a later retry cannot put the old value
// back. A second failure replaces the first entry with the newer value.
bool frmReportBuilder::KeepIfNotStored(const QString& report, const QString& setting, const QString& value,
                                       const std::function<bool()>& store)
{
    // The line break keeps the two parts apart, so that report "AB" with setting "C" and report
    // "A" with setting "BC" get different keys.
    const QString key = report + QLatin1Char('\n') + setting;
    if (store()) {
        m_unstored.remove(key);
        return true;
    }
    // The control shows a value the back end does not hold: kept, so that the end of the run asks
    // about it and can store it again.
    m_unstored.insert(key, UnstoredSetting{report, setting, value, store});
    return false;
}

// An empty text means that nothing is waiting to be stored. Otherwise the text names the setting,
// value and report of each entry, since the entries may belong to several reports.
QString frmReportBuilder::UnsavedEdits() const
{
    if (m_unstored.isEmpty())
        return {};
    QStringList settings;
    for (const UnstoredSetting& u : m_unstored)
        settings << QStringLiteral("%1 \"%2\" of the report \"%3\"").arg(u.setting, u.value, u.report);
    return QStringLiteral("The Report Builder holds settings whose writes failed and that are not stored: ") +
           settings.join(QStringLiteral(", ")) + QLatin1Char('.');
}

bool frmReportBuilder::SaveUnsavedEdits()
{
    // The loop runs over a copy of the keys because it removes entries from m_unstored as it goes.
    const QList<QString> keys = m_unstored.keys();
    for (const QString& key : keys) {
        const std::function<bool()> store = m_unstored.value(key).store;
        // Stops at the first failure. Entries stored before it are already removed and the failed
        // one is still there, so another call carries on with what remains.
        if (!store())
            return false;
        m_unstored.remove(key);
    }
    return true;
}

void frmReportBuilder::txbSelectedReportDesc_Change(const QString& text)
{
    txbSelectedReportDesc = text;
    if (blnOnLoad)
        return;
    SetReportOption(QStringLiteral("Description"), text, false);
    // The working definition takes the text even when the store failed, so it agrees with the box;
    // the value not stored waits in m_unstored. The other option handlers follow the same order.
    EditReportDef().Description = text;
}

void frmReportBuilder::chkHdr_Click(int index, bool on)
{
    // Must run parallel to `fields` below: index 2 writes the column "Date" and sets def.Date. An
    // index outside 0 to 3 is ignored before either array is used.
    static const char* const columns[] = {"JobFileName", "InclFields", "Date", "AttributeHeaders"};
    if (index < 0 || index > 3)
        return;
    chkHdr[size_t(index)] = on;
    SetReportOption(QLatin1String(columns[index]), TrueFalse(on), true);
    ReportDefRec& def = EditReportDef();
    bool* fields[] = {&def.JobFileName, &def.InclFields, &def.Date, &def.AttributeHeaders};
    *fields[index] = on;
    emit changed();
}

void frmReportBuilder::chkDirectToExcel_Click(bool on)
{
    chkDirectToExcel = on;
    // The template box can be used only with Excel output. Switching that off disables the box but
    // leaves the usetemplate setting itself unchanged.
    chkUseTemplateEnabled = on;
    SetReportOption(QStringLiteral("DirectToExcel"), TrueFalse(on), true);
    EditReportDef().DirectToExcel = on;
    emit changed();
}

void frmReportBuilder::chkUseTemplate_Click(bool on)
{
    chkUseTemplate = on;
    // usetemplate belongs to the template settings and not to the report's own options, so it does
    // not go through SetReportOption. The row is found by report name, hence the test for a
    // current report.
    if (!strCurrentReport.isEmpty())
        SetTemplateSetting(strCurrentReport, QStringLiteral("usetemplate"), TrueFalse(on), true);
    EditReportDef().Template.usetemplate = on;
    emit changed();
}

// Shares the column "Tabbed" with optDelim_Click: this one stores "True", the other "False". Each
// sets both buttons, so exactly one of them is on afterwards.
void frmReportBuilder::optTabbed_Click()
{
    optTabbed = true;
    optDelim = false;
    SetReportOption(QStringLiteral("Tabbed"), TrueFalse(true), true);
    EditReportDef().Tabbed = true;
    emit changed();
}

void frmReportBuilder::optDelim_Click()
{
    optTabbed = false;
    optDelim = true;
    SetReportOption(QStringLiteral("Tabbed"), TrueFalse(false), true);
    EditReportDef().Tabbed = false;
    emit changed();
}

void frmReportBuilder::txbSelDelim_Change(const QString& text)
{
    txbSelDelim = text;
    if (blnOnLoad)
        return;
    SetReportOption(QStringLiteral("Delimiter"), text, false);
    EditReportDef().Delimiter = text;
}

// There is no blnOnLoad test here, so each call with a current report tries to store. Code that
// merely shows a file name has to set txbOutputFile directly, as ShowReportRow does.
void frmReportBuilder::txbOutputFile_Change(const QString& text)
{
    txbOutputFile = text;
    SetReportOption(QStringLiteral("OutputFilename"), text, false);
    EditReportDef().OutputFilename = text;
}

void frmReportBuilder::chkUseFilename_Click(bool on)
{
    chkUseFilename = on;
    if (blnOnLoad)
        return;
    SetReportPref(QStringLiteral("UseFilename"), TrueFalse(on));
    EditReportDef().UseFilename = on;
}

// The steps shared by the text settings kept as option rows. `box` changes even during loading,
// while the store and the working definition are held back by blnOnLoad. The member pointer
// selects the field of the definition that belongs to the box.
void frmReportBuilder::StoreTextSetting(QString& box, const QString& option, QString ReportDefRec::*field,
                                        const QString& text)
{
    box = text;
    if (blnOnLoad)
        return;
    SetReportPref(option, text);
    EditReportDef().*field = text;
}

void frmReportBuilder::txbExt_Change(const QString& text)
{
    StoreTextSetting(txbExt, QStringLiteral("ReportExt"), &ReportDefRec::ReportExt, text);
}

void frmReportBuilder::txbRefdesDelim_Change(const QString& text)
{
    StoreTextSetting(txbRefdesDelim, QStringLiteral("RefdesDelim"), &ReportDefRec::RefdesDelim, text);
}

void frmReportBuilder::txbMergeAttrDelimiter_Change(const QString& text)
{
    StoreTextSetting(txbMergeAttrDelimiter, QStringLiteral("MergeAttrDelim"), &ReportDefRec::MergeAttrDelim, text);
}

void frmReportBuilder::cmdTemplateSettings_Click()
{
    // This window stays visible and does not become the settings window's caller.
    Form* settings = OpenByName(QStringLiteral("frmTemplateSettings"));
    if (!settings)
        return;
    settings->Show();
    // OpenByName returns a plain Form, so the cast is checked before SetInitial hands over the
    // current report, whose name may be empty.
    if (auto* window = qobject_cast<frmTemplateSettings*>(settings))
        window->SetInitial(strCurrentReport);
}

// ---- New, Rename, Delete

void frmReportBuilder::cmdNew_Click()
{
    // Cancel and an empty name alike end New with nothing written.
    const QString name = m_services.inputBox ? m_services.inputBox
                                                   ->InputBoxOrCancel(QStringLiteral("Type a name for the new report:"),
                                                                      QStringLiteral("New Report"), QString())
                                                   .value_or(QString())
                                             : QString();
    if (name.isEmpty())
        return;
    bool exists = false;
    DbError err;
    // A taken name and a database error both come back as false; `exists` tells them apart and
    // decides which message is shown.
    if (!CreateReport(name, exists, &err)) {
        if (exists)
            MsgBox(QStringLiteral("Report name exists. Please try another name."), MsgButtons::OK,
                   QStringLiteral("Duplicate name..."));
        else
            ShowFailedWrite(err, QStringLiteral("cmdNew_Click"));
        return;
    }
    SetCaption(QStringLiteral("Report Builder - ") + Quoted(name));
    strCurrentReport = name;
    txbSelectedReport = name;
    // Read back after the report was created, so the working definition starts from what the back
    // end holds for it.
    EditReportDef() = readReportDefinitionForEdit(name);
    // Cleared first because ShowReportRow leaves the boxes alone when it cannot read the row; the
    // texts of the report shown before would otherwise stay.
    txbSelectedReportDesc.clear();
    txbOutputFile.clear();
    ShowReportRow(name);
    tbsEnabled = true;
    FillReportList();
}

void frmReportBuilder::cmdRename_Click()
{
    if (strCurrentReport.isEmpty())
        return;
    const std::optional<QString> answer =
        m_services.inputBox ? m_services.inputBox->InputBoxOrCancel(QStringLiteral("Type the new name:"),
                                                                    QStringLiteral("Rename report..."), strCurrentReport)
                            : std::nullopt;
    // Cancel renames nothing and asks nothing more; a blank name confirmed with OK is refused.
    if (!answer)
        return;
    // Spaces and tabs are removed from a copy that serves the blank test alone. The name itself is
    // used as typed, so " A " keeps its blanks.
    QString bare = *answer;
    bare.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    if (bare.isEmpty()) {
        MsgBox(QStringLiteral("Name cannot be empty. Please retry"), MsgButtons::OK, QStringLiteral("Illegal name"));
        return;
    }
    const QString newName = *answer;
    bool exists = false;
    DbError err;
    if (!ReportNameExists(newName, exists, &err)) {
        ShowFailedWrite(err, QStringLiteral("cmdRename_Click"));
        return;
    }
    if (exists) {
        MsgBox(QStringLiteral("Report name exists. Please try another name."), MsgButtons::OK,
               QStringLiteral("Duplicate name..."));
        return;
    }
    // The window's own state changes only after this succeeds, so a failed rename leaves the
    // caption, the current name and the definition as they were.
    if (!RenameReport(strCurrentReport, newName, &err)) {
        ShowFailedWrite(err, QStringLiteral("cmdRename_Click"));
        return;
    }
    SetCaption(QStringLiteral("Report Builder - ") + Quoted(newName));
    strCurrentReport = newName;
    txbSelectedReport = newName;
    // Only the name in the working definition changes; the other values are the same report's and
    // stay.
    EditReportDef().ID_SettingName = newName;
    FillReportList();
}

void frmReportBuilder::cmdDelete_Click()
{
    const QString name = txbSelectedReport;
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("Please select the report to be deleted and retry."), MsgButtons::OK,
               QStringLiteral("No report selected..."));
        return;
    }
    DbError err;
    if (!DeleteReport(name, &err)) {
        ShowFailedWrite(err, QStringLiteral("cmdDelete_Click"));
        return;
    }
    // Runs only once the report is gone from the back end. With strCurrentReport empty, the other
    // tabs are refused and the option setters store nothing, and the fresh record keeps no values
    // of the deleted report.
    txbSelectedReport.clear();
    txbSelectedReportDesc.clear();
    strCurrentReport.clear();
    EditReportDef() = ReportDefRec{};
    SetCaption(QStringLiteral("Report Builder"));
    FillReportList();
}

// ---- menus and closing

void frmReportBuilder::ShowMainFromApp()
{
    // The flag is set before the main window is shown, so it already holds when Show runs. If
    // there is no main window, both steps are skipped.
    if (MainWindowApi* main = MainWindow())
        main->blnFrApp = true;
    if (Form* mainForm = Windows().Find(QStringLiteral("Main")))
        mainForm->Show();
}

void frmReportBuilder::EndProgram()
{
    ExitProgram();
}

void frmReportBuilder::mnuReportWriter_Click()
{
    Form* writer = OpenByName(QStringLiteral("frmReportWriter"));
    if (!writer)
        return;
    writer->Show();
    // Names this window as the one to return to. Form_QueryUnload uses the same member when it
    // brings back the caller of this window.
    writer->frmCaller = this;
}

// The window is hidden and not closed, so the current report and the entries in m_unstored are
// still there when it is shown again.
void frmReportBuilder::mnuMain_Click()
{
    Hide();
    if (Form* mainForm = Windows().Find(QStringLiteral("Main")))
        mainForm->Show();
}

void frmReportBuilder::mnuExit_Click() { EndProgram(); }

// Closing leads to one of three places: back to a caller that still exists, to the main window
// when there is none, or, in a command-line run without a caller, to the end of the program.
void frmReportBuilder::Form_QueryUnload()
{
    const bool commandLine = MainWindow() && MainWindow()->blnFrCmdline;
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        // Cleared once the caller is back, so that closing this window again does not bring up the
        // same caller.
        frmCaller.clear();
    } else if (!commandLine) {
        // Without a caller the main window comes back: nothing ends unasked outside a
        // command-line run.
        ShowMainFromApp();
    } else {
        EndProgram();
    }
    strCurrentReport.clear();
}

// With the name empty, SetReportOption and SetReportPref refuse to write, so a change arriving
// after the unload stores nothing through them.
void frmReportBuilder::Form_Unload() { strCurrentReport.clear(); }

} // namespace korvane
