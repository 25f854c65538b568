#pragma once
// The design side of design verification: compare records of the parts of the open PADS design,
// read through the session's objects (PADS Logic parts, PADS Layout components), and the library
// attributes of the decals of design parts.
//
// One ignore test serves both sides of every comparison: a name is ignored when it matches an
// entry of 'QX_Global' as IsAttrIgnored matches it ("*" and "?" patterns, any letter case), so a
// name the library side drops is never "only in the design". A logic family is suppressed when it
// equals (exactly) a non-empty entry of 'SuppressedLF'.

#include "common/Records.h"
#include "common/UiServices.h"
#include "database/SqlHelpers.h"
#include "verify/engine/CompareRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace korvane {

class ILogicComponent;
class ILayoutComponent;

// True when an entry of `globalIgnored` (the 'QX_Global' entries) matches the name as a pattern,
// ignoring case; an empty name is always ignored.
bool IsNameIgnored(const QString& name, const QStringList& globalIgnored);
// True when the family equals a non-empty entry of the list exactly.
bool IsFamilySuppressed(const QString& family, const QStringList& suppressed);

// One Logic part: Key its part type (the remap attribute's value instead, taken before the metric
// conversion, while blnUseRemapping is on and the part carries strRemapAttribute in any letter
// case); ItemName its name; with `addDecal` first ("Decal", PCB decal); then its attributes with
// names and values trimmed, without ignored names (tested untrimmed) and, with `skipLocal`, local
// ones; values ending in "mm" converted with `metric`. AttrCount counts every entry.
CompareRec LogicPartToCompareRec(ILogicComponent& part, const QStringList& globalIgnored, bool metric,
                                 bool skipLocal, bool addDecal);
// The records of the Logic parts in their order, without the parts of suppressed families (which do
// not move the progress). With `collectAttrs` the record of LogicPartToCompareRec, else one without
// attributes whose key pair carries the remap attribute's value (remapping on) or the part type.
// Every record: KeyPairs ("parttype", the part type), Source "PowerLogic", ItemName the part's name.
QList<CompareRec> CollectLogicCompareRecs(const QList<std::shared_ptr<ILogicComponent>>& parts, bool metric,
                                          IProgress* progress, bool collectAttrs, bool skipLocal, bool addDecal,
                                          const QStringList& globalIgnored, const QStringList& suppressed);

// One Layout component: Key its part type, KeyPairs ("decal", its decal), ItemName its name; with
// `addDecal` first ("Decal", DecalCompatibleList joined by ":"); then its attributes trimmed,
// without ignored and (with `skipLocal`) local names. No remapping, no metric conversion.
CompareRec LayoutPartToCompareRec(ILayoutComponent& component, const QStringList& globalIgnored, bool skipLocal,
                                  bool addDecal);
// The records of the components in their order, without those of suppressed families (which do
// not move the progress); local names are left out.
QList<CompareRec> CollectLayoutCompareRecs(const QList<std::shared_ptr<ILayoutComponent>>& components,
                                           const QStringList& globalIgnored, const QStringList& suppressed,
                                           IProgress* progress, bool addDecal);

// The library's attributes of the stored PCB decal (QX_PCB_Decals_Attributes), in row order,
// without Null or empty values and ignored names; values ending in "mm" converted with `metric`,
// as the design side converts them. `count` is their number.
QList<NameValueRec> GetDecalAttrsForCompare(const QString& decal, const QStringList& globalIgnored, bool metric,
                                            qsizetype& count, DbError* err = nullptr);
// A copy of each part whose attributes are the library's attributes of its decal.
QList<DesignPartRec> PartsWithLibDecalAttrs(bool metric, const QStringList& globalIgnored,
                                            const QList<DesignPartRec>& parts, DbError* err = nullptr);

} // namespace korvane
