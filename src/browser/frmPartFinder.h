#pragma once
// The part browser frmPartFinder: its search engine and filter bar. The grid shows the part types
// a search finds, with the columns of the logic family's preferences, in the chosen order. The
// statements are built by browser/PartSearchQuery; the window keeps the search state, the filter
// bar and the grid's result (a ResultGridModel), and runs the searches.
//
// The window's other state, its events, menus and its Qt view are not built yet; the selection
// handler ShowSelectedPart is a member here that records its calls.

#include "browser/PartBrowserOpen.h"
#include "browser/PartBrowserState.h"
#include "browser/PartSearchQuery.h"
#include "common/ListModels.h"
#include "common/ResultGridModel.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace korvane {

class frmPartFinder : public Form, public frmPartFinderApi, public IPartBrowserState {
    Q_OBJECT
public:
    explicit frmPartFinder(const Services& services, QObject* parent = nullptr);

    // The window's own second connection to the back end (opened at load, closed at unload; until
    // the window's load is built, its owner sets it). The grid's statement runs on the shared one.
    QSqlDatabase AdoConnection;

    // Search state.
    QString strFamily = QStringLiteral("default");
    FieldList arrColPrefs;
    bool blnAttrCols = false;
    QStringList strAttrCols;
    QStringList strColNames;
    qint32 lngPtypeColID = 0;
    qint32 lngDecalNmColID = 0;
    qint32 lngRecCount = 0;
    QString strSelectedColumn;
    bool b_OR = false;
    QList<ColFilterRec> arrColFilters;
    bool blnUseVolumes = false;  // the run's UseVolumes as last read

    // Filter state and the filter bar.
    QString sFindPT;
    bool blnPtypFind = false;
    int intSelCol = 0;
    int intApplyCol = 0;
    QString txtSearchValue;
    QString txtPlusMinus;
    QStringList cboFamilyfilterList;
    QString cboFamilyfilter;
    QString lblFilt = QStringLiteral("Type string for");
    QString txbSearchString;
    QString txbPtypFind;
    ListViewModel lstFilters;
    bool lstFiltersVisible = false;

    // The grid and its stored column widths.
    ResultGridModel DG;
    QList<double> dblColWidths;
    bool blnColWidths = false;
    int showSelectedPartCalls = 0;

    // frmPartFinderApi.
    void ShowRecordsOnLoad() override;
    // IPartBrowserState.
    bool blnIsActivated() const override { return m_activated; }
    void ReleaseAdoRs() override { DG.Clear(); }

    // Search operations.
    void CollectRecords(bool blnChkFlds = true, bool blnShowAll = true);
    void ShowbySQL(const QString& strSQ);
    bool FldExist(const QString& strTblNm, const QString& strFldNm) const;
    QString GetLogicFamilyOfPtype(const QString& strPTyp) const;
    // The family's widths from "<family>.whs", else "default.whs", in the per-user data folder.
    void SetColWidths(const QString& family);
    // The selection handler of the grid (the window's, when it is built): counts its calls.
    void ShowSelectedPart() { ++showSelectedPartCalls; }

    // Filters.
    void ApplyCommand();
    void cmdApply_Click() { ApplyCommand(); }
    void cmdClearF_Click();
    void SetFilt(const QString& strS);
    void AddfiltToFiltArray(const QString& strColName, const QString& strfilt);
    static void WriteListViewFilter(ListViewModel& lv, const QList<ColFilterRec>& filters);
    void EraseColFilters() { arrColFilters.clear(); }
    void RemoveColFilter(const QString& column);
    void CloseRecordsetQuietly() {}

    // Handlers of the filter bar (key codes as the keyboard gives them: 13 Enter, 46 Delete).
    void txtPlusMinus_KeyUp(int keyCode);
    void txbPtypFind_KeyPress(int keyAscii);
    void txbSearchString_KeyUp(int keyCode);
    void cmdStrSet_Click();
    void cboFamilyfilter_Click();
    void lstFilters_Click();
    void lstFilters_KeyUp(int keyCode);

private:
    // Shows the statement in the grid; false (the grid as it was) when it fails.
    bool ShowStatement(const RecordSource& source, bool onLoad, QString* error);
    void TakeColumns(const PartColumnSet& columns);
    void ApplyWidths(bool onLoad);
    void NoColumnBox();

    Services m_services;
    PartColumnSet m_columns;
    bool m_activated = false;
};

} // namespace korvane
