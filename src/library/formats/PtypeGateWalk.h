#pragma once
// The walk over the gate section of a part type (PtypeItemRec::GateLines) as the migration reads
// it: a gate header begins "GATE " or "CONN " and its second and third words count the decal lines
// that follow it and the pin lines after those. In a part type whose first gate line begins
// "CONN ", a decal line is blank-separated fields whose first field is the decal name; otherwise
// the whole line is the decal name. Counts are read as the part-type reader reads them.

#include <QString>
#include <QStringList>

#include <functional>

namespace korvane {

// True when the first gate line begins "CONN ": decal lines carry fields after the name.
bool IsConnectorGateForm(const QStringList& gateLines);
// The decal name of a decal line.
QString GateDecalName(const QString& decalLine, bool connectorForm);
// The decal line with its decal name replaced: the connector form keeps the other fields, joined
// by single blanks; otherwise the new name is the whole line.
QString ReplaceGateDecalName(const QString& decalLine, bool connectorForm, const QString& newName);

// Calls `visit` with the index of every decal line in order. False, with `faultLine` set to the
// index of the header, when a header's counts are missing, not whole numbers, or promise more
// lines than there are; the lines before it have been visited.
bool WalkGateDecalLines(const QStringList& gateLines, const std::function<void(qsizetype index)>& visit,
                        qsizetype* faultLine = nullptr);

} // namespace korvane
