// The components, pins, attributes, part types, assembly options and view of the simulated
// board. Each object names what it stands for (a designator, a block, an option) and reads the
// board at every call.

#include "pads/sim/SimLayoutDocument.h"

#include <QSet>
#include <QStringList>

#include <limits>

namespace korvane {

namespace {

using Store = std::shared_ptr<LayoutBoardStore>;

// The code is NoDocument for an object that is gone too, so the text is what names it:
// NoObject("U7") reads "U7 is not on the board".
PadsStatus NoObject(const QString& what)
{
    return PadsStatus::Error(PadsStatus::NoDocument, what + QStringLiteral(" is not on the board"));
}

// A plain value that holds no store: it keeps the number and drill it was made with even when the
// board changes later.
class SimLayoutPin : public ILayoutPin {
public:
    SimLayoutPin(int number, double drill) : m_number(number), m_drill(drill) {}
    int Number() const override { return m_number; }
    double DrillSize() const override { return m_drill; }

private:
    int m_number;
    double m_drill;
};

// A copy of the decal's drills as they were when Pins() was called. The place in the list is the
// pin's number: drills {0, 0.8} give pin 1 with drill 0 and pin 2 with drill 0.8.
class SimLayoutPins : public ILayoutPins {
public:
    explicit SimLayoutPins(QList<double> drills) : m_drills(std::move(drills)) {}
    int Count() const override { return m_drills.size(); }
    std::shared_ptr<ILayoutPin> Item(int index) const override
    {
        // Indexes count from 1, so Item(1) is m_drills[0]; 0 and Count() + 1 give null.
        return index >= 1 && index <= m_drills.size() ? std::make_shared<SimLayoutPin>(index, m_drills[index - 1]) : nullptr;
    }
    std::shared_ptr<ILayoutPin> Item(const QString& name) const override
    {
        // A pin is named by its number in text: "2" finds pin 2. "A1" does not convert, and "9" on
        // a two-pin decal converts but fails the range check of Item(int), so both give null.
        bool ok = false;
        const int number = name.toInt(&ok);
        return ok ? Item(number) : nullptr;
    }

private:
    QList<double> m_drills;
};

// A handle made of owner and name. It holds no value: two handles for one attribute see each
// other's changes, because Value() looks the line up again and SetValue() writes through the
// store.
class SimLayoutAttribute : public IPadsAttribute {
public:
    SimLayoutAttribute(Store store, LayoutAttrOwner owner, QString ownerName, QString name)
        : m_store(std::move(store)), m_owner(owner), m_ownerName(std::move(ownerName)), m_name(std::move(name))
    {
    }
    QString Name() const override { return m_name; }
    QString Value() const override
    {
        // The result is kept in a named local because the loop below walks a list inside the
        // loaded board, which has to live until the loop ends.
        const PadsResult<LayoutBoard> board = m_store->Load();
        const int block = board.value.FindBlock(m_owner, m_ownerName);
        if (block >= 0)
            for (const LayoutAttrLine& line : board.value.Blocks()[block].attrs)
                if (line.name.compare(m_name, Qt::CaseInsensitive) == 0)
                    return line.value;
        // Reached when the owner has no block or the block has no line of this name; neither is
        // reported as an error.
        return QString();
    }
    PadsStatus SetValue(const QString& value) override
    {
        // Tested before Change() is entered, so a value the file cannot hold leaves the working
        // copy and the modified mark alone.
        if (PadsStatus writable = CheckBoardAttrValue(value); !writable)
            return writable;
        return m_store->Change([&](LayoutBoard& board) {
            board.SetAttr(m_owner, m_ownerName, m_name, value);
            return PadsStatus::Success();
        });
    }

private:
    Store m_store;
    LayoutAttrOwner m_owner;
    QString m_ownerName;
    QString m_name;
};

// The attribute lines of one block, ASSEMBLY_OPTIONS left out: options have their own objects.
class SimLayoutAttributes : public IPadsAttributes {
public:
    SimLayoutAttributes(Store store, LayoutAttrOwner owner, QString ownerName)
        : m_store(std::move(store)), m_owner(owner), m_ownerName(std::move(ownerName))
    {
    }
    // Loads the board and counts again at each call. A loop over Count() and Item(int) therefore
    // follows changes made in between, and an index is good only until lines are added or removed.
    int Count() const override { return Names().size(); }
    std::shared_ptr<IPadsAttribute> Item(int index) const override
    {
        // Read once for both the range test and the access: two calls of Names() could see
        // different boards, and the index could then fall outside the second list.
        const QStringList names = Names();
        return index >= 1 && index <= names.size() ? Make(names[index - 1]) : nullptr;
    }
    std::shared_ptr<IPadsAttribute> Item(const QString& name) const override
    {
        // The handle gets the spelling found on the board, not the one asked for, so its Name()
        // shows the stored name.
        for (const QString& n : Names())
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return Make(n);
        return nullptr;
    }
    // The tests that need no board come first. Those that depend on the board run inside Change(),
    // on the same board the attribute is then written to.
    PadsStatus Add(const QString& name, const QString& value) override
    {
        if (name.trimmed().isEmpty())
            return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("Not an attribute name: ") + name);
        if (PadsStatus writable = CheckBoardAttrName(name); !writable)
            return writable;
        if (PadsStatus writable = CheckBoardAttrValue(value); !writable)
            return writable;
        // Names() leaves this line out, so an attribute added under this name could not be found
        // again through this collection.
        if (name == kAssemblyOptions)
            return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("Assembly options are set through their own objects"));
        return m_store->Change([&](LayoutBoard& board) {
            // The part may have left the board since this collection was made. Other owners have
            // no such test and go on to SetAttr.
            if (m_owner == LayoutAttrOwner::Part && board.FindPart(m_ownerName) < 0)
                return NoObject(m_ownerName);
            // A board attribute new to the board needs its dictionary entry.
            if (m_owner == LayoutAttrOwner::PcbDefault && !board.HasDictionaryEntry(name))
                board.AddDictionaryEntryFor(name);
            board.SetAttr(m_owner, m_ownerName, name, value);
            return PadsStatus::Success();
        });
    }
    PadsStatus Delete(const QString& name) override
    {
        // Answered as not found, in step with Names(), which does not list this line: seen through
        // this collection the attribute does not exist.
        if (name == kAssemblyOptions)
            return PadsStatus::Error(PadsStatus::NotFound, QStringLiteral("No attribute ") + name);
        return m_store->Change([&](LayoutBoard& board) {
            if (!board.RemoveAttr(m_owner, m_ownerName, name))
                return PadsStatus::Error(PadsStatus::NotFound, QStringLiteral("No attribute ") + name);
            return PadsStatus::Success();
        });
    }

private:
    // The one source for Count() and both Item() calls, so they agree on what is listed and in
    // what order. An owner without a block gives an empty list, which makes a part without
    // attributes count 0 and not fail.
    QStringList Names() const
    {
        QStringList names;
        const PadsResult<LayoutBoard> board = m_store->Load();
        const int block = board.value.FindBlock(m_owner, m_ownerName);
        if (block >= 0)
            for (const LayoutAttrLine& line : board.value.Blocks()[block].attrs)
                if (line.name != kAssemblyOptions)
                    names << line.name;
        return names;
    }
    std::shared_ptr<IPadsAttribute> Make(const QString& name) const
    {
        return std::make_shared<SimLayoutAttribute>(m_store, m_owner, m_ownerName, name);
    }

