/*
 * Compares the design open in PADS Logic or PADS Layout with the library and lists the part types
 * and decals the library lacks. cmdRun_Click guards the run, doVerify reads the preferences and
 * hands over to VerifyLogic or VerifyLayout, and these fill DesignParts first, then the lists and
 * totals from it. A click on a list goes through ListClick and CrossProbeListItems back to PADS;
 * the Logic side finds the parts in DesignParts, so it needs a run before it. Database and PADS
 * errors travel as RunFailure, which doVerify and CrossProbeListItems catch and show.
 */
#include "verify/frmDesignVerifyNew.h"

#include "common/ListHelpers.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "database/IgnoreLists.h"
#include "database/Preferences.h"
#include "pads/PadsSessions.h"
#include "pads/load/DesignLoader.h"
#include "pads/load/LogicVerifyLoader.h"
#include "verify/LogicExportWatch.h"
#include "verify/VerifyNavigation.h"

#include <cmath>

namespace korvane {

namespace {

const QString kCompleted = QStringLiteral("Completed");
const QString kVerifyCompleted = QStringLiteral("Verify completed");

// A failure inside the run: reported once by doVerify with its number and description.
struct RunFailure {
    int number = 0;
    QString description;
};

// Turns a database error into a RunFailure, so that one DbError can serve several lookups in a row
// and the first failure ends the run. Callers must sit below a try that catches RunFailure, as
// doVerify does.
void ThrowIfSet(const DbError& err)
{
    if (err.IsSet())
        throw RunFailure{err.number, err.description};
}

// The same for the status of a PADS call; the cross-probe uses it too, below the try of
// CrossProbeListItems.
void ThrowIfFailed(const PadsStatus& status)
{
    if (!status.ok)
        throw RunFailure{status.number, status.description};
}

// Keeps the order and drops empty entries, so that isEmpty() tells VerifyLogic whether there is a
// family to suppress: a list holding just one empty string comes back empty and the family filter
// is skipped.
QStringList NonEmpty(const QStringList& list)
{
    QStringList kept;
    for (const QString& entry : list)
        if (!entry.isEmpty())
            kept.append(entry);
    return kept;
}

// The two label texts differ in meaning: "Total New: 0" says that a lookup ran and found nothing,
// while the bare "Total:" says that no result of the current run stands behind the label.
const QString kTotalNew = QStringLiteral("Total New: ");
const QString kNoTotal = QStringLiteral("Total:");

QString Total(qsizetype count) { return kTotalNew + QString::number(count); }

} // namespace

frmDesignVerifyNew::frmDesignVerifyNew(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmDesignVerifyNew"), parent), m_services(services)
{
    // The widths are starting values only; ArrangeVerifyNewControls sets each column again when
    // Form_Load runs.
    lstDecals.SetColumns({{QStringLiteral("Logic Decals"), 1440}});
    lstNotInLibrary.SetColumns({{QStringLiteral("Parttypes"), 1440}});
    lstLayoutDecals.SetColumns({{QStringLiteral("Layout Decals"), 1440}});
    for (ListViewModel* list : {&lstDecals, &lstNotInLibrary, &lstLayoutDecals})
        list->SetLabelEdit(1);
}

// m_debug is read once per run, in doVerify before either verify method starts. A getPTypInfoFrPCB
// call with no run before it therefore logs nothing.
void frmDesignVerifyNew::Log(const QString& text) const
{
    if (m_debug)
        VerifyDebugLog(text);
}

// ---- lifecycle

void frmDesignVerifyNew::Form_Load()
{
    RunState& run = CurrentRun();
    run.blnUseRemapping = GetPrefBool(QStringLiteral("UseRemapping"));
    if (run.blnUseRemapping)
        run.strRemapAttribute = GetPrefValue(QStringLiteral("RemapAttribute"));
    chkCrossProbe = GetRegBool(QStringLiteral("DesignVerifyNewCB"));
    chkPantoSel = GetRegBool(QStringLiteral("DesignVerifyNewPan"));
    // A size never saved reads 0 and cannot be applied: the window keeps its designed size.
    const int savedWidth = static_cast<int>(std::lround(GetRegDouble(QStringLiteral("DesignVerifyNewX"))));
    const int savedHeight = static_cast<int>(std::lround(GetRegDouble(QStringLiteral("DesignVerifyNewY"))));
    if (savedWidth > 0)
        Width = savedWidth;
    if (savedHeight > 0)
        Height = savedHeight;
    // The window starts with Logic chosen.
    optLogic = true;
    // The two options are separate flags and must be kept opposite by whoever sets them: the run
    // and the cross-probe look at optLogic alone and take false to mean Layout.
    optLayout = false;
    ArrangeVerifyNewControls();
}

// The early return keeps the size of a minimized window out of Width and Height, which Form_Unload
// would otherwise save for the next start.
void frmDesignVerifyNew::Form_Resize(int width, int height, bool minimized)
{
    if (minimized)
        return;
    Width = width;
    Height = height;
    ArrangeVerifyNewControls();
}

// Raises the size to the minimum, then derives every position from it. With 7200 by 5850 each list
// is 6400 / 3 = 2133 wide and 2200 high, the second starts at 2533, the third at 4766 and ends at
// 6899, the buttons stand at 5600 and the totals at 4450.
void frmDesignVerifyNew::ArrangeVerifyNewControls()
{
    Width = qMax(Width, kMinWidth);
    Height = qMax(Height, kMinHeight);
    // The fixed 3650 relies on the height limit above: at the least height of 3800 the lists are
    // still 150 high, while a height below 3650 would give a negative value.
    ListHeight = Height - 3650;
    ListWidth = static_cast<int>(std::lround((Width - 800) / 3.0));
    ListColumnWidth = ListWidth - 10;
    for (ListViewModel* list : {&lstDecals, &lstNotInLibrary, &lstLayoutDecals})
        list->SetColumnWidth(0, ListColumnWidth);
    lstNotInLibraryLeft = ListWidth + 400;
    lstLayoutDecalsLeft = 2 * ListWidth + 500;
    ButtonsLeft = Width - 1600;
    TotalsTop = Height - 1400;
    prgbarTop = Height - 1150;
    prgbarWidth = Width - 600;
    emit changed();
}

void frmDesignVerifyNew::Form_Unload()
{
    // Width and Height hold the size after the minimum was applied, so the saved values can be
    // larger than what the view last reported. The names must match those Form_Load reads.
    SaveRegDouble(QStringLiteral("DesignVerifyNewX"), Width);
    SaveRegDouble(QStringLiteral("DesignVerifyNewY"), Height);
    SaveRegBool(QStringLiteral("DesignVerifyNewCB"), chkCrossProbe);
    SaveRegBool(QStringLiteral("DesignVerifyNewPan"), chkPantoSel);
    LeaveVerifyWindow(*this, false);
}

// ---- the run

void frmDesignVerifyNew::cmdRun_Click()
{
    DbError err;
    // The error has to be looked at before the result, since a failed query must not be reported
    // as a library without part types.
    const bool libraries = LibraryHasParttypes(&err);
    if (err.IsSet()) {
        MsgBox(QStringLiteral("Error '") + QString::number(err.number) + QLatin1Char(' ') + err.description +
                   QStringLiteral("'."),
               MsgButtons::OK, QStringLiteral("Error..."));
        return;
    }
    if (!libraries) {
        MsgBox(QStringLiteral("No Libraries loaded. Please load and retry."), MsgButtons::OK,
               QStringLiteral("No libraries..."));
        return;
    }
    // Whatever this run says first (a box that PADS does not run, say) stands over no total and no
    // finished bar of the run before.
    ClearRunResults(optLogic);
    prgbar.SetValue(0);
    prgbar.SetMax(prgbar.Max());
    prgbarVisible = true;
    emit changed();
    const QString message = doVerify();
    MsgBox(message.isEmpty() ? kCompleted : message, MsgButtons::OK, kVerifyCompleted);
    prgbarVisible = false;
    emit changed();
}

// Checks the session, reads the preferences and picks the Logic or the Layout run. A RunFailure
// thrown anywhere below ends here: it is shown in a box and the method returns an empty text.
// Lists filled before the failure keep their contents.
QString frmDesignVerifyNew::doVerify()
{
    // A run that ends early, before PADS is reached too, shows no list or total of the run before it.
    ClearRunResults(optLogic);
    try {
        if (optLogic && !IsLogicRunning())
            return QStringLiteral("No Logic session detected. Please open your schematic and retry.");
        if (!optLogic && !IsLayoutRunning())
            return QStringLiteral("No Layout session detected. Please open your layout and retry.");

        m_debug = GetDebugMode();
        DbError err;
        // Only VerifyLogic takes these lists and the attribute name, but they are read for both
        // kinds of run, so a database error here stops a Layout run as well.
        const QStringList suppressed = GetIgnoredAttrs(QStringLiteral("SuppressedLF"), &err);
        ThrowIfSet(err);
        const QStringList ignored = GetIgnoredAttrs(QStringLiteral("IgnoredAttr"), &err);
        ThrowIfSet(err);
        const QString avAttr = GetPrefValue(QStringLiteral("AVAttrName"), &err);
        ThrowIfSet(err);
        CurrentRun().strRemapAttribute = GetPrefValue(QStringLiteral("RemapAttribute"), &err);
        ThrowIfSet(err);

        const QString message = optLogic ? VerifyLogic(suppressed, ignored, avAttr) : VerifyLayout();
        emit changed();
        return message;
    } catch (const RunFailure& failure) {
        emit changed();
        MsgBox(QStringLiteral("Error ") + QString::number(failure.number) + QLatin1Char(' ') + failure.description +
               QStringLiteral(" in function 'doVerify'."));
    }
    return QString();
}

// Clears the list itself, so it can be called on one that still has rows. Three items give "Total
// New: 3"; none give "Total New: 0" over an empty list.
void frmDesignVerifyNew::ShowTotals(QString& label, ListViewModel& list, const QStringList& items)
{
    list.Clear();
    if (items.isEmpty()) {
        label = Total(0);
        return;
    }
    FillListViewFromArray(list, items);
    label = Total(items.size());
}

// Can be called repeatedly, and one run does so from cmdRun_Click, doVerify and the verify method.
// DesignParts is left alone and holds the parts of the run before until the new ones are loaded.
void frmDesignVerifyNew::ClearRunResults(bool logicDecals)
{
    // A run that ends early shows no list or total of the run before it.
    lstNotInLibrary.Clear();
    lstLayoutDecals.Clear();
    lblTotalNewPD = kNoTotal;
    lblTotalNewLaD = kNoTotal;
    if (logicDecals) {
        lstDecals.Clear();
        lblTotalNewLD = kNoTotal;
        // VerifyLogic sets the number again only after it has listed the decals. A Logic run that
        // ends early thus leaves -1, and a Layout run after it keeps "Total:" instead of naming an
        // earlier result.
        LogicDecalsTotal = -1;
    } else if (LogicDecalsTotal >= 0) {
        // A board has no Logic decals: what the list holds is the earlier Logic run's, and says so.
        lblTotalNewLD = kEarlierLogicRun + QString::number(LogicDecalsTotal);
    }
}

// Exports the schematic, reduces and remaps the parts, then runs the four lookups on DesignParts.
// The order matters: the families are dropped before remapping, and the remapping comes before the
// lookups so that they see the remapped parts.
QString frmDesignVerifyNew::VerifyLogic(const QStringList& suppressed, const QStringList& ignored,
                                        const QString& avAttr)
{
    ClearRunResults(true);

    std::shared_ptr<ILogicApplication> app;
    if (!GetLogicApp(app))
        return QStringLiteral("No Logic session detected. Please open your schematic and retry.");
    // A missing document and a missing component collection both count as 0 components and end in
    // the same message as an empty schematic.
    const std::shared_ptr<ILogicDocument> doc = app->ActiveDocument();
    const std::shared_ptr<ILogicComponents> components = doc ? doc->Components() : nullptr;
    const int count = components ? components->Count() : 0;
    if (count < 1)
        return QStringLiteral("No components found in the current Logic session. Please check and retry.");

    // The loader exports into "$$$korvanetmp.asc" and leaves no file behind; the watch tells a
    // failed export apart from a design that gave no parts.
    LogicExportWatch watched(app);
    QList<DesignPartRec> parts;
    const QStringList families = NonEmpty(suppressed);
    const bool loaded = LoadLogicPartsForVerify(watched, false, avAttr, false, families, ignored, parts, &prgbar);
    if (!loaded) {
        // The loader's false has three causes. No export was recorded: the run fails with
        // NoDocument. The export failed: its own status is thrown. The export worked but gave no
        // parts: the list is emptied and the box about parts that could not be extracted follows
        // below.
        if (!watched.LastExport())
            throw RunFailure{PadsStatus::NoDocument, QStringLiteral("The design could not be exported.")};
        ThrowIfFailed(*watched.LastExport());
        parts.clear();
    }
    if (!families.isEmpty())
        parts = DropPartsOfLogicFamilies(parts, families);
    DesignParts = parts;
    if (DesignParts.isEmpty()) {
        // The count comes from the open schematic and not from the export, so the box can say, for
        // example, that 120 parts were detected although no record was loaded.
        MsgBox(QString::number(count) + QStringLiteral(" parts detected in Logic, none could be extracted.") +
                   QStringLiteral("\r\n") +
                   QStringLiteral("You might run Logic in demo mode or all parts belong to ignored logic families."),
               MsgButtons::OK, QStringLiteral("No parts ?"));
        return QString();
    }
    const QString remapAttr = CurrentRun().strRemapAttribute;
    if (!remapAttr.isEmpty())
        RemapPartsByAttr(DesignParts, remapAttr);

    DbError err;
    const QStringList missingPtypes = FindMissingPtypes(DesignParts, &err);
    ThrowIfSet(err);
    MissingSubstitutes = FindMissingSubstitutes(DesignParts, &err);
    // This is the one lookup whose failure does not end the run: it is reported, and the decals
    // are still checked.
    if (err.IsSet()) {
        MsgBox(QStringLiteral("Error ") + QString::number(err.number) +
               QStringLiteral(" in checking substituted parts in variants."));
        // The same variable goes into the next lookups. An error left in it could make the
        // following ThrowIfSet end the run although that lookup worked.
        err = DbError();
    }
    const QStringList missingGateDecals = FindMissingGateDecals(DesignParts, &err);
    ThrowIfSet(err);

    // Counts the missing part types alone; the substitutes that are merged into the list below are
    // not part of this number.
    lblTotalNewPD = Total(missingPtypes.size());
    ShowTotals(lblTotalNewLD, lstDecals, missingGateDecals);
    LogicDecalsTotal = missingGateDecals.size();
    FillListViewFromArray(lstNotInLibrary, MergeMissingPtypeLists(missingPtypes, MissingSubstitutes));

    // Runs after the other two lists are filled, so a failure here leaves them on show, with
    // "Total:" still under the Layout decals.
    const QStringList missingPcbDecals = FindMissingPcbDecals(DesignParts, &err);
    ThrowIfSet(err);
    ShowTotals(lblTotalNewLaD, lstLayoutDecals, missingPcbDecals);

    if (missingPtypes.isEmpty() && MissingSubstitutes.isEmpty() && missingGateDecals.isEmpty() &&
        missingPcbDecals.isEmpty())
        return QStringLiteral("No new items found.");
    return QString();
}

// Reads the components straight from the open board instead of an export. Variant substitutes and
// Logic decals are not looked up, so two lookups are enough here.
QString frmDesignVerifyNew::VerifyLayout()
{
    Log(QStringLiteral("Function 'doVerify' about to connect to Layout"));
    std::shared_ptr<ILayoutApplication> app;
    if (!GetLayoutAppObject(app)) {
        MsgBox(QStringLiteral("No Layout session detected. Please open your layout and retry."), MsgButtons::OK,
               QStringLiteral("No Layout?"));
        return QString();
    }
    const std::shared_ptr<ILayoutDocument> doc = app->ActiveDocument();
    const std::shared_ptr<ILayoutComponents> components = doc ? doc->Components() : nullptr;
    const int count = components ? components->Count() : 0;
    // Passing false keeps the Logic decals of an earlier Logic run in their list.
    ClearRunResults(false);
    if (count <= 0)
        return QStringLiteral("No components found in the current Layout session. Please check and retry.");
    if (GetDebugMode()) {
        VerifyDebugLog(QStringLiteral("Found ") + QString::number(count) +
                       QStringLiteral(" comps. About to call 'getPTypInfoFrPCB'."));
        VerifyDebugLog(QString());
    }
    // A Layout record carries no logic family, so the suppressed families keep every one.
    DesignParts = getPTypInfoFrPCB(*app, &prgbar);
    if (DesignParts.isEmpty()) {
        MsgBox(QString::number(count) + QStringLiteral(" parts detected in Layout, none could be extracted.") +
                   QStringLiteral("\r\n") +
                   QStringLiteral("You might run Layout in demo mode or all parts belong to ignored logic families."),
               MsgButtons::OK, QStringLiteral("No parts ?"));
        return QString();
    }
    const QString remapAttr = CurrentRun().strRemapAttribute;
    if (!remapAttr.isEmpty())
        RemapPartsByAttr(DesignParts, remapAttr);

    DbError err;
    const QStringList missingPtypes = FindMissingPtypes(DesignParts, &err);
    ThrowIfSet(err);
    FillListViewFromArray(lstNotInLibrary, missingPtypes);
    lblTotalNewPD = Total(missingPtypes.size());
    const QStringList missingPcbDecals = FindMissingPcbDecals(DesignParts, &err);
    ThrowIfSet(err);
    ShowTotals(lblTotalNewLaD, lstLayoutDecals, missingPcbDecals);

    if (missingPtypes.isEmpty() && missingPcbDecals.isEmpty())
        return QStringLiteral("No new items found.");
    return QString();
}

// Keeps one record per component and does not merge equal ones: ten resistors of one type give ten
// records. RefDes is not filled, which is why CrossProbeLayout selects by name in PADS and does
// not go through PartsByListItem.
QList<DesignPartRec> frmDesignVerifyNew::getPTypInfoFrPCB(ILayoutApplication& app, IProgress* progress)
{
    QList<DesignPartRec> records;
    const std::shared_ptr<ILayoutDocument> doc = app.ActiveDocument();
    const std::shared_ptr<ILayoutComponents> components = doc ? doc->Components() : nullptr;
    if (!components) {
        MsgBox(QStringLiteral("Error ") + QString::number(PadsStatus::NoDocument) +
               QStringLiteral(" No active document in function 'getPTypInfoFrPCB'."));
        return records;
    }
    const int count = components->Count();
    if (count == 0)
        return records;
    if (progress)
        progress->SetMax(count);
    Log(QStringLiteral("Function 'getPTypInfoFrPCB' about to scan components for parttypes and decals"));
    int ordinal = 0;
    for (const std::shared_ptr<ILayoutComponent>& component : *components) {
        // Counted before any component is skipped, so the bar reaches its maximum even when some
        // components give no record.
        ++ordinal;
        if (progress)
            progress->SetValue(ordinal);
        if (!component)
            continue;
        const QString decal = component->Decal();
        const QString partType = component->Parttype();
        Log(QStringLiteral("Function 'getPTypInfoFrPCB' picked Decal ") + decal + QStringLiteral(" from ") +
            component->Name());
        Log(QStringLiteral("Function 'getPTypInfoFrPCB' picked Parttype ") + partType + QStringLiteral(" from ") +
            component->Name());
        // Stands after the log lines, so a component without a usable decal still shows up in the
        // debug log. Its part type is left out of the check together with the decal.
        if (decal.isEmpty() || decal == QLatin1String("PCBNULL"))
            continue;
        DesignPartRec record;
        record.Parttype = partType;
        record.Decal = decal;
        records.append(record);
    }
    if (progress)
        progress->SetValue(0);
    return records;
}

// ---- cross-probe

void frmDesignVerifyNew::ListClick(const ListViewModel& list, int kind)
{
    if (!chkCrossProbe)
        return;
    QStringList texts;
    if (GetSelFrListViewPlain(list, texts))
        CrossProbeListItems(texts, kind);
}

void frmDesignVerifyNew::lstDecals_Click() { ListClick(lstDecals, KindLogicDecals); }
void frmDesignVerifyNew::lstNotInLibrary_Click() { ListClick(lstNotInLibrary, KindParttypes); }
void frmDesignVerifyNew::lstLayoutDecals_Click() { ListClick(lstLayoutDecals, KindLayoutDecals); }

// Builds the index from a list item to the parts that use it. A part U1 with GateDecals
// "NAND:NAND:PWR" puts U1 once under NAND and once under PWR. The parts stay in DesignParts order,
// and CrossProbeLogic pans to the first of them.
QHash<QString, QStringList> frmDesignVerifyNew::PartsByListItem(int kind) const
{
    QHash<QString, QStringList> byItem;
    for (const DesignPartRec& part : DesignParts) {
        const QString field = kind == KindLogicDecals ? part.GateDecals
                              : kind == KindParttypes ? part.Parttype
                                                      : part.Decal;
        if (field.isEmpty())
            continue;
        // A part type is taken whole, so a colon inside its name does not split it as it does in
        // the decal fields.
        if (kind == KindParttypes) {
            byItem[field].append(part.RefDes);
            continue;
        }
        // A part that names a decal twice uses it once.
        QStringList items = field.split(QLatin1Char(':'));
        items.removeDuplicates();
        for (const QString& item : items)
            byItem[item].append(part.RefDes);
    }
    return byItem;
}

// Builds the whole index for a single item. For several items, call PartsByListItem once and look
// them up in it, as CrossProbeLogic does.
QStringList frmDesignVerifyNew::FindPartsByListItem(const QString& text, int kind, bool& found) const
{
    const QStringList refDeses = PartsByListItem(kind).value(text);
    found = !refDeses.isEmpty();
    return refDeses;
}

void frmDesignVerifyNew::CrossProbeListItems(const QStringList& texts, int kind)
{
    if (texts.isEmpty())
        return;
    // The click handlers above catch nothing, so a failure in PADS has to be stopped and shown
    // here.
    try {
        if (optLogic)
            CrossProbeLogic(texts, kind);
        else
            CrossProbeLayout(texts, kind);
    } catch (const RunFailure& failure) {
        MsgBox(QStringLiteral("Error ") + QString::number(failure.number) + QLatin1Char(' ') + failure.description +
               QStringLiteral(" in function 'CrossProbeListItems'."));
    }
}

void frmDesignVerifyNew::CrossProbeLogic(const QStringList& texts, int kind)
{
    std::shared_ptr<ILogicApplication> app;
    if (!GetLogicAppObject(app)) {
        MsgBox(QStringLiteral("Could not connect to Logic."), MsgButtons::OK, QStringLiteral("No active Logic session?"));
        return;
    }
    const std::shared_ptr<ILogicDocument> doc = app->ActiveDocument();
    if (!doc)
        throw RunFailure{PadsStatus::NoDocument, QStringLiteral("No active document.")};
    // Clears the selection in Logic first, because the loop below only adds to it. This happens
    // even when DesignParts is empty and nothing can be selected afterwards.
    ThrowIfFailed(doc->SelectObjects(LogicObjectAll, QString(), false));
    if (DesignParts.isEmpty())
        return;
    const QHash<QString, QStringList> byItem = PartsByListItem(kind);
    for (const QString& text : texts) {
        const QStringList refDeses = byItem.value(text);
        // An item that no part in DesignParts carries is passed over without a message, and the
        // other selected items are still handled.
        if (refDeses.isEmpty())
            continue;
        const std::shared_ptr<ILogicComponents> components = doc->Components();
        for (const QString& refDes : refDeses) {
            const std::shared_ptr<ILogicComponent> component = components ? components->Item(refDes) : nullptr;
            // DesignParts is as old as the last run. A part deleted or renamed in the schematic
            // since then ends the cross-probe here, with the parts before it already selected.
            if (!component)
                throw RunFailure{PadsStatus::NotFound, QStringLiteral("Component '") + refDes +
                                                           QStringLiteral("' not found in the design.")};
            ThrowIfFailed(component->SetSelected(true));
        }
        if (!chkPantoSel)
            continue;
        // The collection cannot be null at this point: the list of parts is not empty, and the
        // loop above throws when there is no collection to look in.
        const std::shared_ptr<ILogicComponent> first = components->Item(refDeses.first());
        const std::shared_ptr<ILogicGates> gates = first ? first->Gates() : nullptr;
        const std::shared_ptr<ILogicGate> gate = gates ? gates->Item(1) : nullptr;
        if (!gate)
            throw RunFailure{PadsStatus::NotFound,
                             QStringLiteral("Component '") + refDeses.first() + QStringLiteral("' has no gate.")};
        const double x = gate->PositionX();
        const double y = gate->PositionY();
        const std::shared_ptr<ILogicSheet> sheet = gate->Sheet();
        // The sheet of the gate has to be active before the view is fetched and moved, as the
        // position belongs to that sheet. With several items the view moves for each in turn and
        // ends at the last one found.
        if (sheet)
            ThrowIfFailed(sheet->Activate());
        if (const std::shared_ptr<ILogicView> view = doc->ActiveView())
            view->Pan(x, y);
        doc->Activate();
    }
}

void frmDesignVerifyNew::CrossProbeLayout(const QStringList& texts, int kind)
{
    std::shared_ptr<ILayoutApplication> app;
    if (!GetLayoutAppObject(app)) {
        MsgBox(QStringLiteral("Could not connect to Layout."), MsgButtons::OK,
               QStringLiteral("No active Layout session?"));
        return;
    }
    const std::shared_ptr<ILayoutDocument> doc = app->ActiveDocument();
    if (!doc)
        throw RunFailure{PadsStatus::NoDocument, QStringLiteral("No active document.")};
    ThrowIfFailed(doc->SelectObjects(LayoutObjectAll, QString(), false));
    for (const QString& text : texts) {
        // A Logic decal kept in its list from an earlier Logic run matches neither case, so
        // clicking it selects nothing on the board.
        if (kind == KindParttypes)
            ThrowIfFailed(doc->SelectObjects(LayoutObjectPartType, text, true));
        else if (kind == KindLayoutDecals)
            ThrowIfFailed(doc->SelectObjects(LayoutObjectPcbDecal, text, true));
    }
    // Done once after the loop, so the view fits all selected items together, unlike the Logic
    // side, which moves item by item.
    if (chkPantoSel)
        if (const std::shared_ptr<ILayoutView> view = doc->ActiveView())
            ThrowIfFailed(view->SetExtentsToSelection());
}

// ---- navigation

void frmDesignVerifyNew::cmdClose_Click()
{
    if (MainWindowApi* api = MainWindow())
        api->blnFrCmdline = false;
    ReturnToMainWindow();
    // Comes last, so that nothing in this handler uses the window after it was unloaded.
    Windows().Unload(this);
}

void frmDesignVerifyNew::mnuMain_Click()
{
    // Only hides the window, unlike cmdClose_Click, so the lists and DesignParts remain for the
    // next time it is shown.
    Hide();
    ReturnToMainWindow();
}

void frmDesignVerifyNew::mnuExit_Click()
{
    if (MainWindowApi* api = MainWindow())
        api->cmdExit_Click();
}

void frmDesignVerifyNew::mnuAttributes_Click() { SwitchToVerifyWindow(QStringLiteral("frmDesignVerifyAttrs"), *this); }

void frmDesignVerifyNew::mnuLocalAttributes_Click()
{
    SwitchToVerifyWindow(QStringLiteral("frmDesignVerifyLocalAttrs"), *this);
}

void frmDesignVerifyNew::mnuUpdateSelectedAttributes_Click()
{
    SwitchToVerifyWindow(QStringLiteral("frmVerifyUpdateSelAttrs"), *this);
}

} // namespace korvane
