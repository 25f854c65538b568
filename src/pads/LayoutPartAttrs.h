#pragma once
// The parts of the board open in PADS Layout with their attributes, for the design verification:
// PADS Layout exports the board into "$$$korvanetmp.asc" in the temporary folder and the parsers
// read it by line positions. Words of a line are counted from 1 in the comments.
//
// The sections as the parsers take them come from the scan that the simulated PADS Layout shares
// (pads/LayoutDesignScan.h): the part-type entries after "*PARTTYPE*", the part lines after "*PART*"
// with their labels (LayoutPartLabelLines), and the attribute blocks (a header line, "{",
// attribute lines, "}") of the attribute values of every "*MISC*" section: the PART blocks, then
// the DECAL blocks, then the PARTTYPE blocks. Every count is bounded by the lines left before it is
// walked. A fault of the file shows "Error in reading attributes from PCB file." with the file and
// line; the reading operations then read nothing from it.

#include "common/PadsLineWords.h"
#include "common/Records.h"
#include "pads/DesignExportChecks.h"
#include "pads/PadsStatus.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvane {

class ILayoutApplication;
class IProgress;

// The flags value of the verification exports, handed to PADS Layout unchanged.
inline constexpr int kLayoutVerifyExportFlags = 524672;

// One part-type entry: word 1, word 2 (the decal list, joined by ":") and the logic family.
struct LayoutPtypeRow {
    QString Name;
    QString Decals;
    QString Family;
};

// The export's path: the temporary folder and "$$$korvanetmp.asc".
QString LayoutVerifyExportPath();

// One record per placed part: RefDes, Parttype (without "@decal"), Decal (the part type's whole
// decal list), LogicFamily, and the attributes of its PART block completed by those of its part
// type's PARTTYPE block (AddAttrToPart). The export file is deleted before the export; a status
// that is not ok, no file after it, or a file the parser refuses (cut off or damaged: its box
// shown), is a failed read. True when at least one part was read: `parts` then gets the records in
// natural order; otherwise it is left as it was. `status` gets the export's status when given, or
// the file and line of the refused file.
bool ReadLayoutPartsWithAttrs(ILayoutApplication& app, QList<DesignPartRec>& parts, const QStringList& ignoredAttrs,
                              const MetricConversion& convertMetric, IProgress* progress,
                              PadsStatus* status = nullptr);
// One record per placed part and decal that its part type allows ("U1 0", "U1 1", ... when the part
// type has two or more decals, "U1" alone otherwise) with the attributes of that decal's DECAL
// block, in natural order; empty when none was read, the export failed (no box of its own:
// `status` tells why) or the parser refused the file (its box shown, `status` names the line).
QList<DesignPartRec> ReadLayoutPartsWithDecalAttrs(ILayoutApplication& app, const QStringList& ignoredAttrs,
                                                   const MetricConversion& convertMetric, IProgress* progress,
                                                   PadsStatus* status = nullptr);

// The two parsers; their records come in file order. A file cut off before its "*END*" line is
// refused whole (the box names its last line, no records); at any other fault of the file the box
// names the line and the records built until then come back. Either way `fault`, when given, tells
// the line (-1 for a file that cannot be read), and the reading operations above then fail.
QList<DesignPartRec> ReadPartAttrsFrLayoutFile(const QString& path, const QStringList& ignoredAttrs,
                                               const MetricConversion& convertMetric, IProgress* progress);
QList<DesignPartRec> ReadPartAttrsFrLayoutFile(const QString& path, const QStringList& ignoredAttrs,
                                               const MetricConversion& convertMetric, IProgress* progress,
                                               std::optional<DesignExportFault>& fault);
QList<DesignPartRec> ReadDecalAttrsFrLayoutFile(const QString& path, const QStringList& ignoredAttrs,
                                                const MetricConversion& convertMetric, IProgress* progress);
QList<DesignPartRec> ReadDecalAttrsFrLayoutFile(const QString& path, const QStringList& ignoredAttrs,
                                                const MetricConversion& convertMetric, IProgress* progress,
                                                std::optional<DesignExportFault>& fault);

// The text before the first "@"; the whole text without one.
QString StripFromAtSign(const QString& text);
// The first row of that name (exact) sets `decals` and `family`; none leaves them untouched.
void GetPtypeDecalsFrTable(const QList<LayoutPtypeRow>& table, const QString& partType, QString& decals,
                           QString& family);
// The first record of that designator (exact), or none.
std::optional<qsizetype> FindPartByRefDes(const QList<DesignPartRec>& records, const QString& refDes);
// Every record whose Decal's first ":"-piece is the name (exact); empty Decals never match.
QList<qsizetype> FindPartsByDecal(const QList<DesignPartRec>& records, const QString& decal);
// Every record of that part type (exact).
QList<qsizetype> FindPartsByPtype(const QList<DesignPartRec>& records, const QString& partType);
// Merges one attribute into the record: appended when its name (exact) is new; it replaces an
// attribute of that name only when that one's value is empty, so a non-empty value stays.
void AddAttrToPart(QList<DesignPartRec>& records, qsizetype index, const NameValueRec& attr);

} // namespace korvane
