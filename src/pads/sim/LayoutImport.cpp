/*
 * Reads a PADS design ASCII file into a plan of additions, then plays that plan onto a copy of the
 * board. The reader walks the lines with one index that its section methods pass on: each takes
 * the index where its content starts and returns the one to go on from. What a part line brings in
 * is remembered in sets of folded names, and attribute blocks look their owners up there and on
 * the board, so a new part has to be listed before a block that names it. Problems are collected
 * instead of ending the walk at the first one, and the plan is used only when there are none.
 */
#include "pads/sim/LayoutImport.h"

#include "common/CodePage.h"
#include "common/PadsFileEnd.h"
#include "common/PadsLineWords.h"
#include "common/TextFiles.h"
#include "common/PadsPartTypeText.h"
#include "pads/LayoutDesignScan.h"
#include "pads/sim/LayoutBoard.h"
#include "pads/sim/LayoutLibraryFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace korvane {

namespace {

struct NewPart {
    QString refDes;
    QString partTypeWord; // as written, with any "@decal"
};

// One attribute value for one owner. The owner name is empty for the board-wide PCB DEFAULT block,
// which has nothing to name.
struct AttrSet {
    LayoutAttrOwner owner;
    QString ownerName;
    QString name;
    QString value;
};

// One option token of a PART block. Tokens of the PCB DEFAULT block do not come here: just their
// labels are kept, in the plan's board options.
struct OptionSet {
    QString refDes;
    LayoutOptionToken token;
};

// What the import would add, in the order it was met. The plan can be half filled when a problem
// turns up, for example with the decals of a part type that is then refused, so it may be applied
// only if the reader has no problems.
struct ImportPlan {
    QList<NewPart> parts;
    QList<QStringList> partTypes; // board-grammar entries to add
    QList<QStringList> decals;
    QList<QStringList> dictionary;
    QList<AttrSet> libraryAttrs; // of the part types taken from a library
    QList<AttrSet> attrs;
    QList<OptionSet> options;
    QStringList boardOptions;
};

// Checks the file against the board and the libraries without changing either. It keeps references
// to both, so they must outlive it, and one reader serves one file because its sets and its plan
// are not reset.
class ImportReader {
public:
    ImportReader(const LayoutBoard& board, const LayoutLibraryLookup& libraries, const QString& path)
        : m_board(board), m_libraries(libraries), m_path(path)
    {
    }

    void Read(const QStringList& lines);
    QStringList problems;
    ImportPlan plan;

private:
    void Problem(int index, const QString& what)
    {
        problems << QStringLiteral("%1, line %2: %3").arg(m_path).arg(index + 1).arg(what);
    }
    int ReadPartSection(const QStringList& lines, int i);
    int ReadMisc(const QStringList& lines, int i);
    int ReadDictionary(const QStringList& lines, int i);
    int ReadValues(const QStringList& lines, int i);
    void TakePart(int index, const QString& refDes, const QString& word);
    bool PartTypeKnown(const QString& name) const;
    bool SubstituteKnown(const QString& name) const;
    void NeedDecal(int index, const QString& name);
    bool HasPart(const QString& refDes) const;
    int BoardPart(const QString& refDes) const { return m_board.FindPart(refDes); }
    int BoardPartType(const QString& name) const { return m_board.FindPartType(name); }
    bool DecalKnown(const QString& name) const
    {
        return m_board.FindDecal(name) >= 0 || m_newDecals.contains(LayoutNameKey(name));
    }

