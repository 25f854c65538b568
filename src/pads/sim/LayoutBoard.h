#pragma once
// A PADS Layout board as its design ASCII file: every line of the file is kept with its own line
// end, the sections the session serves are indexed (decals, part types, part lines, the attribute
// dictionary and attribute values, as the scan every reader of the format shares finds them:
// pads/LayoutDesignScan.h), and an edit rewrites only the lines it touches, in the grammar
// of the real exports. An unchanged board gives back the bytes it was read from.
//
// Words of a line are counted from 1 in the comments, as the readers of these exports count them.

#include "pads/LayoutAsciiRules.h"
#include "pads/LayoutDesignScan.h"
#include "pads/PadsStatus.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

namespace korvane {

// A decal entry: its name and the drill of each pin, in terminal order.
struct LayoutDecalInfo {
    QString name;
    int first = 0; // header line
    int last = 0;  // last line of the entry
    QList<double> pinDrills;
};

// The pins of a decal entry (its lines from the header on) with the drill of each pin's pad
// stack, else of the default stack "PAD 0": the terminals and stacks are where the header's counts
// put them (CountLayoutDecal, pads/LayoutDesignScan.h; `fileHeader` the board's first line;
// `cornerRadii` when the board's layer lines carry a corner radius before the drill). A
// count that is no number or runs past the entry, or a line after the counted ones, is status 5
// naming `path` and its line (`firstLine` is the index of the entry's header in the file).
PadsResult<LayoutDecalInfo> ReadDecalEntry(const QStringList& entry, const QString& path, int firstLine,
                                           const QString& fileHeader = QString(), bool cornerRadii = false);
// How many words the header line of a decal entry has: the older exports write 9, the later
// ones 11 (attribute and label counts first).
int DecalHeaderWords(const QString& header);

// LinesPerItemLabel, the label rule the readers of the exports share, is in pads/LayoutAsciiRules.h.

struct LayoutPartTypeInfo {
    QString name;        // word 1
    QStringList decals;  // word 2 split at ":"
    QString logic;       // the family (LayoutPartTypeFamily)
    bool ecoRegistered = true; // the ECO word (ReadLayoutPartTypeCounts)
    int first = 0;
    int last = 0;
};

struct LayoutPartInfo {
    int line = 0;
    QString refDes;   // word 1
    QString partType; // word 2 up to "@"
    QString atDecal;  // word 2 after "@"
    LayoutPosition position; // words 3 and 4 in the design's units (the scan's)
    double orientation = 0;
    QString mirror;   // word 7
    int alternate = 0; // word 8
    int labels = 0;    // word 12
    int labelLines = 0; // the lines of its labels below the part line
};

struct LayoutAttrLine {
    int line = 0;
    QString name;
    QString value;
};

struct LayoutAttrBlock {
    LayoutAttrOwner owner = LayoutAttrOwner::Other;
    QString name; // designator, decal or part type; "" for "PCB DEFAULT"
    int header = 0;
    int close = 0;
    QList<LayoutAttrLine> attrs;
};

// One "label,state[,part type]" token of an ASSEMBLY_OPTIONS value.
struct LayoutOptionToken {
    QString label;
    QString state;      // "I", "U", "S"; "" when the token has none
    QString substitute; // the third field
    QString text;       // the token as written
};
QList<LayoutOptionToken> SplitOptionTokens(const QString& value);
// The value with the token of the same label (the first) replaced, or the token appended.
QString WithOptionToken(const QString& value, const LayoutOptionToken& token);

// One edit of a batch (LayoutBoard::ApplyAttrEdits): an attribute set as SetAttr sets it, or a part's
// option token set as SetPartOption sets it (`ownerName` the designator, `token` the token).
struct LayoutAttrEdit {
    enum Kind { Attr, PartOption };
    Kind kind = Attr;
    LayoutAttrOwner owner = LayoutAttrOwner::Part;
    QString ownerName;
    QString name;
    QString value;
    LayoutOptionToken token;
};

// The name and value of an attribute line: the name in double quotes or up to the first blank.
bool SplitAttrLine(const QString& line, QString& name, QString& value);
QString AttrLineText(const QString& name, const QString& value);

inline const QString kAssemblyOptions = QStringLiteral("ASSEMBLY_OPTIONS");

// Status 5 when the board file cannot hold the attribute name: besides a line break or a double
// quote, a name whose line would begin a section ("*...") or read as a brace of its block.
PadsStatus CheckBoardAttrName(const QString& name);
// Status 5 when the board file cannot hold the value: besides a line break, blanks at either end,
// which the value's line loses when it is read (a value is the rest of its line, never quoted).
PadsStatus CheckBoardAttrValue(const QString& value);

class LayoutBoard {
public:
    LayoutBoard();
    // An untitled empty board.
    static LayoutBoard Empty();
    // 5 with the file and line when the text is not a board or a section is malformed.
    static PadsResult<LayoutBoard> Parse(const QByteArray& bytes, const QString& path);
    // 53 for a missing file.
    static PadsResult<LayoutBoard> Read(const QString& path);

