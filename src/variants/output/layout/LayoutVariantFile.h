#pragma once
// The assembly-options file of PADS Layout: a design ASCII file that holds only the dictionary
// entry of ASSEMBLY_OPTIONS and its values, one per variant part and a default on the board, which
// Layout's ImportNetList applies. Beside it: which variants are written at all, the check of the
// labels and part types that go into it, and the removal of the board's current options.

#include "common/VariantTexts.h"
#include "variants/model/VariantItems.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

class ILayoutApplication;

inline const QString kNoVariantData = QStringLiteral("No data in variants. Layout variants erased.");
// The name of the file in the temporary folder.
inline const QString kLayoutVariantFileName = QStringLiteral("$$$korvanetmp.asc");

// Marks HasContent on the variants to be written: every variant that is not a split variant
// (SplitCreated), and a split variant in which at least one part is fitted or substituted. Every
// record must hold exactly one item per variant; a record that does not shows "Error 9 ... in
// function 'StripEmptyVariants'." and gives false, nothing marked.
bool StripEmptyVariants(const QList<PartVarUpdate>& parts, QList<VariantRec>& variants);

// The Layout label of a variant: the name alone for an empty revision, else name, delimiter and
// revision run together.
QString LayoutVariantLabel(const QString& name, const QString& rev, const QString& delimiter);

// The texts of the written variants (HasContent) and of their items: names and revisions must pass
// the codec's check, hold neither "," nor the delimiter, and every label must read back through
// ParseAssyOptionLabel to its own name and revision (a name is never empty); a substitute part type must hold none of ":",
// ";" and ",". A name, revision or part type holding a character the user's code page cannot hold
// is refused as well. One message lists every text refused.
VariantTextCheck CheckLayoutVariantTexts(const QList<PartVarUpdate>& parts, const QList<VariantRec>& variants,
                                         const QString& delimiter);

// The lines of the file for the marked variants (HasContent), without line ends.
QStringList LayoutVariantFileLines(const QList<PartVarUpdate>& parts, const QList<VariantRec>& variants,
                                   const QString& delimiter);

// Writes the file at `path` (Windows-1252, CR LF after every line) for the variants that
// StripEmptyVariants marks on `variants`, the writer's own copy. An old file at the path is deleted
// first. No variant with content: nothing written, `message` "No data in variants. Layout variants
// erased.", false. Refused texts (their box, titled "Illegal character...") or a file that cannot
// be written ("Error in writing temp file ..."): false with `message` empty.
bool WriteLayoutVariantFile(const QList<PartVarUpdate>& parts, const QString& path, QList<VariantRec>& variants,
                            const QString& delimiter, QString& message);

// Removes every assembly option of the active board whose name does not contain "BaseOption:"
// (case counting), walking from the last position to the first; base options stay where they
// stand. False at the first removal the board refuses (or with no board), without a message.
bool RemoveLayoutVariants(ILayoutApplication& app);

} // namespace korvane
