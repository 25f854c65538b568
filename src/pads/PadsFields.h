#pragma once
// Name-value collections of PADS Logic: the design fields of a document and the attributes of a
// component. Names match ignoring case and keep their stored spelling; an add of a name already
// present sets its value, so no second name differing only in case ever appears.

#include "pads/PadsCollection.h"
#include "pads/PadsStatus.h"

#include <QString>

namespace korvane {

class IPadsField {
public:
    virtual ~IPadsField() = default;
    virtual QString Name() const = 0;
    virtual QString Value() const = 0;
    virtual PadsStatus SetValue(const QString& value) = 0;
};

class IPadsFields : public IPadsCollection<IPadsField> {
public:
    // Sets the value when the field exists.
    virtual PadsStatus Add(const QString& name, const QString& value) = 0;
    // 9 when there is no such field.
    virtual PadsStatus Delete(const QString& name) = 0;
};

class IPadsAttribute {
public:
    virtual ~IPadsAttribute() = default;
    virtual QString Name() const = 0;
    virtual QString Value() const = 0;
    virtual PadsStatus SetValue(const QString& value) = 0;
};

class IPadsAttributes : public IPadsCollection<IPadsAttribute> {
public:
    // Sets the value when the attribute exists.
    virtual PadsStatus Add(const QString& name, const QString& value) = 0;
    // 9 when there is no such attribute.
    virtual PadsStatus Delete(const QString& name) = 0;
    // The other name PADS gives the same operation.
    PadsStatus Remove(const QString& name) { return Delete(name); }
};

} // namespace korvane
