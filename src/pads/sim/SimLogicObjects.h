#pragma once
// The objects of the simulated PADS Logic document: components, gates, attributes, part types,
// fields, sheets and the view. Each holds its document and a name, and looks itself up in the
// design on every call, so an object stays right across edits by others; one whose component was
// deleted answers 91.

#include "pads/LogicObjects.h"
#include "pads/PadsFields.h"

#include <QString>

#include <memory>

namespace korvane {

class SimLogicDocument;
using SimDoc = std::shared_ptr<SimLogicDocument>;

// A filter of "" gives every component; otherwise the components of that part type.
std::shared_ptr<ILogicComponents> MakeSimComponents(const SimDoc& doc, const QString& partType);
std::shared_ptr<ILogicComponent> MakeSimComponent(const SimDoc& doc, const QString& refdes);
std::shared_ptr<ILogicPartTypes> MakeSimPartTypes(const SimDoc& doc);
std::shared_ptr<IPadsFields> MakeSimFields(const SimDoc& doc);
std::shared_ptr<ILogicSheets> MakeSimSheets(const SimDoc& doc);
std::shared_ptr<ILogicSheet> MakeSimSheet(const SimDoc& doc, const QString& name);
std::shared_ptr<ILogicView> MakeSimView(const SimDoc& doc);

} // namespace korvane
