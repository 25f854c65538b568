#pragma once
// The Variant Properties window frmVariantProperties ("Variant Properties"): edits the loaded
// variants outside the grid (names, revisions, order, adding and removing) and each variant's
// property values. It keeps no copy: every change goes into the loaded design it is given, and
// the Variant Manager's variant list is refilled through the Variant Manager's logic. Registered
// under "frmVariantProperties".

#include "common/ListModels.h"
#include "common/MessageBox.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "variants/model/LoadedDesign.h"
#include "variants/model/VariantPropertiesWindow.h"

#include <QString>

namespace korvane {

class frmVariantManager;

class frmVariantProperties : public Form, public IVariantPropertiesWindow {
    Q_OBJECT
public:
    frmVariantProperties(const Services& services, LoadedDesign& design, QObject* parent = nullptr);

    QString Caption() const { return QStringLiteral("Variant Properties"); }

    qint32 lngSelVID = -1;
    QString RememberedName, RememberedRev;
    int CurrentProperty = 0;        // -1: none
    bool Reselecting = false;

    ListViewModel lstVariants;
    ListViewModel lstVarProperties;
    QString txbOrder, txbVarname, txbVarVer, txbVarPropertyNm, txbVarPropertyValue, Label6;

    void Form_Load();
    void Form_Activate() override;
    void lstVariants_ItemClick(int row);
    void lstVarProperties_ItemClick(int row);
    void cmdSaveProperty_Click();
    void txbVarPropertyValue_Enter();
    void cmdNewVariant_Click();
    void AddVariant(const QString& strVarName, const QString& strVarRev);
    void cmdSaveVarNmRev_Click();
    void cmdRemove_Click();
    void cmdUp_Click() { Move(-1); }
    void cmdDown_Click() { Move(1); }
    void cmdClear_Click();
    void cmdRemoveProperty_Click();
    void cmdReset_Click();
    void cmdSync_Click();
    void mnuVariantSettings_Click();
    void cmdClose_Click();

    qint32 SelectedVariantIndex() const override { return lngSelVID; }
    void DisplayVariantProperties(qint32 lngSelVID) override;
    void ClearPropertySelection() override;
    int SyncProperties(qsizetype& vpsCount) override;

signals:
    void controlsChanged();

private:
    MsgAnswer Box(const QString& text, const QString& title = QString(), MsgButtons buttons = MsgButtons::OK);
    void ListVariants();
    void SelectVariantRow(int row);
    void RefillManagerList();
    void ShowCurrentProperty();
    void Move(int step);
    VariantRec* SelectedVariant();
    frmVariantManager* Manager() const;

    Services m_services;
    LoadedDesign& m_design;
};

} // namespace korvane
