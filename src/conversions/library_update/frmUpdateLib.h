#pragma once
// The window frmUpdateLib, "Update library from Excel": previews the active sheet of a workbook the
// user picks, takes the titles row and the index column from a click on the preview, the library
// index attribute from the index selector, loads the keyed rows (SheetLoad.h) and runs the compare
// or update engine (LibraryUpdateEngine.h) with its report (UpdateReport.h); an update run writes
// the changed part types back into their PADS Logic libraries. Opened by the linked-data window it
// stores the sheet as a table instead (linked-data mode, LinkedTableStore.h). Registered under "frmUpdateLib". No
// statement of its own.

#include "common/Records.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "common/WindowRegistry.h"
#include "conversions/IndexSelectorApi.h"
#include "conversions/UpdateLibIndex.h"
#include "conversions/library_update/LibraryUpdateEngine.h"
#include "conversions/library_update/SheetLoad.h"
#include "library/manage/PartTypeWriteBack.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace korvane {

class frmUpdateLib : public Form, public IUpdateLibIndex, public IIndexSelectorCaller {
    Q_OBJECT
public:
    explicit frmUpdateLib(const Services& services, QObject* parent = nullptr);

    static constexpr int kPreviewSize = 31;
    static inline const QString kLightGreen = QStringLiteral("C0FFC0");

    // ---- public state (the linked-data window sets and reads these)
    bool bLoaddata = false;
    QString sIdxFld;
    QString sIdxFldPads;

    // ---- window state
    bool bLinkedMode = false;
    QString strWorkbookPath;
    QString strWorkbookName;
    QDateTime datWorkbookSaved;
    qint32 lngTitlesRow = 0;
    qint32 lngColCount = 0;
    int intAction = 0;
    int intIdxCol = 0;
    QString strExcIdxTitle;
    QString strLibIdxAttr;
    LoadedSheet arrSheet;
    qint64 lngRowCount = 0;
    QList<AtonPartRec> arrParts;
    bool bUpdate = false;
    int intTitleCellCount = 0;

    // ---- controls
    QString caption;
    QString txbExc;
    QString txbEIndex;
    QString txbCurrentIndex;
    QString txbTblNm;
    bool txbTblNmVisible = false;
    QString txbIgnoredAttribute;
    QString lblStat;
    QString Label7;
    bool chkCrosslinked = false;
    int optShow = 0; // the selected action option
    bool fraShowVisible = true;
    ProgressState prg;
    bool cmdLoadEnabled = false;
    bool cmdRunEnabled = false;
    QString cmdRunCaption = QStringLiteral("Compare");
    bool lblTipVisible = false;
    QString txbCodeColumn;
    QString txbTitlesRow;
    // The preview: previewCells[r][c] is sheet cell (r + 1, c + 1); previewColumns columns are
    // shown, headed by row 1. The marked cell (1-based, 0 for none) is light green.
    QList<QStringList> previewCells;
    int previewColumns = 0;
    int markRow = 0;
    int markColumn = 0;
    int gridWidth = 9000;   // twips
    int gridHeight = 3000;

