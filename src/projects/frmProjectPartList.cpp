/*
 * Loads the parts of one project version into a grid and passes that version on to other windows.
 * LoadFrDB stores the id, reads the table and derives the count and column widths from it;
 * switching part-type mode runs it again with the stored id. The menu commands hand on the same
 * id, so it has to be loaded before they are used. In part-type mode a row change can show the
 * chosen type in the part editor. bClose tells Form_Unload that closing has already dealt with the
 * caller.
 */
#include "projects/frmProjectPartList.h"

#include "browser/frmPartEditor.h"
#include "common/MainWindowApi.h"
#include "common/RunState.h"
#include "common/WindowOpeners.h"
#include "database/Preferences.h"

#include <QHash>

namespace korvane {

int PartListColumnWidth(const QString& column)
{
    static const QHash<QString, int> widths = {
        {QStringLiteral("RefDes"), 600},       {QStringLiteral("Parttype"), 2800}, {QStringLiteral("Part Version"), 1200},
        {QStringLiteral("Xloc"), 800},         {QStringLiteral("Yloc"), 800},      {QStringLiteral("Rotation"), 500},
        {QStringLiteral("Layer"), 500},        {QStringLiteral("SMT"), 500},       {QStringLiteral("Decal"), 2400},
        {QStringLiteral("Decal Version"), 1000}, {QStringLiteral("NonCAD"), 400},  {QStringLiteral("Remapped"), 550},
    };
    return widths.value(column, 300);
}

frmProjectPartList::frmProjectPartList(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmProjectPartList"), parent), m_services(services)
{
}

void frmProjectPartList::Form_Load() { CurrentRun().blnUseRemapping = GetPrefBool(QStringLiteral("UseRemapping")); }

QList<int> frmProjectPartList::BuildPartListSelect(const QStringList& columns) const
{
    // Part-type mode has a single column, so the names passed in are not looked at.
    if (chkShowParttypes)
        return {3000};
    QList<int> widths;
    for (const QString& column : columns)
        widths << PartListColumnWidth(column);
    return widths;
}

void frmProjectPartList::LoadFrDB(qint32 id)
{
    lngCurProjID = id;
    // A failed read leaves an empty table, so the count becomes "0" and no old rows remain under
    // the new id.
    if (!ProjectPartTable(id, chkShowParttypes, DG))
        DG = {};
    txbPartCount = QString::number(DG.rows.size());
    DGWidths = BuildPartListSelect(DG.columns);
    // With remapping on, Remapped reads "Yes" or stays empty.
    const qsizetype remapped = DG.columns.indexOf(QStringLiteral("Remapped"));
    // Works on the freshly read numbers: 1 becomes "Yes", 0 becomes empty. It must run once per
    // read, because a second pass would read "Yes" as 0 and blank it.
    if (CurrentRun().blnUseRemapping && remapped >= 0)
        for (QVariantList& row : DG.rows)
            row[remapped] = row.at(remapped).toLongLong() != 0 ? QStringLiteral("Yes") : QString();
    emit changed();
}

void frmProjectPartList::SetProjectTexts(const QString& project, const QString& revision)
{
    txbProj = project;
    txbRev = revision;
    emit changed();
}

void frmProjectPartList::chkShowParttypes_Click()
{
    // The editor link is available only in part-type mode, where column 0 holds the part type that
    // DG_RowColChange reads.
    chkShowPartInEditorEnabled = chkShowParttypes;
    LoadFrDB(lngCurProjID);
}

void frmProjectPartList::chkShowPartInEditor_Click() {}

void frmProjectPartList::DG_RowColChange(int row)
{
    if (!chkShowParttypes || !chkShowPartInEditor || row < 0 || row >= DG.rows.size())
        return;
    const QString parttype = DG.rows.at(row).value(0).toString();
    if (parttype.isEmpty())
        return;
    auto* editor = dynamic_cast<frmPartEditor*>(LoadWindow(QStringLiteral("frmPartEditor")));
    if (!editor)
        return;
    editor->ShowAttrs(parttype, false, QString());
    editor->frmCaller = this;
    editor->Show();
    editor->SelectItem(QStringLiteral("Parttype"));
}

void frmProjectPartList::mnuProjInfo_Click()
{
    Form* form = LoadWindow(QStringLiteral("frmProjectInfo"));
    auto* info = dynamic_cast<frmProjectInfoApi*>(form);
    if (!info)
        return;
    form->frmCaller = this;
    form->Show();
    // The window is shown with its caller set before the project is selected in it.
    info->SelectProject(lngCurProjID);
}

void frmProjectPartList::mnuVariants_Click()
{
    Form* form = LoadWindow(QStringLiteral("frmVariantManager"));
    auto* manager = dynamic_cast<frmVariantManagerBrowserApi*>(form);
    if (!manager)
        return;
    form->Show();
    form->frmCaller = this;
    manager->OpenStoredVersion(lngCurProjID, txbProj, txbRev);
}

void frmProjectPartList::mnuMain_Click()
{
    if (Form* main = Windows().Find(QStringLiteral("Main")))
        main->Show();
    Windows().Unload(this);
}

void frmProjectPartList::Arrange(int width, int height)
{
    FormHeight = qMax(height, 3000);
    // A width below 13800 is raised first and the rest follows from it: 10000 becomes 13800, which
    // gives a grid width of 13000 and places the close button at 12000.
    FormWidth = qMax(width, 13800);
    DGHeight = FormHeight - 3200;
    DGWidth = FormWidth - 800;
    cmdCloseLeft = FormWidth - 1800;
    emit changed();
}

void frmProjectPartList::Form_Activate() { Arrange(FormWidth, FormHeight); }

void frmProjectPartList::Form_Resize(int width, int height) { Arrange(width, height); }

void frmProjectPartList::cmdClose_Click()
{
    // Set before Unload, so that Form_Unload returns at once and does not bring the caller forward
    // a second time.
    bClose = true;
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller->SetFocus();
        frmCaller = nullptr;
    } else {
        // Without a valid caller the main window is shown instead, if it is found.
        if (MainWindow())
            MainWindow()->blnFrApp = true;
        if (Form* main = Windows().Find(QStringLiteral("Main"))) {
            main->Show();
            main->SetFocus();
        }
    }
    Windows().Unload(this);
}

void frmProjectPartList::Form_Unload()
{
    // Reached with bClose unset when the window goes away by another route than cmdClose_Click;
    // the caller is then shown from here.
    if (bClose)
        return;
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller->SetFocus();
    }
}

} // namespace korvane
