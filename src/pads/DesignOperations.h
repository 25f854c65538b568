#pragma once
// Small operations on the design open in PADS Logic or PADS Layout that many features share:
// attributes of PADS objects and of every component of a part type, the document attributes of a
// Layout board, loaded libraries, selecting parts and cross-probing. The design fields of a Logic
// document are in pads/DesignFieldOps.h.
//
// Every operation catches its own failures and reports them by its result; the few that show a
// box say so. The application is the caller's (attach with pads/PadsSessions.h), except for the
// selection operations, which attach themselves.

#include "common/Records.h"
#include "pads/PadsApplications.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace korvane {

// PADS's answer for an object reference that came back empty: a document, collection or object
// that is not there.
PadsStatus MissingPadsObject();

// ---- Attributes of one PADS object (a component, or a Layout document) ----

// True when the collection holds an attribute of that name (ignoring case).
bool HasObjAttribute(IPadsAttributes* attributes, const QString& name);
// Sets the attribute's value when the collection has it, else adds it. False, with no box, when
// the session refuses either.
bool SetObjAttribute(IPadsAttributes* attributes, const NameValueRec& rec);

template <class PadsObject>
bool HasObjAttribute(PadsObject& object, const QString& name)
{
    try {
        return HasObjAttribute(object.Attributes().get(), name);
    } catch (...) {
        return false;
    }
}

template <class PadsObject>
bool SetObjAttribute(PadsObject& object, const NameValueRec& rec)
{
    try {
        return SetObjAttribute(object.Attributes().get(), rec);
    } catch (...) {
        return false;
    }
}

// ---- Attributes of the components of a part type (PADS Logic or PADS Layout) ----

namespace detail {
// "Failed to add attribute '<name>' to component. Please check and retry." titled "Attribute
// update failure...".
void ShowAttributeUpdateFailure(const QString& name);
// True when the name begins with "rules." in any letter case: design-rule attributes, which the
// attribute listings leave out.
bool IsRulesAttribute(const QString& name);
} // namespace detail

// Sets every record with a name on every component of the part type, in collection order. A
// component that refuses a record stops the walk with the "Attribute update failure..." box and
// false. False without a box when the design does not use the part type or the design cannot be
// reached.
template <class App>
bool SetAttrsOnPtypeComps(App& app, const QString& ptypeName, const QList<NameValueRec>& recs)
{
    try {
        const auto document = app.ActiveDocument();
        const auto types = document ? document->Parttypes() : nullptr;
        const auto type = types ? types->Item(ptypeName) : nullptr;
        const auto components = type ? type->Components() : nullptr;
        if (!components)
            return false;
        for (const auto& component : *components) {
            if (!component)
                return false;
            for (const NameValueRec& rec : recs) {
                if (rec.Name.isEmpty())
                    continue;
                if (!SetObjAttribute(*component, rec)) {
                    detail::ShowAttributeUpdateFailure(rec.Name);
                    return false;
                }
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

// Appends to `list` the attributes of the part type's first component, in collection order,
// leaving out names beginning with "rules." in any letter case; the count appended. Records
// already in the list stay; a failure keeps what was appended before it. 0 for a part type the
// design does not use or that has no components.
template <class App>
int GetNonRulesAttrsOfPtype(QList<NameValueRec>& list, const QString& ptypeName, App& app)
{
    int appended = 0;
    try {
        const auto document = app.ActiveDocument();
        const auto types = document ? document->Parttypes() : nullptr;
        const auto type = types ? types->Item(ptypeName) : nullptr;
        const auto components = type ? type->Components() : nullptr;
        if (!components || components->Count() <= 0)
            return 0;
        const auto first = components->Item(1);
        const std::shared_ptr<IPadsAttributes> attributes = first ? first->Attributes() : nullptr;
        if (!attributes)
            return 0;
        for (const std::shared_ptr<IPadsAttribute>& attribute : *attributes) {
            if (!attribute)
                return appended;
            if (detail::IsRulesAttribute(attribute->Name()))
                continue;
            NameValueRec rec;
            rec.Name = attribute->Name();
            rec.Value = attribute->Value();
            list.append(rec);
            ++appended;
        }
    } catch (...) {
    }
    return appended;
}

// ---- The document attributes of the board open in PADS Layout ----

// Empties the list and fills it with the document's attributes in collection order; the count.
// A failure shows "Error <number> in reading fields from Layout." titled "kRV:" and gives 0.
int ReadLayoutDesignAttributes(QList<NameValueRec>& list, ILayoutApplication& app);

// ---- Libraries ----

// True when the application's library list holds a library of that name.
bool IsLibInLogic(IPadsApplication& app, const QString& libraryName);
bool IsLibInLayout(IPadsApplication& app, const QString& libraryName);
// The name the application lists the library `libraryName` under: that name when it lists it so,
// else the first of its names that differs only in letter case (the application finds a library
// without case); empty when it lists none.
QString ListedLibraryName(IPadsApplication& app, const QString& libraryName);

// ---- Selection ----

// The selector of SelectRefdesInPADS.
enum PadsAppSelector : int { SelectInLogic = 0, SelectInLayout = 1 };

// Selects the parts of the designator text (designators separated by ",") in PADS Logic
// (selector 0) or PADS Layout (selector 1); other selectors and an empty text do nothing.
// Logic: the selection is cleared, each part found is selected and the part looked up last is
// zoomed to with the pan flag (nothing more when it was not found). Layout: the selection is
// cleared, each part found is selected and the view panned to it, so it ends on the last one.
// No running application: "Could not connect to Logic..." ("kRV:") or "Could not connect to
// Layout..." ("No conn?"). Any other refusal: its description and number, titled "kRV ".
void SelectRefdesInPADS(int selector, const QString& refdesText, bool pan);

// Selects the listed parts in every running application. In PADS Logic the sheet of the first
// designator's first gate is activated and the view centred on that gate first, when that part
// is in the design. Any refusal stops everything with "Error <number> <description> in function
// 'CrossProbeToPADS'.".
void CrossProbeToPADS(const QStringList& refdesList);

} // namespace korvane
