#pragma once
// Create Logic Variants: PADS Logic schematics of single assembly variants made from the master
// schematic of the loaded design, either the variant selected in the Variant Manager (a copy of
// the master, changed and saved, left open) or every variant (a cleaned working copy saved as one
// schematic and one PDF per variant, the master opened again at the end). The master file itself
// is never written.

#include "common/Records.h"
#include "variants/model/VariantOutputCommands.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class DesignWrites;
class ILogicApplication;
class IProgress;

// The button "Create Logic Variants" (cmdCreateLogicVariant).
void CreateLogicVariantsCommand(IVariantManagerHost& manager);

// The one-variant file name: the schematic name's stem + "_" + the variant name (the selected text
// up to its first ":") + "." + its extension.
QString MakeVariantFileName(const QString& selected, const QString& schematicName);

// The all-variants run's names: base (master without a final ".sch" in any case, else without its
// extension) + "_" + name
// (+ "_" + revision when not empty) + ".sch" / ".pdf", and the working copy base + "_$OF.sch".
QString VariantSchematicPath(const QString& master, const VariantRec& variant);
QString VariantPdfPath(const QString& master, const VariantRec& variant);
QString WorkingCopyPath(const QString& master);

// Names and revisions go into file names that the run writes and deletes: one holding "/", "\",
// a control character, or being "." or "..", is refused with one box listing the variants
// concerned (titled "Illegal character..."), before any file is touched.
bool CheckVariantFileNames(const QList<VariantRec>& variants);

// The all-variants run names each variant's PDF file in a print macro written in the user's code
// page: a name or revision holding a double quote or a character that code page lacks is refused
// with one box listing the variants concerned (titled "Illegal character..."), before any file is
// touched.
bool CheckVariantPdfNames(const QList<VariantRec>& variants);

// The label written into the design field: the name, or name + ", " + revision.
QString VariantFieldLabel(const QString& name, const QString& rev);

// Checks that every variant schematic and PDF the all-variants run will make can be replaced
// (the schematic first); the first that cannot (a folder that takes no file, a folder at its name)
// shows "Could not overwrite file "<path>". Please make sure that file is not busy and retry."
// titled "File reserved..." and gives false. Nothing is changed: every file stays until the run
// writes its successor (a read-only one is made writable just before).
bool ClearVariantTargetFiles(const QString& master, const QList<VariantRec>& variants);

// The substitutes (HasSubstitute entries among the first VariantCount, each name once) missing from
// Parttypes, appended to `missing` in order. True when none is missing; false also on a database
// failure.
bool AllSubstPtypesInDB(const QList<DesignPartRec>& parts, QStringList& missing);

// The all-variants run on the master `named` for the run's writes (WriteIntoManagerDesign), which
// must still be the design open after every box the run shows before it writes. Every question
// (the field name, PADS's question about the master's unsaved changes) comes before the first
// file is touched, so Cancel leaves everything as it was. A variant's files of an earlier run are
// replaced only as the run makes that variant: a variant it cannot finish leaves under its name
// what was there before the run (no file, or the earlier schematic), the later variants' files
// stay as they were, and a PDF that could not be printed takes the earlier one with it. The box
// of every stop says what is left (the variants made before, the working copy). A Cancel at the
// question after a PDF that could not be printed opens the master again, removes the working
// copy and names the variants' schematics and PDFs it leaves.
void CreateAllVariantsw(ILogicApplication& app, const DesignWrites& named, const QList<DesignPartRec>& parts,
                        const QList<VariantRec>& variants, int mode, IProgress* progress);

} // namespace korvane
