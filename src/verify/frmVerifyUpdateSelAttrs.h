#pragma once
// The window "Update selected attributes" (frmVerifyUpdateSelAttrs) without its view: the user
// chooses library names (user columns of Parttypes, attribute names of QX_Attributes); "Update"
// writes, for every part of the schematic open in PADS Logic, its part type's library value of each
// chosen name into the design through an ECO file that the document imports. Registered under
// "frmVerifyUpdateSelAttrs". No statement of its own: the lists come from the column lists, the
// values from the reports' CollectAttributes.

#include "common/ListModels.h"
#include "common/Records.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "common/WindowRegistry.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

struct PtypeGroupRec;

class frmVerifyUpdateSelAttrs : public Form {
    Q_OBJECT
public:
    explicit frmVerifyUpdateSelAttrs(const Services& services, QObject* parent = nullptr);

    static QString Caption() { return QStringLiteral("Update selected attributes"); }

    // ---- state
    QStringList LibColumns;        // user columns of Parttypes, "__" shown as "."
    QStringList LibAttrNames;      // attribute names, alphabetical, "__" shown as "."
    qsizetype LibAttrNameCount = 0;
    QStringList ChosenAttrs;       // always the names of lstSelectedAttrs, in order
    QString lblStat;
    // The design file the status line names ("" untitled); ShownDesign false until a status
    // line was written. Update writes into that design only.
    QString ShownDesignFile;
    bool ShownDesign = false;
    ListViewModel lstLibAttributes;
    ListViewModel lstSelectedAttrs;
    ProgressState prg;

    // ---- layout, in twips
    int Width = 8370;
    int Height = 6750;
    int ListHeight = 0;
    int ListColumnWidth = 0;
    int prgTop = 0;
    static constexpr int kListWidth = 3500;
    static constexpr int kMinWidth = 8500;
    static constexpr int kMinHeight = 4000;

    // ---- lifecycle
    void Form_Load();
    void ResizeControls(int width, int height);
    void Form_Unload() override;

    // ---- handlers
    void cmdRefresh_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdUpdate_Click();
    void cmdClose_Click();
    void mnuMain_Click();
    void mnuNewParts_Click();
    void mnuVerifyAttributes_Click();
    void mnuLocalAttributes_Click();

    // ---- operations
    void LoadLibAttrList();
    // Writes the ECO file of the groups' values for their parts, imports it and deletes it; true
    // when the document took it. `why` receives the reason of a refused import.
    bool WriteAttrEcoAndImport(const QList<PtypeGroupRec>& groups, const QList<DesignPartRec>& parts,
                               QString* why = nullptr);
    // The ECO file's path: the temporary folder and "$$$korvanetmp.eco".
    static QString EcoFilePath();

private:
    void ShowStatusLine();

    Services m_services;
};

} // namespace korvane
