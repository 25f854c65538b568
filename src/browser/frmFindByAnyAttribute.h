#pragma once
// Find by any attribute, frmFindByAnyAttribute (caption "Find  by any attribute", two blanks):
// the part types holding a text in any attribute value or user column of Parttypes, listed by
// name. With the part browser open the first hundred go to it; a click on a name shows that part
// type in the part browser and, on request, in the part editor. The statements are those of
// browser/basPartFinderData. The window registers under "frmFindByAnyAttribute"; its openers only
// show it.

#include "common/ListModels.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"

#include <QString>

namespace korvane {

class frmFindByAnyAttribute : public Form {
    Q_OBJECT
public:
    explicit frmFindByAnyAttribute(const Services& services, QObject* parent = nullptr);

    QString Caption() const { return QStringLiteral("Find  by any attribute"); }
    // The trimmed text of the last search, handed to the part editor.
    QString strSearchText;
    QString txbAttributeValue;
    QString txbPartCount;
    bool chkOpenEditor = false;
    ListViewModel lstPtypes;
    QString Label1 = QStringLiteral("By name");
    bool Label1Visible = false;
    // Size in twips and what the layout gives the list.
    int Width = 8175;
    int Height = 6495;
    int lstPtypesWidth = 7675;
    int lstPtypesHeight = 4495;

    void Form_Load();
    void Form_Activate() override;
    void Form_Unload() override;
    void Form_Resize(int width, int height, bool minimized = false);
    void ArrangeFindControls();

    void cmdApply_Click();
    // A character typed in the search box; 13 (Enter) searches.
    void txbAttributeValue_KeyPress(int keyAscii);
    void cmdClearVal_Click();
    // A click on list row `row` (from 0), and a key released in the list.
    void lstPtypes_Click(int row);
    void lstPtypes_KeyUp(int keyCode);
    // "Close" and Escape: the window is unloaded and its opener (else the main window) shown.
    void cmdClose_Click();
    void ShowPtypeInBrowser(const QString& partType);

private:
    QString SelectedName() const;

    Services m_services;
    bool m_toldNoParts = false;
};

} // namespace korvane
