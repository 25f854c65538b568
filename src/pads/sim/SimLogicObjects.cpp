/*
 * Gives callers a PADS Logic object model over the design that a shared SimLogicDocument holds.
 * Reads of the design call Load() first and then look in Design(); changes go through the
 * document, mostly by Edit(), whose lambda finds its target again in the design it is handed.
 * Collections hand out small objects that carry the document and a name or designator, and their
 * integer indexes start at 1. Pointers and list positions taken from the design are used within
 * one call and not kept. Selection and view state live in the document too, so all objects of one
 * document share them.
 */
#include "pads/sim/SimLogicObjects.h"

#include "pads/sim/LogicEco.h"
#include "pads/sim/SimLogicDocument.h"

namespace korvane {

namespace {

// Answers NoDocument, not NotFound: the caller holds an object that has lost what it stood for.
// Missing() is for a name that a collection was asked to delete and does not have.
PadsStatus Gone(const QString& what)
{
    return PadsStatus::Error(PadsStatus::NoDocument, what + QStringLiteral(" no longer exists"));
}

PadsStatus Missing(const QString& what) { return PadsStatus::Error(PadsStatus::NotFound, what + QStringLiteral(" not found")); }

// The name is tested first, so when both are refused the caller gets the status for the name.
PadsStatus CheckWritable(const QString& name, const QString& value)
{
    if (PadsStatus writable = CheckWritableName(name); !writable)
        return writable;
    return CheckWritableValue(value);
}

// The component's entry in the design as it is now; null when it is gone.
const LogicComponentEntry* FindEntry(const SimDoc& doc, const QString& refdes)
{
    // Design() is read only after a load has succeeded. The pointer returned leads into the
    // design's own list, so use it at once and do not keep it over an edit or another load.
    if (!doc->Load())
        return nullptr;
    const int c = doc->Design().FindComponent(refdes);
    return c < 0 ? nullptr : &doc->Design().Components()[c];
}

// Values that belong to the whole component, such as part type, decal and attributes, are read
// from the first of its items. A listed component must have at least one item, since first() may
// not be called on an empty list.
const LogicPartItem* FirstItem(const SimDoc& doc, const QString& refdes)
{
    const LogicComponentEntry* e = FindEntry(doc, refdes);
    return e ? &doc->Design().Items()[e->items.first()] : nullptr;
}

// One attribute, found by designator and name without regard to case. Value() gives an empty
// string when the component or the attribute is gone, which looks the same as an attribute whose
// value is empty.
class SimAttribute : public IPadsAttribute {
public:
    SimAttribute(SimDoc doc, QString refdes, QString name) : m_doc(std::move(doc)), m_refdes(std::move(refdes)), m_name(std::move(name)) {}
    QString Name() const override { return m_name; }
    QString Value() const override
    {
        if (const LogicPartItem* item = FirstItem(m_doc, m_refdes))
            for (const LogicNameValue& nv : item->attributes)
                if (nv.name.compare(m_name, Qt::CaseInsensitive) == 0)
                    return nv.value;
        return QString();
    }
    PadsStatus SetValue(const QString& value) override
    {
        // The value is tested before Edit(), so a refused value does not start an edit.
        if (PadsStatus writable = CheckWritableValue(value); !writable)
            return writable;
        return m_doc->Edit([&](LogicDesign& d) {
            // The component may have gone since this object was made, so it is looked up in the
            // design being edited. The attribute itself is not looked for first.
            if (d.FindComponent(m_refdes) < 0)
                return Gone(m_refdes);
            d.SetAttribute(m_refdes, m_name, value);
            return PadsStatus::Success();
        });
    }

private:
    SimDoc m_doc;
    QString m_refdes;
    QString m_name;
};

class SimAttributes : public IPadsAttributes {
public:
    SimAttributes(SimDoc doc, QString refdes) : m_doc(std::move(doc)), m_refdes(std::move(refdes)) {}
    int Count() const override
    {
        const LogicPartItem* item = FirstItem(m_doc, m_refdes);
        return item ? int(item->attributes.size()) : 0;
    }
    std::shared_ptr<IPadsAttribute> Item(int index) const override
    {
        const LogicPartItem* item = FirstItem(m_doc, m_refdes);
        // Index 1 is attributes[0]: with three attributes, 1 to 3 answer while 0 and 4 give null.
        // The object made below keeps the name and not the position, so it stays with its
        // attribute when the list changes.
        if (!item || index < 1 || index > item->attributes.size())
            return nullptr;
        return std::make_shared<SimAttribute>(m_doc, m_refdes, item->attributes[index - 1].name);
    }
    std::shared_ptr<IPadsAttribute> Item(const QString& name) const override
    {
        // The stored spelling goes into the new object, not the caller's: asking for "tolerance"
        // finds "Tolerance", and Name() then answers "Tolerance".
        if (const LogicPartItem* item = FirstItem(m_doc, m_refdes))
            for (const LogicNameValue& nv : item->attributes)
                if (nv.name.compare(name, Qt::CaseInsensitive) == 0)
                    return std::make_shared<SimAttribute>(m_doc, m_refdes, nv.name);
        return nullptr;
    }
    PadsStatus Add(const QString& name, const QString& value) override
    {
        // PCB DECAL is refused along with the empty name; a component answers its decal through
        // PCBDecal().
        if (name.isEmpty() || name == QLatin1String("PCB DECAL"))
            return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("Not an attribute name: ") + name);
        if (PadsStatus writable = CheckWritable(name, value); !writable)
            return writable;
        return m_doc->Edit([&](LogicDesign& d) {
            if (d.FindComponent(m_refdes) < 0)
                return Gone(m_refdes);
            d.SetAttribute(m_refdes, name, value);
            return PadsStatus::Success();
        });
    }
    // The status tells a lost component (NoDocument) from an attribute that the component does not
    // have (NotFound).
    PadsStatus Delete(const QString& name) override
    {
        return m_doc->Edit([&](LogicDesign& d) {
            if (d.FindComponent(m_refdes) < 0)
                return Gone(m_refdes);
            if (!d.DeleteAttribute(m_refdes, name))
                return Missing(QStringLiteral("Attribute ") + name);
            return PadsStatus::Success();
        });
    }

private:
    SimDoc m_doc;
    QString m_refdes;
};

// One item of a component, found by designator and item name together, since its index in the
// design can shift with edits. When the item is gone, Number() and both positions answer 0, so a
// position of 0 does not by itself tell whether the item exists.
class SimGate : public ILogicGate {
public:
    SimGate(SimDoc doc, QString refdes, QString item) : m_doc(std::move(doc)), m_refdes(std::move(refdes)), m_item(std::move(item)) {}
    QString Name() const override { return m_item; }
    int Number() const override
    {
        const int i = Index();
        return i < 0 ? 0 : m_doc->Design().Items()[i].gateNumber();
    }
    double PositionX() const override
    {
        const int i = Index();
        return i < 0 ? 0 : m_doc->Design().Items()[i].x;
    }
    double PositionY() const override
    {
        const int i = Index();
        return i < 0 ? 0 : m_doc->Design().Items()[i].y;
    }
    std::shared_ptr<ILogicSheet> Sheet() const override
    {
        const int i = Index();
        if (i < 0)
            return nullptr;
        const int s = m_doc->Design().Items()[i].sheet;
        // The item stores its sheet as an index into Sheets(); an index outside that list gives
        // null. The sheet object made from it goes by name from then on.
        if (s < 0 || s >= m_doc->Design().Sheets().size())
            return nullptr;
        return MakeSimSheet(m_doc, m_doc->Design().Sheets()[s].name);
    }
    bool Visibility(const QString& attributeName) const override
    {
        const int i = Index();
        if (i < 0)
            return false;
        // An attribute is visible when its name is among the item's labels, in any case of
        // letters.
        for (const QString& label : m_doc->Design().Items()[i].labels)
            if (label.compare(attributeName, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    PadsStatus SetVisibility(const QString& attributeName, bool visible) override
    {
        if (PadsStatus writable = CheckWritableName(attributeName); !writable)
            return writable;
        return m_doc->Edit([&](LogicDesign& d) {
            // IndexIn() is used here and not Index(), because the index must belong to the design
            // that Edit() hands over. Index() would load and search the document's own.
            const int i = IndexIn(d);
            if (i < 0)
                return Gone(m_item);
            d.SetLabelVisible(i, attributeName, visible);
            return PadsStatus::Success();
        });
    }

private:
    int IndexIn(const LogicDesign& d) const
    {
        const int c = d.FindComponent(m_refdes);
        if (c < 0)
            return -1;
        // Only this component's items are searched, and the first match in their stored order
        // wins. The result is an index into the whole design's Items(), not a position within the
        // component.
        for (int i : d.Components()[c].items)
            if (d.Items()[i].name.compare(m_item, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    int Index() const { return m_doc->Load() ? IndexIn(m_doc->Design()) : -1; }

    SimDoc m_doc;
    QString m_refdes;
    QString m_item;
};

// The gates of one component. Count() needs no order and reads the entry directly, while both
// forms of Item() go through GateOrder() and so agree on which gate comes first.
class SimGates : public ILogicGates {
public:
    SimGates(SimDoc doc, QString refdes) : m_doc(std::move(doc)), m_refdes(std::move(refdes)) {}
    int Count() const override
    {
        const LogicComponentEntry* e = FindEntry(m_doc, m_refdes);
        return e ? int(e->items.size()) : 0;
    }
    std::shared_ptr<ILogicGate> Item(int index) const override
    {
        // A list with items in it means the design has been loaded, so Design() can be read after
        // the range check. A component that is gone gives an empty list, and so null for every
        // index.
        const QList<int> items = GateOrder();
        if (index < 1 || index > items.size())
            return nullptr;
        return std::make_shared<SimGate>(m_doc, m_refdes, m_doc->Design().Items()[items[index - 1]].name);
    }
    std::shared_ptr<ILogicGate> Item(const QString& name) const override
    {
        for (int i : GateOrder())
            if (m_doc->Design().Items()[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return std::make_shared<SimGate>(m_doc, m_refdes, m_doc->Design().Items()[i].name);
        return nullptr;
    }

private:
    // Gate order: by gate number, file order among equals.
    QList<int> GateOrder() const
    {
        const LogicComponentEntry* e = FindEntry(m_doc, m_refdes);
        if (!e)
            return {};
        QList<int> items = e->items;
        const auto& all = m_doc->Design().Items();
        // Sorts a copy and leaves the design's own order alone. Gate numbers 2, 1, 2 come out as
        // 1, 2, 2, with the two 2s in the order they had, so an index means the same gate from
        // call to call while the design is unchanged.
        std::stable_sort(items.begin(), items.end(), [&](int a, int b) { return all[a].gateNumber() < all[b].gateNumber(); });
        return items;
    }

    SimDoc m_doc;
    QString m_refdes;
};

class SimComponent : public ILogicComponent {
public:
    SimComponent(SimDoc doc, QString refdes) : m_doc(std::move(doc)), m_refdes(std::move(refdes)) {}
    QString Name() const override { return m_refdes; }
    QString Parttype() const override
    {
        const LogicPartItem* item = Item();
        return item ? item->partType : QString();
    }
    QString PartTypeLogic() const override
    {
        const LogicPartItem* item = Item();
        if (!item)
            return QString();
        // The family belongs to the part type, so it takes a second look-up by the name stored in
        // the item. A part type that the design does not list answers an empty string, as a lost
        // component does.
        const int pt = m_doc->Design().FindPartType(item->partType);
        return pt < 0 ? QString() : m_doc->Design().PartTypes()[pt].family;
    }
    QString PCBDecal() const override
    {
        const LogicPartItem* item = Item();
        return item ? item->decal : QString();
    }
    std::shared_ptr<IPadsAttributes> Attributes() override
    {
        // Null for a component that is gone, so callers must test the result before using it.
        // Gates() keeps the same rule.
        return IsValid() ? std::make_shared<SimAttributes>(m_doc, m_refdes) : nullptr;
    }
    std::shared_ptr<ILogicGates> Gates() override
    {
        return IsValid() ? std::make_shared<SimGates>(m_doc, m_refdes) : nullptr;
    }
    bool Selected() const override
    {
        // Only the document's list of selected designators is asked here; the design is not
        // loaded.
        for (const QString& s : m_doc->Selection())
            if (s.compare(m_refdes, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    PadsStatus SetSelected(bool selected) override
    {
        // Tested first so that the designator of a lost component does not reach the selection.
        if (!IsValid())
            return Gone(m_refdes);
        return m_doc->SelectObjects(LogicObjectComponent, m_refdes, selected);
    }
    PadsStatus ZoomSelected(bool) override
    {
        const LogicPartItem* item = Item();
        if (!item)
            return Gone(m_refdes);
        QList<double> view = m_doc->ViewState();
        // Keeps the size of the view and moves its centre to the component's first item. With a
        // view of 0, 0, -50, 40, 50, -40 the halves are 50 and 40, so an item at 100, 200 gives
        // 100, 200, 50, 240, 150, 160.
        const double halfW = (view[4] - view[2]) / 2;
        const double halfH = (view[3] - view[5]) / 2;
        return m_doc->SetViewState({item->x, item->y, item->x - halfW, item->y + halfH, item->x + halfW, item->y - halfH});
    }
    PadsStatus ChangePartType(int, int, const QString& newPartType) override
    {
        if (PadsStatus writable = CheckWritableName(newPartType); !writable)
            return writable;
        if (!IsValid())
            return Gone(m_refdes);
        // Fetched once before the edit, then used both to find the part type and to make the
        // change.
        const LogicLibraryParts libraries = m_doc->Libraries();
        return m_doc->Edit([&](LogicDesign& d) {
            const int c = d.FindComponent(m_refdes);
            // A scope object that must stay alive to the end of the lambda, so that it spans both
            // the part type's entry into the design and the change of the component.
            const LogicEntrySheetScope entrySheet(d, c < 0 ? -1 : d.Items()[d.Components()[c].items.first()].sheet);
            // Has to come before the gate check, since it yields the index of the new part type in
            // this design. On failure its own status goes back to the caller.
            const PadsResult<int> type = EnsureDesignPartType(d, newPartType, libraries);
            if (!type)
                return type.status;
            const int pt = type.value;
            // A part type with no gates counts as having one, to match a component of a single
            // item. So 0 gates fit 1 item and 4 gates fit 4 items, but 2 gates against 4 items are
            // refused.
            if (qMax(1, int(d.PartTypes()[pt].gates.size())) != d.Components()[c].items.size())
                return PadsStatus::Error(PadsStatus::Failed,
                                         QStringLiteral("Part type %1 has another number of gates than %2").arg(newPartType, m_refdes));
            // The part type's name is taken from the design, not from the caller's spelling.
            ChangeLogicPartType(d, m_refdes, d.PartTypes()[pt].name, libraries);
            return PadsStatus::Success();
        });
    }
    PadsStatus Delete() override
    {
        if (!IsValid())
            return Gone(m_refdes);
        const PadsStatus removed = m_doc->Edit([&](LogicDesign& d) {
            d.RemoveComponent(m_refdes);
            return PadsStatus::Success();
        });
        // When the edit fails, the object stays valid and the selection is left as it was.
        if (!removed)
            return removed;
        m_deleted = true;
        QStringList selection = m_doc->Selection();
        // The designator must leave the selection too, or a later component of the same name would
        // show as selected. The selection is written back only if something was taken out.
        if (selection.removeIf([&](const QString& s) { return s.compare(m_refdes, Qt::CaseInsensitive) == 0; }) > 0)
            m_doc->SetSelection(selection);
        return PadsStatus::Success();
    }
    bool IsValid() const override { return !m_deleted && FindEntry(m_doc, m_refdes) != nullptr; }

private:
    const LogicPartItem* Item() const { return m_deleted ? nullptr : FirstItem(m_doc, m_refdes); }

    SimDoc m_doc;
    QString m_refdes;
    // Set only by this object's own Delete(). It keeps the object invalid even if a new component
    // takes the same designator, whereas other objects for that designator go by the design alone.
    bool m_deleted = false;
};

class SimComponents : public ILogicComponents {
public:
    SimComponents(SimDoc doc, QString partType) : m_doc(std::move(doc)), m_partType(std::move(partType)) {}
    // The collection of every component answers from the design's own list and table of
    // designators, so a loop over it costs what its calls cost.
    int Count() const override
    {
        if (m_partType.isEmpty())
            return m_doc->Load() ? int(m_doc->Design().Components().size()) : 0;
        return int(Names().size());
    }
    std::shared_ptr<ILogicComponent> Item(int index) const override
    {
        if (m_partType.isEmpty()) {
            if (!m_doc->Load() || index < 1 || index > m_doc->Design().Components().size())
                return nullptr;
            return MakeSimComponent(m_doc, m_doc->Design().Components()[index - 1].refdes);
        }
        // Here the index counts within the filtered list, not the design: with R1, C1, R2 in the
        // design and a filter that matches R1 and R2, Item(2) is R2.
        const QStringList names = Names();
        if (index < 1 || index > names.size())
            return nullptr;
        return MakeSimComponent(m_doc, names[index - 1]);
    }
    std::shared_ptr<ILogicComponent> Item(const QString& name) const override
    {
        if (m_partType.isEmpty()) {
            const int c = m_doc->Load() ? m_doc->Design().FindComponent(name) : -1;
            return c < 0 ? nullptr : MakeSimComponent(m_doc, m_doc->Design().Components()[c].refdes);
        }
        for (const QString& n : Names())
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return MakeSimComponent(m_doc, n);
        return nullptr;
    }
    PadsStatus Select(bool selected) override
    {
        if (m_partType.isEmpty())
            return m_doc->SelectObjects(selected ? LogicObjectComponent : LogicObjectAll, QString(), selected);
        // A filtered collection is selected by its part type in one call, without going through
        // Names().
        return m_doc->SelectObjects(LogicObjectPartType, m_partType, selected);
    }

private:
    // Kept while the design stays the same, so a loop over the components of a part type reads
    // the design once.
    QStringList Names() const
    {
        // The load comes before the test of the kept names, so that the generation compared is
        // that of the design now loaded. A failed load answers an empty list and leaves the kept
        // one alone.
        if (!m_doc->Load())
            return {};
        // The flag is needed beside the generation: the starting value 0 might equal a real
        // generation, and an empty list can be a true result.
        if (m_namesRead && m_namesGeneration == m_doc->Generation())
            return m_names;
        QStringList names;
        const LogicDesign& d = m_doc->Design();
        // A component's part type is that of its first item, as in Parttype(). The names keep the
        // design's order, which is what the indexes of Item() rely on.
        for (const LogicComponentEntry& e : d.Components())
            if (m_partType.isEmpty()
                || d.Items()[e.items.first()].partType.compare(m_partType, Qt::CaseInsensitive) == 0)
                names << e.refdes;
        m_names = names;
        m_namesGeneration = m_doc->Generation();
        m_namesRead = true;
        return names;
    }

    SimDoc m_doc;
    QString m_partType;
    // These three are mutable because the const methods fill them on first need. They must be set
    // together, or old names could pass for current ones.
    mutable QStringList m_names;
    mutable quint64 m_namesGeneration = 0;
    mutable bool m_namesRead = false;
};

class SimPartType : public ILogicPartType {
public:
    SimPartType(SimDoc doc, QString name) : m_doc(std::move(doc)), m_name(std::move(name)) {}
    QString Name() const override { return m_name; }
    // The name becomes the filter of a new collection, so its members are worked out when they are
    // asked for and not held here.
    std::shared_ptr<ILogicComponents> Components() override { return MakeSimComponents(m_doc, m_name); }

private:
    SimDoc m_doc;
    QString m_name;
};

class SimPartTypes : public ILogicPartTypes {
public:
    explicit SimPartTypes(SimDoc doc) : m_doc(std::move(doc)) {}
    int Count() const override { return m_doc->Load() ? int(m_doc->Design().PartTypes().size()) : 0; }
    std::shared_ptr<ILogicPartType> Item(int index) const override
    {
        // Count() does the load. If that fails it answers 0, every index is out of range and
        // Design() is not reached. SimFields and SimSheets work the same way.
        if (index < 1 || index > Count())
            return nullptr;
        return std::make_shared<SimPartType>(m_doc, m_doc->Design().PartTypes()[index - 1].name);
    }
    std::shared_ptr<ILogicPartType> Item(const QString& name) const override
    {
        if (!m_doc->Load())
            return nullptr;
        const int pt = m_doc->Design().FindPartType(name);
        return pt < 0 ? nullptr : std::make_shared<SimPartType>(m_doc, m_doc->Design().PartTypes()[pt].name);
    }

private:
    SimDoc m_doc;
};

class SimField : public IPadsField {
public:
    SimField(SimDoc doc, QString name) : m_doc(std::move(doc)), m_name(std::move(name)) {}
    QString Name() const override { return m_name; }
    QString Value() const override
    {
        if (!m_doc->Load())
            return QString();
        const int f = m_doc->Design().FindField(m_name);
        return f < 0 ? QString() : m_doc->Design().Fields()[f].value;
    }
    PadsStatus SetValue(const QString& value) override
    {
        if (PadsStatus writable = CheckWritableValue(value); !writable)
            return writable;
        return m_doc->Edit([&](LogicDesign& d) {
            // SetField() also creates fields, as SimFields::Add() shows, so this test keeps an old
            // object from bringing a deleted field back.
            if (d.FindField(m_name) < 0)
                return Gone(QStringLiteral("Field ") + m_name);
            d.SetField(m_name, value);
            return PadsStatus::Success();
        });
    }

private:
    SimDoc m_doc;
    QString m_name;
};

class SimFields : public IPadsFields {
public:
    explicit SimFields(SimDoc doc) : m_doc(std::move(doc)) {}
    int Count() const override { return m_doc->Load() ? int(m_doc->Design().Fields().size()) : 0; }
    std::shared_ptr<IPadsField> Item(int index) const override
    {
        if (index < 1 || index > Count())
            return nullptr;
        return std::make_shared<SimField>(m_doc, m_doc->Design().Fields()[index - 1].name);
    }
    std::shared_ptr<IPadsField> Item(const QString& name) const override
    {
        if (!m_doc->Load())
            return nullptr;
        const int f = m_doc->Design().FindField(name);
        return f < 0 ? nullptr : std::make_shared<SimField>(m_doc, m_doc->Design().Fields()[f].name);
    }
    PadsStatus Add(const QString& name, const QString& value) override
    {
        if (name.isEmpty())
            return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("Not a field name: ") + name);
        if (PadsStatus writable = CheckWritable(name, value); !writable)
            return writable;
        // A name already in use is not refused here; it goes to the same SetField() that
        // SimField::SetValue() calls.
        return m_doc->Edit([&](LogicDesign& d) {
            d.SetField(name, value);
            return PadsStatus::Success();
        });
    }
    PadsStatus Delete(const QString& name) override
    {
        return m_doc->Edit([&](LogicDesign& d) {
            // No look-up is needed first, as DeleteField() itself tells whether there was a field
            // to remove.
            return d.DeleteField(name) ? PadsStatus::Success() : Missing(QStringLiteral("Field ") + name);
        });
    }

private:
    SimDoc m_doc;
};

class SimSheet : public ILogicSheet {
public:
    SimSheet(SimDoc doc, QString name) : m_doc(std::move(doc)), m_name(std::move(name)) {}
    QString Name() const override { return m_name; }
    PadsStatus Activate() override
    {
        // The active sheet is state of the Logic session and not part of the design, so it is set
        // through Session().Update() and not Edit().
        return m_doc->Session().Update(PadsApp::Logic, [&](PadsAppState& s) {
            s.ActiveSheet = m_name;
            return PadsStatus::Success();
        });
    }
    // This and AddComponent() both end in Add(). This one wraps the designator it gets back in a
    // component object; AddComponent() returns it bare and passes an empty name. The unnamed
    // integers are ignored.
    PadsResult<std::shared_ptr<ILogicComponent>> AddGate(const QString& partType, const QString& name, int, double x,
                                                         double y, int) override
    {
        const PadsResult<QString> added = Add(partType, name, x, y);
        if (!added)
            return {added.status, nullptr};
        return {PadsStatus::Success(), MakeSimComponent(m_doc, added.value)};
    }
    PadsResult<QString> AddComponent(const QString& partType, double x, double y, int) override
    {
        return Add(partType, QString(), x, y);
    }

private:
    PadsResult<QString> Add(const QString& partType, const QString& name, double x, double y)
    {
        // The load's own status is passed on, so a design that cannot be read is not reported as a
        // missing sheet.
        if (PadsStatus loaded = m_doc->Load(); !loaded)
            return {loaded, {}};
        const int sheet = m_doc->Design().FindSheet(m_name);
        if (sheet < 0)
            return {Gone(QStringLiteral("Sheet ") + m_name), {}};
        // One missing coordinate drops both: x = 500 with y = kLogicNoPosition puts the part at 0,
        // 0.
        if (x == kLogicNoPosition || y == kLogicNoPosition)
            x = y = 0;
        return m_doc->AddComponentAt(partType, name, sheet, x, y);
    }

    SimDoc m_doc;
    QString m_name;
};

class SimSheets : public ILogicSheets {
public:
    explicit SimSheets(SimDoc doc) : m_doc(std::move(doc)) {}
    int Count() const override { return m_doc->Load() ? int(m_doc->Design().Sheets().size()) : 0; }
    std::shared_ptr<ILogicSheet> Item(int index) const override
    {
        if (index < 1 || index > Count())
            return nullptr;
        return MakeSimSheet(m_doc, m_doc->Design().Sheets()[index - 1].name);
    }
    std::shared_ptr<ILogicSheet> Item(const QString& name) const override
    {
        if (!m_doc->Load())
            return nullptr;
        const int s = m_doc->Design().FindSheet(name);
        return s < 0 ? nullptr : MakeSimSheet(m_doc, m_doc->Design().Sheets()[s].name);
    }

private:
    SimDoc m_doc;
};

// The view is six numbers kept in the document: centre x and y, then left, top, right and bottom.
// Y grows upwards, so top is the larger. Whoever writes the view must set all six so that the
// centre and the corners agree.
class SimView : public ILogicView {
public:
    explicit SimView(SimDoc doc) : m_doc(std::move(doc)) {}
    void Pan(double x, double y) override
    {
        QList<double> v = m_doc->ViewState();
        // The corners move by the same step as the centre, which keeps the size. From 0, 0, -50,
        // 40, 50, -40, Pan(10, 20) gives 10, 20, -40, 60, 60, -20.
        const double dx = x - v[0], dy = y - v[1];
        m_doc->SetViewState({x, y, v[2] + dx, v[3] + dy, v[4] + dx, v[5] + dy});
    }
    // The last argument is ignored, so the size of the view stays as it is.
    void CenterOn(double x, double y, int) override { Pan(x, y); }
    void SetExtentsToSheet() override
    {
        if (!m_doc->Load())
            return;
        // The sheet's lower left corner is the origin. A sheet of 1100 by 850 gives 550, 425, 0,
        // 850, 1100, 0.
        const auto [w, h] = m_doc->Design().SheetSize();
        m_doc->SetViewState({w / 2, h / 2, 0, h, w, 0});
    }
    double TopLeftX(int) const override { return m_doc->ViewState()[2]; }
    double TopLeftY(int) const override { return m_doc->ViewState()[3]; }
    double BottomRightX(int) const override { return m_doc->ViewState()[4]; }
    double BottomRightY(int) const override { return m_doc->ViewState()[5]; }
    // Nothing is kept here that could go stale: the getters read the document's view state on each
    // call.
    void Refresh() override {}
    void Update() override {}

private:
    SimDoc m_doc;
};

} // namespace

std::shared_ptr<ILogicComponents> MakeSimComponents(const SimDoc& doc, const QString& partType)
{
    return std::make_shared<SimComponents>(doc, partType);
}

// No look-up is made, so an unknown designator gives an object too; its IsValid() then answers
// false.
std::shared_ptr<ILogicComponent> MakeSimComponent(const SimDoc& doc, const QString& refdes)
{
    return std::make_shared<SimComponent>(doc, refdes);
}

std::shared_ptr<ILogicPartTypes> MakeSimPartTypes(const SimDoc& doc) { return std::make_shared<SimPartTypes>(doc); }

std::shared_ptr<IPadsFields> MakeSimFields(const SimDoc& doc) { return std::make_shared<SimFields>(doc); }

std::shared_ptr<ILogicSheets> MakeSimSheets(const SimDoc& doc) { return std::make_shared<SimSheets>(doc); }

// Made without a look-up as well. A name that is not in the design shows when a part is added
// through the sheet, which then fails with NoDocument.
std::shared_ptr<ILogicSheet> MakeSimSheet(const SimDoc& doc, const QString& name)
{
    return std::make_shared<SimSheet>(doc, name);
}

std::shared_ptr<ILogicView> MakeSimView(const SimDoc& doc) { return std::make_shared<SimView>(doc); }

} // namespace korvane
