/*
 * Reads and changes the design open in PADS Logic or PADS Layout: attributes, library lookups and
 * part selection. The selection helpers and the attribute listing throw a Refusal at the first
 * refused call or empty reference, and the public function around them catches it and shows the
 * box. The lookups and the attribute setter report failure through their result alone. Selecting
 * clears the old selection before it adds parts, so a run that stops midway leaves the parts
 * selected so far.
 */
#include "pads/DesignOperations.h"

#include "common/MessageBox.h"
#include "common/StringArrays.h"
#include "pads/PadsSessions.h"

namespace korvane {

// Need throws this status for an empty reference, so a missing object and a refused call reach the
// same handlers.
PadsStatus MissingPadsObject()
{
    return PadsStatus::Error(PadsStatus::NoDocument, QStringLiteral("Object variable or With block variable not set"));
}

namespace {

// A step that failed: what the operation reports.
struct Refusal {
    PadsStatus status;
};

// Turns a failed status into an exception, so a sequence of calls ends at the first refusal.
void Check(const PadsStatus& status)
{
    if (!status.ok)
        throw Refusal{status};
}

// Hands a non-empty reference back, which lets lookups be nested: in
// Need(Need(component->Gates())->Item(1)) an empty link throws before it is dereferenced.
template <class T>
T Need(T object)
{
    if (!object)
        throw Refusal{MissingPadsObject()};
    return object;
}

bool IsLibInApp(IPadsApplication& app, const QString& libraryName)
{
    // A lookup that throws counts as "not listed"; the caller cannot tell the two apart.
    try {
        const std::shared_ptr<IPadsLibraries> libraries = app.Libraries();
        const std::shared_ptr<IPadsLibrary> library = libraries ? libraries->Item(libraryName) : nullptr;
        return library != nullptr;
    } catch (...) {
        return false;
    }
}

void SelectPartsInLogic(const QStringList& designators, bool pan)
{
    std::shared_ptr<ILogicApplication> app;
    // A failed connection shows its own text and returns normally, so SelectRefdesInPADS adds no
    // second box.
    if (!GetLogicAppObject(app)) {
        MsgBox(QStringLiteral("Could not connect to Logic..."), MsgButtons::OK, QStringLiteral("kRV:"));
        return;
    }
    const std::shared_ptr<ILogicDocument> document = Need(app->ActiveDocument());
    const std::shared_ptr<ILogicComponents> components = Need(document->Components());
    Check(components->Select(false));
    std::shared_ptr<ILogicComponent> last;
    for (const QString& designator : designators) {
        last = components->Item(designator);
        if (last)
            Check(last->SetSelected(true));
    }
    // The zoom goes to the part looked up last; when that one is not in the design there is
    // nothing to zoom to, which is no failure to report.
    if (last)
        Check(last->ZoomSelected(pan));
}

void SelectPartsInLayout(const QStringList& designators)
{
    std::shared_ptr<ILayoutApplication> app;
    if (!GetLayoutAppObject(app)) {
        MsgBox(QStringLiteral("Could not connect to Layout..."), MsgButtons::OK, QStringLiteral("No conn?"));
        return;
    }
    const std::shared_ptr<ILayoutDocument> document = Need(app->ActiveDocument());
    const std::shared_ptr<ILayoutComponents> components = Need(document->Components());
    // Clearing has to come before the loop, or it would undo the selections made there.
    Check(components->Select(false));
    for (const QString& designator : designators) {
        const std::shared_ptr<ILayoutComponent> component = components->Item(designator);
        if (!component)
            continue;
        Check(component->SetSelected(true));
        const double x = component->PositionX();
        const double y = component->PositionY();
        // The part is already selected when the view is asked for, so a missing view ends the loop
        // with this part still selected.
        Need(document->ActiveView())->Pan(x, y);
    }
}

void CrossProbeInLogic(ILogicApplication& app, const QStringList& designators)
{
    const std::shared_ptr<ILogicDocument> document = Need(app.ActiveDocument());
    Check(document->SelectObjects(LogicObjectAll, QString(), false));
    const std::shared_ptr<ILogicComponents> components = Need(document->Components());
    for (int i = 0; i < designators.size(); ++i) {
        const std::shared_ptr<ILogicComponent> component = components->Item(designators[i]);
        if (!component)
            continue;
        // Only the first designator moves the view. For X9 and R1 with X9 not in the design, index
        // 0 is skipped above, and R1 is selected without a change of sheet.
        if (i == 0) {
            const std::shared_ptr<ILogicGate> gate = Need(Need(component->Gates())->Item(1));
            const double x = gate->PositionX();
            const double y = gate->PositionY();
            // The gate may lie on a sheet other than the one shown, so its sheet is activated
            // before the view is centred on its position.
            Check(Need(gate->Sheet())->Activate());
            Need(document->ActiveView())->CenterOn(x, y, 1);
        }
        Check(component->SetSelected(true));
    }
}

void CrossProbeInLayout(ILayoutApplication& app, const QStringList& designators)
{
    const std::shared_ptr<ILayoutDocument> document = Need(app.ActiveDocument());
    Check(document->SelectObjects(false));
    const std::shared_ptr<ILayoutComponents> components = Need(document->Components());
    for (const QString& designator : designators)
        if (const std::shared_ptr<ILayoutComponent> component = components->Item(designator))
            Check(component->SetSelected(true));
}

} // namespace

namespace detail {

void ShowAttributeUpdateFailure(const QString& name)
{
    MsgBox(QStringLiteral("Failed to add attribute '") + name + QStringLiteral("' to component. Please check and retry."),
           MsgButtons::OK, QStringLiteral("Attribute update failure..."));
}

bool IsRulesAttribute(const QString& name)
{
    // The prefix is six characters with its dot: "Rules.Width" is cut to "rules." and matches,
    // while "Rules" is too short and does not.
    return name.left(6).toLower() == QLatin1String("rules.");
}

} // namespace detail

bool HasObjAttribute(IPadsAttributes* attributes, const QString& name)
{
    // A null collection and a lookup that throws both give false, the same answer as for an absent
    // attribute.
    try {
        return attributes && attributes->Item(name) != nullptr;
    } catch (...) {
        return false;
    }
}

bool SetObjAttribute(IPadsAttributes* attributes, const NameValueRec& rec)
{
    try {
        if (!attributes)
            return false;
        // The lookup comes first so that an existing attribute gets the new value and Add is
        // reached only for a name not found.
        if (const std::shared_ptr<IPadsAttribute> attribute = attributes->Item(rec.Name))
            return attribute->SetValue(rec.Value).ok;
        return attributes->Add(rec.Name, rec.Value).ok;
    } catch (...) {
        return false;
    }
}

int ReadLayoutDesignAttributes(QList<NameValueRec>& list, ILayoutApplication& app)
{
    // Records are appended one by one and not taken back on failure: if the third of five items is
    // missing, the result is 0 but the list holds two records.
    list.clear();
    try {
        const std::shared_ptr<IPadsAttributes> attributes = Need(Need(app.ActiveDocument())->Attributes());
        const int count = attributes->Count();
        // The collection counts from 1, so the last item is at the count itself.
        for (int i = 1; i <= count; ++i) {
            const std::shared_ptr<IPadsAttribute> attribute = Need(attributes->Item(i));
            NameValueRec rec;
            rec.Name = attribute->Name();
            rec.Value = attribute->Value();
            list.append(rec);
        }
        return int(list.size());
    } catch (const Refusal& failure) {
        MsgBox(QStringLiteral("Error ") + QString::number(failure.status.number) +
                   QStringLiteral(" in reading fields from Layout."),
               MsgButtons::OK, QStringLiteral("kRV:"));
    } catch (...) {
        // An exception other than a Refusal carries no status, hence the fixed number 0.
        MsgBox(QStringLiteral("Error 0 in reading fields from Layout."), MsgButtons::OK, QStringLiteral("kRV:"));
    }
    return 0;
}

bool IsLibInLogic(IPadsApplication& app, const QString& libraryName) { return IsLibInApp(app, libraryName); }

bool IsLibInLayout(IPadsApplication& app, const QString& libraryName) { return IsLibInApp(app, libraryName); }

QString ListedLibraryName(IPadsApplication& app, const QString& libraryName)
{
    try {
        const std::shared_ptr<IPadsLibraries> libraries = app.Libraries();
        QString other;
        for (int i = 1; libraries && i <= libraries->Count(); ++i) {
            const std::shared_ptr<IPadsLibrary> library = libraries->Item(i);
            if (!library)
                continue;
            const QString listed = library->Name();
            if (listed == libraryName)
                return listed;
            // A name differing only in case is kept while the loop goes on, because a later exact
            // match wins. Asked for "Common" in a list of "COMMON", "Common", it remembers the
            // first and returns the second.
            if (other.isEmpty() && SameNameNoCase(listed, libraryName))
                other = listed;
        }
        return other;
    } catch (...) {
        return QString();
    }
}

void SelectRefdesInPADS(int selector, const QString& refdesText, bool pan)
{
    if (refdesText.isEmpty() || (selector != SelectInLogic && selector != SelectInLayout))
        return;
    // The pieces are used untrimmed: "R1, R2" gives "R1" and " R2", and the second is looked up
    // with its blank.
    const QStringList designators = refdesText.split(QLatin1Char(','));
    try {
        if (selector == SelectInLogic)
            SelectPartsInLogic(designators, pan);
        else
            SelectPartsInLayout(designators);
    } catch (const Refusal& failure) {
        MsgBox(failure.status.description + QLatin1Char(' ') + QString::number(failure.status.number), MsgButtons::OK,
               QStringLiteral("kRV "));
    } catch (...) {
    }
}

void CrossProbeToPADS(const QStringList& refdesList)
{
    if (refdesList.isEmpty())
        return;
    try {
        // An application that cannot be attached is passed over. Logic goes first and both share
        // one try block, so a refusal in Logic means Layout is not probed.
        std::shared_ptr<ILogicApplication> logic;
        if (GetLogicApp(logic))
            CrossProbeInLogic(*logic, refdesList);
        std::shared_ptr<ILayoutApplication> layout;
        if (GetLayoutAppObject(layout))
            CrossProbeInLayout(*layout, refdesList);
    } catch (const Refusal& failure) {
        MsgBox(QStringLiteral("Error ") + QString::number(failure.status.number) + QLatin1Char(' ') +
                   failure.status.description + QStringLiteral(" in function 'CrossProbeToPADS'."));
    } catch (...) {
    }
}

} // namespace korvane
