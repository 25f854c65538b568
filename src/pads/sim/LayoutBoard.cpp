/*
 * Holds a design file as two parallel lists, the text of each line and its line end, with an index
 * of decals, part types, parts and attribute blocks laid over them. Parse decodes and splits the
 * bytes, then Index runs the shared scan, copies its findings into the lists and builds the name
 * lookups; Encoded joins lines and ends again. The adding methods find their place from the index
 * or a section header and go through Insert, which rebuilds the index. Line numbers taken before
 * such an edit are therefore stale after it, and the batch forms exist to rebuild once for many
 * items.
 */
#include "pads/sim/LayoutBoard.h"

#include "common/CodePage.h"
#include "common/PadsFileEnd.h"
#include "common/PadsLineWords.h"
#include "common/TextFiles.h"
#include "pads/LayoutDesignScan.h"
#include "pads/PadsSessions.h"
#include "pads/sim/LayoutBoardLines.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <climits>

namespace korvane {

namespace {

double Number(const QString& word, bool* ok = nullptr) { return word.toDouble(ok); }

// The drill of a pad stack: later exports give it on the "PAD" line after the plating letter,
// older ones on the stack's first layer line at a place that depends on the pad shape. Boards whose
// layer lines carry a corner radius (their decal remarks read "[CORNERRADIUS]", V10) write it before
// the drill of a square pad and of a finger pad.
double StackDrill(const QStringList& padWords, const QString& firstLayerLine, bool cornerRadii)
{
    // Words count from 0 here: "PAD 0 3 P 35" has its letter at 3 and gives 35 without a look at
    // the layer line.
    if (padWords.size() >= 5 && (padWords[3] == QLatin1String("P") || padWords[3] == QLatin1String("N")))
        return Number(padWords[4]);
    const QStringList w = SplitToWords(firstLayerLine);
    if (w.size() < 3)
        return 0;
    const QString shape = w[2];
    // Stays -1 for a shape not listed below, and the drill is then 0, as it is when the line is
    // too short for the chosen place. For "-2 60 S 0 30" the place is 4 with corner radii, giving
    // 30; without them it would be 3, giving the 0.
    int at = -1;
    if (shape == QLatin1String("R"))
        at = 3;
    else if (shape == QLatin1String("S"))
        at = cornerRadii ? 4 : 3;
    else if (shape == QLatin1String("A"))
        at = 4;
    else if (shape == QLatin1String("OF") || shape == QLatin1String("RF"))
        at = cornerRadii ? 7 : 6;
    return at >= 0 && at < w.size() ? Number(w[at]) : 0;
}

// Empty parses these lines like a file, so they must satisfy the scan, the closing "*END*" line
// included. The three section headers give the first added decal, part type and part a place to
// go, and the "*REMARK* NAME" line of the decal section is what DecalGrammarWords counts while
// there are no decals.
const char* const kEmptyBoard[] = {
    "!PADS-POWERPCB-V9.0-MILS! DESIGN DATABASE ASCII FILE 1.0",
    "*PARTDECAL*  ITEMS",
    "",
    "*REMARK* NAME UNITS ORIX ORIY ATTRS LABELS PIECES TEXT TERMINALS STACKS MAXLAYERS",
    "",
    "*PARTTYPE*   ITEMS",
    "",
    "*REMARK* NAME DECALNM UNITS TYPE GATES SIGPINS PINNMS FLAGS ECO",
    "*REMARK* G/S SWAPTYPE PINS",
    "*REMARK* PIN.SWAPTYPE.PINTYPE.FUNCNAME",
    "*REMARK* SIGPIN PIN WIDTH SIGNAME",
    "",
    "*PART*       ITEMS",
    "",
    "*REMARK* REFNM PTYPENM X Y ORI GLUE MIRROR ALT CLSTID CLSTATTR BROTHERID LABELS",
    "*REMARK* .REUSE. INSTANCE RPART",
    "*REMARK* VISIBLE XLOC YLOC ORI HEIGTH WIDTH LEVEL MIRRORED HJUST VJUST RIGHTREADING",
    "",
    "*END*     OF ASCII OUTPUT FILE",
};

} // namespace

int DecalHeaderWords(const QString& header) { return SplitToWords(header).size(); }

// Works on the entry's own lines, so indexes found here count from its header; `firstLine` is
// added only to name a line of the file in a refusal. CountLayoutDecal locates terminals and
// stacks, StackDrill reads each stack, and the drills are then dealt out to the pins.
PadsResult<LayoutDecalInfo> ReadDecalEntry(const QStringList& entry, const QString& path, int firstLine,
                                           const QString& fileHeader, bool cornerRadii)
{
    PadsResult<LayoutDecalInfo> result;
    LayoutDecalInfo& info = result.value;
    if (entry.isEmpty())
        return result;
    info.name = SplitToWords(entry[0]).value(0);
    // The terminals and pad stacks where the header's counts put them.
    LayoutDecalCount counted;
    if (const auto fault = CountLayoutDecal(entry, 0, entry.size(), fileHeader, counted)) {
        result.status = PadsStatus::BadFile(path, int(std::min<qsizetype>(firstLine + fault->line + 1, INT_MAX)),
                                            fault->description);
        return result;
    }
    // `counted.end` is the index after the last counted line. Blank lines may follow it; any other
    // text means the counts and the entry disagree, and the entry is refused.
    if (counted.end != entry.size() && !entry.mid(counted.end).join(QString()).trimmed().isEmpty()) {
        result.status = PadsStatus::BadFile(path, int(std::min<qsizetype>(firstLine + counted.end + 1, INT_MAX)),
                                            QStringLiteral("The line is no part of the decal above it"));
        return result;
    }
    double defaultDrill = 0;
    QHash<int, double> drills;
    for (const qsizetype stack : counted.stacks) {
        const QStringList w = SplitToWords(entry[stack]);
        // The line after the "PAD" line is the stack's first layer line; value() gives an empty
        // string when the entry ends there, which StackDrill answers with 0.
        const double drill = StackDrill(w, entry.value(stack + 1), cornerRadii);
        // Pin 0 marks the default stack. A word that does not read as a number also becomes 0 and
        // is taken for it.
        const int pin = w.value(1).toInt();
        if (pin == 0)
            defaultDrill = drill;
        else
            drills.insert(pin, drill);
    }
    // Filled only after all stacks are read, so the default stack may stand anywhere among them.
    // With a default of 35, a stack for pin 2 of 40 and three terminals, the list is 35, 40, 35.
    // Pins are numbered by terminal order, from 1.
    for (int pin = 1; pin <= counted.terminals.size(); ++pin)
        info.pinDrills << drills.value(pin, defaultDrill);
    return result;
}

LayoutBoard::LayoutBoard() = default;

LayoutBoard LayoutBoard::Empty()
{
    // Each line gets "\r\n", which Parse then picks up as the line end for inserted lines.
    QByteArray bytes;
    for (const char* line : kEmptyBoard)
        bytes += QByteArray(line) + "\r\n";
    return Parse(bytes, QString()).value;
}

PadsResult<LayoutBoard> LayoutBoard::Read(const QString& path)
{
    QFile file(path);
    // A directory fails isFile too, so it is reported as not found and not as an open error.
    if (!QFileInfo(path).isFile())
        return {PadsStatus::Error(PadsStatus::FileNotFound, QStringLiteral("File not found: ") + path), {}};
    if (!file.open(QIODevice::ReadOnly))
        return {PadsStatus::Error(PadsStatus::PermissionDenied, file.errorString() + QStringLiteral(": ") + path), {}};
    return Parse(file.readAll(), path);
}

PadsResult<LayoutBoard> LayoutBoard::Parse(const QByteArray& bytes, const QString& path)
{
    PadsResult<LayoutBoard> result;
    LayoutBoard& board = result.value;
    // Fills both lists in one call. From here on m_lines[i] and m_ends[i] belong together, and
    // whatever inserts or removes lines must do it in both.
    board.m_lines = SplitLinesKeepingEnds(DecodeAnsiFile(bytes), board.m_ends);
    // Inserted lines take the line end of the first line, so a file with "\n" ends gets "\n" in
    // its new lines. A single line without an end leaves the default "\r\n".
    if (!board.m_ends.isEmpty() && !board.m_ends[0].isEmpty())
        board.m_newline = board.m_ends[0];
    // On a refusal the board still goes back with its lines, and with whatever part of the index
    // was read; callers must look at the status.
    result.status = board.Index(path);
    return result;
}

PadsResult<QByteArray> LayoutBoard::Encoded(const QString& path) const
{
    // Each line is joined with its own end, so a file of mixed line ends keeps them.
    QString text;
    for (int i = 0; i < m_lines.size(); ++i)
        text += m_lines[i] + m_ends[i];
    PadsResult<QByteArray> result;
    QString refusal;
    if (!EncodeAnsiFile(text, path, result.value, &refusal))
        result.status = PadsStatus::Error(PadsStatus::Failed, refusal);
    return result;
}

QByteArray LayoutBoard::Bytes() const { return Encoded(QString()).value; }

int LayoutBoard::ContentEnd() const { return int(PadsContentEnd(m_lines)); }

int LayoutBoard::SectionStart(const QString& name) const
{
    const int end = ContentEnd();
    for (int i = 1; i < end; ++i)
        if (IsLayoutSectionHeader(m_lines[i]) && LayoutSectionName(m_lines[i]) == name)
            return i;
    return -1;
}

// Gives the index after the section's last line: the next section header of whatever name, or the
// end of the content. Blank lines before that header still count as part of this section.
int LayoutBoard::SectionEnd(int start) const
{
    const int end = ContentEnd();
    for (int i = start + 1; i < end; ++i)
        if (IsLayoutSectionHeader(m_lines[i]))
            return i;
    return end;
}

// Looks at `from` up to but not including `to`, and gives `from` itself when all are blank. Adding
// after the result keeps the blank lines at a section's tail below the new text.
int LayoutBoard::LastNonEmpty(int from, int to) const
{
    int last = from;
    for (int i = from; i < to; ++i)
        if (!m_lines[i].trimmed().isEmpty())
            last = i;
    return last;
}

// The name lookups are rebuilt even after a refusal, because IndexLines has emptied and perhaps
// partly refilled the lists, and old places would point past them. The status is kept in m_clean,
// which is how batch edits learn of a refusal that Reindex does not pass on.
PadsStatus LayoutBoard::Index(const QString& path)
{
    const PadsStatus status = IndexLines(path);
    m_clean = status.ok;
    IndexNames();
    return status;
}

// The lookups by name, built over what the lines gave (all of it, or what a malformed section
// left): the first of names that differ only in letter case is the one found.
void LayoutBoard::IndexNames()
{
    // Filled from the last item back, so that the first of equal keys stays.
    auto firstPlaces = [](const auto& items, auto name) {
        QHash<QString, int> places;
        places.reserve(items.size());
        // insert() overwrites an equal key: with "R1" at 0 and "r1" at 1, place 1 goes in first
        // and place 0 replaces it.
        for (int i = int(items.size()) - 1; i >= 0; --i)
            places.insert(LayoutNameKey(name(items[i])), i);
        return places;
    };
    m_partPlaces = firstPlaces(m_parts, [](const LayoutPartInfo& p) { return p.refDes; });
    m_partTypePlaces = firstPlaces(m_partTypes, [](const LayoutPartTypeInfo& t) { return t.name; });
    m_decalPlaces = firstPlaces(m_decals, [](const LayoutDecalInfo& d) { return d.name; });
    m_blockPlaces.clear();
    m_blockPlaces.reserve(m_blocks.size());
    for (int i = int(m_blocks.size()) - 1; i >= 0; --i) {
        const LayoutAttrBlock& block = m_blocks[i];
        m_blockPlaces.insert(BlockKeyOf(block.owner, block.name), i);
    }
    m_dictKeys.clear();
    m_dictKeys.reserve(m_dictNames.size());
    // Folded like the other keys, so a dictionary name is matched without regard to letter case.
    for (const QString& name : m_dictNames)
        m_dictKeys.insert(LayoutNameKey(name));
}

// The board's entries, parts and attribute blocks come from the scan every reader of the format
// shares; the board keeps its own model of them.
PadsStatus LayoutBoard::IndexLines(const QString& path)
{
    // Everything is reset before the first possible return, so a refused board never shows entries
    // or line numbers of its earlier state.
    m_decals.clear();
    m_partTypes.clear();
    m_parts.clear();
    m_blocks.clear();
    m_dictNames.clear();
    m_valuesLine = m_valuesClose = m_dictLine = m_dictClose = -1;
    if (const QString refusal = NotADesignOfAppText(PadsDesignApp::Layout, m_lines.value(0)); !refusal.isEmpty())
        return PadsStatus::BadFile(path, 1, refusal);
    // A board cut off before its "*END*" line is refused by the scan, never read as a board with
    // fewer parts.
    const LayoutDesignScan scan = ScanLayoutDesign(m_lines);
    // Taken before the fault check, so the units the scan gives are stored even when it reports a
    // fault.
    m_units = scan.units;
    if (scan.fault)
        return PadsStatus::BadFile(path, int(std::min<qsizetype>(scan.fault->line + 1, INT_MAX)),
                                   scan.fault->description);

    // Needs only m_lines, so it can be asked before the decals are indexed. One answer serves the
    // whole board.
    const bool cornerRadii = DecalCornerRadii();
    for (const LayoutScanEntry& entry : scan.decals) {
        const int first = int(entry.first);
        const int last = int(entry.last);
        PadsResult<LayoutDecalInfo> read =
            ReadDecalEntry(m_lines.mid(first, last - first + 1), path, first, m_lines[0], cornerRadii);
        // The decals before a refused one stay in m_decals, while part types, parts and blocks are
        // still empty.
        if (!read)
            return read.status;
        read.value.first = first;
        read.value.last = last;
        m_decals << read.value;
    }
    for (const LayoutScanEntry& entry : scan.partTypes) {
        const QStringList& w = entry.words;
        LayoutPartTypeInfo info;
        info.name = w.value(0);
        // Empty names are dropped, so "A::B" gives two decals and a part's alternate index counts
        // only the names that remain.
        info.decals = w.value(1).split(QLatin1Char(':'), Qt::SkipEmptyParts);
        info.logic = LayoutPartTypeFamily(w);
        info.ecoRegistered = ReadLayoutPartTypeCounts(w).ecoRegistered;
        info.first = int(entry.first);
        info.last = int(entry.last);
        m_partTypes << info;
    }
    for (const LayoutScanPart& scanned : scan.parts) {
        const QStringList& w = scanned.words;
        LayoutPartInfo part;
        part.line = int(scanned.line);
        // These words are read without a bounds check, up to w[7]: the scan must deliver at least
        // eight words for each part.
        part.refDes = w[0];
        part.partType = w[1].section(QLatin1Char('@'), 0, 0);
        // All after the first "@" is the decal: "RES@0805" gives "RES" and "0805", and "A@B@C"
        // gives "A" and "B@C".
        part.atDecal = w[1].contains(QLatin1Char('@')) ? w[1].section(QLatin1Char('@'), 1) : QString();
        part.position = scanned.position;
        part.orientation = Number(w[4]);
        part.mirror = w[6];
        part.alternate = w[7].toInt();
        part.labels = int(scanned.labels);
        part.labelLines = int(scanned.labelLines);
        m_parts << part;
    }
    // Edits go to the last dictionary and the last attribute values found.
    m_dictLine = int(scan.dictLine);
    m_dictClose = int(scan.dictClose);
    m_dictNames = scan.dictNames;
    m_valuesLine = int(scan.valuesLine);
    m_valuesClose = int(scan.valuesClose);
    for (const LayoutScanBlock& scanned : scan.blocks) {
        LayoutAttrBlock block;
        block.owner = scanned.owner;
        block.name = scanned.name;
        block.header = int(scanned.header);
        block.close = int(scanned.close);
        for (const qsizetype line : scanned.lines) {
            LayoutAttrLine attr;
            attr.line = int(line);
            // A line that does not split into name and value is left out of the index but stays in
            // the file.
            if (SplitAttrLine(m_lines[attr.line], attr.name, attr.value))
                block.attrs << attr;
        }
        m_blocks << block;
    }
    return PadsStatus::Success();
}

// The search begins below `after`, so passing the start of a section finds the next one of the
// same name, or -1.
int LayoutBoard::NextSection(int after, const QString& name) const
{
    const int end = ContentEnd();
    for (int i = after + 1; i < end; ++i)
        if (IsLayoutSectionHeader(m_lines[i]) && LayoutSectionName(m_lines[i]) == name)
            return i;
    return -1;
}

void LayoutBoard::Reindex() { Index(QString()); }

// Adds the lines before index `at`; the line count itself is allowed and means the end of the
// file. The index is rebuilt, so references and line numbers held by the caller must be fetched
// again.
void LayoutBoard::Insert(int at, const QStringList& lines)
{
    // An index the board no longer has (a malformed section left it unindexed) changes nothing.
    if (at < 0 || at > m_lines.size())
        return;
    // A file whose last line had no line end gets one before anything follows it.
    if (at == m_lines.size() && at > 0 && m_ends[at - 1].isEmpty())
        m_ends[at - 1] = m_newline;
    Splice(at, lines);
    Reindex();
}

// The lines go in together: the lines after them move once, whatever their number.
void LayoutBoard::Splice(int at, const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    // Empty places are opened first and then filled, so the tail is shifted by the full count in
    // one step.
    m_lines.insert(at, lines.size(), QString());
    std::copy(lines.cbegin(), lines.cend(), m_lines.begin() + at);
    m_ends.insert(at, lines.size(), m_newline);
}

void LayoutBoard::Replace(int at, const QString& line)
{
    // The line keeps its own line end, as m_ends is not touched. `at` must be an existing line.
    m_lines[at] = line;
    Reindex();
}

void LayoutBoard::Remove(int at, int count)
{
    m_lines.remove(at, count);
    m_ends.remove(at, count);
    Reindex();
}

void LayoutBoard::MoveLines(int from, int by)
{
    auto move = [&](int& line) {
        if (line >= from)
            line += by;
    };
    // First and last are tested and moved separately: when `from` falls inside an entry, only its
    // last line moves and the entry grows or shrinks by `by`.
    MoveItemsFrom(
        m_decals, [&](const LayoutDecalInfo& decal) { return decal.first >= from || decal.last >= from; },
        [&](LayoutDecalInfo& decal) {
            move(decal.first);
            move(decal.last);
        });
    MoveItemsFrom(
        m_partTypes, [&](const LayoutPartTypeInfo& type) { return type.first >= from || type.last >= from; },
        [&](LayoutPartTypeInfo& type) {
            move(type.first);
            move(type.last);
        });
    MoveItemsFrom(
        m_parts, [&](const LayoutPartInfo& part) { return part.line >= from; },
        [&](LayoutPartInfo& part) { move(part.line); });
    MoveItemsFrom(
        m_blocks, [&](const LayoutAttrBlock& block) { return block.header >= from || block.close >= from; },
        [&](LayoutAttrBlock& block) {
            move(block.header);
            move(block.close);
            MoveItemsFrom(
                block.attrs, [&](const LayoutAttrLine& attr) { return attr.line >= from; },
                [&](LayoutAttrLine& attr) { move(attr.line); });
        });
    // A marker of -1 means the board has no such line and must stay -1.
    for (int* line : {&m_valuesLine, &m_valuesClose, &m_dictLine, &m_dictClose})
        if (*line >= 0)
            move(*line);
}

QStringList LayoutBoard::DictionaryNames() const { return m_dictNames; }

int LayoutBoard::FindPart(const QString& refDes) const { return m_partPlaces.value(LayoutNameKey(refDes), -1); }

int LayoutBoard::FindPartType(const QString& name) const
{
    return m_partTypePlaces.value(LayoutNameKey(name), -1);
}

int LayoutBoard::FindDecal(const QString& name) const { return m_decalPlaces.value(LayoutNameKey(name), -1); }

LayoutBoard::BlockKey LayoutBoard::BlockKeyOf(LayoutAttrOwner owner, const QString& name)
{
    // The name is dropped for the board's own attributes, so FindBlock reaches them whatever name
    // is passed.
    return {int(owner), owner == LayoutAttrOwner::PcbDefault ? QString() : LayoutNameKey(name)};
}

int LayoutBoard::FindBlock(LayoutAttrOwner owner, const QString& name) const
{
    return m_blockPlaces.value(BlockKeyOf(owner, name), -1);
}

QString LayoutBoard::PartDecal(const LayoutPartInfo& part) const
{
    if (!part.atDecal.isEmpty())
        return part.atDecal;
    const int type = FindPartType(part.partType);
    if (type < 0 || m_partTypes[type].decals.isEmpty())
        return QString();
    const QStringList& decals = m_partTypes[type].decals;
    // With two decals, alternate 1 gives the second, while 5 or a negative index falls back to the
    // first.
    return part.alternate >= 0 && part.alternate < decals.size() ? decals[part.alternate] : decals[0];
}

// Null when no decal of that name is on the board. The pointer leads into m_decals and does not
// survive an edit that rebuilds the index.
const LayoutDecalInfo* LayoutBoard::PartDecalInfo(const LayoutPartInfo& part) const
{
    const int decal = FindDecal(PartDecal(part));
    return decal < 0 ? nullptr : &m_decals[decal];
}

QStringList LayoutBoard::DecalLines(int decalIndex) const
{
    const LayoutDecalInfo& d = m_decals[decalIndex];
    return m_lines.mid(d.first, d.last - d.first + 1);
}

bool LayoutBoard::DecalCornerRadii() const
{
    const int start = SectionStart(QStringLiteral("*PARTDECAL*"));
    const int end = start < 0 ? start : SectionEnd(start);
    // Only the remarks before the first entry count: blank lines are passed over and the first
    // other line ends the search. The test on `start` keeps a board without the section out of the
    // loop.
    for (int i = start + 1; start >= 0 && i < end; ++i) {
        if (m_lines[i].trimmed().isEmpty())
            continue;
        if (!m_lines[i].startsWith(QLatin1String("*REMARK*")))
            break;
        if (m_lines[i].contains(QLatin1String("[CORNERRADIUS]")))
            return true;
    }
    return false;
}

// An existing decal's header shows best which form the board uses; the section's remark comes
// next, and 11 is the answer when neither is there.
int LayoutBoard::DecalGrammarWords() const
{
    if (!m_decals.isEmpty())
        return DecalHeaderWords(m_lines[m_decals[0].first]);
    const int start = SectionStart(QStringLiteral("*PARTDECAL*"));
    // One is taken off for the word "*REMARK*" itself: the empty board's remark has 12 words and
    // gives 11.
    for (int i = start + 1; start >= 0 && i < SectionEnd(start); ++i)
        if (m_lines[i].startsWith(QLatin1String("*REMARK* NAME ")))
            return SplitToWords(m_lines[i]).size() - 1;
    return 11;
}

void LayoutBoard::AddPart(const QString& refDes, const QString& partTypeWord)
{
    int at;
    QStringList lines;
    if (!m_parts.isEmpty()) {
        const LayoutPartInfo& last = m_parts.last();
        at = last.line + last.labelLines + 1;
    } else {
        int start = SectionStart(QStringLiteral("*PART*"));
        if (start < 0) {
            // A missing section is made before "*MISC*", or at the end of the content when that is
            // missing too. Its header lands at `start`, so `start` stays valid after the insert.
            start = SectionStart(QStringLiteral("*MISC*"));
            if (start < 0)
                start = ContentEnd();
            Insert(start, {QStringLiteral("*PART*       ITEMS"), QString(), QString()});
        }
        at = LastNonEmpty(start, SectionEnd(start)) + 1;
        // Only the first part of a section gets a blank line above it, to set it off from the
        // header or remarks.
        lines << QString();
    }
    lines << NewPartLine(refDes, partTypeWord);
    Insert(at, lines);
}

QString LayoutBoard::NewPartLine(const QString& refDes, const QString& partTypeWord) const
{
    // Gives 12 words when both names are free of blanks and the position is two words. The last
    // word, 0, says that no label lines follow. All three texts go in with one arg() call, so a
    // "%1" inside a name is not replaced in turn.
    return QStringLiteral("%1 %2 %3 0.000 U N 0 -1 0 -1 0")
        .arg(refDes.leftJustified(15), partTypeWord, m_units.FileWords(LayoutPosition()));
}

void LayoutBoard::AddParts(const QList<QPair<QString, QString>>& parts)
{
    if (parts.isEmpty())
        return;
    // The first part goes the single way, which makes the section if needed and rebuilds the
    // index, so m_parts.last() then tells where the others belong.
    AddPart(parts[0].first, parts[0].second);
    // Each later part goes right after the one before it, as the last part without labels:
    // together, in one insert, when every line reads back as such a part.
    QStringList lines;
    for (int i = 1; i < parts.size(); ++i)
        lines << NewPartLine(parts[i].first, parts[i].second);
    // A blank in a name would change the word count, and a leading "*" would make the line a
    // section or remark. One such line sends all the remaining parts the single way.
    const bool together = m_clean && !m_parts.isEmpty() && m_parts.last().labelLines == 0
                          && std::all_of(lines.cbegin(), lines.cend(), [](const QString& line) {
                                 const QStringList w = SplitToWords(line);
                                 return !line.startsWith(QLatin1Char('*')) && w.size() == 12;
                             });
    if (!together) {
        for (int i = 1; i < parts.size(); ++i)
            AddPart(parts[i].first, parts[i].second);
        return;
    }
    if (!lines.isEmpty())
        Insert(m_parts.last().line + 1, lines);
}

// An entry goes after the section's last entry, an empty line between them.
static int EntryInsertPoint(const QStringList& lines, int start, int end, int lastEntryEnd)
{
    if (lastEntryEnd >= 0)
        return lastEntryEnd + 1;
    // Without an entry the place is below the section's last line with text, which is its header
    // or the remarks under it.
    int last = start;
    for (int i = start; i < end; ++i)
        if (!lines[i].trimmed().isEmpty())
            last = i;
    return last + 1;
}

void LayoutBoard::AddPartTypeEntry(const QStringList& lines)
{
    int start = SectionStart(QStringLiteral("*PARTTYPE*"));
    if (start < 0) {
        // Part types are put before the parts; without a "*PART*" section the new one goes to the
        // end of the content.
        int before = SectionStart(QStringLiteral("*PART*"));
        Insert(before < 0 ? ContentEnd() : before, {QStringLiteral("*PARTTYPE*   ITEMS"), QString(), QString()});
        start = SectionStart(QStringLiteral("*PARTTYPE*"));
    }
    const int at = EntryInsertPoint(m_lines, start, SectionEnd(start), m_partTypes.isEmpty() ? -1 : m_partTypes.last().last);
    Insert(at, QStringList{QString()} + lines);
}

void LayoutBoard::AddDecalEntry(const QStringList& lines)
{
    int start = SectionStart(QStringLiteral("*PARTDECAL*"));
    if (start < 0) {
        Insert(1, {QStringLiteral("*PARTDECAL*  ITEMS"), QString(), QString()});
        start = 1;
    }
    const int at = EntryInsertPoint(m_lines, start, SectionEnd(start), m_decals.isEmpty() ? -1 : m_decals.last().last);
    Insert(at, QStringList{QString()} + lines);
}

// Entries after the first go right after the one before, an empty line between them, when each
// reads back as one whole entry (no empty line inside, no line taken for a section or a remark,
// a decal's pad stacks fitting it): together, in one insert.
void LayoutBoard::AddEntries(bool decals, const QList<QStringList>& entries)
{
    if (entries.isEmpty())
        return;
    auto add = [&](const QStringList& entry) { decals ? AddDecalEntry(entry) : AddPartTypeEntry(entry); };
    // Goes in alone, so that the section exists and the index shows how the entry was read back.
    add(entries[0]);
    const auto whole = [&](const QStringList& entry) {
        if (entry.isEmpty())
            return false;
        for (const QString& line : entry)
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('*')))
                return false;
        return !decals || ReadDecalEntry(entry, QString(), 0, m_lines.value(0), DecalCornerRadii()).status.ok;
    };
    const QStringList& first = entries[0];
    const int lastFirst = decals ? (m_decals.isEmpty() ? -1 : m_decals.last().first) : (m_partTypes.isEmpty() ? -1 : m_partTypes.last().first);
    const int lastEnd = decals ? (m_decals.isEmpty() ? -1 : m_decals.last().last) : (m_partTypes.isEmpty() ? -1 : m_partTypes.last().last);
    // The last indexed entry must be exactly the lines just added. If they were read back in
    // another shape, lastEnd would not be a sure place for the rest, and they are added one at a
    // time.
    bool together = m_clean && whole(first) && lastFirst >= 0 && lastEnd - lastFirst + 1 == first.size()
                    && m_lines.mid(lastFirst, first.size()) == first;
    QStringList lines;
    for (int i = 1; together && i < entries.size(); ++i) {
        together = whole(entries[i]);
        // Each entry brings its separating blank line: with lastEnd 50 and two entries of 4 lines,
        // the blanks land at 51 and 56 and the entries at 52 to 55 and 57 to 60.
        lines << QString() << entries[i];
    }
    if (!together) {
        for (int i = 1; i < entries.size(); ++i)
            add(entries[i]);
        return;
    }
    if (!lines.isEmpty())
        Insert(lastEnd + 1, lines);
}


} // namespace korvane
