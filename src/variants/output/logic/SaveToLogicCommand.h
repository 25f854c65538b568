#pragma once
// Save to Logic: the variants of the design loaded in the Variant Manager written into the
// schematic open in PADS Logic. The variant information attributes (and, with "Create table", the
// indicator attributes) by ECO file, the variant design fields, with "Create table" and "Update
// visibility" the attribute visibility of the variant parts, and with "Create table" the variant
// table drawn on the schematic in place of the old one. The Manager's button "Save To Logic" and
// its menu entry PADS > "Save to Logic" run SaveToLogicCommand (through IVariantOutputCommands,
// OutputCommands.h).
//
// Every check runs before the schematic is first changed: the session, the open file, the
// temporary library, the table mode and the page, the attribute names, the design-field prefix,
// the table prefix and layout settings, the variant texts, and the question about part types that
// share the table prefix. A stop after them leaves the schematic as it was.

#include "common/Records.h"
#include "variants/model/VariantOutputCommands.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// What Save to Logic keeps for one Variant Manager between runs (in the Manager's output-state
// slot): the schematic's parts as the last run re-read them, the variant information attribute's
// name, and the usable sheet size of the last table run.
class SaveToLogicState : public IVariantOutputState {
public:
    QList<DesignPartRec> SchematicParts;
    QString VarInfoAttrName;
    qint32 SheetExtentW = 0;
    qint32 SheetExtentH = 0;
};

// The Manager's state kept in its slot, made at the first use; a host without a slot gets `spare`.
SaveToLogicState& SaveToLogicStateOf(IVariantManagerHost& manager, SaveToLogicState& spare);

// The sheet lines of the page question, "<n>: <name>" from 1 in collection order.
QStringList SheetLinesForPage(const QStringList& sheetNames);

// The sheet name of the page answer: the answer as a number (the settings' numeric rule), minus
// 1, rounded half to even, picks the line; the page name is the text between the line's first and
// second ": ". False for an answer that is empty, no number, or outside the lines.
bool PageNameFromAnswer(const QString& answer, const QStringList& lines, QString& pageName);

// The schematic is exported and re-read unless the Manager's parts came from this very schematic
// by its last load (source "Logic" and the loaded file equal to the open document's full name).
bool NeedsSchematicReread(const QString& loadSource, const QString& loadedFile, const QString& documentFullName);

// The command.
void SaveToLogicCommand(IVariantManagerHost& manager);

} // namespace korvane
