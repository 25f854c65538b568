/*
 * Turns the filter boxes into a decal query, fills the decal grid with its rows and, for the row
 * made current, lists the part types using the decal and has PADS Logic draw it. A search runs
 * from cmdApply_Click through BuildDecalQuery to ShowDecals. A row change runs through
 * DG_RowColChange, which sets SelectedDecal, then the part-type grid, then PtypeForPicture. The
 * drawing and opening handlers work later from that shared state, so both paths first clear it
 * with ForgetCurrentDecal.
 */
#include "browser/frmDecalFinder.h"

#include "browser/PartBrowserOpen.h"
#include "browser/basDecalEditor.h"
#include "browser/frmPartEditor.h"
#include "common/Folders.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/WindowOpeners.h"
#include "pads/PadsMacroFile.h"
#include "pads/PadsSessions.h"

namespace korvane {

namespace {

// The classic number of a text that is no number.
constexpr int kTypeMismatch = 13;

} // namespace

frmDecalFinder::frmDecalFinder(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmDecalFinder"), parent), m_services(services)
{
    const QStringList headers = DecalGridHeaders();
    DG.SetSize(0, DecalColumnCount);
    for (int c = 0; c < headers.size(); ++c)
        DG.SetColumnHeader(c, headers.at(c));
    DGP.SetSize(0, 1);
    DGP.SetColumnHeader(0, QStringLiteral("Parttypes"));
}

// The description carries the error number in front: with "13 Type mismatch: 'abc'" and "cmdApply"
// the box reads "Error 13 Type mismatch: 'abc' in 'cmdApply'."
void frmDecalFinder::ReportError(const QString& description, const char* where)
{
    MsgBox(QStringLiteral("Error ") + description + QStringLiteral(" in '") + QLatin1String(where) + QStringLiteral("'."));
}

// Hands the boxes over as raw text. Nothing is checked here; BuildDecalQuery does that, so a bad
// entry shows up only when a search is applied.
DecalFilter frmDecalFinder::Filter() const
{
    DecalFilter f;
    f.pinCount = txbSs[0];
    f.pinPitch = txbSs[1];
    f.pitchTol = txbSs[2];
    f.name = txbSs[3];
    f.rowDist = txbSs[4];
    f.rowTol = txbSs[5];
    // The option index is cast directly, so the RowMeasure values have to match the indexes of the
    // option buttons, with -1 for no choice.
    f.measure = static_cast<RowMeasure>(Option1);
    return f;
}

// Carries back only the name and the measure once BuildDecalQuery has accepted the filter; the
// numeric boxes keep the text the user typed.
void frmDecalFinder::StoreFilter(const DecalFilter& f)
{
    txbSs[3] = f.name;
    Option1 = static_cast<int>(f.measure);
}

void frmDecalFinder::Form_Load()
{
    DbError err;
    QList<QStringList> rows;
    // The name prefixes are read only after the decal query has succeeded. Both calls share err,
    // so the single report below covers a failure of either one.
    if (RunDecalQuery(AllDecalsQuery(true), rows, &err)) {
        DG.SetSize(static_cast<int>(rows.size()), DecalColumnCount);
        // value(c) gives an empty string for a column the row does not have, so a short row leaves
        // blank cells instead of being read out of range.
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < DecalColumnCount; ++c)
                DG.SetCellText(r, c, rows.at(r).value(c));
        cmbDecalNms = DecalNamePrefixes(&err);
    }
    if (err.IsSet())
        ReportError(QString::number(err.number) + QLatin1Char(' ') + err.description, "Form_Load");
    emit changed();
}

void frmDecalFinder::Form_Activate()
{
    ++intActivations;
    std::shared_ptr<ILogicApplication> logic;
    // Sampled at each activation. cmdEditPtypeInLogic_Click does nothing while this is false, even
    // if Logic has been started since.
    LogicWasActive = GetLogicApp(logic) && logic;
    FillPinLists();
    emit changed();
}

void frmDecalFinder::Form_Unload()
{
    // The opener may be gone by now, so it is checked before use. When it is shown, the return
    // keeps the main window from being brought up as well.
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller = nullptr;
        return;
    }
    if (Form* main = Windows().Find(QStringLiteral("Main")))
        main->Show();
}

