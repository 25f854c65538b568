#pragma once
// The selection dialog "Select and click" (frmSelectDialog) without its view: three options whose
// captions SetSel gives, "Ok" and "Cancel". Update Selected of the attribute window asks it whether
// to update all candidate parts or just the one last selected. It is modal: the view runs it to its
// end inside RunModal, which the view installs; closing it by its frame is "Cancel". The option
// that "Ok" will apply (the caller's iSel) shows selected when it opens. Registered under
// "frmSelectDialog".

#include "common/WindowRegistry.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace korvane {

class frmSelectDialog : public Form {
    Q_OBJECT
public:
    frmSelectDialog() : Form(QStringLiteral("frmSelectDialog")) {}

    static QString Caption() { return QStringLiteral("Select and click"); }

    QStringList Option1Captions{QString(), QString(), QString()};
    int SelectedOption = -1;   // the option shown selected; -1 none
    // The choice the dialog hands back: the caller's iSel.
    int* Choice = nullptr;
    // Shows the dialog and returns when it was closed; set by the view. Without one the dialog
    // closes at once, leaving the choice as it was (what "Ok" without a click does).
    std::function<void()> RunModal;

    void SetSel(const QStringList& captions);
    void Option1_Click(int index);
    void cmdOK_Click();
    void cmdCancel_Click();
    // Shows the dialog modally with the choice preselected and returns the choice.
    int Exec(int& choice);
};

} // namespace korvane
