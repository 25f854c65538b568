#pragma once
// The window frmRemap, "Remap Legacy Design": reads the BOM rows of the run's source workbook,
// unpacks reference-designator cells, looks each index value up in Parttypes, compares the
// library part type with the schematic part of that designator, lists the result and writes the
// remaps into the design open in PADS Logic as the remap attribute. Registered under "frmRemap";
// its lookups are in RemapQueries.

#include "common/ListModels.h"
#include "common/Records.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "common/WindowRegistry.h"
#include "conversions/IndexSelectorApi.h"
#include "conversions/RemapOpen.h"
#include "conversions/remap/RemapRows.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

namespace workbook {
class Workbook;
}

class frmRemap : public Form, public frmRemapApi, public IIndexSelectorCaller {
    Q_OBJECT
public:
    explicit frmRemap(const Services& services, QObject* parent = nullptr);

    static QString Caption() { return QStringLiteral("Remap Legacy Design"); }
    static constexpr int kMinWidth = 10500; // twips
    static constexpr int kMinHeight = 6000;
    static constexpr int kBaseWidth = 160;
    static constexpr int kPreviewWidth = 80;
    static constexpr int kRed = 0x0000FF; // &HFF, as the colour value holds it (BGR)

    // ---- window state
    qint16 intTitlesRow = 0;
    qint16 intRefDesCol = 0;
    qint16 intIdxCol = 0;
    QList<RemapRec> arrBom;
    QList<RemapRec> arrUnpacked;
    QList<DesignPartRec> arrDesignParts;
    ProjectHeaderRec designHeader;
    QList<VariantRec> designVariants;
    QList<VariantPropertyRec> designProperties;
    QString strDesignFile;
    // The design file the remaps of arrUnpacked were found against; empty while none were found.
    // Write to Logic writes them into that design only.
    QString strRemapsDesignFile;
    // Find Remaps has classified the unpacked rows (Unpack and a new load leave them unclassified).
    bool bRemapsFound = false;
    bool bAllFound = false;
    bool bPacked = false;
    bool bUnpackedShown = false;
    QString strIdxAttr;
    QString strRemapAttr;

    // ---- controls
    QString txbLogic;
    QString txbLogicPartcount;
    QString txbExc;
    QString txbExcrows;
    QString Label9 = QStringLiteral("Excel Rows");
    QString txbCurrentIndex;
    QString txbRemapAttr;
    QString chkUpdateIndexAtttributeCaption = QStringLiteral("update");
    bool chkUpdateIndexAtttribute = false;
    bool chkCopyToClip = false;
    QString txbRefdes;
    QString txbCodeColumn;
    QString txbTitlesRow;
    bool cmdUnpackRdesEnabled = false;
    bool cmdFindRemapsEnabled = false;
    bool cmdWriteToLogicEnabled = false;
    bool fraShowVisible = false;
    bool cmdShowVisible = false;
    bool cmdShowEnabled = true;
    QString cmdShowCaption = QStringLiteral("Show unpacked list");
    int optShow = 0; // 0 "All", 1 "BOM parts missing from library", 2 "Logic and Excel differences"
    QString lblStat;
    QString lblStatus;
    int lblStatusColor = 0;
    bool lblStatusBold = false;
    QString lblClip;
    ProgressState prg;
    GridModel vbG;

    // ---- handlers and operations (Part of the window: load, activation, Close, unload)
    void Form_Load();
    void Form_Activate() override;
    void Form_Unload() override;
    void cmdClose_Click() { Hide(); }
    void cmdPreview_Click();
    // The pick button beside "Current Excel file": the BOM workbook becomes the run's source workbook.
    void cmdPickWorkbook_Click();
    void cmdSetRefdesCol_Click();
    void cmdSetIdxCol_Click();
    void cmdSetIndexFrAttrs_Click();
    void RetVal(const QStringList& names) override;
    void cmdConnectLogic_Click() { LoadLogicParts(false); }
    // False when no design parts could be loaded.
    bool LoadLogicParts(bool activation);
    bool CheckBomDefinitions();
    // The rows below the titles row; `quiet` leaves out the no-workbook and nothing-to-load boxes.
    bool ReadBomRows(QList<RemapRec>& rows, bool quiet = false);
    void cmdLoad_Click();
    void AutoLoadBomRows();
    void cmdUnpackRdes_Click();
    void cmdFindRemaps_Click() { FindRemapPtypes(); }
    void FindRemapPtypes();
    // The first design part of exactly that designator; nullptr when none.
    const DesignPartRec* MatchDesignPart(const QString& refDes) const;
    void SetStatusLine(const QString& text, int color, bool bold);
    void chkUpdateIndexAtttribute_Click(bool ticked) { chkUpdateIndexAtttribute = ticked; }
    void chkCopyToClip_Click(bool ticked) { chkCopyToClip = ticked; }

    // Writing (Part of Write to Logic)
    void cmdWriteToLogic_Click();
    void WriteRemapsToLogic(const QString& remapAttr, bool writeIndex);
    // The found remaps forgotten (each row's match emptied, Write disabled): they belonged to a
    // design the window no longer holds.
    void DropFoundRemaps();
    // The BOM rows and the remaps found from them forgotten (Unpack, Find Remaps and Write
    // disabled until a new load): they were read from a workbook, titles row or column the window
    // no longer shows.
    void DropBomRows();

    // List views
    void BuildRemapList(const QList<RemapRec>& rows, int columns, int view, bool narrowFirst);
    void ShowArrayInGrid(const QList<QStringList>& table, int lastColumn, int baseWidth, bool titleRow, bool narrowFirst);
    void ShowRefDesDiffs();
    void cmdShowPackedOrUnpackedList_Click();
    void optShow_Click(int index);
    void vbG_CellSelected(int row, int column);

private:
    bool OpenWorkbook(workbook::Workbook& book, const QString& operation);
    void ShowFailure(const QString& description, const QString& operation);
    // The remap attribute as General Settings stores it, into the run and the window's box.
    void ReadRemapAttribute();
    // Says which part type each index value that several part types hold was remapped to.
    void SaySeveralPtypes(const QList<RemapRec>& rows, const QHash<qsizetype, QStringList>& several);
    bool RunDesignLoad();
    void RebuildUnpacked();

    Services m_services;
    bool m_loadDone = false;
};

} // namespace korvane