    const LayoutBoard& m_board;
    const LayoutLibraryLookup& m_libraries;
    QString m_path;
    // These sets make earlier lines of the file count as if they were already on the board. The
    // keys come from LayoutNameKey, so every lookup has to fold its name the same way.
    QSet<QString> m_newParts;          // folded designators of the parts the file adds
    QSet<QString> m_newTypes;          // folded names of the part types taken from a library
    QSet<QString> m_newDecals;         // folded names of the decals taken from a library
    QSet<QString> m_newDictionary;     // folded attribute names the file's dictionary adds
};

// A remark starts with an asterisk too but does not end a section. The asterisk must be the very
// first character: an indented one is ordinary content.
bool IsSection(const QString& line) { return line.startsWith(QLatin1Char('*')) && !line.startsWith(QLatin1String("*REMARK*")); }

void ImportReader::Read(const QStringList& lines)
{
    if (lines.isEmpty() || !lines[0].startsWith(QLatin1String("!PADS-"))) {
        Problem(0, QStringLiteral("not a PADS design ASCII file"));
        return;
    }
    int i = 1;
    bool ended = false;
    // Each section reader returns the first line it did not use, so the next header is handled
    // here. Lines after the end line are not looked at.
    while (i < lines.size() && !ended) {
        const QString line = lines[i];
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1String("*REMARK*"))) {
            ++i;
            continue;
        }
        if (line.startsWith(QLatin1String("*PART*")))
            i = ReadPartSection(lines, i + 1);
        else if (line.startsWith(QLatin1String("*MISC*")))
            i = ReadMisc(lines, i + 1);
        else if (IsPadsEndLine(line))
            ended = true;
        else if (IsSection(line)) {
            // Reported once by its first word, then passed over up to the next section line, so
            // that its content does not give a problem for each line. The end line is tested
            // before this branch, as it begins with an asterisk as well.
            Problem(i, QStringLiteral("the section %1 cannot be imported").arg(SplitToWords(line).value(0)));
            ++i;
            while (i < lines.size() && !IsSection(lines[i]))
                ++i;
        } else {
            Problem(i, QStringLiteral("malformed line \"%1\"").arg(line));
            ++i;
        }
    }
    // A file cut off before its "*END*" line imports nothing, whatever it holds.
    if (!ended)
        Problem(int(PadsCutOffLine(lines)), CutOffExportText());
}

bool ImportReader::HasPart(const QString& refDes) const
{
    return BoardPart(refDes) >= 0 || m_newParts.contains(LayoutNameKey(refDes));
}

// A substitute only has to exist somewhere. One found in a library is not added to the plan,
// unlike the type of a placed part.
bool ImportReader::SubstituteKnown(const QString& name) const
{
    LayoutLibraryItem item;
    return PartTypeKnown(name) || m_libraries.FindPartType(name, item);
}

bool ImportReader::PartTypeKnown(const QString& name) const
{
    return BoardPartType(name) >= 0 || m_newTypes.contains(LayoutNameKey(name));
}

// Makes sure a decal will be on the board: it is there, is planned already, or is planned now from
// a library. Failure shows only as a new problem, which the caller notices by comparing problem
// counts.
void ImportReader::NeedDecal(int index, const QString& name)
{
    if (DecalKnown(name))
        return;
    LayoutLibraryItem item;
    if (!m_libraries.FindDecal(name, item)) {
        Problem(index, QStringLiteral("the decal %1 is neither on the board nor in a library").arg(name));
        return;
    }
    // The library's lines go into the plan as they are, so a decal whose header differs from the
    // board's form is refused, not converted.
    if (DecalHeaderWords(item.lines.value(0)) != m_board.DecalGrammarWords()) {
        Problem(index, QStringLiteral("the decal %1 of library %2 is written in another format than the board")
                           .arg(name, item.library));
        return;
    }
    // Later parts with the same decal now return at the top, so its entry is planned once, and
    // DECAL attribute blocks accept the name.
    m_newDecals.insert(LayoutNameKey(name));
    plan.decals << item.lines;
}

