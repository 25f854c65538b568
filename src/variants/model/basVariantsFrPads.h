#pragma once
// The variants a PADS design carries, read into the variant records: the design fields of a
// PADS Logic schematic (the variant list and the property fields) and the assembly options of a
// PADS Layout board, and the reduction of a board's per-part states to the deviations the
// variant manager keeps.

#include "common/Records.h"
#include "common/UiServices.h"
#include "pads/PadsStatus.h"

#include <QList>
#include <QString>

namespace korvane {

class ILogicApplication;
class ILayoutComponent;

// The variants and property rows of the schematic open in PADS Logic, from the design fields
// named by the preference VarAttrFieldPrefix: the field prefix + "V" lists the variants (exact
// name, case included) and replaces `variants` when it has a value; every other field whose name
// starts with the prefix appends its property rows to `rows`. With at least one property field and
// the list field, the rows are attached to their variants, the variants are sorted by order and
// the result is true. Without a property field the result is false (the list, when present, is
// read all the same). Property fields without the list field show "Variant field not recognized.
// Please check settings and retry." (title "Variant field?") and give false. `progress` (may be
// null) follows the fields. An empty prefix reads nothing. A document whose fields cannot be read
// gives false, changes nothing and leaves the failure in `status` for the caller to report.
bool ReadVarsFrLogicFieldsShowProgress(ILogicApplication& app, QList<VariantPropertyRec>& rows,
                                       QList<VariantRec>& variants, IProgress* progress,
                                       PadsStatus* status = nullptr);
// The same reading for callers that show no progress of the fields and need no list field: true
// as soon as a property field was read; the rows are attached to `variants` (replaced only when the
// list field has a value), every variant of order 0 gets its position + 1 and the list is sorted.
bool ReadVarsFrLogicFields(ILogicApplication& app, QList<VariantPropertyRec>& rows, QList<VariantRec>& variants,
                           IProgress* progress, PadsStatus* status = nullptr);

// Appends to each variant, after its own properties, the rows of the same variant (name and
// revision, exact), in row order. Rows of no variant are attached nowhere.
void AttachPropsToVariants(const QList<VariantPropertyRec>& rows, QList<VariantRec>& variants, IProgress* progress);

// The component's entries in the board's assembly options: one per option in which it is not
// installed or substituted, named by the option's label read with `delimiter` (the preference
// VarRevDelimiterLayout, the rule every option name is read with). Options named empty or whose
// first ten characters are "BaseOption" are passed over, and so are labels without a name. A
// failure of the board's answers gives 0 and leaves `entries` as it was; otherwise `entries` is
// replaced and the count returned.
qsizetype GetCompAssyOptions(const ILayoutComponent& component, QList<PartVariantEntry>& entries,
                             const QString& delimiter);
// As above, with the delimiter read from the preferences.
qsizetype GetCompAssyOptions(const ILayoutComponent& component, QList<PartVariantEntry>& entries);

// Keeps, of every part's entries, those not installed or substituted, and sets HasVariantData on
// a part that keeps any (it is never cleared here). Parts without entries are not touched.
void VariantsCleanLayout(QList<DesignPartRec>& parts);

} // namespace korvane
