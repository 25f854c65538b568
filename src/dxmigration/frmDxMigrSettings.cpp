/*
 * Runs the window in which the user edits the three stored lists of illegal characters. Loading
 * offers to store a starting set for a list without rows, then fills the grids. Add and remove
 * write straight to the database, read the grid again and emit changed(). Selecting a row copies
 * its character to TextBox, which is what remove works on. The lists in the shared migration state
 * are only read here.
 */
#include "dxmigration/frmDxMigrSettings.h"

#include "common/MessageBox.h"
#include "common/UiServices.h"

namespace korvane {

frmDxMigrSettings::frmDxMigrSettings(const Services& services, DxMigrationState& state, QObject* parent)
    : Form(QStringLiteral("frmDxMigrSettings"), parent), m_services(services), m_state(state)
{
    Caption = QStringLiteral("Dx migration Illegal characters");
    // ListName is the key of the stored rows, while Word goes into the prompt for a new character.
    // The loops and range checks below run over 0 to 2, so the three indexes must stay within that
    // range.
    Lists[Ptype].ListName = kPtypeChars;
    Lists[Ptype].Title = QStringLiteral("Parttype");
    Lists[Ptype].Word = QStringLiteral("Ptype");
    Lists[Decal].ListName = kDecalChars;
    Lists[Decal].Title = QStringLiteral("Decal");
    Lists[Decal].Word = QStringLiteral("Decal");
    Lists[Gate].ListName = kGateChars;
    Lists[Gate].Title = QStringLiteral("Gate");
    Lists[Gate].Word = QStringLiteral("Gate");
}

MsgAnswer frmDxMigrSettings::Box(const QString& text, MsgButtons buttons, const QString& title)
{
    return MsgBoxThrough(m_services.messageBox, text, buttons, title);
}

void frmDxMigrSettings::DbFailure(const QString& operation, const DbError& err)
{
    Box(QStringLiteral("Error %1 %2 in function '%3'.").arg(err.number).arg(err.description, operation));
}

QStringList frmDxMigrSettings::MemoryList(int list) const
{
    // The lists as the migration window's load read them; before any load, their defaults.
    switch (list) {
    case Ptype:
        return m_state.PtypeChars.isEmpty() ? PtypeCharDefaults() : m_state.PtypeChars;
    case Decal:
        return m_state.DecalChars.isEmpty() ? DecalCharDefaults() : m_state.DecalChars;
    // The default branch serves Gate. An empty list in the state counts as not loaded, so the
    // defaults are given in its place.
    default:
        return m_state.GateChars.isEmpty() ? GateCharDefaults() : m_state.GateChars;
    }
}

void frmDxMigrSettings::Form_Load()
{
    for (int i = 0; i < 3; ++i) {
        const QString& name = Lists[i].ListName;
        // Declared inside the loop, so an error on one list is not taken for an error on the next.
        DbError err;
        if (HasRows(name, &err))
            continue;
        // HasRows is false for a failed read as well. Without this test the user would be offered
        // to add characters to a list that may already have rows.
        if (err.IsSet()) {
            DbFailure(QStringLiteral("HasRows"), err);
            continue;
        }
        if (Box(QStringLiteral("No illegal character entries in the current database for %1. Click Yes to add.").arg(name),
                MsgButtons::YesNo)
            != MsgAnswer::Yes)
            continue;
        // The lists as the migration window's load read them: its defaults when nothing is stored.
        if (!AddDefaultChars(MemoryList(i), name, &err))
            DbFailure(QStringLiteral("AddDefaultChars"), err);
    }
    // Runs after all the questions, so the grids show the characters just added. A list the user
    // declined stays empty and is asked about again at the next load.
    for (int i = 0; i < 3; ++i)
        RefreshGrid(i);
    emit changed();
}

void frmDxMigrSettings::RefreshGrid(int list)
{
    DbError err;
    // A failed read leaves the earlier rows in the grid.
    if (!ReadIllegalCharRows(Lists[list].ListName, Lists[list].Rows, &err))
        DbFailure(QStringLiteral("ReadIllegalCharRows"), err);
    // Drops a selection that is now past the end: with five rows and row 4 selected, removing one
    // leaves four, and 4 >= 4 resets it to -1.
    if (Lists[list].CurrentRow >= Lists[list].Rows.size())
        Lists[list].CurrentRow = -1;
}

bool frmDxMigrSettings::IsIllegalCharlist(const QString& listName, const QString& character)
{
    DbError err;
    const bool found = IllegalCharStored(listName, character, &err);
    if (err.IsSet())
        Box(QStringLiteral("Error %1 %2 in function 'IsIllegalCharlist' when checking the character: %3")
                .arg(err.number)
                .arg(err.description, character));
    return found;
}

void frmDxMigrSettings::cmdAdd_Click(int list)
{
    if (list < 0 || list > 2)
        return;
    CharList& column = Lists[list];
    const QString answer = m_services.inputBox
                               ? m_services.inputBox->InputBox(QStringLiteral("Type illegal character for ") + column.Word,
                                                               QStringLiteral("New illegal character"), QString())
                               : QString();
    // A missing input box service gives the same empty text as an empty answer, and both end
    // without a message.
    if (answer.isEmpty())
        return;
    // The size counts UTF-16 units, so a single symbol that needs two of them is refused as too
    // long.
    if (answer.size() > 1) {
        Box(answer + QStringLiteral(" too long, enter just one character and retry."));
        return;
    }
    // AddIllegalChar does not look for repeats itself, so the check has to come before it.
    if (IsIllegalCharlist(column.ListName, answer)) {
        Box(QStringLiteral("exists already"));
        return;
    }
    DbError err;
    if (!AddIllegalChar(column.ListName, answer, &err))
        DbFailure(QStringLiteral("AddIllegalChar"), err);
    // Done after a failed insert too, so that the grid shows what is really stored.
    RefreshGrid(list);
    emit changed();
}

void frmDxMigrSettings::cmdRemove_Click(int list)
{
    if (list < 0 || list > 2)
        return;
    CharList& column = Lists[list];
    // Removal goes by the text and not by CurrentRow. A selected row with an empty value therefore
    // ends here as well.
    if (column.TextBox.isEmpty()) {
        Box(QStringLiteral("Select the character to remove from the list and retry."));
        return;
    }
    DbError err;
    if (!RemoveIllegalChar(column.ListName, column.TextBox, &err))
        DbFailure(QStringLiteral("RemoveIllegalChar"), err);
    RefreshGrid(list);
    emit changed();
}

void frmDxMigrSettings::Grid_RowColChange(int list, int row)
{
    if (list < 0 || list > 2)
        return;
    CharList& column = Lists[list];
    // A row outside the grid leaves the earlier selection and its text as they were.
    if (row < 0 || row >= column.Rows.size())
        return;
    column.CurrentRow = row;
    column.TextBox = column.Rows[row].Value;
    emit changed();
}

void frmDxMigrSettings::cmdClose_Click() { Windows().Unload(this); }

} // namespace korvane