void frmDecalFinder::Form_Resize(int width, int height)
{
    // Both comparisons are strict: a height of exactly 6000 or a width of exactly 8000 already
    // takes the fixed size below.
    if (height > 6000 && width > 8000) {
        Width = width;
        Height = height;
        // For example, a width of 10000 and a height of 8000 give both grids a height of 3200,
        // DGWidth 7100, DGPLeft 7600 (10000 - 200 - 2200) and ButtonsLeft 8000.
        DGHeight = height - 4800;
        DGWidth = width - 2900;
        DGPHeight = height - 4800;
        DGPLeft = width - 200 - DGPWidth;
        ButtonsLeft = width - 2000;
    } else {
        Width = 8100;
        Height = 6100;
    }
    emit changed();
}

void frmDecalFinder::FillPinLists()
{
    // Errors here leave the lists as they are.
    DbError err;
    const QStringList counts = AllPinCounts(&err);
    // The pitches are read only if the counts came through, and both combos are assigned after the
    // last check, so a failed read cannot renew one list and leave the other old.
    const QStringList pitches = err.IsSet() ? QStringList() : AllPinPitches(&err);
    if (err.IsSet())
        return;
    cmbPincount = counts;
    cmbPinPitches = pitches;
}

void frmDecalFinder::ShowDecals(const DecalQuery& query)
{
    QList<QStringList> rows;
    // A statement the back end refuses leaves the grid and the status as they were.
    if (!RunDecalQuery(query, rows))
        return;
    DG.SetSize(0, DecalColumnCount);
    DG.SetSize(static_cast<int>(rows.size()), DecalColumnCount);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < DecalColumnCount; ++c)
            DG.SetCellText(r, c, rows.at(r).value(c));
    // With -1, cmdEditInLayout_Click returns at once until a row is made current, so an index from
    // the old result cannot pick a decal from the new one.
    DGRow = -1;
    // The grid has no current decal now: nothing of the one before stays beside it.
    ForgetCurrentDecal();
    lblStat = QString::number(rows.size()) +
              (query.filtered ? QStringLiteral(" decals to choose from.") : QStringLiteral(" decals match."));
    emit changed();
}

void frmDecalFinder::ShowAllDecals() { ShowDecals(AllDecalsQuery(true)); }

// The shared entry for a search: Enter in the name filter and the three combo handlers call it
// after they have put their text into txbSs.
void frmDecalFinder::cmdApply_Click()
{
    DecalFilter filter = Filter();
    DecalQuery query;
    QString bad;
    // Either error returns before StoreFilter and ShowDecals, so the boxes and the grid stay as
    // they were. The text in bad is used only for the BadNumber message.
    switch (BuildDecalQuery(filter, query, &bad)) {
    case DecalFilterError::BadPinCount:
        MsgBox(QStringLiteral("Invalide value for pin count. Please check and retry."), MsgButtons::OK,
               QStringLiteral("Invalid value..."));
        return;
    case DecalFilterError::BadNumber:
        ReportError(QString::number(kTypeMismatch) + QStringLiteral(" Type mismatch: '") + bad + QLatin1Char('\''),
                    "cmdApply");
        return;
    case DecalFilterError::None:
        break;
    }
    StoreFilter(filter);
    ShowDecals(query);
}

void frmDecalFinder::cmdClearF_Click()
{
    // Option1 is not reset, so the chosen measure still applies to the next search.
    for (QString& box : txbSs)
        box.clear();
    // Brings back the full lists, which cmbDecalNms_Click and cmbPincount_Click may have narrowed
    // to one prefix or one pin count.
    FillPinLists();
    ShowAllDecals();
}

