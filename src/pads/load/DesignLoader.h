#pragma once
// The design loader: the road by which projects, variants, reports, remap and library update get
// the parts of the design open in PADS Logic or PADS Layout, with its header, its variants and
// their properties. PADS Logic exports the schematic into "$$$korvanetmp.txt" in the temporary
// folder and the Logic design reader (pads/DesignPartsLogic.h) reads it; each part's Variants come
// from its variant attribute (UpdateAoptsFrAttributes) and the variants and properties from the
// design fields (ReadVarsFrLogicFields). PADS Layout's parts come through ReadPartsFrLayoutApp.
//
// Also here: the few lookups the design side shares (a part type's column value, the remap of
// part types by a design attribute).

#include "common/Records.h"

#include <QList>
#include <QString>

namespace korvane {

class IProgress;

// The result texts of CallLoadDataGeneral besides "" (loaded).
inline const QString kLoadNoComponents = QStringLiteral("No components");
inline const QString kLoadComponentsNotLoaded = QStringLiteral("Components not loaded");

// The working file of the Logic export: the temporary folder and "$$$korvanetmp.txt".
QString LogicDesignExportPath();

// Loads the open design of `source` ("Logic", exactly; any other word is PADS Layout). First the
// remap settings: UseRemapping into blnUseRemapping and, while it is on, RemapAttribute and
// RemapIdxAttribute into strRemapAttribute and strRemapIdxAttribute.
//
// PADS Logic: none running shows "No Logic detected..." and gives ""; no components gives "No
// components" (with its box unless `quiet`); otherwise LoadDesignFromPads, "Components not
// loaded" when it fails, and in either case the variants and properties are read from the design
// fields, `variantFields` getting that reading's result. The variant-table parts are left out.
// PADS Layout: none running shows "No Layout detected..." and gives ""; a board without
// components shows its box (also when quiet) and gives "No components"; a failed read gives
// "Components not loaded". "" means the design was read. `unused` is accepted and not read.
QString CallLoadDataGeneral(const QString& source, QList<DesignPartRec>& parts, ProjectHeaderRec& header,
                            QList<VariantRec>& variants, QList<VariantPropertyRec>& properties, bool& fromApp,
                            QString& designFile, bool& variantFields, bool quiet, bool unused, IProgress* progress);

// Empties `parts`, `variants`, `properties` and `variantTableParts` (not the header) and reads the
// open design of `source` ("Logic" or "Layout"; any other word, "DB" included, loads nothing and
// gives false). `designFile` gets the document's full name and `fromApp` true once attached.
//
// PADS Logic fills the header's DesignName, FileDate, ProjectName (design field ProjectNameField,
// else the file name without extension), Version (design field strRevField, else DefaultRev,
// else "1"), FullFileName, DesignPath (ending with its separator), ImportApp "Logic", ImportDate
// (now) and Active (true); ID and Description stay as the caller had them. The export going wrong
// (a status that is not ok, or no file after it) shows "Export failed." and gives false, as does
// a file the reader cannot take (the box is left out when the reader set blnLogicParseProblem,
// having explained the problem itself). PADS Layout: the header of ReadDesignHeaderFrApp (ID and
// Description kept), blnLogicParseProblem cleared, the parts and variants of
// ReadPartsFrLayoutApp; false when PADS Layout does not run.
//
// The working file is deleted before the export and after reading. A failure of PADS that the
// steps do not expect shows "Loading data from application failed. Make sure that the job file
// passes ascii export/import." titled "kRV:"; the result is what was set before it.
bool LoadDesignFromPads(QList<DesignPartRec>& parts, ProjectHeaderRec& header, QList<VariantRec>& variants,
                        QList<VariantPropertyRec>& properties, bool& fromApp, const QString& source,
                        QString& designFile, QList<DesignPartRec>& variantTableParts, IProgress* progress);

// For each part the first attribute named `attrName` (exact, case counting) gives, when its value
// is not empty, the part's Parttype, and Remapped is set. Later attributes of that name count not.
void RemapPartsByAttr(QList<DesignPartRec>& parts, const QString& attrName);

// The part type's value of the attribute column: every "." of the name becomes "__", the column
// is found among the columns of Parttypes; "" when there is no such column, part type or value.
QString GetPtypeColumnValue(const QString& attrName, const QString& ptypeName);

} // namespace korvane
