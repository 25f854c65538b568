#pragma once
// The writing half of Save to Logic that stores the variants in the schematic open in PADS Logic:
// the variant information and indicator attributes of the parts, through MILS ECO files
// ("$$$korvanetmp.eco" in the temporary folder), and the variant design fields (the variant list
// and one property field per variant). Every variant text is built by the codec's writers.

#include "common/Records.h"
#include "pads/PadsStatus.h"
#include "variants/model/VariantItems.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class ILogicApplication;
class IProgress;

inline const QString kEcoMilsHeader = QStringLiteral("*PADS-ECO-V2007.0-MILS*");
inline const QString kVariantAttributesRemoved = QStringLiteral("Variant attributes removed.");
inline const QString kVariantAttributesNotUpdated = QStringLiteral("Variant attributes not updated: ");

// The temporary folder + "/$$$korvanetmp.eco".
QString VariantEcoFilePath();

// The lines of the variant attribute update: the header, one block per record with items (an empty
// line, "*SET_ATTRIBUTE* PART <refdes>", "\"<info>\"  <value>", "\"<indicator>\" <text>" when the
// text is set, an empty line), "*END*". False, with `problem` naming the refused texts, when a value
// cannot be written.
bool VariantAttrEcoLines(const QList<PartVarUpdate>& updates, const QString& infoAttr, const QString& indicatorAttr,
                         const QString& indicatorText, QStringList& lines, QString* problem = nullptr);

// Deletes a leftover ECO file at `path`; false, after the busy box ("Temporary ECO file '<path>' is
// busy. Please check and retry.", "Could not write temp file"), when something stays there.
bool ClearEcoFile(const QString& path);

// Writes and imports the variant attribute ECO file, then removes the variant attributes of the old
// parts. Results: "<n> parts updated." (n = records, those without items included), "Variant
// attributes removed." (no records), "" after its own box (no components, a busy ECO file), or
// "Variant attributes not updated: <reason>" when the file could not be written or imported; on
// these failures the schematic is as it was.
QString UpdateVariantAttributes(ILogicApplication& app, const QList<PartVarUpdate>& updates, const QStringList& oldRefs,
                                const QString& infoAttr, const QString& savingAttr, const QString& indicatorAttr,
                                const QString& indicatorText, IProgress* progress);
QString WriteVariantAttrEco(ILogicApplication& app, const QList<PartVarUpdate>& updates, const QString& infoAttr,
                            const QStringList& oldRefs, const QStringList& namesToRemove, const QString& indicatorAttr,
                            const QString& indicatorText, IProgress* progress);
// Deletes the named attributes of the schematic part; a missing part or attribute is passed over.
void RemoveLAttr(ILogicApplication& app, const QString& refDes, const QStringList& names);
void DeleteLogicPartAttr(ILogicApplication& app, const QString& refDes, const QString& name);
// Sets the indicator attribute of every record's part to the text ("\"<name>\"  <text>" lines) and
// leaves its file in the temporary folder; nothing for an empty list; a busy ECO file shows its box
// and is handed back as a failure. A file that cannot be written or an import that Logic refuses is handed back
// (no box): Save to Logic ends on it.
PadsStatus SetVarIndicatorByEco(ILogicApplication& app, const QList<PartVarUpdate>& updates,
                                const QString& indicatorAttr, const QString& indicatorText, IProgress* progress);

// ---- Design fields ----

// Deletes every field that begins with VarAttrFieldPrefix, then writes prefix + index for each
// variant with properties and prefix + "V" with the variant list. False (after "Could not add a
// field to Logic." titled "Field add problem...") when a field cannot be written, and false with
// nothing deleted for an empty prefix.
bool WriteVariantFieldsToLogic(ILogicApplication& app, const QList<VariantRec>& variants);
// Deletes the design field when the schematic has it; a missing one is no failure.
bool DeleteFieldFrLogicO(ILogicApplication& app, const QString& fieldName);
// Deletes every design field whose name begins with the prefix (case counting); false after the box
// "Error <number> <description> in function 'RemoveVarAttrsFieldsFrLogic'.".
bool RemoveVarAttrsFieldsFrLogic(ILogicApplication& app, const QString& prefix);

// ---- Before anything is written ----

// The designators of parts that carry the variant information attribute (ignoring case, as the
// reader finds it) and have no update record, in part order.
QStringList GetOldRefs(const QList<DesignPartRec>& parts, const QList<PartVarUpdate>& updates, const QString& attrName);
// Every text the writers would put into the schematic that they cannot: variant names,
// revisions, property names and values, substitute part types and codes holding ":" or ";", any of
// them or of the attribute names holding CR or LF, attribute names holding a double quote, and any
// of them holding a character the user's code page cannot hold.
// Each text once, in the order met; empty when everything can be written.
QStringList CheckVariantTextsForLogic(const QList<PartVarUpdate>& updates, const QList<VariantRec>& variants,
                                      const QStringList& attrNames);

} // namespace korvane
