/*
 * Shows a list of names and passes the chosen ones to the window that opened it. That window must
 * set frmCaller before the user confirms, since the result goes through it and each closing button
 * clears it.
 */
#include "conversions/library_update/frmIndexSelector.h"

#include "common/ListHelpers.h"
#include "common/WindowOpeners.h"

namespace korvane {

frmIndexSelector::frmIndexSelector(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmIndexSelector"), parent), m_services(services)
{
    lstV.SetColumns({{QString(), 3600}});
    lstV.SetLabelEdit(1);
}

void frmIndexSelector::ShowList(const QStringList& names)
{
    FillListViewFromArray(lstV, names);
    ClearListViewSelection(lstV);
    emit changed();
}

void frmIndexSelector::cmdSet_Click()
{
    QStringList selected;
    GetSelFrListViewPlain(lstV, selected);
    // The caller is copied before the field is cleared, and RetVal runs last, with the picker
    // already released and hidden. A destroyed caller reads as null and is skipped.
    QPointer<Form> caller = frmCaller;
    frmCaller = nullptr;
    Hide();
    if (auto* receiver = dynamic_cast<IIndexSelectorCaller*>(caller.data()))
        receiver->RetVal(selected);
}

void frmIndexSelector::cmdClose_Click()
{
    frmCaller = nullptr;
    Hide();
}

void frmIndexSelector::cmdOpenGeneralSettings_Click()
{
    Form* settings = LoadWindow(QStringLiteral("frmGeneralSettings"));
    if (!settings)
        return;
    settings->frmCaller = this;
    if (auto* page = dynamic_cast<IGeneralSettingsMainTable*>(settings))
        page->SelectMainTableAttributesTab();
    settings->Show();
}

} // namespace korvane
