#pragma once
// The board open in PADS Layout as the rest of the system reaches it: the document, its
// components and their pins, part types, attributes, assembly options and the view.
//
// Objects are shared pointers; dropping one never closes PADS. A lookup of something missing
// gives null. Positions and the view are in the design's units (mils, millimetres or inches, as
// the board is set), as PADS Layout reports them, whatever units its file is written in.

#include "pads/PadsCollection.h"
#include "pads/PadsComponent.h"
#include "pads/PadsFields.h"
#include "pads/PadsStatus.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace korvane {

class ILayoutApplication;
class ILayoutDocument;

// The object-type codes of SelectObjects and GetObjects on a board.
enum LayoutObjectType : int {
    LayoutObjectComponent = 1,
    LayoutObjectPartType = 8,
    LayoutObjectPcbDecal = 29,
    LayoutObjectAll = 9999,
};

// What PADS Layout answers while it is busy with a command of its own (0x8004021F).
inline constexpr int kLayoutRefusedChange = -2147220961;

class ILayoutView {
public:
    virtual ~ILayoutView() = default;
    virtual void Pan(double x, double y) = 0;
    // The extents become the bounding box of the selected components' positions; nothing
    // changes while nothing is selected.
    virtual PadsStatus SetExtentsToSelection() = 0;
    virtual double CenterX() const = 0;
    virtual double CenterY() const = 0;
    virtual double TopLeftX() const = 0;
    virtual double TopLeftY() const = 0;
    virtual double BottomRightX() const = 0;
    virtual double BottomRightY() const = 0;
};

class ILayoutPin {
public:
    virtual ~ILayoutPin() = default;
    // The pin's number in the decal's terminal order, from 1.
    virtual int Number() const = 0;
    // The drill of the pin's pad stack, else of the decal's default stack; 0 for a surface pad.
    virtual double DrillSize() const = 0;
};

class ILayoutPins : public IPadsCollection<ILayoutPin> {};

class ILayoutComponent : public PadsComponent {
public:
    virtual QString Name() const = 0;
    // The part type without any "@decal".
    virtual QString Parttype() const = 0;
    // The "@" decal of the part line, else the alternate-decal entry of the part type's list.
    virtual QString Decal() const = 0;
    virtual QString PartTypeLogic() const = 0;
    virtual QStringList DecalCompatibleList() const = 0;
    virtual bool PartTypeECORegistered() const = 0;
    // 1 on top (mirror "N"), 2 on the bottom.
    virtual int Layer() const = 0;
    virtual double CenterX() const = 0;
    virtual double CenterY() const = 0;
    virtual double PositionX() const = 0;
    virtual double PositionY() const = 0;
    virtual double Orientation() const = 0;
    // True when the decal has pins and none of them is drilled.
    virtual bool IsSMD() const = 0;
    virtual std::shared_ptr<ILayoutPins> Pins() const = 0;
    virtual std::shared_ptr<IPadsAttributes> Attributes() = 0;
    virtual bool Selected() const = 0;
    virtual PadsStatus SetSelected(bool selected) = 0;
    virtual std::shared_ptr<ILayoutDocument> Parent() const = 0;

    bool DeleteAttribute(const QString& name) override
    {
        const std::shared_ptr<IPadsAttributes> attributes = Attributes();
        return attributes && attributes->Delete(name).ok;
    }
};

class ILayoutComponents : public IPadsCollection<ILayoutComponent> {
public:
    // Select(false) clears the selection; Select(true) selects every component of the collection.
    virtual PadsStatus Select(bool selected) = 0;
};

class ILayoutPartType {
public:
    virtual ~ILayoutPartType() = default;
    virtual QString Name() const = 0;
    // The components of this part type in board order; an empty collection when none is placed.
    virtual std::shared_ptr<ILayoutComponents> Components() const = 0;
};

class ILayoutPartTypes : public IPadsCollection<ILayoutPartType> {};

// A component's state in one assembly option.
class ILayoutOptionState {
public:
    virtual ~ILayoutOptionState() = default;
    virtual bool Installed() const = 0;
    virtual bool Substituted() const = 0;
    virtual QString SubstitutePartType() const = 0;
};

class ILayoutAssemblyOption {
public:
    virtual ~ILayoutAssemblyOption() = default;
    virtual QString Name() const = 0;
    // The component's state in this option; null for a designator the board lacks.
    virtual std::shared_ptr<ILayoutOptionState> Components(const QString& refDes) const = 0;
};

// The board's option list, read anew at every call.
class ILayoutAssemblyOptions : public IPadsCollection<ILayoutAssemblyOption> {
public:
    // Removes the option (exact name) from the list and from every component; 9 when unknown.
    virtual PadsStatus Remove(const QString& name) = 0;
};

class ILayoutDocument {
public:
    virtual ~ILayoutDocument() = default;
    // File name, full path, folder; "" for an untitled board.
    virtual QString Name() const = 0;
    virtual QString FullName() const = 0;
    virtual QString Path() const = 0;
    virtual bool Modified() const = 0;
    virtual std::shared_ptr<ILayoutApplication> Application() const = 0;

    virtual std::shared_ptr<ILayoutComponents> Components() = 0;
    virtual std::shared_ptr<ILayoutPartTypes> Parttypes() = 0;
    virtual std::shared_ptr<IPadsAttributes> Attributes() = 0;
    virtual std::shared_ptr<ILayoutAssemblyOptions> AssemblyOptions() = 0;
    virtual std::shared_ptr<ILayoutView> ActiveView() = 0;

    virtual PadsStatus SelectObjects(int objectType, const QString& name, bool select) = 0;
    // SelectObjects(<omitted>, <omitted>, false): clears the selection.
    PadsStatus SelectObjects(bool select = false) { return SelectObjects(LayoutObjectAll, QString(), select); }
    // Components named ("" all) or using the decal; selected ones in selection order.
    virtual QList<std::shared_ptr<ILayoutComponent>> GetObjects(int objectType, const QString& name,
                                                                bool selectedOnly = false) = 0;

    // Writes the board, unsaved edits included, whole or not at all; the flags select nothing.
    virtual PadsStatus ExportASCII(const QString& path, int flags) = 0;
    // Applies a design ASCII file whole or not at all; status 5 lists the problems by line.
    virtual PadsStatus ImportNetList(const QString& path) = 0;
    virtual PadsStatus SaveNoLock() = 0;
};

} // namespace korvane