    // ---- handlers and operations
    // The load runs once, at the first activation, when the opener has set frmCaller.
    void Form_Load();
    void Form_Activate() override;
    void Form_Unload() override;
    void Form_Resize(int width, int height);
    // The window comes back to the user (activated, or General Settings has run its Set): every
    // stored setting whose read failed is read again, then the library index attribute, and loaded
    // rows they now let run enable Run.
    void ReadIndexAttr();
    void cmdPreview_Click();
    void vbG_CellClick(int row, int column);
    bool CheckTitleCells(int titlesRow);
    void cmdSetIndexFrAttrs_Click() { SetIndexFrAttrs(); }
    void SetIndexFrAttrs() override;
    void RetVal(const QStringList& names) override;
    void optShow_Click(int index);
    void ApplyAction();
    void txbIgnoredAttribute_Change(const QString& text);
    void cmdLoad_Click();
    bool CheckLoadDefinitions();
    void cmdRun_Click();
    // Writes the changed part types into their PADS libraries through the write-back: what became of
    // each, those now held in the back end only (whose libraries Library sync shows as changed) and
    // those deleted meanwhile.
    WriteBackResult SaveChangedPtypesToPads(const QList<ChangedPtype>& changed);
    // The part types of the loaded rows that an earlier run left in the back end only and this run
    // did not change: a run of "Update DB and PADS Library" writes them too.
    QList<ChangedPtype> HeldInBackEndOnly(const QList<AtonPartRec>& rows, const QList<ChangedPtype>& changed);
    // The report's words for those of `held` now written ("" for none): those the write left neither
    // marked nor gone.
    static QString HeldBeforeText(const QList<ChangedPtype>& held, const WriteBackResult& written);
    void cmdClose_Click();

    // True when the loaded rows are those of the workbook, titles row and index column the window
    // shows now: Run acts on nothing else.
    bool LoadedRowsAreCurrent() const;
    // Why the loaded rows cannot run: a setting the run uses not read (UnreadRunSettings), no
    // library index attribute set, or one that is no attribute column of Parttypes, with the way
    // on; empty when they can.
    QString IndexAttrProblem() const;
    // The settings the run uses whose read failed and that the user has not given since (the
    // library index attribute, the ignored attribute content), in words, with the way on: Run
    // waits for them, and a run refuses. Empty when every one has been read or given.
    QString UnreadRunSettings() const;

private:
    // The source the rows were loaded from.
    struct LoadedSource {
        QString workbookPath;
        qint32 titlesRow = 0;
        int indexColumn = 0;
        bool operator==(const LoadedSource&) const = default;
    };

    // The stored index column and titles row of the window's use (library update or linked data);
    // false when they could not be read (column and row 0 then).
    bool ReadIndexCell();
    // The stored settings other than the library index attribute (the index cell and the ignored
    // attribute content), read at each activation until read once; one whose read failed is read
    // again at the next, unless the user has given it meanwhile.
    void ReadStoredSettings();
    // Reads the setting `key` (`what` in the user's words) into `value`. A read that fails leaves
    // `value` as it was and writes nothing; what failed and why wait for SayUnreadSettings.
    bool ReadSetting(const QString& key, const QString& what, QString& value);
    // One box naming the settings whose read failed, and why. A setting is named once until it is
    // read again, so a window that comes back while the back end still refuses does not ask again.
    void SayUnreadSettings();
    bool ReadWorkbook(workbook::Workbook& book, bool showError);
    bool OpenWorkbook(const QString& path, workbook::Workbook& book, bool showError);
    LoadedSource ShownSource() const { return {strWorkbookPath, lngTitlesRow, intIdxCol}; }
    // Another workbook, titles row or index column: the rows of the old one go and Run waits for
    // a load of the new one.
    void DropLoadedRows();
    void SetStatus(const QString& text);
    // After a load with keyed rows, and whenever the index attribute may have changed: Run is
    // enabled when the rows can run, else the status says what is missing. The load applies the
    // chosen action then, as it always did.
    void ShowLoadedRowsState(bool applyAction = false);

    Services m_services;
    bool m_loadDone = false;
    bool m_cellReadFor = false; // the bLoaddata the stored index cell was read for
    bool m_cellUnread = true;     // the stored index cell is still to be read
    bool m_ignoredUnread = true;  // the stored ignored attribute content is still to be read
    // strLibIdxAttr is what the back end stores (read once at least).
    bool m_indexAttrRead = false;
    QStringList m_unread;        // what could not be read, not said yet
    QString m_unreadWhy;
    QSet<QString> m_saidUnread;  // the keys whose failed read has been said
    std::optional<LoadedSource> m_loadedFrom;
    qint64 m_keyedRows = 0; // of the rows loaded from m_loadedFrom
};

} // namespace korvane
