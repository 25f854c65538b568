#pragma once
// The Report Builder frmReportBuilder, "Report Builder": keeps the report definitions the Report
// Writer runs. It lists them, makes, renames and deletes them, and edits one at a time on four
// tabs: name and description; columns and merge attributes; the design fields passed to the
// report; header, column and output options. Every change is stored at once by the handler of the
// control that changed, through the stored edits of reports/basReportBuilder; the window holds no
// SQL. The working definition is the run-wide EditReportDef(), shared with the Template Settings
// window. Registered under "frmReportBuilder".

#include "common/ListModels.h"
#include "common/Records.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "database/SqlHelpers.h"
#include "reports/ReportRecords.h"

#include <QList>
#include <QMap>
#include <QString>
#include <array>
#include <functional>

namespace korvane {

class frmReportBuilder : public Form {
    Q_OBJECT
public:
    explicit frmReportBuilder(const Services& services, QObject* parent = nullptr);

    // The tabs of the tab strip, in their order.
    enum Tab { TabSelectReport = 0, TabSelectAttributes = 1, TabSelectFields = 2, TabHdrCol = 3 };

    QString Caption() const { return m_caption; }

    // ---- public variables
    QString strCurrentReport;
    bool blnOnLoad = false;
    bool blnBeforeBom = false;

    // ---- controls
    int tbs = TabSelectReport;   // the tab shown; only its frame is visible
    bool tbsEnabled = true;
    // first tab
    ListViewModel lstReports;    // "Reports", "Desc"
    QString txbSelectedReport;
    QString txbSelectedReportDesc;
    // second tab
    ListViewModel lstAttrCands;  // "Source", "Field name"; several selected at once
    ListViewModel lstSelected;   // "Field", "Column title", "Source table"
    bool chkCollectedList = false;
    QString txbRefdesDelim;
    bool txbRefdesDelimEnabled = false;
    QString txbMergeAttrDelimiter;
    ListViewModel lstMerge;      // "string"
    // third tab
    ListViewModel lstDesignfields;          // "Field"
    ListViewModel lstDesignFieldsToReport;  // "Field", "Title"
    bool chkFldsBeforeParts = false;
    // fourth tab
    std::array<bool, 4> chkHdr{};  // "Project Name", "Fields", "Date", "Attribute Headers"
    bool chkDirectToExcel = false;
    bool chkUseTemplate = false;
    bool chkUseTemplateEnabled = false;
    bool optTabbed = false;
    bool optDelim = false;
    QString txbSelDelim;
    QString txbOutputFile;
    bool chkUseFilename = false;
    QString txbExt;

    // The design fields of the third tab as last read: Name = PassField, Value = Title,
    // SourceName = Order as text.
    QList<NameValueRec> DesignFields;

    // ---- events: the window
    void Form_Load();
    // The close box: shows the caller (or the main window, or ends a command-line run); the
    // caller unloads the window afterwards.
    void Form_QueryUnload();
    void Form_Unload() override;
    void tbs_Click(int tab);
    void mnuReportWriter_Click();
    void mnuMain_Click();
    void mnuExit_Click();
    // ---- events: first tab
    void lstReports_ItemClick(int row);
    void lstReports_KeyUp();
    void txbSelectedReportDesc_Change(const QString& text);
    void txbSelectedReportDesc_LostFocus();
    void cmdNew_Click();
    void cmdRename_Click();
    void cmdDelete_Click();
    // ---- events: second tab
    void cmdAttrAdd_Click();
    void cmdAttrRemove_Click();
    void cmdUpAttr_Click();
    void cmdDownAttr_Click();
    void cmdEditTitle_Click();
    void cmdPositionNumber_Click();
    void cmdEmptyCol_Click();
    void chkCollectedList_Click(bool on);
    void txbRefdesDelim_Change(const QString& text);
    void txbMergeAttrDelimiter_Change(const QString& text);
    void cmdMerge_Click();
    // A key pressed in the merge list (46: Delete).
    void lstMerge_KeyDown(int keyCode);
    // ---- events: third tab
    void cmdFieldAdd_Click();
    void cmdFieldRemove_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdEditFieldTitle_Click();
    void chkFldsBeforeParts_Click(bool on);
    // ---- events: fourth tab
    void chkHdr_Click(int index, bool on);
    void chkDirectToExcel_Click(bool on);
    void chkUseTemplate_Click(bool on);
    void optTabbed_Click();
    void optDelim_Click();
    void txbSelDelim_Change(const QString& text);
    void txbOutputFile_Change(const QString& text);
    void chkUseFilename_Click(bool on);
    void txbExt_Change(const QString& text);
    void cmdTemplateSettings_Click();

