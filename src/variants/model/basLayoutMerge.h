#pragma once
// The merge of the Variant Manager's variants and part updates with those of a PADS Layout board,
// as Save to Layout runs it, and the checks around it. Variants are the same when name and
// revision are equal, items belong to a variant by the same rule, part records are the same part
// by RefDes; every comparison is exact (PROTO and Proto are two variants). The operations change
// their first argument in place.

#include "common/Records.h"
#include "variants/model/VariantItems.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// Merges `second` into `first`: the result is every variant of `second` in its order (matched
// variants survive as `second`'s records, InBoth set on both sides), followed by the variants only
// in `first` in their order. An empty `second` changes nothing; an empty `first` becomes a copy.
void VariantSumData(QList<VariantRec>& first, QList<VariantRec>& second);

// Replaces `items` by one item per variant, in variant order: the first item of that variant
// copied with InBoth, Source and SourceIndex of the variant, else a new installed item carrying
// the variant's name, revision, Source, InBoth and SourceIndex. Items of other variants go.
bool VariantDataSync(QList<VariantItem>& items, const QList<VariantRec>& variants);
// The same, with VariantsDistinct(variants) given: a caller aligning many records to one variant
// list reads the list once, not once per record.
bool VariantDataSync(QList<VariantItem>& items, const QList<VariantRec>& variants, bool variantsDistinct);
// Whether no two variants have the same name and revision.
bool VariantsDistinct(const QList<VariantRec>& variants);

// The index of the first record in `list` with the record's RefDes; -1 when none.
qsizetype FindUpdateIdxByRefDes(const PartVarUpdate& record, const QList<PartVarUpdate>& list);

// The per-part rule of both merges, position by position (the two item lists are aligned to one
// variant list): the target item stays when its Source is neither "Logic" nor empty and InBoth is
// false (a variant only on the board); otherwise the source item replaces it.
bool VariantdataAdd(QList<VariantItem>& target, const QList<VariantItem>& source);
bool VariantdataAddN(PartVarUpdate& target, const PartVarUpdate& source);

// The new merge of the Variant Manager's records `manager` into the board's `board`: both aligned
// to `variants`; a part on both sides takes VariantdataAddN; a part only in `manager` is appended
// after the board's records; a board-only part keeps its record. An empty `manager` changes
// nothing and an empty `board` becomes a copy of it; both answer false. True when merged.
bool VariantPartAdderN(QList<PartVarUpdate>& board, QList<PartVarUpdate>& manager, const QList<VariantRec>& variants);

// The old merge: as the new one for parts on both sides; a board part absent from `manager` gets
// HasData false in every item of a Variant Manager variant (those of the first record of
// `manager` before alignment), its board-only items unchanged. A part only in `manager` is
// appended after the board's records, as in the new merge (its not-installed and substituted
// states would otherwise never reach the board).
bool VariantPartAdder(QList<PartVarUpdate>& board, QList<PartVarUpdate>& manager, const QList<VariantRec>& variants);

// True when every record's part is among the board parts (also for an empty list); otherwise the
// RefDes of each missing one is appended to `missing` in record order.
bool CheckVarPartsInLayout(const QList<DesignPartRec>& boardParts, const QList<PartVarUpdate>& list,
                           QStringList& missing);

// Keeps the records whose RefDes is not in `missing`, in order; the list may become empty.
void RemoveMissingVarParts(QList<PartVarUpdate>& list, const QStringList& missing);

// A label per board variant that `others` lacks, in order: name "_" revision, or the name alone
// (always "_", whatever VarRevDelimiterLayout holds: the labels only name variants in a warning).
// False, labels untouched, for no board variants; true when a label was appended.
bool GetLayoutOnlyVariants(const QList<VariantRec>& boardVariants, const QList<VariantRec>& others,
                           QStringList& labels);

// The report "$$$krvreport.txt" in the temporary folder: the lines each followed by CR LF (in the
// user's ANSI code page), replacing any earlier report, then opened with the default program. An
// empty list writes nothing and answers true; false when writing or opening fails, which is said
// here in a box (a text the code page cannot hold by its refusal, another failed write as "Failed to
// write report.", a refused opening as OpenWithDefaultProgramOrSay says it): callers show nothing
// more.
bool ShowReportLines(const QStringList& lines);

// The path ShowReportLines writes.
QString ReportLinesPath();

} // namespace korvane