void frmDecalFinder::cmdEraseNameFilter_Click()
{
    txbSs[3].clear();
    emit changed();
}

void frmDecalFinder::txbSs_Change(int index, const QString& text)
{
    // txbSs has six elements, so an index outside 0 to 5 is ignored. Storing the text starts no
    // search.
    if (index >= 0 && index < 6)
        txbSs[index] = text;
}

void frmDecalFinder::txbSs_Enter(int index)
{
    if (index == 3)
        cmdApply_Click();
}

void frmDecalFinder::Option1_Click(int index)
{
    Option1 = index;
    emit changed();
}

void frmDecalFinder::cmbDecalNms_Click(const QString& text)
{
    cmbDecalNmsText = text;
    txbSs[3] = text;
    DbError err;
    // Narrows the pin counts to those found with this prefix. On an error the handler stops before
    // the search, although the name box already holds the new text.
    const QStringList counts = PinCountsForPrefix(text, &err);
    if (err.IsSet()) {
        ReportError(QString::number(err.number) + QLatin1Char(' ') + err.description, "cmbDecalNms_Click");
        return;
    }
    cmbPincount = counts;
    cmdApply_Click();
    emit changed();
}

void frmDecalFinder::cmbPincount_Click(const QString& text)
{
    cmbPincountText = text;
    txbSs[0] = text;
    int pins = 0;
    // A text that is no whole number gets no pitch list; the search reports it.
    if (ReadPinCount(text, pins)) {
        DbError err;
        // Offers only the pitches that occur with this pin count. A failed read ends the handler
        // without a search and keeps the old pitch list.
        const QStringList pitches = PinPitchesForPinCount(pins, &err);
        if (err.IsSet()) {
            ReportError(QString::number(err.number) + QLatin1Char(' ') + err.description, "cmbPincount_Click");
            return;
        }
        cmbPinPitches = pitches;
    }
    cmdApply_Click();
    emit changed();
}

void frmDecalFinder::cmbPinPitches_Click(const QString& text)
{
    cmbPinPitchesText = text;
    txbSs[1] = text;
    cmdApply_Click();
    emit changed();
}

bool frmDecalFinder::DrawPicture(const QString& partType)
{
    std::shared_ptr<ILogicApplication> logic;
    if (!GetLogicApp(logic) || !logic)
        return false;
    // The image is created once and reused. Filling it with white removes the previous decal,
    // which would otherwise remain under the new drawing.
    if (P2.isNull())
        P2 = QImage(200, 200, QImage::Format_ARGB32);
    P2.fill(Qt::white);
    // Only the PCB decal is shown: the part type's CAE decal (the hidden P1) is not asked for, so
    // a CAE decal missing from the libraries does not keep the PCB decal from being drawn.
    const PadsStatus drawn = logic->DrawDecals(partType, nullptr, &P2);
    P2Visible = drawn.ok;
    lblStat = drawn.ok ? QStringLiteral("Showing ") + SelectedDecal + QStringLiteral(" using parttype ") + partType +
                             QLatin1Char('.')
                       : QStringLiteral("Cannot show ") + SelectedDecal + QStringLiteral(" using parttype ") + partType +
                             QStringLiteral(": ") + drawn.description;
    // True means that Logic was reached, not that the decal was drawn. A failed drawing has
    // already been explained in lblStat and has cleared P2Visible, so callers must not replace
    // that text with "Logic not active."
    return true;
}

bool frmDecalFinder::DrawDecalAlone()
{
    std::shared_ptr<ILogicApplication> logic;
    if (SelectedDecal.isEmpty() || !GetLogicApp(logic) || !logic)
        return false;
    if (P2.isNull())
        P2 = QImage(200, 200, QImage::Format_ARGB32);
    P2.fill(Qt::white);
    // P2Visible and lblStat change only after a successful drawing, so on failure the message the
    // caller set beforehand remains.
    if (!logic->DrawPcbDecal(SelectedDecal, &P2))
        return false;
    P2Visible = true;
    lblStat = QStringLiteral("Showing ") + SelectedDecal + QStringLiteral(" from the decal library: no part type uses it first.");
    return true;
}