// Plans one component and whatever its part type needs. A designator already on the board adds
// nothing and is only checked for the same part type, so a file may list existing parts again.
void ImportReader::TakePart(int index, const QString& refDes, const QString& word)
{
    // "7400@SO14" gives the part type "7400" and the decal "SO14"; the split is at the first "@",
    // so further ones stay in the decal. The plan keeps the whole word.
    const QString partType = word.section(QLatin1Char('@'), 0, 0);
    const QString atDecal = word.contains(QLatin1Char('@')) ? word.section(QLatin1Char('@'), 1) : QString();
    const int existing = BoardPart(refDes);
    if (existing >= 0) {
        if (m_board.Parts()[existing].partType.compare(partType, Qt::CaseInsensitive) != 0)
            Problem(index, QStringLiteral("%1 is on the board with the part type %2, not %3")
                               .arg(refDes, m_board.Parts()[existing].partType, partType));
        return;
    }
    // Board parts have returned above, so this can only be a second line for a part the file
    // itself adds.
    if (HasPart(refDes)) {
        Problem(index, QStringLiteral("%1 is named twice").arg(refDes));
        return;
    }
    // The helpers report by adding problems, so a count that has grown since here means this part
    // failed.
    const int problemsBefore = problems.size();
    QStringList decals;
    if (const int type = BoardPartType(partType); type >= 0) {
        decals = m_board.PartTypes()[type].decals;
    } else if (!m_newTypes.contains(LayoutNameKey(partType))) {
        LayoutLibraryItem item;
        if (!m_libraries.FindPartType(partType, item)) {
            Problem(index, QStringLiteral("the part type %1 is neither on the board nor in a library").arg(partType));
            return;
        }
        // The lookup has already turned the entry into board grammar, where the second header word
        // lists the decals: "DIP14:SO14" gives two names.
        decals = PartTypeHeaderWords(item.lines[0]).value(1).split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (decals.isEmpty()) {
            // A part type without PCB decal: no part of it can be placed.
            Problem(index, QStringLiteral("the part type %1 has no PCB decal").arg(partType));
            return;
        }
        // Every decal the type lists is needed, not just the first, since the entry added to the
        // board names them all. The loop does not stop at a failure, so all missing decals are
        // reported together.
        for (const QString& decal : decals)
            NeedDecal(index, decal);
        if (problems.size() > problemsBefore)
            return;
        m_newTypes.insert(LayoutNameKey(partType));
        plan.partTypes << item.lines;
        // The attributes are filed under the name as the library's header spells it, which is the
        // name the added entry carries, not the spelling in the part line.
        const QString boardName = SplitToWords(item.lines.value(0)).value(0);
        for (const auto& [name, value] : item.attributes)
            plan.libraryAttrs << AttrSet{LayoutAttrOwner::PartType, boardName, name, value};
    }
    if (!atDecal.isEmpty())
        NeedDecal(index, atDecal);
    // A refused part stays out of the set too, so a later PART block for it is reported as not on
    // the board.
    if (problems.size() == problemsBefore) {
        plan.parts << NewPart{refDes, word};
        m_newParts.insert(LayoutNameKey(refDes));
    }
}

int ImportReader::ReadPartSection(const QStringList& lines, int i)
{
    // The end is found first so that a part's labels can be checked against it and not run into
    // the next section.
    int sectionEnd = i;
    while (sectionEnd < lines.size() && !IsSection(lines[sectionEnd]))
        ++sectionEnd;
    for (; i < sectionEnd; ++i) {
        const QString line = lines[i];
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1String("*REMARK*")))
            continue;
        const QStringList w = SplitToWords(line);
        // A part line has either two words, designator and part type, or twelve, the last of which
        // is the number of labels that follow.
        if (w.size() == 2) {
            TakePart(i, w[0], w[1]);
        } else if (w.size() == 12) {
            bool ok = false;
            const int labels = w[11].toInt(&ok);
            if (!ok || labels < 0) {
                Problem(i, QStringLiteral("the label count is not a number"));
                continue;
            }
            // A label takes two lines at least: a count beyond the lines left is refused before
            // any label is walked.
            if (qint64(labels) * 2 > qint64(lines.size()) - i - 1) {
                // With 100 lines and the part at index 90, nine are left: four labels pass, five
                // would need ten. The product is taken in 64 bits so that a huge count cannot wrap
                // round and pass.
                Problem(i, QStringLiteral("the part's labels run past its section"));
                continue;
            }
            // Only the designator and the part type count: a new component is placed like
            // one of a short line, and its labels are passed over.
            TakePart(i, w[0], w[1]);
            const qint64 labelEnd = i + LayoutPartLabelLines(lines, i, labels, sectionEnd);
            if (labelEnd >= sectionEnd) {
                Problem(i, QStringLiteral("the part's labels run past its section"));
                // The loop's own step then lands on the section line, which is left for the caller
                // to read.
                i = sectionEnd - 1;
            } else {
                // This is the last label line; the loop's step moves on to the next part.
                i = int(labelEnd);
            }
        } else {
            Problem(i, QStringLiteral("malformed part line \"%1\"").arg(line));
        }
    }
    return i;
}