    // The file's bytes in its code page (the header's, else the user's). A character the page
    // cannot hold refuses the save, as PADS does, with 5 naming the character, its line and `path`:
    // never a "?" in the file.
    PadsResult<QByteArray> Encoded(const QString& path) const;
    // The bytes of Encoded; empty when it refuses.
    QByteArray Bytes() const;
    // The units of the file's numbers and of the design, as the scan read them.
    const LayoutUnits& Units() const { return m_units; }

    const QList<LayoutDecalInfo>& Decals() const { return m_decals; }
    const QList<LayoutPartTypeInfo>& PartTypes() const { return m_partTypes; }
    const QList<LayoutPartInfo>& Parts() const { return m_parts; }
    const QList<LayoutAttrBlock>& Blocks() const { return m_blocks; }
    QStringList DictionaryNames() const;

    // Indexes ignoring letter case; -1 when absent.
    int FindPart(const QString& refDes) const;
    int FindPartType(const QString& name) const;
    int FindDecal(const QString& name) const;
    int FindBlock(LayoutAttrOwner owner, const QString& name) const;

    // The part's decal: its "@" decal, else the alternate entry of its part type's list (the
    // first when the index is out of range); "" when the part type is unknown.
    QString PartDecal(const LayoutPartInfo& part) const;
    const LayoutDecalInfo* PartDecalInfo(const LayoutPartInfo& part) const;
    QStringList DecalLines(int decalIndex) const;
    int DecalGrammarWords() const;
    // Whether the remarks at the head of the decal section give the layer lines a corner radius
    // ("[CORNERRADIUS]", V10 boards).
    bool DecalCornerRadii() const;

    // The board's option list: the labels of the "PCB DEFAULT" ASSEMBLY_OPTIONS value.
    QStringList AssemblyOptionList() const;
    // The part's token of the option (exact label); false when it has none.
    bool PartOptionToken(const QString& refDes, const QString& option, LayoutOptionToken& token) const;

    // Edits. Each keeps the index current.
    // A new part at the origin, its position written in the file's units.
    void AddPart(const QString& refDes, const QString& partTypeWord);
    // The parts (designator, part-type word) added in order, as AddPart adds them one by one.
    void AddParts(const QList<QPair<QString, QString>>& parts);
    void AddPartTypeEntry(const QStringList& lines);
    void AddDecalEntry(const QStringList& lines);
    // The entries added in order, as AddPartTypeEntry and AddDecalEntry add them one by one.
    void AddPartTypeEntries(const QList<QStringList>& entries) { AddEntries(false, entries); }
    void AddDecalEntries(const QList<QStringList>& entries) { AddEntries(true, entries); }
    // Sets the attribute's value (name ignoring case) or adds the line, making the block first.
    void SetAttr(LayoutAttrOwner owner, const QString& ownerName, const QString& attr, const QString& value);
    bool RemoveAttr(LayoutAttrOwner owner, const QString& ownerName, const QString& attr);
    bool HasDictionaryEntry(const QString& name) const;
    void AddDictionaryEntry(const QStringList& lines);
    // The entries added in order, as AddDictionaryEntry adds them one by one.
    void AddDictionaryEntries(const QList<QStringList>& entries);
    // A free-text entry for an attribute the owners of `inheritance` carry ("PCB" for a board
    // attribute, "PART PARTTYPE" for one of a part type).
    void AddDictionaryEntryFor(const QString& name, const QString& inheritance = QStringLiteral("PCB"));
    // The lines of that entry.
    static QStringList DictionaryEntryFor(const QString& name, const QString& inheritance);
    // Whether ApplyAttrEdits takes the entries into its one pass: the board reads whole, has its
    // dictionary and attribute values, and each entry reads back whole. The names of such entries
    // are then known to HasDictionaryEntry as LayoutDictEntryName reads their headers.
    bool TakesDictionaryEntriesWithEdits(const QList<QStringList>& entries) const;
    // The part's token of the option replaced, or appended when it has none.
    void SetPartOption(const QString& refDes, const LayoutOptionToken& token);
    // The edits applied in order, giving the lines SetAttr and SetPartOption give one by one, in
    // one pass over the board instead of one per edit.
    void ApplyAttrEdits(const QList<LayoutAttrEdit>& edits);
    // The dictionary entries added as AddDictionaryEntries adds them, then the edits applied as
    // ApplyAttrEdits applies them: in the same one pass when TakesDictionaryEntriesWithEdits.
    void ApplyAttrEdits(const QList<LayoutAttrEdit>& edits, const QList<QStringList>& dictionaryEntries);
    // Options the list lacks appended, in order.
    void AppendBoardOptions(const QStringList& labels);
    // The option out of the list and out of every part's value; false when it is not listed.
    bool RemoveOption(const QString& option);

private:
    class AttrBatch;
    friend class AttrBatch;

