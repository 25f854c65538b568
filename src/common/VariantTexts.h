#pragma once
// The texts in which PADS designs carry assembly variants, read and written in this one place:
//   - a part's variant attribute, "name:revision:install:code" items joined by ";";
//   - the code-group text of the visibility attribute, "code;text" items joined by ":";
//   - the variant design fields of a PADS Logic schematic (the variant list and the property
//     fields);
//   - the names of PADS Layout assembly options, name and revision joined by a delimiter.
// None of these texts has quoting, so a ":" or ";" inside a name, revision, part type, code or
// value would split into other fields or items. Every writer here refuses such a text and writes
// nothing; the entry points that take these texts from the user run the same check first. The
// readers stay as lenient as PADS data needs.
//
// Also here, beside the records: the identity of a variant, its label and the install states.

#include "common/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// The install field of a part that is not installed in a variant.
inline const QString kNotInstalled = QStringLiteral("-NI-");

// Two variants are the same when name and revision are equal, exactly and case-sensitively; an
// empty revision equals only an empty revision.
bool IsSameVariant(const QString& nameA, const QString& revA, const QString& nameB, const QString& revB);
bool IsSameVariant(const VariantRec& a, const VariantRec& b);
// The entry belongs to the variant.
bool IsEntryOfVariant(const PartVariantEntry& entry, const VariantRec& variant);

// The label a variant shows as one text: "name:revision", or the name alone without a revision.
QString VariantLabel(const QString& name, const QString& rev);
QString VariantLabel(const VariantRec& variant);

// A part's state in one variant. A part without an entry for the variant is installed as drawn.
enum class InstallState { AsDrawn, NotInstalled, Substituted };
// An installed entry that has HasSubstitute counts as substituted, with or without a part type:
// the attribute readers record every installed item that way.
InstallState EntryInstallState(const PartVariantEntry& entry);

// ---- The check of texts that go into these formats ----

inline const QString kVariantTextCheckTitle = QStringLiteral("Illegal character...");

struct VariantTextCheck {
    QStringList Refused;   // the refused texts, each once, in the order met
    QString Message;       // the box text naming them; empty when nothing is refused
    bool ok() const { return Refused.isEmpty(); }
};

// Refuses every text that holds ":" or ";", or one of `moreSeparators` (empty ones are passed
// over). The message is "Variant texts cannot contain ':' or ';'. Please change:" followed by the
// refused texts one per line (with more separators, they are listed too).
VariantTextCheck CheckVariantTexts(const QStringList& texts, const QStringList& moreSeparators = {});
// The same over `texts` and over variant `names` and revisions; besides the separators, a control
// character (tab, line break) is refused in every text, and any white space in a name or revision.
// The message then says so, and shows control characters as escapes ("\t").
VariantTextCheck CheckVariantTextsAndNames(const QStringList& texts, const QStringList& names,
                                           const QStringList& moreSeparators = {});
// The texts of variants that the formats carry: names, revisions, property names and values.
VariantTextCheck CheckVariantTexts(const QList<VariantRec>& variants);
// The texts of per-part entries: variant names, revisions, substitute part types and codes (the
// content of each entry's first pair).
VariantTextCheck CheckVariantTexts(const QList<PartVariantEntry>& entries);
// The refusal as a box (title "Illegal character..."); nothing when the check passed.
void ShowVariantTextRefusal(const VariantTextCheck& check);

// What a writer gives: the text, or an empty text and the refusal.
struct VariantText {
    QString Text;
    VariantTextCheck Check;
    bool ok() const { return Check.ok(); }
};

// ---- A part's variant attribute ----

// One entry per item, in entry order: name:revision:install:code, the install field being "-NI-"
// for a part that is not installed, else the substitute part type (may be empty); the code is the
// content of the entry's first pair. No entries give "".
VariantText BuildVariantAttrValue(const QList<PartVariantEntry>& entries);

// The lenient reader: one entry per non-empty item. An item of four or more fields gives the
// variant's name and revision; "-NI-" reads as not installed, anything else (empty included) as
// installed with HasSubstitute, that substitute and one pair (propertyName, code). An item of
// fewer fields keeps an entry with every field empty (belonging to no variant); such items are
// appended to `malformedItems` when given, so that the caller can name them.
QList<PartVariantEntry> VariantEntriesFrAttrValue(const QString& text, qsizetype& count, const QString& propertyName,
                                                  QStringList* malformedItems = nullptr);

