#pragma once
// The substitute checks: the code a design records with each substitute (field 4 of an item of the
// variant attribute "name:revision:install:code", the value of the substitute attribute
// VarSubstAttr) against the library's current value, over every stored design or over parts of the
// loaded design, with the difference workbook; and the two guards of Save to Layout: every
// substitute exists in the library, and its decal list holds the part's decal.
//
// Difference lines are "file;RefDes;variant;parttype;code;librarycode", the fixing check appending
// "; fixed". Library values come from GetPtypeAttrValue (library formats) with bound values.

#include "common/Records.h"
#include "variants/model/basVariantUpdates.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// Compares one item, split at ":" (at least four fields): the library code is the value of
// `substAttr` of the part type in field 3 ("" for an empty field 3 or "-NI-"); true when it is not
// exactly field 4.
bool SubstItemDiffers(const QStringList& fields, const QString& substAttr, QString& libraryCode,
                      LibraryValueCache* cache = nullptr);

// Every stored part's __Variant_Info (but "---" and Null) through CheckItem; then the report when
// anything differed, else "<n> parts checked. No differences found.". A store whose parts table has
// no such column has nothing to check (n = 0). A database failure shows "Error <n>, <description>
// in function 'CheckSubstAttrsAllProjects'.".
void CheckSubstAttrsAllProjects();

// The items of a stored part's variant text (empty items and items of fewer than four fields
// passed over): each difference counted in `count` and appended to `lines` with the design file
// name of `projectId` (QX_MG_design_table.DesignFilename; "" when the row is gone). True when a
// line was added.
bool CheckItem(const QString& text, qint64 projectId, const QString& substAttr, const QString& refDes, qint32& count,
               QStringList& lines, LibraryValueCache* cache = nullptr);

// The same for a part of the loaded design, with the file name given.
bool CheckItemLocal(const QString& text, const QString& substAttr, const QString& refDes, qint32& count,
                    const QString& fileName, QStringList& lines);

// CheckItemLocal that also corrects the loaded part: every entry of the part matching an item by
// name and revision gets the library code as the content of its first pair (the substitute
// attribute; an entry without pairs gets none), whether the item differed or not, its other pairs
// kept; each differing item is counted, its line ends with "; fixed", and the part's
// attribute `variantAttr` (first of that exact name) is rewritten from the corrected items. True
// when a code was corrected. A library code holding ":" or ";" cannot be written into the
// attribute: the refusal is shown and the attribute stays as it was.
bool CheckItemLocalFix(DesignPartRec& part, const QString& text, const QString& substAttr, const QString& variantAttr,
                       const QString& refDes, qint32& count, const QString& fileName, QStringList& lines);

// The difference workbook: a new workbook with the header row "Filename", "RefDes", "Variant",
// "Part type", "Code in Logic", "Code in Library", line k in row k + 2 split at ";", column widths
// A to F the default times 2, 1, 2, 2, 2, 2; saved in the temporary folder and opened with the
// default program. False, after "Excel not responding...", when it could not be written; true
// when written (also when the desktop refused to open it).
bool SubstCheckToExcel(const QStringList& lines);

// Each entry (up to VariantCount) with a non-empty Substitute: the part's first decal (Decal up to
// its first ":"; an empty Decal matches nothing) among the substitute's QX_DECAL alternates,
// exactly. Every examined entry's DecalMismatch becomes the outcome of its own check (set on a
// mismatch, cleared on a match). True when nothing mismatches. `messages`, when given, gets
// "<RefDes>, substituted PType: <substitute>" per mismatch.
bool CheckSubstDecals(QList<DesignPartRec>& parts, QStringList* messages = nullptr);

// Each entry (up to VariantCount) with HasSubstitute and a non-empty Substitute whose part type is
// not in the library: its substitute appended to `names` (replaced), once per entry. An entry with
// HasSubstitute and no Substitute is the readers' "installed as drawn" item, no substitution:
// passed over. True when a name was listed. A failed look-up lists the name and answers true.
bool GetMissingSubstPtypes(const QList<DesignPartRec>& parts, QStringList& names);

// A version loaded from the back end keeps no codes: each entry's pairs are its variant's values.
// Each counted entry gets an empty pair of `substAttr` put first, so that the code the checks, the
// fix and a save to Logic read from the first pair is the entry's own, and the variant values
// after it are neither read as a code nor overwritten by one.
void PutSubstituteCodesFirst(QList<DesignPartRec>& parts, const QString& substAttr);

} // namespace korvane
