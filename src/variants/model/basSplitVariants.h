#pragma once
// Split variants for PADS Layout: variants that divide the parts by kind (SMD and leaded, or any
// split strings), made by Save to Layout from the Variant Manager's variants, and every board
// part's state in them. A part is installed in a split variant when its install string (an
// attribute, else the library, else the board's SMD flag) equals the variant's split string, with
// the install-always and install-never lists as exceptions.
//
// The caller reads the settings once and passes them in (SplitOptions); nothing here reads a
// preference. Report lines are "<RefDes>\t<text>"; a line equal to one already in the report is
// not added again (lines of different parts never hide each other). A failure inside the split of
// a part shows its box and also sets the missing flag, so the caller's rule "false with the
// missing flag" stops the save instead of writing a half-built list.

#include "common/Records.h"
#include "variants/model/VariantItems.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace korvane {

struct SplitOptions {
    QStringList SplitStrings;     // VarSplitString, in order
    QString AttrName;             // AttrNmForSMDdata: the attribute holding the install string
    QString SmdString;            // SMDString, lower case
    QString ThroughString;        // ThroughString, lower case
    QStringList InstallAlways;    // VarSplitInstallAlways
    QStringList InstallNever;     // VarSplitInstallNever
    bool UseIsSMD = false;        // without an install string, decide by the board's SMD flag
    bool Use1pinSmd = false;      // the same, named "IsSMT by pin 1" in the report
    bool VariantsFromLayout = false;  // the loaded design came from PADS Layout (blnVariantsFromLayout)
};

// What one split run collects for its caller.
struct SplitReport {
    QStringList Lines;
    bool Missing = false;         // an install value is missing, unrecognized, or the split failed
    // The first `LinesSeen` entries of Lines as a set, so a run adds a line only once without
    // searching every line so far.
    QSet<QString> SeenLines;
    qsizetype LinesSeen = 0;
};

// The value of the first property (in order) whose name contains "_" + split string (exactly) and
// whose value is not empty. False when none.
bool GetBomNumberForSplit(const QString& splitString, const QList<VariantPropertyRec>& properties, QString& value);

// Adds the split variants to `vmVariants`: one per split string (Name the string, empty revision,
// SplitCreated, Source "Split", SplitIndex, SplitString), then, for each variant that was there and
// each split string, a derived variant named variant + delimiter + string (+ "_" + BOM number when
// `mergeBom` finds one), with SourceIndex, SourceVariantName and SplitMarker "VariantSplit" besides.
// When variants were there, `counter` grows by one per split variant added. Then VariantSumData(variants, vmVariants). Names that
// equal existing ones are not detected: a board that holds the split variants of an earlier save
// pairs them by name. Always true.
bool AddNewVariantData(const QStringList& splitStrings, QList<VariantRec>& variants, QList<VariantRec>& vmVariants,
                       qsizetype& counter, const QString& delimiter, bool mergeBom);

// The value of the attribute `attrName` (ignoring case) of the first part with that RefDes, among
// its AttrCount attributes; "" when none.
QString GetPartAttrValueNoCase(const QList<DesignPartRec>& parts, const QString& refDes, const QString& attrName);

// The install string of the board part, whose counterpart is loaded[index]: the counterpart's
// attribute (exact name), else the loaded part's attribute in any case, else the Parttypes column
// of the board part's part type (may be empty), else its QX_Attributes row; each with its report
// line ("Layout attribute used: ", "Logic attribute used: ", "Logic's data used:   ",
// "Library's data used", "Library's data used: "). True when one of these gave it. Otherwise the
// string is empty, false, and the report says which SMD flag decides ("No attr, 'IsSMT' used= ",
// "No attr, 'IsSMT by pin 1' used= ") or, with neither, "No attr, no 'IsSMT' or 'IsSMT by pin 1'
// enabled." and the missing flag.
bool GetSplitVarInstallString(const DesignPartRec& boardPart, const QList<DesignPartRec>& loaded, qsizetype index,
                              const SplitOptions& options, SplitReport& report, QString& install);

// The first part with that RefDes (exact).
bool FindDesignPartIdx(const QString& refDes, const QList<DesignPartRec>& parts, qsizetype& index);
// The first record with that RefDes (exact).
bool FindRdesFrLVars(const QString& refDes, const QList<PartVarUpdate>& list, qsizetype& index);

// The item of the board part for variants[v], `item` empty on entry; `partItems` are the items of
// the part's record (aligned to `variants`) when `hasRecord`. Rules, the first that applies:
//   1. not among the loaded parts: not installed, Source "Not in Logic", report "Not exist in schematic";
//   2. install string in the never list (any case): not installed;
//   3. split variant: start as the source variant's item when that substitutes or leaves the part
//      out (an explicit "installed as drawn" item, HasData with no part type, counts as installed
//      as drawn), else installed as drawn; then with an install string: always list installed,
//      else a string other than the variant's split string (any case) not installed, an equal one
//      keeps the start (derived) or installs (plain split variant); without one, the SMD flag when
//      UseIsSMD or Use1pinSmd decides by the split string (SMD string: SMT parts, through string:
//      leaded parts, others: none), else "No attribute value (IsSMD disabled)." and the missing flag;
//   4. other variant with a record: the record's item;
//   5. otherwise installed as drawn.
// False, with a box naming the part and the missing flag, when an index it needs is out of range.
bool VariantSetVN(const DesignPartRec& boardPart, qsizetype v, VariantItem& item, const QList<VariantItem>& partItems,
                  bool hasRecord, const QList<VariantRec>& variants, const QString& install,
                  const SplitOptions& options, bool foundInLoaded, SplitReport& report);

// Aligns every record of `board` to `variants` and writes the board part's item of every variant
// whose Source is not "Layout" (those keep what the merge gave them) into its record; a part
// without a record gets one (Source "splitfunc" when it is among the loaded parts, else "Not in
// Logic"). False when an item could not be decided.
bool VariantUpdateVdataN(const DesignPartRec& boardPart, QList<PartVarUpdate>& board, const QList<VariantRec>& variants,
                         const QString& install, const SplitOptions& options, bool foundInLoaded, SplitReport& report);

// One board part: its install string when it is among the loaded parts; a string in none of the
// split strings, the always and the never lists (any case) gives "Unrecognized value: ", the
// missing flag, the box "Illegal parameter found in '<RefDes>' attribute. Please check and retry."
// (title "Parameter check ...") and false. Otherwise VariantUpdateVdataN.
bool CreateAddnewVariants(const DesignPartRec& boardPart, QList<PartVarUpdate>& board,
                          const QList<DesignPartRec>& loaded, const QList<VariantRec>& variants,
                          const SplitOptions& options, SplitReport& report);

// The split step of Save to Layout: CreateAddnewVariants for every board part in order; at the
// first false, "Failed when processing <RefDes>." ends the report and the result is false.
bool SplitBoardParts(const QList<DesignPartRec>& boardParts, QList<PartVarUpdate>& board,
                     const QList<DesignPartRec>& loaded, const QList<VariantRec>& variants,
                     const SplitOptions& options, SplitReport& report);

} // namespace korvane
