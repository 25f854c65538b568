#pragma once
// The part-by-variant table the variant manager exchanges with workbooks: the table built from the
// loaded design (column 0 the RefDes, row 0 the labels), the labels read back, the variants a sheet
// adds, and one part's entries replaced from its sheet row. Tables are indexed [column][row].

#include "common/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// The not-installed text of the table: the preference VariantNIDispText, "-NI-" when it is empty,
// so that a not-installed part survives a round trip.
QString VariantTableNIText();

// Every loaded part (rows) against every loaded variant (columns): empty when installed as drawn,
// `niText` when not installed, the substitute part type when substituted; the last matching entry
// decides.
QList<QStringList> BuildVariantTable(const QList<DesignPartRec>& parts, const QList<VariantRec>& variants,
                                     const QString& niText);

// The property list of the settings (tblVarAttrNms, rows without a name passed over, nothing
// deleted), values empty. False with the box of the reader when it cannot be read.
bool CollectVarPropertieslist(QList<VariantPropertyRec>& list);

// A label is legal when it is one word without ";" and with at most one ":".
bool IsLegalVariantLabel(const QString& label);

// Appends each label that names no variant (an empty revision matching only an empty one) with
// Order = its position counted from 1; it gets the first propertied variant's list with empty
// values, else `settings` when `read`.
void AddVariantsIfNew(QList<VariantRec>& variants, const QStringList& labels, const QList<VariantPropertyRec>& settings,
                      bool read);

// Replaces the part's entries from the table row: per column whose label is in `labels` (others
// are passed over), an empty cell nothing, `niText` not installed, any other text a substitute with
// one pair (substAttr, the library's code). The variant attribute is rewritten.
void UpdateMG_PartVar(DesignPartRec& part, const QStringList& labels, const QList<QStringList>& table, int row,
                      const QString& niText, const QString& substAttr, const QString& variantAttrName);

} // namespace korvane