    // ---- procedures
    void FillReportList();
    // One record per selected item in list order: Item1 the field name (first sub-item), Item2
    // the source label (the item's text). True when any was selected.
    static bool CollectSelectedCandidates(const ListViewModel& list, QList<ItemTripleRec>& candidates);
    // Store one setting of the current report; false, after the failure's box, when it was not
    // stored (the setting is then kept for the question at the end of the run).
    bool SetReportOption(const QString& column, const QString& value, bool asBoolean);
    bool SetReportPref(const QString& option, const QString& value);
    // Settings whose writes failed: their controls show values the back end does not hold.
    QString UnsavedEdits() const override;
    bool SaveUnsavedEdits() override;
    // A text box of a report setting changed: kept, and (outside loading) stored as the option and in
    // the working definition.
    void StoreTextSetting(QString& box, const QString& option, QString ReportDefRec::*field, const QString& text);
    // Rewrites the merge rows of the current report from `merge`; false, after the failure's box,
    // when they were not stored.
    bool SaveMergeAttrs(const QList<ReportColumnRec>& merge);
    void FillFieldCandidates();
    void RefreshColumnList();
    // The column a candidate of the list gives (not yet stored).
    static ReportColumnRec CandidateColumn(const ItemTripleRec& candidate);
    // Stores an "Item Count" column when the working definition has none, and adds it to the
    // definition once stored; true when it did.
    bool EnsureItemCountColumn();
    void RefreshDesignFields();

private:
    // "True" or "False", as the report options store a flag.
    static QString TrueFalse(bool on);
    void ShowReportRow(const QString& name);
    void FillHdrCol();
    void FillMergeList();
    void SetCaption(const QString& caption);
    bool InsertColumn(ReportColumnRec& column);
    // Stores the column's row, then adds it to the working definition and the list; false, after
    // the failure's box, with both as they were.
    bool AddStoredColumn(ReportColumnRec& column);
    // The merge rows stored as `merge`, then the list shows them; a failed write leaves both.
    void StoreMergeAttrs(const QList<ReportColumnRec>& merge);
    void AddSpecialColumn(const QString& attribute, const QString& header);
    void ShowFailedWrite(const DbError& err, const QString& operation);
    // A failed write told in the window's own words, unless the user cancelled the wait for another
    // user's write in this command (nothing was written, and a Cancel asks for no further box).
    void SayFailedWrite(const QString& text, const QString& title);
    // A column move that was not stored: said so, and the list shows the stored order again.
    void ColumnOrderNotStored();
    int SelectedRow(const ListViewModel& list) const;
    std::optional<QString> AskTitle(const QString& name, const QString& current);
    // Runs `store`; a setting it did not store is kept (with the way to store it again) until a
    // later write of the same setting of that report lands.
    bool KeepIfNotStored(const QString& report, const QString& setting, const QString& value,
                         const std::function<bool()>& store);
    void ShowMainFromApp();
    void EndProgram();

    struct UnstoredSetting {
        QString report;
        QString setting;
        QString value;
        std::function<bool()> store;
    };
    QMap<QString, UnstoredSetting> m_unstored; // by report and setting

    Services m_services;
    QString m_caption = QStringLiteral("Report Builder");
};

} // namespace korvane