int frmDecalFinder::ShowPtypesUsingDecal()
{
    DbError err;
    const QStringList users = PtypesUsingDecal(SelectedDecal, &err);
    // An error returns 0 as well, so DG_RowColChange continues as it does for a decal that no part
    // type uses.
    if (err.IsSet()) {
        ReportError(QString::number(err.number) + QLatin1Char(' ') + err.description, "ShowPtypesUsingDecal");
        return 0;
    }
    DGP.SetSize(0, 1);
    DGP.SetSize(static_cast<int>(users.size()), 1);
    for (int r = 0; r < users.size(); ++r)
        DGP.SetCellText(r, 0, users.at(r));
    // The first row is only a starting point; DG_RowColChange moves it to the part type used for
    // the picture once that is known.
    DGPRow = users.isEmpty() ? -1 : 0;
    return static_cast<int>(users.size());
}

int frmDecalFinder::RowOfPtype(const QString& partType) const
{
    // The back end compares part-type names without letter case; so does the list's match.
    for (int r = 0; r < DGP.Rows(); ++r)
        if (DGP.CellText(r, 0).compare(partType, Qt::CaseInsensitive) == 0)
            return r;
    return DGPRow;
}

// DGRow and lblStat are left to the callers: DG_RowColChange has already set DGRow to the new row
// when it calls this, and ShowDecals has set it to -1.
void frmDecalFinder::ForgetCurrentDecal()
{
    SelectedDecal.clear();
    PtypeForPicture.clear();
    lblPtypeToOpen.clear();
    P2Visible = false;
    DGP.SetSize(0, 1);
    DGPRow = -1;
    cmdOpenParttypeEnabled = false;
    cmdEditPtypeInLogicEnabled = false;
}

void frmDecalFinder::DG_RowColChange(int row)
{
    // An invalid row returns before anything is cleared, so the current decal and its picture
    // stay.
    if (row < 0 || row >= DG.Rows())
        return;
    DGRow = row;
    // Each decal starts with no picture and no part type: a branch below that draws nothing
    // leaves nothing of the decal before under the empty picture.
    ForgetCurrentDecal();
    SelectedDecal = DG.CellText(row, DecalColDecal);
    if (!SelectedDecal.isEmpty())
        cmdEditPtypeInLogicEnabled = true;
    const QString noPicture = QStringLiteral("No suitable parttype found to display decal ") + SelectedDecal +
                              QLatin1Char('.');
    if (ShowPtypesUsingDecal() == 0) {
        cmdOpenParttypeCaption = QStringLiteral("Open parttype");
        cmdOpenParttypeEnabled = false;
        cmdEditPtypeInLogicEnabled = false;
        P2Visible = false;
        // Set before the call because DrawDecalAlone overwrites the status only when it succeeds;
        // otherwise this text is what the user sees.
        lblStat = noPicture;
        DrawDecalAlone();
        emit changed();
        return;
    }
    DbError err;
    // This can be empty although the list above has rows, namely when no part type has the decal
    // in first place. The decal is then drawn from the library while its users stay listed.
    PtypeForPicture = FindPtypeForDecalPicture(SelectedDecal, &err);
    if (err.IsSet()) {
        ReportError(QString::number(err.number) + QLatin1Char(' ') + err.description, "FindPtypeForDecalPicture");
        lblStat = QStringLiteral("Cannot show ") + SelectedDecal + QStringLiteral(": ") + err.description;
        emit changed();
        return;
    }
    // The part-type list's current row is the part type the decal is drawn through: "Show
    // Parttype in kRV" opens the part type the picture and the status name, not the list's first
    // row.
    if (!PtypeForPicture.isEmpty())
        DGPRow = RowOfPtype(PtypeForPicture);
    if (PtypeForPicture.isEmpty()) {
        P2Visible = false;
        lblPtypeToOpen.clear();
        cmdOpenParttypeEnabled = false;
        cmdEditPtypeInLogicEnabled = false;
        lblStat = noPicture;
        DrawDecalAlone();
    } else if (DrawPicture(PtypeForPicture)) {
        lblPtypeToOpen = PtypeForPicture;
        cmdOpenParttypeEnabled = true;
        cmdEditPtypeInLogicEnabled = true;
    } else {
        // PtypeForPicture is kept, so a later click on the form can try the drawing again once
        // Logic is running.
        lblPtypeToOpen.clear();
        P2Visible = false;
        lblStat = QStringLiteral("Logic not active.");
    }
    emit changed();
}