    void AddEntries(bool decals, const QList<QStringList>& entries);
    PadsStatus Index(const QString& path);
    PadsStatus IndexLines(const QString& path);
    void IndexNames();
    // Sets the text of an attribute line of block `block`, entry `attr`: in place when the line
    // reads back as the same attribute, else through Replace.
    void ReplaceAttrLine(int block, int attr, const QString& value);
    // Adds the attribute line before the block's "}": in place when it reads back as that
    // attribute, else through Insert.
    void AddAttrLine(int block, const QString& name, const QString& value);
    // Removes the attribute line, moving the index of the lines after it.
    void RemoveAttrLine(int block, int attr);
    // The indexed lines from `from` on moved by `by`, for lines inserted or removed before them.
    void MoveLines(int from, int by);
    // The sections of the board are those before its "*END*" line (the last: common/PadsFileEnd.h),
    // where what is added goes when no section takes it; what follows that line is no content.
    int ContentEnd() const;
    int NextSection(int after, const QString& name) const;
    void Reindex();
    void Insert(int at, const QStringList& lines);
    // The lines put in at `at` with the board's line end, the index left as it is.
    void Splice(int at, const QStringList& lines);
    void Replace(int at, const QString& line);
    void Remove(int at, int count);
    int SectionStart(const QString& name) const;
    int SectionEnd(int start) const;
    int LastNonEmpty(int from, int to) const;
    int EnsureAttributeValues();
    int EnsureMisc();
    // An empty dictionary made when the board has none, before the attribute values.
    void EnsureDictionary();
    int NewBlockPosition(LayoutAttrOwner owner) const;
    // Whether the lines read back as one whole dictionary entry.
    static bool DictEntryReadsBack(const QStringList& lines);
    // The run of a block among the values: PART, DECAL, PARTTYPE, then the others.
    static int BlockRank(LayoutAttrOwner owner);
    static QString BlockHeader(LayoutAttrOwner owner, const QString& name);
    // Whether the header line reads back as the block of that owner and name.
    static bool HeaderReadsBack(const QString& headerLine, LayoutAttrOwner owner, const QString& name);
    // A new block of the one attribute at NewBlockPosition.
    void AddBlock(LayoutAttrOwner owner, const QString& ownerName, const QString& attr, const QString& value);
    QString OptionValue(LayoutAttrOwner owner, const QString& name, int* line) const;
    // The part line of a new part at the origin.
    QString NewPartLine(const QString& refDes, const QString& partTypeWord) const;
    void SetOptionValue(LayoutAttrOwner owner, const QString& name, const QString& value);

    QStringList m_lines;
    QStringList m_ends;
    QString m_newline = QStringLiteral("\r\n");
    LayoutUnits m_units;

    QList<LayoutDecalInfo> m_decals;
    QList<LayoutPartTypeInfo> m_partTypes;
    QList<LayoutPartInfo> m_parts;
    QList<LayoutAttrBlock> m_blocks;
    int m_valuesLine = -1;  // "ATTRIBUTE VALUES"
    int m_valuesClose = -1; // its closing "}"
    int m_dictLine = -1;    // "ATTRIBUTES DICTIONARY"
    int m_dictClose = -1;
    QStringList m_dictNames;
    bool m_clean = false; // every section was read: an edit may keep the index by itself

    // The first place of each name, folded (NameKey); blocks by owner and folded name ("" for
    // "PCB DEFAULT").
    QHash<QString, int> m_partPlaces;
    QHash<QString, int> m_partTypePlaces;
    QHash<QString, int> m_decalPlaces;
    using BlockKey = QPair<int, QString>;
    // Owner and folded name; "PCB DEFAULT" whatever the name.
    static BlockKey BlockKeyOf(LayoutAttrOwner owner, const QString& name);
    QHash<BlockKey, int> m_blockPlaces;
    QSet<QString> m_dictKeys;
};

// Names compared without letter case, as the board compares them, through their folded spelling.
inline QString LayoutNameKey(const QString& name) { return name.toCaseFolded(); }
// Whether `line` reads back in a block of the board as the attribute `name` with `value`: the
// line parses to them, begins no section and does not close the block.
// Its value (the line's rest, as read) in `value`.
bool ReadsBackAsAttr(const QString& line, const QString& name, QString* value);

} // namespace korvane
