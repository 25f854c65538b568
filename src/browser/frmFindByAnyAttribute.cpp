/*
 * Searches the part types for a text, lists the matching names and passes them on to the part
 * browser and the part editor. cmdApply_Click runs the search and fills the list; the click and
 * key handlers read the selected name from that list and hand it to ShowPtypeInBrowser.
 * strSearchText keeps the text of the last search, so the editor gets that text even when the box
 * has been edited since. Loading and activation both hide the window while the part type count is
 * zero.
 */
#include "browser/frmFindByAnyAttribute.h"

#include "browser/basPartFinderData.h"
#include "browser/frmPartEditor.h"
#include "browser/frmPartFinder.h"
#include "common/ListHelpers.h"
#include "common/MessageBox.h"
#include "common/WindowOpeners.h"
#include "database/Backend.h"
#include "database/RecordsetHelpers.h"

namespace korvane {

namespace {

// The browser gets at most this many names.
constexpr int kBrowserNames = 100;

} // namespace

frmFindByAnyAttribute::frmFindByAnyAttribute(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmFindByAnyAttribute"), parent), m_services(services)
{
    lstPtypes.SetColumns({{QStringLiteral("Parttype"), lstPtypesWidth - 300}});
    lstPtypes.SetMultiSelect(false);
}

void frmFindByAnyAttribute::Form_Load()
{
    if (CountParttypes() == 0) {
        MsgBox(QStringLiteral("No parttypes loaded."));
        // Form_Activate reads this flag, so the activation that follows the load does not repeat
        // the message.
        m_toldNoParts = true;
        Hide();
    }
}

void frmFindByAnyAttribute::Form_Activate()
{
    // Without part types the window stays hidden, also when its opener shows it.
    if (CountParttypes() == 0) {
        if (!m_toldNoParts)
            MsgBox(QStringLiteral("No parttypes loaded."));
        // The flag silences one activation only: a later one that still finds no part types shows
        // the message again.
        m_toldNoParts = false;
        Hide();
        return;
    }
    m_toldNoParts = false;
}

void frmFindByAnyAttribute::Form_Unload()
{
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller = nullptr;
    } else if (Form* main = Windows().Find(QStringLiteral("Main"))) {
        main->Show();
    }
}

void frmFindByAnyAttribute::cmdClose_Click() { Windows().Unload(this); }

void frmFindByAnyAttribute::Form_Resize(int width, int height, bool minimized)
{
    // A minimized window keeps its last real size, so the list is not laid out from the minimized
    // one.
    if (minimized)
        return;
    Width = width;
    Height = height;
    ArrangeFindControls();
}

void frmFindByAnyAttribute::ArrangeFindControls()
{
    // The default 8175 by 6495 twips give a list of 7675 by 4495 and a column of 7375. At a height
    // of 3000 or less, or a width of 6000 or less, the list keeps its former size.
    if (Height > 3000 && Width > 6000) {
        lstPtypesHeight = Height - 2000;
        lstPtypesWidth = Width - 500;
        lstPtypes.SetColumnWidth(0, lstPtypesWidth - 300);
    }
    emit changed();
}

void frmFindByAnyAttribute::cmdApply_Click()
{
    QString text = txbAttributeValue.trimmed();
    text.remove(QStringLiteral("\r\n"));
    strSearchText = text;
    txbAttributeValue = text;
    QStringList names;
    DbError err;
    // A statement the back end refuses shows its text; the list stays as it was.
    if (!FindPtypesByAnyAttribute(adoConn(), text, names, &err)) {
        MsgBox(err.description);
        emit changed();
        return;
    }
    txbPartCount = QString::number(names.size());
    FillListViewFromArray(lstPtypes, names);
    lstPtypes.SetColumnWidth(0, lstPtypesWidth - 300);
    if (isFormLoaded(QStringLiteral("frmPartFinder")) && !names.isEmpty()) {
        if (auto* browser = dynamic_cast<frmPartFinder*>(Windows().Find(QStringLiteral("frmPartFinder")))) {
            // With 250 names the count box shows 250, the browser gets the first 100 and the label
            // appears; exactly 100 names show the label too, 99 hide it.
            Label1Visible = names.size() >= kBrowserNames;
            if (Label1Visible)
                Label1 = QStringLiteral("First 100 shown in Part browser.");
            browser->ShowbySQL(BrowserStatementForNames(adoConn(), names.mid(0, kBrowserNames)));
        }
    }
    emit changed();
}

void frmFindByAnyAttribute::txbAttributeValue_KeyPress(int keyAscii)
{
    if (keyAscii == 13)
        cmdApply_Click();
}

void frmFindByAnyAttribute::cmdClearVal_Click()
{
    strSearchText.clear();
    txbAttributeValue.clear();
    lstPtypes.Clear();
    emit changed();
}

QString frmFindByAnyAttribute::SelectedName() const
{
    for (const ListViewItem& item : lstPtypes.Items())
        if (item.Selected)
            return item.Text;
    return QString();
}

void frmFindByAnyAttribute::lstPtypes_Click(int row)
{
    // A row outside the list leaves the selection alone, and a name already selected is shown
    // again.
    if (lstPtypes.IsValidRow(row)) {
        for (int r = 0; r < lstPtypes.Count(); ++r)
            lstPtypes.SetSelected(r, r == row);
    }
    const QString name = SelectedName();
    if (!name.isEmpty())
        ShowPtypeInBrowser(name);
}

void frmFindByAnyAttribute::lstPtypes_KeyUp(int /*keyCode*/)
{
    const QString name = SelectedName();
    if (!name.isEmpty())
        ShowPtypeInBrowser(name);
}

void frmFindByAnyAttribute::ShowPtypeInBrowser(const QString& partType)
{
    if (partType.isEmpty())
        return;
    auto* browser = dynamic_cast<frmPartFinder*>(LoadWindow(QStringLiteral("frmPartFinder")));
    if (!browser)
        return;
    // ApplyCommand takes no arguments, so the column and the name have to be set before it is
    // called.
    browser->strSelectedColumn = QStringLiteral("Parttype");
    browser->sFindPT = partType;
    browser->txbPtypFind = partType;
    browser->ApplyCommand();
    browser->Show();
    if (chkOpenEditor) {
        if (auto* editor = dynamic_cast<frmPartEditor*>(LoadWindow(QStringLiteral("frmPartEditor")))) {
            editor->frmCaller = this;
            editor->ShowAttrs(partType, true, strSearchText);
            editor->Show();
        }
    }
}

} // namespace korvane