int ImportReader::ReadMisc(const QStringList& lines, int i)
{
    for (; i < lines.size() && !IsSection(lines[i]); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        if (line == QLatin1String("ATTRIBUTES DICTIONARY"))
            i = ReadDictionary(lines, i + 1);
        else if (line == QLatin1String("ATTRIBUTE VALUES"))
            i = ReadValues(lines, i + 1);
        else
            Problem(i, QStringLiteral("malformed line \"%1\"").arg(lines[i]));
    }
    return i;
}

// Returns the line of the closing "}".
int ImportReader::ReadDictionary(const QStringList& lines, int i)
{
    if (i >= lines.size() || lines[i].trimmed() != QLatin1String("{")) {
        Problem(i, QStringLiteral("\"{\" expected"));
        return i - 1;
    }
    for (++i; i < lines.size() && lines[i].trimmed() != QLatin1String("}"); ++i) {
        const QString head = lines[i].trimmed();
        if (!IsLayoutDictEntryHeader(head) || i + 1 >= lines.size() || lines[i + 1].trimmed() != QLatin1String("{")) {
            Problem(i, QStringLiteral("attribute dictionary entry expected"));
            // Without a proper entry there is no telling where to resume, so the index past the
            // end stops the whole walk.
            return lines.size();
        }
        const int start = i;
        // Nested blocks (a list type's values) are the entry's; a line that begins a section
        // would end the board's section there.
        const qsizetype close = LayoutDictEntryClose(lines, start, lines.size());
        if (close < 0) {
            Problem(start, QStringLiteral("the entry is not closed"));
            return lines.size();
        }
        i = int(close);
        const QString name = LayoutDictEntryName(head);
        // An entry the board has, or one the file gave earlier, is passed over without a problem:
        // the first definition stands.
        if (!m_board.HasDictionaryEntry(name) && !m_newDictionary.contains(LayoutNameKey(name))) {
            m_newDictionary.insert(LayoutNameKey(name));
            QStringList entry;
            for (int j = start; j <= i; ++j)
                entry << lines[j].trimmed();
            plan.dictionary << entry;
        }
    }
    if (i >= lines.size())
        Problem(i - 1, QStringLiteral("the attribute dictionary is not closed"));
    return i;
}

