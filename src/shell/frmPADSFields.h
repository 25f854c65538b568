#pragma once
// The PADS Fields window: lists the design fields of the design open in PADS Logic, or for PADS
// Layout the document attributes or the attributes of the part type that holds the Aton
// identifiers, and lets the user change or add a Logic field and delete Logic fields. Close only
// hides the window, so its list is there again at the next opening.
//
// It lives in the shell because the Layout listing follows two preferences of the back end
// (`AtonSaveToPtype`, `AtonPtypNm`); the PADS side of every handler is pads/DesignFieldOps.h and
// pads/DesignOperations.h.

#include "common/ListModels.h"
#include "common/MessageBox.h"
#include "common/Records.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "pads/PadsSessions.h"

#include <QList>
#include <QString>

namespace korvane {

class frmPADSFields : public Form {
    Q_OBJECT
public:
    // The smallest window, in twips.
    static constexpr qint32 kMinWidth = 6465;
    static constexpr qint32 kMinHeight = 7740;
    // The option buttons of `optApp`.
    static constexpr int kLogic = 0;
    static constexpr int kLayout = 1;

    explicit frmPADSFields(const Services& services, QObject* parent = nullptr);

    QString Caption() const { return QStringLiteral("PADS Fields"); }

    // ---- Controls ----
    // The option chosen: kLogic, kLayout, or -1 before the user chose one.
    int optApp = -1;
    bool optAppEnabled[2] = {false, false};
    QString txbF; // "Field"
    QString txbV; // "Value"
    // "Field name", "Field Contents"; several rows may be selected.
    ListViewModel lstFields;
    bool cmdExitVisible = false;
    // The window and the controls that follow its size, in twips (ArrangeControls).
    qint32 Width = kMinWidth;
    qint32 Height = kMinHeight;
    qint32 lstFieldsWidth = 0;
    qint32 lstFieldsHeight = 0;
    qint32 txbWidth = 0;
    qint32 cmdLeft = 0;

    // ---- State ----
    // The rows of lstFields, in the same order: row i (from 1) shows record i - 1.
    QList<NameValueRec> recFields;
    // The last listing was of PADS Logic; false before the first.
    bool blnListedLogic = false;
    // The schematic whose fields are listed: Save and Delete write into it alone.
    QString ListedDesignFile;
    // The row (from 1) last chosen by click or key; 0 before any.
    qint16 intSelIdx = 0;

    // ---- Handlers ----
    void Form_Load();
    void Form_Activate() override;
    // The view calls this after the user resized the window; the size is raised to the minimum.
    void Form_Resize(qint32 width, qint32 height);
    void ArrangeControls();
    void optApp_Click(int index);
    void cmdRefresh_Click();
    // `row` is the list's current row from 0; -1 when there is none.
    void lstFields_Click(int row);
    void lstFields_KeyUp(int row);
    void txbF_Change(const QString& text) { txbF = text; }
    void txbV_Change(const QString& text) { txbV = text; }
    // Writes the value box into the field the name box names (PADS Logic only); the list shows it
    // in that field's row, or in a new row for a field the design did not have.
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdClose_Click();
    void cmdExit_Click();
    void Form_Unload() override;

    // ---- Operations ----
    void ListDesignFields();
    // Drops every record whose name equals one of the names (exact comparison).
    void RemoveFieldsFromList(const QStringList& names);

    // A value typed for a field of the listed schematic and not written into it.
    QString UnsavedEdits() const override;
    bool SaveUnsavedEdits() override;

private:
    void ChooseRow(int row);
    // Save's write; false when nothing was written (its box said why).
    bool SaveField();
    // The row (from 0) of the field of that name, letter case ignored; -1 when none.
    int RowOfField(const QString& name) const;
    void FillList();
    MsgAnswer Ask(const QString& text, MsgButtons buttons, const QString& title);
    // The listed schematic named for the writes of Save and Delete; nothing, after the box, when
    // PADS Logic has another open.
    DesignWrites WriteIntoListedDesign();

    Services m_services;
};

} // namespace korvane
