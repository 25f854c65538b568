#pragma once
// The window frmDxMigrSettings ("Dx migration Illegal characters"): the three stored lists of
// illegal characters side by side (part types, decals, gates), each with its text box, its "+"
// and "-" buttons and its grid. Changes go to the back end only; the migration reads them at the
// next load of the migration window. The statements live in IllegalChars.

#include "common/MessageBox.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "dxmigration/DxMigrationState.h"
#include "dxmigration/IllegalChars.h"

#include <QList>
#include <memory>
#include <QString>

namespace korvane {

class frmDxMigrSettings : public Form {
    Q_OBJECT
public:
    // One column of the window.
    struct CharList {
        QString ListName;   // "PtypeChars", "DecalChars", "GateChars"
        QString Title;      // the label: "Parttype", "Decal", "Gate"
        QString Word;       // the add prompt's word: "Ptype", "Decal", "Gate"
        QString TextBox;    // txbPtypchar, txbDecalchar, txbGatechar
        QList<IllegalCharRow> Rows;
        int CurrentRow = -1;
    };
    enum ListIndex { Ptype = 0, Decal = 1, Gate = 2 };

    frmDxMigrSettings(const Services& services, DxMigrationState& state, QObject* parent = nullptr);

    QString Caption;
    // Keeps the run's migration state alive as long as the window, when its opener owns it.
    std::shared_ptr<DxMigrationState> StateOwner;
    CharList Lists[3];

    // The load: offers the defaults for each list without rows, then shows the three grids.
    void Form_Load();

    // True when the list's rows hold the character (exact comparison).
    bool IsIllegalCharlist(const QString& listName, const QString& character);

    // "+" and "-" of a column.
    void cmdAdd_Click(int list);
    void cmdRemove_Click(int list);
    void cmdAddPtypchar_Click() { cmdAdd_Click(Ptype); }
    void cmdAddDecalchar_Click() { cmdAdd_Click(Decal); }
    void cmdAddGatechar_Click() { cmdAdd_Click(Gate); }
    void cmdRemovePtypechar_Click() { cmdRemove_Click(Ptype); }
    void cmdRemoveDecalchar_Click() { cmdRemove_Click(Decal); }
    void cmdRemoveGatechar_Click() { cmdRemove_Click(Gate); }
    // The grid's current cell moved to `row`: its character goes into the column's text box.
    void Grid_RowColChange(int list, int row);
    void SetText(int list, const QString& text) { Lists[list].TextBox = text; }
    void cmdClose_Click();

private:
    MsgAnswer Box(const QString& text, MsgButtons buttons = MsgButtons::OK, const QString& title = QString());
    void DbFailure(const QString& operation, const DbError& err);
    void RefreshGrid(int list);
    QStringList MemoryList(int list) const;

    Services m_services;
    DxMigrationState& m_state;
};

} // namespace korvane
