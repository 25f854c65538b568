#pragma once
// The last step of Save to Layout: the assembly variants of the board open in PADS Layout are
// replaced by the prepared variants and part states.

#include "variants/model/VariantItems.h"

#include <QList>
#include <QString>

namespace korvane {

inline const QString kUpdateCompleted = QStringLiteral("Update completed");
inline const QString kUpdateNotCompleted = QStringLiteral("Update not completed.");

// The path of the assembly-options file: the temporary folder + "/$$$korvanetmp.asc".
QString LayoutVariantFilePath();

// Writes the assembly-options file first (the caller's variant list is copied before anything
// marks it), and only when that succeeded removes the board's options that are no base options
// and has the board import the file. The result texts:
//  - "Update completed": the board imported the file;
//  - "No data in variants. Layout variants erased.": no variant has data; the options were removed
//    and nothing was imported;
//  - "Update not completed.": the import failed; a busy Layout (-2147220961) shows nothing, any
//    other failure "Update variants in Layout, error: <number> <description>";
//  - "": no Layout ("No Layout application?"), an empty board ("No components in current Layout
//    job?"), a removal that failed ("Failed to remove current variants from Layout."), or a writer
//    that reported its own failure. In these cases, the removal failure aside, the board is as it
//    was.
QString SaveVariantsToLayout(const QList<PartVarUpdate>& parts, const QList<VariantRec>& variants,
                             const QString& delimiter);

} // namespace korvane
