#pragma once
// The design open in PADS Logic as the rest of the system reaches it: the document, its
// components and their gates, part types, sheets and the view.
//
// Objects are shared pointers; dropping one never closes PADS. A lookup of something missing
// gives null. A component that was deleted stays a valid C++ object whose calls give 91.

#include "pads/PadsCollection.h"
#include "pads/PadsComponent.h"
#include "pads/PadsFields.h"
#include "pads/PadsStatus.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace korvane {

class ILogicComponent;
class ILogicSheet;

// The object-type codes of SelectObjects and GetObjects.
enum LogicObjectType : int {
    LogicObjectComponent = 1,
    LogicObjectPartType = 8,
    LogicObjectPcbDecal = 29,
    LogicObjectAll = 9999,
};

// PADS's "no position given": a gate added with it lands at the origin.
inline constexpr double kLogicNoPosition = -2147483648.0;

class ILogicView {
public:
    virtual ~ILogicView() = default;
    virtual void Pan(double x, double y) = 0;
    virtual void CenterOn(double x, double y, int zoom) = 0;
    // The extents become the active sheet's edges.
    virtual void SetExtentsToSheet() = 0;
    // Coordinates in the given unit system (callers pass 2, design units).
    virtual double TopLeftX(int units) const = 0;
    virtual double TopLeftY(int units) const = 0;
    virtual double BottomRightX(int units) const = 0;
    virtual double BottomRightY(int units) const = 0;
    virtual void Refresh() = 0;
    virtual void Update() = 0;
};

class ILogicGate {
public:
    virtual ~ILogicGate() = default;
    // The gate item's designator, "U1-A".
    virtual QString Name() const = 0;
    // The gate's number in its part type (suffix A is 1).
    virtual int Number() const = 0;
    virtual double PositionX() const = 0;
    virtual double PositionY() const = 0;
    virtual std::shared_ptr<ILogicSheet> Sheet() const = 0;
    // Whether the attribute's label shows on this gate.
    virtual bool Visibility(const QString& attributeName) const = 0;
    virtual PadsStatus SetVisibility(const QString& attributeName, bool visible) = 0;
};

class ILogicGates : public IPadsCollection<ILogicGate> {};

// A component of the design. It is the PadsComponent through which attribute clean-ups reach
// the session, so DeleteAttribute goes to the component's attributes.
class ILogicComponent : public PadsComponent {
public:
    virtual QString Name() const = 0;
    virtual QString Parttype() const = 0;
    // The logic family of the part type.
    virtual QString PartTypeLogic() const = 0;
    // The "PCB DECAL" value, which is not one of the Attributes.
    virtual QString PCBDecal() const = 0;
    virtual std::shared_ptr<IPadsAttributes> Attributes() = 0;
    virtual std::shared_ptr<ILogicGates> Gates() = 0;

    virtual bool Selected() const = 0;
    virtual PadsStatus SetSelected(bool selected) = 0;
    virtual PadsStatus ZoomSelected(bool pan) = 0;
    virtual PadsStatus ChangePartType(int flag1, int flag2, const QString& newPartType) = 0;
    // Removes every gate item; later calls on this object give 91.
    virtual PadsStatus Delete() = 0;
    virtual bool IsValid() const = 0;

    bool DeleteAttribute(const QString& name) override
    {
        const std::shared_ptr<IPadsAttributes> attributes = IsValid() ? Attributes() : nullptr;
        return attributes && attributes->Delete(name).ok;
    }
};

class ILogicComponents : public IPadsCollection<ILogicComponent> {
public:
    // Select(false) clears the selection; Select(true) selects every component of the collection.
    virtual PadsStatus Select(bool selected) = 0;
};

class ILogicPartType {
public:
    virtual ~ILogicPartType() = default;
    virtual QString Name() const = 0;
    virtual std::shared_ptr<ILogicComponents> Components() = 0;
};

class ILogicPartTypes : public IPadsCollection<ILogicPartType> {};

class ILogicSheet {
public:
    virtual ~ILogicSheet() = default;
    virtual QString Name() const = 0;
    virtual PadsStatus Activate() = 0;
    // Adds a component of the part type with its gates on this sheet; the name given when it is
    // free, else "U" + the lowest free number. 9 for an unknown part type.
    virtual PadsResult<std::shared_ptr<ILogicComponent>> AddGate(const QString& partType,
                                                                 const QString& name = QString(), int flag = 0,
                                                                 double x = kLogicNoPosition,
                                                                 double y = kLogicNoPosition, int count = 0) = 0;
    // As AddGate at (x, y); the value is the new component's name.
    virtual PadsResult<QString> AddComponent(const QString& partType, double x, double y, int mode = 2) = 0;
};

class ILogicSheets : public IPadsCollection<ILogicSheet> {};

class ILogicDocument {
public:
    virtual ~ILogicDocument() = default;
    // File name, full path, folder; "" for an untitled document.
    virtual QString Name() const = 0;
    virtual QString FullName() const = 0;
    virtual QString Path() const = 0;
    virtual bool Modified() const = 0;

    virtual PadsStatus Save() = 0;
    virtual PadsStatus SaveNoLock() = 0;
    virtual PadsStatus SaveAs(const QString& path) = 0;
    // Writes the design, unsaved edits included, whole or not at all; options are ignored.
    virtual PadsStatus ExportASCII(const QString& path, int options = 0) = 0;
    virtual PadsStatus ImportECO(const QString& path) = 0;

    virtual std::shared_ptr<ILogicComponents> Components() = 0;
    virtual std::shared_ptr<ILogicPartTypes> Parttypes() = 0;
    virtual std::shared_ptr<IPadsFields> Fields() = 0;
    virtual std::shared_ptr<ILogicSheets> Sheets() = 0;
    virtual std::shared_ptr<ILogicSheet> ActiveSheet() = 0;
    virtual std::shared_ptr<ILogicView> ActiveView() = 0;

    virtual PadsStatus SelectObjects(int objectType, const QString& name, bool select) = 0;
    // Components as SelectObjects picks them ("" = all); selected ones in selection order.
    virtual QList<std::shared_ptr<ILogicComponent>> GetObjects(int objectType, const QString& name,
                                                               bool selectedOnly) = 0;
    virtual void Activate() = 0;

    // SelectionChange: the handler runs on every change of the selection, by a call or by the user.
    virtual int ConnectSelectionChange(std::function<void()> handler) = 0;
    virtual void DisconnectSelectionChange(int connection) = 0;
};

} // namespace korvane