// Reads the owner blocks one by one and returns the line of the closing brace, or an index past
// the end when the structure is broken. Values go into the plan as plain attributes, except
// assembly options, which are split into tokens.
int ImportReader::ReadValues(const QStringList& lines, int i)
{
    if (i >= lines.size() || lines[i].trimmed() != QLatin1String("{")) {
        Problem(i, QStringLiteral("\"{\" expected"));
        return i - 1;
    }
    for (++i; i < lines.size() && lines[i].trimmed() != QLatin1String("}"); ++i) {
        const int headerLine = i;
        const QString header = lines[i].trimmed();
        LayoutAttrOwner owner = LayoutAttrOwner::Other;
        QString name = header.section(QLatin1Char(' '), 1).trimmed();
        // A block with an unknown owner is still walked to its end, so its malformed lines are
        // reported too and the blocks after it are read; its values are dropped.
        bool valid = true;
        if (header == QLatin1String("PCB DEFAULT")) {
            owner = LayoutAttrOwner::PcbDefault;
            name.clear();
        } else if (header.startsWith(QLatin1String("PART "))) {
            owner = LayoutAttrOwner::Part;
            if (!HasPart(name)) {
                Problem(i, QStringLiteral("%1 is not on the board").arg(name));
                valid = false;
            }
        } else if (header.startsWith(QLatin1String("PARTTYPE "))) {
            owner = LayoutAttrOwner::PartType;
            if (!PartTypeKnown(name)) {
                Problem(i, QStringLiteral("the part type %1 is not on the board").arg(name));
                valid = false;
            }
        } else if (header.startsWith(QLatin1String("DECAL "))) {
            owner = LayoutAttrOwner::Decal;
            if (!DecalKnown(name)) {
                Problem(i, QStringLiteral("the decal %1 is not on the board").arg(name));
                valid = false;
            }
        } else {
            Problem(i, QStringLiteral("malformed attribute block header \"%1\"").arg(lines[i]));
            valid = false;
        }
        if (i + 1 >= lines.size() || lines[i + 1].trimmed() != QLatin1String("{")) {
            Problem(i + 1, QStringLiteral("\"{\" expected"));
            return lines.size();
        }
        // Skips the header and its brace: with the header at index 10, the first value is at 12.
        for (i += 2; i < lines.size() && lines[i].trimmed() != QLatin1String("}"); ++i) {
            QString attr, value;
            if (!SplitAttrLine(lines[i].trimmed(), attr, value)) {
                Problem(i, QStringLiteral("malformed attribute line \"%1\"").arg(lines[i]));
                continue;
            }
            // Written into the board, the line would end its section or its block there.
            const QString written = AttrLineText(attr, value);
            if (IsLayoutSectionHeader(written) || written.trimmed() == QLatin1String("}")) {
                Problem(i, QStringLiteral("the attribute line \"%1\" would break the board").arg(lines[i]));
                continue;
            }
            if (!valid)
                continue;
            // Assembly options are split only for parts and the board default. On a part type or a
            // decal the same name is a plain attribute.
            if (attr != kAssemblyOptions || owner == LayoutAttrOwner::PartType || owner == LayoutAttrOwner::Decal) {
                plan.attrs << AttrSet{owner, name, attr, value};
                continue;
            }
            for (const LayoutOptionToken& token : SplitOptionTokens(value)) {
                // The states accepted are I, U and S, in capitals; S also needs a substitute that
                // can be found.
                const bool known = token.state == QLatin1String("I") || token.state == QLatin1String("U")
                                   || token.state == QLatin1String("S");
                if (token.label.isEmpty() || token.state.isEmpty())
                    Problem(i, QStringLiteral("the option token \"%1\" has no state").arg(token.text));
                else if (!known)
                    Problem(i, QStringLiteral("the option token \"%1\" has an unknown state").arg(token.text));
                else if (token.state == QLatin1String("S") && token.substitute.isEmpty())
                    Problem(i, QStringLiteral("the option token \"%1\" names no substitute").arg(token.text));
                else if (token.state == QLatin1String("S") && !SubstituteKnown(token.substitute))
                    Problem(i, QStringLiteral("the substitute part type %1 is neither on the board nor in a library")
                                   .arg(token.substitute));
                else if (owner == LayoutAttrOwner::PcbDefault)
                    plan.boardOptions << token.label;
                else
                    plan.options << OptionSet{name, token};
            }
        }
        if (i >= lines.size()) {
            Problem(headerLine, QStringLiteral("the attribute block is not closed"));
            // Returns here so that one unclosed block is not reported a second time as unclosed
            // attribute values.
            return i;
        }
    }
    if (i >= lines.size())
        Problem(i - 1, QStringLiteral("the attribute values are not closed"));
    return i;
}

} // namespace