    Store m_store;
    LayoutAttrOwner m_owner;
    QString m_ownerName;
};

// Stands for one designator and keeps its document alive for Parent(). The getters that describe
// the part load the board through Take(), so two of them in a row may answer from two states of
// the board. A part that is gone answers with default values; SetSelected() is the call that
// reports it.
class SimLayoutComponent : public ILayoutComponent {
public:
    SimLayoutComponent(Store store, std::shared_ptr<ILayoutDocument> document, QString refDes)
        : m_store(std::move(store)), m_document(std::move(document)), m_refDes(std::move(refDes))
    {
    }

    // Answered from the handle without a load, so the designator can still be named after the part
    // has left the board.
    QString Name() const override { return m_refDes; }
    QString Parttype() const override { return Part().partType; }
    QString Decal() const override
    {
        // Part and board come from one load, so the decal is looked up in the same board the part
        // was found in.
        const Snapshot s = Take();
        return s.found ? s.board.PartDecal(s.part) : QString();
    }
    QString PartTypeLogic() const override { return Type().logic; }
    QStringList DecalCompatibleList() const override { return Type().decals; }
    bool PartTypeECORegistered() const override { return Type().ecoRegistered; }
    // The mirror flag decides alone: "N" is layer 1, each other value is layer 2.
    int Layer() const override { return Part().mirror == QLatin1String("N") ? 1 : 2; }
    // In the design's units, as the board read them (LayoutPartInfo::position).
    double CenterX() const override { return Part().position.X(); }
    double CenterY() const override { return Part().position.Y(); }
    // Centre and position are the same point: both come from the part's stored position and no
    // outline is measured.
    double PositionX() const override { return Part().position.X(); }
    double PositionY() const override { return Part().position.Y(); }
    double Orientation() const override { return Part().orientation; }
    // Worked out from the drills: SMD means the decal has pins and none of them is drilled. Drills
    // {0, 0} give true; {0, 0.8} give false at the second pin.
    bool IsSMD() const override
    {
        const QList<double> drills = Drills();
        // No drills means the part, its decal or its pins were not found. Without this test the
        // loop would run zero times and such a part would pass as SMD.
        if (drills.isEmpty())
            return false;
        for (double drill : drills)
            if (drill != 0)
                return false;
        return true;
    }
    std::shared_ptr<ILayoutPins> Pins() const override { return std::make_shared<SimLayoutPins>(Drills()); }
    std::shared_ptr<IPadsAttributes> Attributes() override
    {
        return std::make_shared<SimLayoutAttributes>(m_store, LayoutAttrOwner::Part, m_refDes);
    }
    // The designator is compared in its exact spelling, so this handle has to carry it as the
    // selection does.
    bool Selected() const override { return LayoutSelection(*m_store).contains(m_refDes); }
    PadsStatus SetSelected(bool selected) override
    {
        // The selection is session state and is written past Change(), which is what refuses board
        // edits while Layout is busy, so the test has to be made here.
        if (PadsStatus busy = m_store->CheckNotBusy(); !busy)
            return busy;
        // A missing part is refused for deselecting as well as for selecting.
        if (!Take().found)
            return NoObject(m_refDes);
        // The list is read, altered and stored as a whole, which keeps the order of the other
        // parts. With R1, R2 selected, selecting U1 gives R1, R2, U1; selecting R1 again leaves
        // R1, R2.
        QStringList selection = LayoutSelection(*m_store);
        if (selected && !selection.contains(m_refDes))
            selection << m_refDes;
        if (!selected)
            selection.removeAll(m_refDes);
        return SetLayoutSelection(*m_store, selection);
    }
    std::shared_ptr<ILayoutDocument> Parent() const override { return m_document; }

private:
    // A part together with the board it was read from, so that its decal or type can be looked up
    // in that same board. When `found` is false, `part` holds defaults and must not be used for a
    // lookup.
    struct Snapshot {
        LayoutBoard board;
        LayoutPartInfo part;
        bool found = false;
    };
    Snapshot Take() const
    {
        Snapshot s;
        s.board = m_store->Load().value;
        // The index is good only for this board, so the part is copied out at once and the index
        // is not kept.
        const int index = s.board.FindPart(m_refDes);
        if (index >= 0) {
            s.part = s.board.Parts()[index];
            s.found = true;
        }
        return s;
    }
    LayoutPartInfo Part() const { return Take().part; }
    // Two lookups on one snapshot: designator to part, then the part's type name to the type's
    // entry. If either fails the result is a default entry, so Parttype() can give a name while
    // PartTypeLogic() and DecalCompatibleList() have nothing to show for it.
    LayoutPartTypeInfo Type() const
    {
        const Snapshot s = Take();
        const int type = s.found ? s.board.FindPartType(s.part.partType) : -1;
        return type < 0 ? LayoutPartTypeInfo{} : s.board.PartTypes()[type];
    }
    QList<double> Drills() const
    {
        const Snapshot s = Take();
        // Null when the part or its decal is not found. The pointer is used only while `s`, whose
        // board gave it, is alive; the drills leave as a copy.
        const LayoutDecalInfo* decal = s.found ? s.board.PartDecalInfo(s.part) : nullptr;
        return decal ? decal->pinDrills : QList<double>();
    }

