#pragma once
// The attribute values of one component of the open design, as the design loader, the Layout
// parts reader and the Aton document window read them, and the SMD test by the first pin's drill.
// None of them reports: a component, attribute or pin that cannot be read is "not there".

#include "common/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class ILayoutComponent;
class ILogicComponent;

// The value of the component's attribute of that name (matched as PADS matches it, ignoring
// case): true with `value` set; false, `value` untouched, when it has none or it cannot be read.
bool GetCompAttrValueLayout(const QString& attrName, ILayoutComponent& component, QString& value);
bool GetCompAttrValueLogic(const QString& attrName, ILogicComponent& component, QString& value);

// One record (the name as given, the value) per name of `attrNames`, in that order, that the
// component has; `count` becomes the number of records. An empty name list gives no records and
// leaves `count` as it was.
QList<NameValueRec> GetCompUserAttrs(const QStringList& attrNames, ILayoutComponent& component, qsizetype& count);

// True when the component's first pin drills 0 (a surface pad); false when it drills, when the
// component has no pins or when the pin cannot be read.
bool IsSmdByPin1Drill(const ILayoutComponent& component);

} // namespace korvane
