/*
 * Writes the clicked option straight into the caller's variable through Choice, which Exec sets
 * before showing the dialog and clears after hiding it.
 */
#include "verify/frmSelectDialog.h"

namespace korvane {

void frmSelectDialog::SetSel(const QStringList& captions)
{
    for (int i = 0; i < 3; ++i)
        Option1Captions[i] = captions.value(i);
    emit changed();
}

void frmSelectDialog::Option1_Click(int index)
{
    SelectedOption = index;
    if (Choice)
        *Choice = index;
    emit changed();
}

void frmSelectDialog::cmdOK_Click() { Hide(); }

void frmSelectDialog::cmdCancel_Click()
{
    if (Choice)
        *Choice = -1;
    Hide();
}

int frmSelectDialog::Exec(int& choice)
{
    Choice = &choice;
    // A choice outside 0 to 2 opens the dialog with no option selected.
    SelectedOption = choice >= 0 && choice <= 2 ? choice : -1;
    Show();
    if (RunModal)
        RunModal();
    Hide();
    Choice = nullptr;
    return choice;
}

} // namespace korvane