    Store m_store;
    std::shared_ptr<ILayoutDocument> m_document;
    QString m_refDes;
};

// A list of designators fixed by whoever made it. Parts added or removed later do not change
// Count(), and Item() hands out a component without asking whether the part is still there; the
// component finds out at its own calls.
class SimLayoutComponents : public ILayoutComponents {
public:
    SimLayoutComponents(Store store, std::shared_ptr<ILayoutDocument> document, QStringList refs)
        : m_store(std::move(store)), m_document(std::move(document)), m_refs(std::move(refs))
    {
    }
    int Count() const override { return m_refs.size(); }
    std::shared_ptr<ILayoutComponent> Item(int index) const override
    {
        return index >= 1 && index <= m_refs.size() ? Make(m_refs[index - 1]) : nullptr;
    }
    std::shared_ptr<ILayoutComponent> Item(const QString& name) const override
    {
        for (const QString& ref : m_refs)
            if (ref.compare(name, Qt::CaseInsensitive) == 0)
                return Make(ref);
        return nullptr;
    }
    // Selecting adds these parts to the current selection, while deselecting empties the selection
    // as a whole. With R1 selected and a collection of R1, C1: true gives R1, C1 and false gives
    // nothing selected.
    PadsStatus Select(bool selected) override
    {
        if (PadsStatus busy = m_store->CheckNotBusy(); !busy)
            return busy;
        QStringList selection = LayoutSelection(*m_store);
        if (!selected) {
            selection.clear();
        } else {
            // The set answers "already selected?" without a walk through the list for each part,
            // and the list keeps the order. New designators go into both, so one that stands twice
            // in m_refs is still added once.
            QSet<QString> present(selection.cbegin(), selection.cend());
            for (const QString& ref : m_refs)
                if (!present.contains(ref)) {
                    present.insert(ref);
                    selection << ref;
                }
        }
        return SetLayoutSelection(*m_store, selection);
    }

private:
    std::shared_ptr<ILayoutComponent> Make(const QString& ref) const
    {
        return std::make_shared<SimLayoutComponent>(m_store, m_document, ref);
    }
    Store m_store;
    std::shared_ptr<ILayoutDocument> m_document;
    QStringList m_refs;
};

