/*
 * Splits a part type's link text into entries that can be opened and entries that were not found,
 * shows each group in its own list and opens the selected ones. SetLinks gets the first list's
 * entries and Targets from one split, so the row number alone ties a displayed entry to what
 * cmdShow_Click opens.
 */
#include "browser/frmDataSheets.h"

#include "browser/basDatasheets.h"

namespace korvane {

frmDataSheets::frmDataSheets(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmDataSheets"), parent), m_services(services)
{
    lstDatasheets.SetColumns({{QStringLiteral("Datasheets"), ListWidth}});
    lstDatasheetsNA.SetColumns({{QStringLiteral("Not found"), ListWidth}});
    lstDatasheets.SetLabelEdit(1);
    lstDatasheetsNA.SetLabelEdit(1);
}

void frmDataSheets::SetLinks(const QString& strAttrV)
{
    QStringList reachable;
    QStringList missing;
    SplitDatasheetLinks(strAttrV, reachable, Targets, missing);
    lstDatasheets.Clear();
    for (const QString& entry : reachable)
        lstDatasheets.Add(entry);
    lstDatasheetsNA.Clear();
    for (const QString& entry : missing)
        lstDatasheetsNA.Add(entry);
    emit changed();
}

void frmDataSheets::cmdShow_Click()
{
    // Goes through the whole list, so each selected row is opened, not just the first. The size
    // check keeps a row without a target from reading past Targets.
    for (int row = 0; row < lstDatasheets.Count(); ++row)
        if (lstDatasheets.Item(row).Selected && row < Targets.size())
            OpenDatasheetTarget(Targets.at(row));
}

void frmDataSheets::lstDatasheets_KeyUp(int keyCode)
{
    if (keyCode == 13)
        cmdShow_Click();
}

void frmDataSheets::Form_Resize(int width, int height, bool minimized)
{
    if (minimized)
        return;
    if (height < 5000) {
        height = 5000;
    } else if (width < 6000) {
        width = 6000;
    } else if (height > 5000 && width > 6000) {
        // For example, 8000 by 7000 gives ButtonsLeft 6500, ListWidth 6000, ListHeight 3000 and
        // lstDatasheetsNATop 3400.
        ButtonsLeft = width - 1500;
        ListWidth = width - 2000;
        lstDatasheets.SetColumnWidth(0, ListWidth);
        lstDatasheetsNA.SetColumnWidth(0, ListWidth);
        ListHeight = height / 2 - 500;
        lstDatasheetsNATop = height / 2 - 100;
    }
    Width = width;
    Height = height;
    emit changed();
}

} // namespace korvane