void frmDecalFinder::DGP_RowColChange(int row)
{
    const QString text = row >= 0 && row < DGP.Rows() ? DGP.CellText(row, 0) : QString();
    // The row is stored even when it lies outside the list; cmdOpenParttype_Click checks the range
    // again before reading the cell.
    DGPRow = row;
    cmdOpenParttypeEnabled = !text.isEmpty();
    lblPtypeToOpen = text;
    // A new drawing is tried only for a part type other than the one already used, compared
    // without letter case. If no part type draws the decal, a pick changes only the label and the
    // open button.
    if (!text.isEmpty() && !PtypeForPicture.isEmpty() && text.compare(PtypeForPicture, Qt::CaseInsensitive) != 0)
        ShowPickedPtype(text);
    emit changed();
}

void frmDecalFinder::ShowPickedPtype(const QString& partType)
{
    DbError err;
    const bool draws = PtypeDrawsDecal(partType, SelectedDecal, &err);
    if (err.IsSet()) {
        ReportError(QString::number(err.number) + QLatin1Char(' ') + err.description, "DGP_RowColChange");
        return;
    }
    if (draws) {
        // Its decal list begins with the decal: the picture is drawn through the part type picked.
        PtypeForPicture = partType;
        // PtypeForPicture already names the picked part type here, so it stays chosen even if
        // Logic cannot be reached, and Form_Click will draw through it.
        if (!DrawPicture(partType)) {
            P2Visible = false;
            lblStat = QStringLiteral("Logic not active.");
        }
        return;
    }
    // Drawn through this part type PADS would show its first decal, another one: the picture stays
    // that of the part type before, and the status says so.
    lblStat = partType + QStringLiteral(" uses ") + SelectedDecal + QStringLiteral(" as an alternative decal");
    // With part type A picked, decal D selected and the picture drawn through B, the status reads
    // "A uses D as an alternative decal; the picture shows it using parttype B."
    lblStat += P2Visible ? QStringLiteral("; the picture shows it using parttype ") + PtypeForPicture + QLatin1Char('.')
                         : QStringLiteral(".");
}

void frmDecalFinder::cmdOpenParttype_Click()
{
    const QString name = DGPRow >= 0 && DGPRow < DGP.Rows() ? DGP.CellText(DGPRow, 0) : QString();
    if (name.isEmpty())
        return;
    // dynamic_cast passes a null pointer through as null, so the one check below covers both a
    // window that did not load and one of another type.
    auto* editor = dynamic_cast<frmPartEditor*>(LoadWindow(QStringLiteral("frmPartEditor")));
    if (!editor) {
        ReportError(QStringLiteral("91 The part editor cannot be opened"), "cmdOpenParttype_Click");
        return;
    }
    editor->frmCaller = this;
    editor->ShowAttrs(name, false, QString());
    editor->Show();
    editor->SetFocus();
}

