#pragma once
// The cell texts of the variant table: the display text of every part in every variant. Plain mode
// names the part type fitted in the variant; merged mode joins the values of chosen attributes of
// the part fitted there, with an indicator behind substituted parts.

#include "common/Records.h"
#include "variants/model/VariantItems.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvane {

// What Save to Logic hands in, read from the settings.
struct DisplayTextOptions {
    QString indicator;         // VariantIndicator
    QString delimiter;         // VarMergeDelimiter without its enclosing quotes
    bool showMerged = false;   // VarShowMergedAttrs is "2"
    bool visibleNames = false; // UseVisibleAttrsforMerge
    QString notInstalledText;  // VariantNIDispText
    QString savingAttr;        // VarAttrForOrigVis (or its default)
};

// The variant model's reading of a part's saved visible attribute names (ordered by the preferred
// names first); false when the part has none. Without one, no part has visible names.
using VisibleNamesPicker = std::function<bool(DesignPartRec& part, const QString& savingAttr,
                                              const QStringList& preferred, QStringList& names)>;

// Fills the display text of every item (a text already set, such as the not-installed text, is
// kept in plain mode) and, in merged mode, each record's HasSubstitute and DecalMismatch. Reads
// VarMergeAttr, HideAttrsForVariants, UseInstalledDispText and VariantInstalledDispText once. A
// record whose part is not among the loaded parts keeps its texts. An item with data but no part
// type (a part explicitly fitted as drawn) counts as fitted.
void ComposeVariantDisplayTexts(QList<PartVarUpdate>& updates, QList<DesignPartRec>& parts,
                                const DisplayTextOptions& options, const VisibleNamesPicker& pickVisible = {});

// For each name, the value of the first attribute of that name (exact) of the loaded part with the
// record's designator, when it is neither empty nor "---".
QList<NameValueRec> GetPartAttrValuesAsPadsAttrFrLoadedParts(const QStringList& names, const QString& unused,
                                                             const PartVarUpdate& record,
                                                             const QList<DesignPartRec>& parts);

} // namespace korvane
