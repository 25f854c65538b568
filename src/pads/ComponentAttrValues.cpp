/*
 * Reads attribute values and the first pin's drill from a PADS component. The Layout and Logic
 * readers differ only in the component type and share AttrValue for the lookup; GetCompUserAttrs
 * calls the Layout reader once per name. Missing objects become a plain false or a skipped name.
 */
#include "pads/ComponentAttrValues.h"

#include "pads/LayoutObjects.h"
#include "pads/LogicObjects.h"

namespace korvane {

namespace {

// `value` is written only after the attribute is found, so a caller's default survives a false.
bool AttrValue(const std::shared_ptr<IPadsAttributes>& attrs, const QString& attrName, QString& value)
{
    if (!attrs || attrName.isEmpty())
        return false;
    const std::shared_ptr<IPadsAttribute> attr = attrs->Item(attrName);
    if (!attr)
        return false;
    value = attr->Value();
    return true;
}

} // namespace

bool GetCompAttrValueLayout(const QString& attrName, ILayoutComponent& component, QString& value)
{
    return AttrValue(component.Attributes(), attrName, value);
}

bool GetCompAttrValueLogic(const QString& attrName, ILogicComponent& component, QString& value)
{
    // A deleted component answers 91 to every call: it has no attributes to give.
    return component.IsValid() && AttrValue(component.Attributes(), attrName, value);
}

QList<NameValueRec> GetCompUserAttrs(const QStringList& attrNames, ILayoutComponent& component, qsizetype& count)
{
    QList<NameValueRec> records;
    if (attrNames.isEmpty())
        return records;
    // Names the component lacks are skipped, not recorded empty: asked for A, B and C without a B,
    // it returns A and C and sets `count` to 2.
    for (const QString& name : attrNames) {
        QString value;
        if (!GetCompAttrValueLayout(name, component, value))
            continue;
        NameValueRec rec;
        rec.Name = name;
        rec.Value = value;
        records.append(rec);
    }
    count = records.size();
    return records;
}

bool IsSmdByPin1Drill(const ILayoutComponent& component)
{
    // Pins are numbered from 1, so Item(1) is the first.
    const std::shared_ptr<ILayoutPins> pins = component.Pins();
    const std::shared_ptr<ILayoutPin> first = pins ? pins->Item(1) : nullptr;
    return first && first->DrillSize() == 0.0;
}

} // namespace korvane