// Applies the file in full or not at all: each error return comes before the caller's board is
// assigned.
PadsStatus ImportDesignAscii(LayoutBoard& board, const QString& path, const LayoutLibraryLookup& libraries)
{
    QFile file(path);
    // A folder is answered as not found here, before opening is tried.
    if (!QFileInfo(path).isFile())
        return PadsStatus::Error(PadsStatus::FileNotFound, QStringLiteral("File not found: ") + path);
    if (!file.open(QIODevice::ReadOnly))
        return PadsStatus::Error(PadsStatus::PermissionDenied, file.errorString() + QStringLiteral(": ") + path);
    const QStringList lines = SplitFileLines(DecodeAnsiFile(file.readAll()));

    ImportReader reader(board, libraries, path);
    reader.Read(lines);
    if (!reader.problems.isEmpty())
        return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("The import was not applied:\n")
                                                         + reader.problems.join(QLatin1Char('\n')));

    // All edits go to this copy. Decals are added before the part types that name them, and those
    // before the parts that use them.
    LayoutBoard next = board;
    // The plan's texts move into the edits: each is made once and dropped once.
    ImportPlan& plan = reader.plan;
    next.AddDecalEntries(plan.decals);
    next.AddPartTypeEntries(plan.partTypes);
    QList<QPair<QString, QString>> parts;
    for (const NewPart& part : plan.parts)
        parts << qMakePair(part.refDes, part.partTypeWord);
    next.AddParts(parts);
    // The library's attributes of a part type come first, so that the file's own PARTTYPE block
    // sets them; every name the board does not know yet gets its dictionary entry, as in a
    // board PADS writes. The dictionary's entries go in first, the file's then the library's, and
    // all values and options of the import after them: in one pass over the board when the board
    // takes the entries with the edits, else the entries one after the other.
    QList<LayoutAttrEdit> edits;
    // Each planned value and each option token becomes exactly one edit, so this sum is the final
    // size.
    edits.reserve(plan.libraryAttrs.size() + plan.attrs.size() + plan.options.size());
    QList<QStringList> entries = plan.dictionary;
    // Folded names of the entries waiting to be added. Two library part types that share an
    // attribute unknown to the board thus get one entry for it, not two.
    QSet<QString> entryKeys;
    for (const QStringList& entry : entries)
        entryKeys.insert(LayoutNameKey(LayoutDictEntryName(entry[0].trimmed())));
    for (const AttrSet& attr : plan.libraryAttrs)
        if (!next.HasDictionaryEntry(attr.name) && !entryKeys.contains(LayoutNameKey(attr.name))) {
            entries << LayoutBoard::DictionaryEntryFor(attr.name, QStringLiteral("PART PARTTYPE"));
            entryKeys.insert(LayoutNameKey(LayoutDictEntryName(entries.last()[0])));
        }
    if (!next.TakesDictionaryEntriesWithEdits(entries)) {
        // Emptied so that the final call, which is handed this list, does not add the entries
        // again. The loop below asks the board anew for each attribute, as an earlier pass may
        // just have added the name.
        entries.clear();
        next.AddDictionaryEntries(plan.dictionary);
        for (const AttrSet& attr : plan.libraryAttrs)
            if (!next.HasDictionaryEntry(attr.name))
                next.AddDictionaryEntryFor(attr.name, QStringLiteral("PART PARTTYPE"));
    }
    for (const AttrSet& attr : plan.libraryAttrs)
        edits << LayoutAttrEdit{LayoutAttrEdit::Attr, attr.owner, attr.ownerName, attr.name, attr.value, {}};
    // A block keeps the spelling the board gives the designator.
    const auto boardSpelling = [&](const QString& refDes) {
        // Searches the copy, not the caller's board, so that parts added by this import are found
        // as well.
        const int at = next.FindPart(refDes);
        return at >= 0 ? next.Parts()[at].refDes : refDes;
    };
    for (AttrSet& attr : plan.attrs) {
        QString owner = attr.owner == LayoutAttrOwner::Part ? boardSpelling(attr.ownerName) : std::move(attr.ownerName);
        edits << LayoutAttrEdit{LayoutAttrEdit::Attr, attr.owner, std::move(owner), std::move(attr.name),
                                std::move(attr.value), {}};
    }
    // The name and value stay empty because the token carries the whole option; a line with three
    // valid tokens makes three edits.
    for (OptionSet& option : plan.options)
        edits << LayoutAttrEdit{LayoutAttrEdit::PartOption, LayoutAttrOwner::Part, boardSpelling(option.refDes),
                                QString(), QString(), std::move(option.token)};
    next.ApplyAttrEdits(edits, entries);
    next.AppendBoardOptions(plan.boardOptions);
    // The only write to the caller's board, made once every edit is in the copy.
    board = next;
    return PadsStatus::Success();
}

} // namespace korvane