class SimLayoutPartType : public ILayoutPartType {
public:
    SimLayoutPartType(Store store, std::shared_ptr<ILayoutDocument> document, QString name)
        : m_store(std::move(store)), m_document(std::move(document)), m_name(std::move(name))
    {
    }
    QString Name() const override { return m_name; }
    // The parts of the type are gathered at this call, in board order, with type names compared
    // ignoring case. A type that no part uses gives an empty collection, not null.
    std::shared_ptr<ILayoutComponents> Components() const override
    {
        QStringList refs;
        // The loaded board must outlive the loop: its parts are a reference into it.
        const auto loaded = m_store->Load();
        for (const LayoutPartInfo& part : loaded.value.Parts())
            if (part.partType.compare(m_name, Qt::CaseInsensitive) == 0)
                refs << part.refDes;
        return std::make_shared<SimLayoutComponents>(m_store, m_document, refs);
    }

private:
    Store m_store;
    std::shared_ptr<ILayoutDocument> m_document;
    QString m_name;
};

// The type names are read once, when the collection is made, so Count() and the indexes stay
// steady while the board changes. The components of a type are still looked up on the current
// board.
class SimLayoutPartTypes : public ILayoutPartTypes {
public:
    SimLayoutPartTypes(Store store, std::shared_ptr<ILayoutDocument> document)
        : m_store(std::move(store)), m_document(std::move(document))
    {
        const auto loaded = m_store->Load();
        for (const LayoutPartTypeInfo& type : loaded.value.PartTypes())
            m_names << type.name;
    }
    int Count() const override { return m_names.size(); }
    std::shared_ptr<ILayoutPartType> Item(int index) const override
    {
        return index >= 1 && index <= m_names.size() ? Make(m_names[index - 1]) : nullptr;
    }
    std::shared_ptr<ILayoutPartType> Item(const QString& name) const override
    {
        for (const QString& n : m_names)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return Make(n);
        return nullptr;
    }

private:
    std::shared_ptr<ILayoutPartType> Make(const QString& name) const
    {
        return std::make_shared<SimLayoutPartType>(m_store, m_document, name);
    }
    Store m_store;
    std::shared_ptr<ILayoutDocument> m_document;
    QStringList m_names;
};

