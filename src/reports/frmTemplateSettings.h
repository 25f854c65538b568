#pragma once
// The Template Settings window frmTemplateSettings: the Excel template settings of one report.
// The user clicks one of the eight insertion boxes, then a cell of the preview grid; the grid
// shows a placeholder whose cells show their own "column:row" with the stored settings marked, or,
// when the report uses a template, the first rows of the template workbook's active sheet. Only
// "Use Template" is stored at once; Save writes the rest in one transaction and hands the working
// copy back to the Report Builder. Registered under "frmTemplateSettings"; opened by the Report
// Builder's "Template Settings" button.

#include "common/ListModels.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "reports/ReportRecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace korvane {

class frmTemplateSettings : public Form {
    Q_OBJECT
public:
    explicit frmTemplateSettings(const Services& services, QObject* parent = nullptr);

    static constexpr int kLightGreen = 0xC0FFC0;
    static constexpr int kWhite = 0xFFFFFF;
    static constexpr int kPreviewRows = 30;
    static constexpr int kPreviewColumns = 10;

    QString Caption() const { return m_caption; }

    // ---- state
    QString strCurrentReport;
    ReportDefRec WorkingDef;  // the working copy
    bool blnUseTemplate = false;
    int intActive = 0;         // the active insertion setting 0..7
    QList<QStringList> PreviewArray;

    // ---- controls
    bool chkInsertRows = false;
    bool chkAutoFormat = false;
    bool chkUseTemplate = false;
    QString txbAddlRows;
    QString lblMsg;
    bool lblMsgBold = false;
    QString lblTitle;
    std::array<QString, 8> txbIns;
    std::array<bool, 8> LblBold{};
    QString txbTemplate;
    QString txbW;
    GridModel vbG;

    // ---- public operation
    // The report's settings from the Builder's definition into the working copy. Settings changed
    // here and not saved are asked about first (AskBeforeReplacing): false, nothing replaced, when
    // the user kept them.
    bool SetInitial(const QString& report);

    // The settings Save writes that differ from what the window was given or last saved, each
    // named with its value; Save is the window's Save.
    QString UnsavedEdits() const override;
    bool SaveUnsavedEdits() override;

    // ---- events
    void Form_Load();
    void txbIns_Click(int index);
    // Text typed into box `index`: a cell box takes "column:row", a row box a row number, as a
    // click in the grid would give them; any other text leaves the setting not defined.
    void txbIns_Change(int index, const QString& text);
    // A click on a grid cell; the view has set the grid's selection before.
    void vbG_Click();
    void chkUseTemplate_Click(bool on);
    void chkInsertRows_Click(bool on);
    void chkAutoFormat_Click(bool on);
    void txbAddlRows_Change(const QString& text);
    void cmdBrowse_Click();
    void cmdOpenFile_Click();
    void cmdPreview_Click();
    void cmdDecreaseW_Click();
    void cmdIncreaseW_Click();
    void cmdSave_Click() { Save(); }
    // True when every setting Save writes was written.
    bool Save();
    void cmdClose_Click();

    // ---- procedures
    void RefreshPreview();
    void FillGridFrArray(const QList<QStringList>& array, int width);
    // With `asGiven` the width is `change` itself and nothing is stored; otherwise the first
    // column's width + change (10 when negative), stored under `key`. Every column gets it. False,
    // with `width` untouched, when the grid has no columns.
    bool SetGridColumnWidths(int change, const QString& key, int& width, bool asGiven);
    bool OpenFileIfExists(const QString& path);

private:
    void DrawMarkers();
    void ClearMarker(const QString& previous);
    int Width() const;

    Services m_services;
    QString m_caption = QStringLiteral("Template Settings");
    // The settings as stored: given by SetInitial, then as the last Save wrote them.
    ReportTemplateRec m_stored;
};

} // namespace korvane
