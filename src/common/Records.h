#pragma once
// The records that travel between subsystems: attributes, design parts with their variant states,
// assembly variants and library item time stamps. They are plain values: copying a record copies
// every text and list it holds. Flags the old system kept as 16-bit integers are bool here; counts
// and positions are qsizetype, so no list is limited to 32,767 elements.

#include "common/CodePage.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// One attribute or design field. `Name` is in the form of whoever filled it (stored form with "__"
// for a full stop, or display form with "."); `SourceName` is the name exactly as a part-type file
// wrote it.
struct NameValueRec {
    QString SourceName;
    QString Name;
    QString Value;
    QString Spare;                 // a marker some callers set; never read by the attribute helpers
    qsizetype AttrTableIdx = -1;   // entry in the attribute side-table list during a load with side tables; -1 none
};

// A name with a text: per-variant attribute pairs, pair tables.
struct StringPairRec {
    QString Name;
    QString Content;
};

// The header of one design version: read from the open PADS document or from the design store.
struct ProjectHeaderRec {
    qint32 ID = 0;                 // the version's row in the design store
    QString DesignName;            // design file name with its extension
    QDateTime FileDate;            // last change of the design file
    QString FileDateText;
    bool Active = false;
    QString ProjectName;
    QString Version;
    QString DesignPath;            // folder of the design file
    QString FullFileName;
    QDateTime ImportDate;          // when the design was read
    QString ImportDateText;
    QString Description;
    QString ImportApp;             // "Logic" or "Layout"
    // The code page the design's text was read in from PADS, checked against the back end's when
    // the version is saved; no file's for a design read from the back end.
    FileTextPage TextPage;
};

// One variant's state for one part.
struct PartVariantEntry {
    QString VariantName;           // empty: the entry belongs to no variant
    bool Installed = false;
    bool HasSubstitute = false;    // meaningful only when Installed
    QString Substitute;            // the substitute part type
    QString Spare;
    QString VariantRev;
    QList<StringPairRec> Properties;  // the first pair is the substitute attribute
    qsizetype PropertyCount = 0;   // the pairs count only when this is above 0
    bool DecalMismatch = false;    // the substitute's PCB decal differs from the part's
    QString Spare2;
};

// One property of a variant; also one row of a design's property list.
struct VariantPropertyRec {
    QString Name;
    int LOrder = 0;                // display position
    bool Visible = false;
    QString Value;
    QString VariantName;           // set while a PADS Logic property field is read
    QString VariantRev;
    QString TitleHeader;           // column title in the variant table; empty means Name
};

// One assembly variant, identified by (Name, Rev) compared exactly.
struct VariantRec {
    QString Name;
    QString Rev;
    int Order = 0;
    QString Spare;
    QList<VariantPropertyRec> Properties;
    bool Released = false;
    qsizetype PropertyCount = 0;
    qsizetype SplitIndex = 0;      // split variants: the split string it was made from
    bool SplitCreated = false;
    qsizetype SourceIndex = 0;     // split variants: the variant it was made from
    QString SplitMarker;           // "VariantSplit" on split variants derived from a variant
    QString Source;                // "Logic", "Layout", "Split"; empty when loaded from the back end
    bool InBoth = false;
    QString SplitString;
    QString SourceVariantName;
    bool HasContent = false;
};

// One member of a code group. For the attribute visibility that the variant output saves and
// restores, a group is one gate of the part (`Code` is the gate number) and a member one attribute
// whose label that gate shows.
struct CodeGroupMemberRec {
    qint32 AttrIndex = 0;          // the variant output's own index; the code-group reader leaves it 0
    QString Text;                  // the attribute name
    bool IsSet = false;            // set when the member is added: the label is visible
};

// The members that share one code in a part's code-group text, in item order.
struct CodeGroupRec {
    int Code = 0;
    qsizetype MemberCount = 0;
    QList<CodeGroupMemberRec> Members;
};

// One placed part of a loaded design or of a stored project.
struct DesignPartRec {
    qint32 PartID = 0;
    bool ECORegistered = false;
    bool OnSheet = false;
    bool Remapped = false;
    // Working flags of reports and variant output; the design readers leave them false.
    bool NotInstalled = false;     // not installed in the report output being built
    bool HasVariantData = false;   // the variant attribute gave per-variant entries at load
    bool HasOrigVisAttr = false;   // the part carries a saved visibility list
    QString Decal;
    int AltDecalIndex = 0;
    QString GateDecals;            // schematic decals joined with ":"
    QString RefDes;
    QString Parttype;
    QString LibPtypeName;          // a second (library) part-type name; no loader fills it
    qint32 ProjectID = 0;
    double Xloc = 0.0;
    double Yloc = 0.0;
    double Rotation = 0.0;
    int Layer = 0;
    bool SMT = false;
    qsizetype VariantCount = 0;
    QList<PartVariantEntry> Variants;
    qsizetype AttrCount = 0;
    QList<NameValueRec> Attributes;
    qint32 SourceKind = 0;         // 0 not set, 1 PADS Layout, 3 the design store
    qsizetype SheetCount = 0;
    QStringList SheetNames;
    QString LogicFamily;
    QList<CodeGroupRec> CodeGroups;  // the code-group text of the visibility attribute, read at load
    bool NeverInstall = false;     // never installed in split variants
    bool NonCAD = false;           // a stored row added to the version by other means: the save keeps it
};

// A library item's time stamp and change state.
struct ItemTimeStampRec {
    QDateTime TimeStamp;           // null when there is none
    QString ItemName;
    QString DbName;
    QString State;                 // "Changed", "new", "missing" or empty
    QString PtypeName;
};

// One incoming part of a library comparison: a part of an Aton library file or one row of an
// update sheet. `Attributes` holds the part's attributes at positions 0 to AttrCount - 1 (a sheet
// row names them by the title row, in the sheet's column order). `Changed` marks a part that
// differs from the back end; `PtypeID` is the first matching QX_ID, -1 when none.
struct AtonPartRec {
    QList<NameValueRec> Attributes;
    QString ItemCode;
    QString ItemVer;
    bool Changed = false;
    bool Found = false;
    qsizetype AttrCount = 0;
    QString LibraryName;
    QString PtypeName;
    qint64 PtypeID = -1;
    QList<qint64> PtypeIDs;
    qint32 Spare = 0;
};

// One entry of a field list: in the part browser's field preferences a field (Item1: the field
// name, Item2: its table, Item3: an alias such as "Vol"; Kind -1 marks the entry, 0 does not);
// other lists use the three texts and the kind in their own sense.
struct ItemTripleRec {
    QString Item1;
    QString Item2;
    QString Item3;
    int Kind = 0;
};

} // namespace korvane