// What the board says of one part in one option, copied at the time of the call. Without a token
// the part counts as installed and not substituted. State "U" is not installed; "S" is both
// installed and substituted.
class SimLayoutOptionState : public ILayoutOptionState {
public:
    explicit SimLayoutOptionState(LayoutOptionToken token, bool hasToken) : m_token(std::move(token)), m_hasToken(hasToken) {}
    bool Installed() const override { return !m_hasToken || m_token.state != QLatin1String("U"); }
    bool Substituted() const override { return m_hasToken && m_token.state == QLatin1String("S"); }
    // The substitute is given out in state "S" only; in another state a text left in the token is
    // held back.
    QString SubstitutePartType() const override { return Substituted() ? m_token.substitute : QString(); }

private:
    LayoutOptionToken m_token;
    bool m_hasToken;
};

class SimLayoutAssemblyOption : public ILayoutAssemblyOption {
public:
    SimLayoutAssemblyOption(Store store, QString name) : m_store(std::move(store)), m_name(std::move(name)) {}
    QString Name() const override { return m_name; }
    // Null says the part is not on the board. A part the option says nothing about still gets a
    // state, one that reads as installed.
    std::shared_ptr<ILayoutOptionState> Components(const QString& refDes) const override
    {
        const LayoutBoard board = m_store->Load().value;
        const int part = board.FindPart(refDes);
        if (part < 0)
            return nullptr;
        LayoutOptionToken token;
        // The designator is passed as the board spells it, so the token lookup does not hang on
        // how the caller wrote it. When `has` is false the state object ignores what is in
        // `token`.
        const bool has = board.PartOptionToken(board.Parts()[part].refDes, m_name, token);
        return std::make_shared<SimLayoutOptionState>(token, has);
    }

private:
    Store m_store;
    QString m_name;
};

// Holds no list: the options are read from the board at each call, so an index is good only until
// the options change, as after Remove().
class SimLayoutAssemblyOptions : public ILayoutAssemblyOptions {
public:
    explicit SimLayoutAssemblyOptions(Store store) : m_store(std::move(store)) {}
    int Count() const override { return List().size(); }
    std::shared_ptr<ILayoutAssemblyOption> Item(int index) const override
    {
        // One read serves the range test and the access, so the index is tested against the list
        // it is used on.
        const QStringList list = List();
        return index >= 1 && index <= list.size() ? std::make_shared<SimLayoutAssemblyOption>(m_store, list[index - 1])
                                                  : nullptr;
    }
    std::shared_ptr<ILayoutAssemblyOption> Item(const QString& name) const override
    {
        for (const QString& option : List())
            if (option.compare(name, Qt::CaseInsensitive) == 0)
                return std::make_shared<SimLayoutAssemblyOption>(m_store, option);
        return nullptr;
    }
    PadsStatus Remove(const QString& name) override
    {
        return m_store->Change([&](LayoutBoard& board) {
            if (!board.RemoveOption(name))
                return PadsStatus::Error(PadsStatus::NotFound, QStringLiteral("No assembly option ") + name);
            return PadsStatus::Success();
        });
    }

private:
    QStringList List() const { return m_store->Load().value.AssemblyOptionList(); }
    Store m_store;
};