// One item of the attribute as the strict reader takes it: its four fields as written.
struct VariantAttrItem {
    QString VariantName;
    QString VariantRev;
    QString Install;       // "-NI-", a substitute part type, or empty
    QString Code;
};
// The strict reader: every non-empty item must have exactly four fields. False (and no items) at
// the first item that has not.
bool ReadVariantAttrItems(const QString& text, QList<VariantAttrItem>& items);

// A part's state in one variant, as the variant information value writes it.
struct VariantInfoSegment {
    bool HasData = false;  // false: the segment is written empty
    QString VariantName;
    QString VariantRev;
    QString PartType;      // the substitute part type, or "-NI-"
    QString Code;
};
// The variant information value: one segment per variant joined by ";", empty segments kept in
// place; a segment with data is name:revision:part type:code.
VariantText BuildVariantInfoValue(const QList<VariantInfoSegment>& segments);

// ---- The code-group text ----

// What the code-group readers give: the groups, or a failure naming the item that is not
// "code;text".
struct CodeGroupRead {
    QList<CodeGroupRec> Groups;
    bool ok = true;
    QString Problem;
};
// "code;text" items joined by ":" into one group per code, in the order the codes first appear,
// each with its texts in item order. An empty text gives no groups. An empty item, an item
// without ";" or a code that is no whole number fails.
CodeGroupRead SplitPairList(const QString& text);
// SplitPairList of the value of the first attribute named `attrName` (ignoring case); no groups
// when the part does not carry it.
CodeGroupRead CodeGroupsFrAttribute(const QList<NameValueRec>& attrs, const QString& attrName);

// ---- The variant design fields of a PADS Logic schematic ----

// The variant-list field: name:revision:Y|N:order items joined by ";". "Y" means released, when
// read and when written. Reading an empty value changes nothing; otherwise the variants are
// replaced by one per named item, sorted by order (stable; a
// missing or non-numeric order is 0), each with Source "Logic".
// Items without a name are passed over; `skipped`, when given, counts them.
void ParseVariantListField(const QString& value, QList<VariantRec>& variants, int* skipped = nullptr);
VariantText BuildVariantListField(const QList<VariantRec>& variants);

// A property field: variant:property:value:Y|N:order:revision items joined by ";" (five fields:
// the fifth is the revision). Rows are appended, one per item that has a variant and a property
// name; a missing visibility reads as hidden.
void ParseVarPropertyField(QList<VariantPropertyRec>& rows, const QString& value);
// The field of one variant: its first PropertyCount properties, with the variant's revision.
VariantText BuildVarPropertyField(const VariantRec& variant);

// ---- PADS Layout assembly-option names ----

// The one rule for every option name read from PADS Layout: the part before the first ":" is
// split at `delimiter` (an empty delimiter splits nothing); the first field is the name, and with
// exactly two fields the second is the revision. False (the record cleared) when the part before
// ":" is empty.
bool ParseAssyOptionLabel(const QString& optionName, VariantRec& variant, const QString& delimiter);
// The same rule for a component's per-option entry: the name, and the revision ("" when none).
QString SplitAssyOptionName(const QString& optionName, const QString& delimiter, QString& revision);
// The option name of a variant: name, delimiter and revision run together, or the name alone
// when the revision is empty. Refused as well: a name or revision holding the delimiter (it would
// read back as another split) or "," (the state separator of the option tokens).
VariantText BuildAssyOptionLabel(const QString& name, const QString& rev, const QString& delimiter);

// ---- The variant table drawn on a PADS Logic schematic ----

// The part types of the variant table carry generated names: the upper-cased prefix (the setting
// VarDisplayParttype), the time stamp of the run (digits), "_0", and the piece number (digits, the
// sheet number before it on a distributed table). True only for a name of exactly that form,
// compared case-sensitively, so that a user's own part type that merely begins with the prefix
// ("VTX-1000" under "VT") stays a design part. An empty prefix sets no part type apart.
bool IsGeneratedTableName(const QString& partType, const QString& prefix);

} // namespace korvane