void frmDecalFinder::cmdEditPtypeInLogic_Click()
{
    if (PtypeForPicture.isEmpty() || !LogicWasActive)
        return;
    std::shared_ptr<ILogicApplication> logic;
    // Asked again because LogicWasActive dates from the last activation and Logic may have been
    // closed in the meantime.
    if (!GetLogicApp(logic) || !logic)
        return;
    // The part type named under the picture, which the list's current row holds: the one picked.
    const QString partType = lblPtypeToOpen.isEmpty() ? PtypeForPicture : lblPtypeToOpen;
    const PadsStatus done = OpenPtypeInLogicPartEditor(*logic, partType, QString(), logic->DefaultFilePath());
    if (!done)
        ReportError(QString::number(done.number) + QLatin1Char(' ') + done.description, "cmdEditPtypeInLogic_Click");
}

void frmDecalFinder::cmdEditInLayout_Click()
{
    if (DGRow < 0 || DGRow >= DG.Rows())
        return;
    const QString decal = DG.CellText(DGRow, DecalColDecal);
    if (decal.isEmpty())
        return;
    // Not running is an ordinary situation and gets a plain message; a Layout that runs but cannot
    // be attached is reported as an error below.
    if (!IsLayoutRunning()) {
        MsgBox(QStringLiteral("This function requires a running PADS Layout"), MsgButtons::OK,
               QStringLiteral("No Layout session..."));
        return;
    }
    std::shared_ptr<ILayoutApplication> layout;
    if (!GetLayoutApp(layout) || !layout) {
        ReportError(QStringLiteral("429 PADS Layout cannot be attached"), "cmdEditInLayout_Click");
        return;
    }
    // The name and the library come from the same grid row, so the pair stays consistent whatever
    // the part-type list currently shows.
    const PadsStatus done =
        OpenDecalInDecalEditor(*layout, decal, DG.CellText(DGRow, DecalColLibrary), GetTempFolder());
    if (!done)
        ReportError(QString::number(done.number) + QLatin1Char(' ') + done.description, "cmdEditInLayout_Click");
}

// Redraws from the state the last row change or pick left, without reading the database. If the
// user had picked a part type that holds the decal only as an alternative, a redraw through Logic
// also returns the label to the part type in the picture.
void frmDecalFinder::Form_Click()
{
    // The part-type list's current row is the part type the decal is drawn through: "Show
    // Parttype in kRV" opens the part type the picture and the status name, not the list's first
    // row.
    if (!PtypeForPicture.isEmpty())
        DGPRow = RowOfPtype(PtypeForPicture);
    if (PtypeForPicture.isEmpty()) {
        P2Visible = false;
        if (!DrawDecalAlone())
            lblStat = QStringLiteral("Logic not active.");
    } else if (DrawPicture(PtypeForPicture)) {
        lblPtypeToOpen = PtypeForPicture;
    }
    emit changed();
}

void frmDecalFinder::mnuMain_Click()
{
    Hide();
    if (MainWindowApi* main = MainWindow())
        main->blnSkip = true;
    Form* mainForm = Windows().Find(QStringLiteral("Main"));
    if (mainForm)
        mainForm->SetFocus();
    // Unloading comes after the last use of this form's members; the lines below need only the
    // local mainForm pointer, which was looked up beforehand.
    Windows().Unload(this);
    if (mainForm)
        mainForm->Show();
}

void frmDecalFinder::mnuPartBrowser_Click()
{
    Form* browser = LoadWindow(QStringLiteral("frmPartFinder"));
    if (!browser) {
        ReportError(QStringLiteral("91 The part browser cannot be opened"), "mnuPartBrowser_Click");
        return;
    }
    browser->Show();
    browser->frmCaller = this;
    // The flag is set only when the loaded window implements frmPartFinderApi; any other form is
    // still shown and given its caller.
    if (auto* api = dynamic_cast<frmPartFinderApi*>(browser))
        api->blnNoEnd = true;
    // Hidden rather than unloaded, because the part browser has just been given this form as its
    // frmCaller.
    Hide();
}

void frmDecalFinder::mnuExit_Click()
{
    ExitProgram();
}

} // namespace korvane