// The view as stored in the session: "centre-x centre-y left top right bottom".
class SimLayoutView : public ILayoutView {
public:
    explicit SimLayoutView(Store store) : m_store(std::move(store)) {}
    // Replaces the centre alone; the four corners are written back as they were read.
    void Pan(double x, double y) override
    {
        QList<double> v = Values();
        v[0] = x;
        v[1] = y;
        Keep(v);
    }
    PadsStatus SetExtentsToSelection() override
    {
        // With nothing selected the view stays as it is and the call still succeeds.
        const QStringList selection = LayoutSelection(*m_store);
        if (selection.isEmpty())
            return PadsStatus::Success();
        const LayoutBoard board = m_store->Load().value;
        // Left and bottom start at the largest double, right and top at its negative, so the first
        // part found replaces all four. `left` has to be declared first, since the others are made
        // from it.
        double left = std::numeric_limits<double>::max(), right = -left, bottom = left, top = -left;
        for (const QString& ref : selection) {
            const int index = board.FindPart(ref);
            // The selection lives in the session and may name a part the board no longer has; it
            // adds nothing to the extents.
            if (index < 0)
                continue;
            const LayoutPosition& p = board.Parts()[index].position;
            left = std::min(left, p.X());
            right = std::max(right, p.X());
            bottom = std::min(bottom, p.Y());
            top = std::max(top, p.Y());
        }
        // Positions alone count, with no outline or margin. Parts at (100, 200) and (300, 600)
        // give centre 200, 400, left 100, top 600, right 300, bottom 200; Y grows upwards, so top
        // is the larger value. A single part gives a rectangle of no size.
        return Keep({(left + right) / 2, (top + bottom) / 2, left, top, right, bottom});
    }
    // The getters rely on the order in which SetExtentsToSelection() hands its values to Keep(); a
    // change of one needs the other.
    double CenterX() const override { return Values()[0]; }
    double CenterY() const override { return Values()[1]; }
    double TopLeftX() const override { return Values()[2]; }
    double TopLeftY() const override { return Values()[3]; }
    double BottomRightX() const override { return Values()[4]; }
    double BottomRightY() const override { return Values()[5]; }

private:
    QList<double> Values() const
    {
        QList<double> v;
        for (const QString& word : m_store->State().View.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            v << word.toDouble();
        // Filling up to six makes the fixed indexes of Pan() and the getters valid for a view that
        // was never stored or is too short. A word that is no number was already read as 0.
        while (v.size() < 6)
            v << 0;
        return v;
    }
    PadsStatus Keep(const QList<double>& v)
    {
        QStringList words;
        for (double d : v)
            words << QString::number(d, 'g', 15);
        // Stored through the session and not through Change(), so moving the view does not write
        // the working copy of the board.
        return m_store->Session().Update(PadsApp::Layout, [&](PadsAppState& s) {
            s.View = words.join(QLatin1Char(' '));
            return PadsStatus::Success();
        });
    }
    std::shared_ptr<LayoutBoardStore> m_store;
};

} // namespace

// The classes above are local to this file, so these functions are how the document gets at them,
// by interface alone. The designators are taken as given and not looked up on the board.
std::shared_ptr<ILayoutComponents> MakeLayoutComponents(const Store& store, const std::shared_ptr<ILayoutDocument>& document,
                                                        const QStringList& refDes)
{
    return std::make_shared<SimLayoutComponents>(store, document, refDes);
}

// Succeeds for a designator that is not on the board as well; a caller that must know has to look
// it up first.
std::shared_ptr<ILayoutComponent> MakeLayoutComponent(const Store& store, const std::shared_ptr<ILayoutDocument>& document,
                                                      const QString& refDes)
{
    return std::make_shared<SimLayoutComponent>(store, document, refDes);
}

std::shared_ptr<IPadsAttributes> MakeLayoutAttributes(const Store& store, LayoutAttrOwner owner, const QString& ownerName)
{
    return std::make_shared<SimLayoutAttributes>(store, owner, ownerName);
}

std::shared_ptr<ILayoutPartTypes> MakeLayoutPartTypes(const Store& store, const std::shared_ptr<ILayoutDocument>& document)
{
    // The constructor loads the board here, so the list of type names dates from this call.
    return std::make_shared<SimLayoutPartTypes>(store, document);
}

std::shared_ptr<ILayoutAssemblyOptions> MakeLayoutAssemblyOptions(const Store& store)
{
    return std::make_shared<SimLayoutAssemblyOptions>(store);
}

std::shared_ptr<ILayoutView> MakeLayoutView(const Store& store) { return std::make_shared<SimLayoutView>(store); }

// Taken from the session as stored, without a look at the board: a designator in it may belong to
// a part that is gone.
QStringList LayoutSelection(LayoutBoardStore& store) { return store.State().Selection; }

// Replaces the whole selection, so a caller that wants to extend it reads the old one first. There
// is no busy test in here; SetSelected() and Select() make it before they call.
PadsStatus SetLayoutSelection(LayoutBoardStore& store, const QStringList& refDes)
{
    return store.Session().Update(PadsApp::Layout, [&](PadsAppState& s) {
        s.Selection = refDes;
        return PadsStatus::Success();
    });
}

} // namespace korvane
