#pragma once
// The Datasheets window: the reachable entries of a part type's link list, which the user opens
// ("Show", or Enter in the list), and the entries that cannot be found. SetLinks fills it (and
// loads it hidden); "Close" only hides it. Registered under "frmDataSheets".

#include "common/ListModels.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"

#include <QStringList>

namespace korvane {

class frmDataSheets : public Form {
    Q_OBJECT
public:
    explicit frmDataSheets(const Services& services, QObject* parent = nullptr);

    QString Caption() const { return QStringLiteral("Datasheets"); }
    ListViewModel lstDatasheets;
    ListViewModel lstDatasheetsNA;
    // What is opened for each row of lstDatasheets.
    QStringList Targets;
    // Size in twips and the layout the resize rule gives.
    int Width = 6000;
    int Height = 5000;
    int ButtonsLeft = 4500;
    int ListWidth = 4000;
    int ListHeight = 2000;
    int lstDatasheetsNATop = 2400;

    void SetLinks(const QString& strAttrV);
    void cmdShow_Click();
    // A key released in lstDatasheets; 13 opens the selection.
    void lstDatasheets_KeyUp(int keyCode);
    void cmdClose_Click() { Hide(); }
    void Form_Resize(int width, int height, bool minimized = false);

private:
    Services m_services;
};

} // namespace korvane
