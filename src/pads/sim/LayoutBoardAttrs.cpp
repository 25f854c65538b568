/*
 * Edits a board's text lines in place and keeps the index over them (m_blocks, m_blockPlaces, the
 * dictionary names and the saved line numbers) in step. A setter looks up the owner's block,
 * creates missing surroundings through the Ensure methods, then writes a line. If m_clean holds
 * and the new text would be read back as written, the lines and the index are patched by hand;
 * otherwise the edit goes through Insert, Replace or Remove. Assembly options are one attribute
 * whose value is a token list, so option edits read the value, rebuild the list and store it
 * through the same attribute methods.
 */
#include "pads/sim/LayoutBoard.h"

#include "pads/sim/PadsSession.h"

#include <QSet>

#include <algorithm>

// The attributes and assembly options of a board: the attribute lines, the "*MISC*" section that
// takes what is added, the attribute dictionary, the value blocks and the option tokens.

namespace korvane {

// Only the three fields are trimmed; the token's text stays exactly as found, so joining the texts
// with ";" gives back the value. "A,I; B,S,R2" yields the labels A and B, the second with state S,
// substitute R2 and text " B,S,R2". Fields that are not there come out empty.
QList<LayoutOptionToken> SplitOptionTokens(const QString& value)
{
    QList<LayoutOptionToken> tokens;
    // Splitting an empty string still gives one empty piece. Without this return, adding "A,I" to
    // an empty value in WithOptionToken would give ";A,I".
    if (value.trimmed().isEmpty())
        return tokens;
    for (const QString& text : value.split(QLatin1Char(';'))) {
        const QStringList fields = text.split(QLatin1Char(','));
        LayoutOptionToken token;
        token.text = text;
        token.label = fields.value(0).trimmed();
        token.state = fields.value(1).trimmed();
        token.substitute = fields.value(2).trimmed();
        tokens << token;
    }
    return tokens;
}

// The first token with the same label, compared by exact case, is replaced where it stands; later
// duplicates stay, and an unknown label goes to the end. "A,I;B,I" with a token B of text "B,S"
// becomes "A,I;B,S".
QString WithOptionToken(const QString& value, const LayoutOptionToken& token)
{
    QStringList texts;
    bool replaced = false;
    for (const LayoutOptionToken& t : SplitOptionTokens(value)) {
        if (t.label == token.label && !replaced) {
            texts << token.text;
            replaced = true;
        } else {
            texts << t.text;
        }
    }
    if (!replaced)
        texts << token.text;
    return texts.join(QLatin1Char(';'));
}

// A quoted name ends at the next quote, an unquoted one at the first blank; the rest is the value,
// trimmed only at its ends. For "Part Height" in quotes followed by 12 mm, the closing quote is at
// index 12, so the name is the 11 characters before it and the value is 12 mm. A quote that is
// never closed fails.
bool SplitAttrLine(const QString& line, QString& name, QString& value)
{
    if (line.startsWith(QLatin1Char('"'))) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
        if (close < 0)
            return false;
        name = line.mid(1, close - 1);
        value = line.mid(close + 1).trimmed();
        return true;
    }
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    name = blank < 0 ? line : line.left(blank);
    value = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
    // An empty line, or one that starts with a blank, ends here with an empty name and is no
    // attribute. The output strings have been written by then, so callers must look at the result
    // first.
    return !name.isEmpty();
}

// Counterpart of SplitAttrLine: a name with a blank needs the quotes, or it would be cut at that
// blank when read. A quote inside the name is not escaped, which is why callers that patch the
// index test the finished text with ReadsBackAsAttr.
QString AttrLineText(const QString& name, const QString& value)
{
    const QString n = name.contains(QLatin1Char(' ')) ? QLatin1Char('"') + name + QLatin1Char('"') : name;
    return n + QLatin1Char(' ') + value;
}

PadsStatus CheckBoardAttrName(const QString& name)
{
    if (PadsStatus writable = CheckWritableName(name); !writable)
        return writable;
    // The name is tested as the line it would make with an empty value, the case where a lone
    // brace would read as the start or end of a block. A name with a blank is quoted first, so its
    // line starts with a quote and passes these tests.
    const QString line = AttrLineText(name, QString());
    const QString trimmed = line.trimmed();
    if (line.startsWith(QLatin1Char('*')) || trimmed == QLatin1String("{") || trimmed == QLatin1String("}"))
        return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("The board file cannot hold the attribute name: ") + name);
    return PadsStatus::Success();
}

PadsStatus CheckBoardAttrValue(const QString& value)
{
    if (PadsStatus writable = CheckWritableValue(value); !writable)
        return writable;
    // SplitAttrLine trims the value, so " 5" would come back as "5".
    if (value.trimmed() != value)
        return PadsStatus::Error(PadsStatus::Failed,
                                 QStringLiteral("The board file cannot hold blanks at either end of a value: \"%1\"").arg(value));
    return PadsStatus::Success();
}

int LayoutBoard::EnsureMisc()
{
    // The last "*MISC*" section takes what is added.
    int misc = SectionStart(QStringLiteral("*MISC*"));
    for (int next = misc; next >= 0; next = NextSection(next, QStringLiteral("*MISC*")))
        misc = next;
    if (misc >= 0)
        return misc;
    Insert(ContentEnd(), {QStringLiteral("*MISC*      MISCELLANEOUS PARAMETERS"), QString()});
    // The insertion has changed the lines, so the header is looked up again instead of being
    // worked out from the old end.
    return SectionStart(QStringLiteral("*MISC*"));
}

int LayoutBoard::EnsureAttributeValues()
{
    if (m_valuesLine >= 0)
        return m_valuesLine;
    const int misc = EnsureMisc();
    // The values go right after the dictionary's "}" if there is one, else after the last filled
    // line of the section. EnsureDictionary puts the dictionary before existing values, so the
    // order is the same whichever is made first.
    const int at = m_dictClose >= 0 ? m_dictClose + 1 : LastNonEmpty(misc, SectionEnd(misc)) + 1;
    Insert(at, {QStringLiteral("ATTRIBUTE VALUES"), QStringLiteral("{"), QStringLiteral("}")});
    return m_valuesLine;
}

// PART, DECAL and PARTTYPE blocks each go at the end of their own run, the runs in that order;
// "PCB DEFAULT" last.
int LayoutBoard::BlockRank(LayoutAttrOwner owner)
{
    switch (owner) {
    case LayoutAttrOwner::Part: return 0;
    case LayoutAttrOwner::Decal: return 1;
    case LayoutAttrOwner::PartType: return 2;
    // LayoutAttrOwner::Other shares this rank with the board default. AttrBatch indexes arrays of
    // three entries with the ranks below 3, so a change of numbers has to be made there too.
    default: return 3;
    }
}

QString LayoutBoard::BlockHeader(LayoutAttrOwner owner, const QString& name)
{
    switch (owner) {
    case LayoutAttrOwner::Part: return QStringLiteral("PART ") + name;
    case LayoutAttrOwner::Decal: return QStringLiteral("DECAL ") + name;
    case LayoutAttrOwner::PartType: return QStringLiteral("PARTTYPE ") + name;
    default: return QStringLiteral("PCB DEFAULT");
    }
}

// Whether the header reads back as the block of that owner and name, as the scan of the attribute
// values reads a header.
bool LayoutBoard::HeaderReadsBack(const QString& headerLine, LayoutAttrOwner owner, const QString& name)
{
    const QString header = headerLine.trimmed();
    LayoutAttrOwner read = LayoutAttrOwner::Other;
    if (header == QLatin1String("PCB DEFAULT"))
        read = LayoutAttrOwner::PcbDefault;
    else if (header.startsWith(QLatin1String("PART ")))
        read = LayoutAttrOwner::Part;
    else if (header.startsWith(QLatin1String("DECAL ")))
        read = LayoutAttrOwner::Decal;
    else if (header.startsWith(QLatin1String("PARTTYPE ")))
        read = LayoutAttrOwner::PartType;
    if (read != owner)
        return false;
    // Everything after the first blank is the name, so "PART A B" reads back as A B. A name with
    // blanks at its ends fails, since the header is trimmed. So does an empty part name: "PART "
    // trims to "PART" and no longer matches its prefix.
    return owner == LayoutAttrOwner::PcbDefault || header.section(QLatin1Char(' '), 1).trimmed() == name;
}

int LayoutBoard::NewBlockPosition(LayoutAttrOwner owner) const
{
    if (owner == LayoutAttrOwner::PcbDefault)
        return m_valuesClose;
    for (int r = BlockRank(owner); r >= 0; --r)
        for (int i = m_blocks.size() - 1; i >= 0; --i)
            if (BlockRank(m_blocks[i].owner) == r)
                return m_blocks[i].close + 1;
    return m_valuesLine + 2;
}

// Attribute names match without regard to case, and a match keeps the spelling already on the
// board: setting VALUE where Value stands rewrites the Value line. The values section must exist
// before AddBlock, which takes its position from it.
void LayoutBoard::SetAttr(LayoutAttrOwner owner, const QString& ownerName, const QString& attr, const QString& value)
{
    int block = FindBlock(owner, ownerName);
    if (block < 0) {
        EnsureAttributeValues();
        AddBlock(owner, ownerName, attr, value);
        return;
    }
    const QList<LayoutAttrLine>& attrs = m_blocks[block].attrs;
    for (int i = 0; i < attrs.size(); ++i)
        if (attrs[i].name.compare(attr, Qt::CaseInsensitive) == 0) {
            ReplaceAttrLine(block, i, value);
            return;
        }
    AddAttrLine(block, attr, value);
}

void LayoutBoard::AddAttrLine(int block, const QString& name, const QString& value)
{
    const QString text = AttrLineText(name, value);
    const int at = m_blocks[block].close;
    LayoutAttrLine attr;
    // A line that reads back as the attribute adds only itself to what the scan finds: the lines
    // after it move down by one, without a scan of the whole board.
    if (!m_clean || !ReadsBackAsAttr(text, name, &attr.value)) {
        Insert(at, {text});
        return;
    }
    m_lines.insert(at, text);
    m_ends.insert(at, m_newline);
    MoveLines(at, 1);
    attr.line = at;
    attr.name = name;
    m_blocks[block].attrs << attr;
}

// Writes header, "{", one attribute and "}", so the attribute stands at at + 2 and the close at at
// + 3. The index is patched only if both the header and the attribute line read back as given; an
// owner of Other never qualifies, because BlockHeader writes it as "PCB DEFAULT".
void LayoutBoard::AddBlock(LayoutAttrOwner owner, const QString& ownerName, const QString& attr, const QString& value)
{
    const int at = NewBlockPosition(owner);
    const QStringList lines = {BlockHeader(owner, ownerName), QStringLiteral("{"), AttrLineText(attr, value),
                               QStringLiteral("}")};
    LayoutAttrLine line;
    if (!m_clean || at < 0 || at >= m_lines.size() || owner == LayoutAttrOwner::Other
        || !HeaderReadsBack(lines[0], owner, ownerName) || !ReadsBackAsAttr(lines[2], attr, &line.value)) {
        Insert(at, lines);
        return;
    }
    // A block that reads back as written adds only itself to what the scan finds: it takes its
    // place among the blocks, and the lines after it move down.
    Splice(at, lines);
    MoveLines(at, int(lines.size()));
    LayoutAttrBlock block;
    block.owner = owner;
    block.name = owner == LayoutAttrOwner::PcbDefault ? QString() : ownerName;
    block.header = at;
    block.close = at + 3;
    line.line = at + 2;
    line.name = attr;
    block.attrs << line;
    // Blocks stay in line order. The blocks behind have already been moved, so only those before
    // the new one have a header below at.
    int place = 0;
    while (place < m_blocks.size() && m_blocks[place].header < at)
        ++place;
    m_blocks.insert(place, block);
    // Places at or after the new block go up by one before the new key is added; the other way
    // round, the new entry would be raised as well. With a new place of 1, old places 0, 1, 2
    // become 0, 2, 3.
    for (int& index : m_blockPlaces)
        if (index >= place)
            ++index;
    m_blockPlaces.insert(BlockKeyOf(owner, ownerName), place);
}

// Decides whether an index patch equals what a scan would find. The name must match exactly, and
// the line must not read as a section header or as the "}" that ends a block. On success the
// caller gets the value as read, trimmed, which is what the index has to hold; on failure its
// value is untouched.
bool ReadsBackAsAttr(const QString& line, const QString& name, QString* value)
{
    QString readName, readValue;
    if (!SplitAttrLine(line, readName, readValue) || readName != name || IsLayoutSectionHeader(line)
        || line.trimmed() == QLatin1String("}"))
        return false;
    if (value)
        *value = readValue;
    return true;
}

void LayoutBoard::ReplaceAttrLine(int block, int attr, const QString& value)
{
    LayoutAttrLine& line = m_blocks[block].attrs[attr];
    const QString text = AttrLineText(line.name, value);
    // A line that reads back as the same attribute changes nothing the scan finds: only its value
    // is taken in, without a scan of the whole board.
    if (m_clean && ReadsBackAsAttr(text, line.name, &line.value))
        m_lines[line.line] = text;
    else
        Replace(line.line, text);
}

// Removes the first attribute whose name matches without regard to case; false means there was no
// such block or attribute. A block that loses its last attribute stays on the board, empty.
bool LayoutBoard::RemoveAttr(LayoutAttrOwner owner, const QString& ownerName, const QString& attr)
{
    const int block = FindBlock(owner, ownerName);
    if (block < 0)
        return false;
    const QList<LayoutAttrLine>& attrs = m_blocks[block].attrs;
    for (int i = 0; i < attrs.size(); ++i)
        if (attrs[i].name.compare(attr, Qt::CaseInsensitive) == 0) {
            // The call changes the list that attrs refers to, so the loop must end here.
            RemoveAttrLine(block, i);
            return true;
        }
    return false;
}

void LayoutBoard::RemoveAttrLine(int block, int attr)
{
    const int at = m_blocks[block].attrs[attr].line;
    if (!m_clean) {
        Remove(at, 1);
        return;
    }
    // An attribute line out of its block leaves the rest of what the scan finds: the lines after
    // it move up by one.
    m_lines.removeAt(at);
    m_ends.removeAt(at);
    m_blocks[block].attrs.removeAt(attr);
    // Counted in the old numbering: the line after the removed one is at + 1. With the attribute
    // at 12 and the "}" at 14, the "}" ends up at 13.
    MoveLines(at + 1, -1);
}

bool LayoutBoard::HasDictionaryEntry(const QString& name) const { return m_dictKeys.contains(LayoutNameKey(name)); }

void LayoutBoard::AddDictionaryEntry(const QStringList& lines) { AddDictionaryEntries({lines}); }

void LayoutBoard::AddDictionaryEntries(const QList<QStringList>& entries)
{
    if (entries.isEmpty())
        return;
    // Must come before the test below, which needs m_dictClose to be set.
    EnsureDictionary();
    // Entries that read back whole as the dictionary's last add only their names to what the scan
    // finds: they go in together and the lines after them move down, without a scan of the whole
    // board. Else each goes in with a scan after it, as the board reads after each.
    const bool together = m_clean && m_dictClose >= 0
                          && std::all_of(entries.cbegin(), entries.cend(), &LayoutBoard::DictEntryReadsBack);
    if (!together) {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            // An entry that does not read back whole may change what the scan takes for the
            // dictionary, so its presence and its closing line are taken afresh for each entry.
            if (i > 0)
                EnsureDictionary();
            Insert(m_dictClose, entries[i]);
        }
        return;
    }
    QStringList lines;
    for (const QStringList& entry : entries) {
        lines << entry;
        const QString name = LayoutDictEntryName(entry[0].trimmed());
        m_dictNames << name;
        m_dictKeys.insert(LayoutNameKey(name));
    }
    const int at = m_dictClose;
    Splice(at, lines);
    MoveLines(at, int(lines.size()));
}

void LayoutBoard::EnsureDictionary()
{
    if (m_dictLine >= 0)
        return;
    const int misc = EnsureMisc();
    const int at = m_valuesLine >= 0 ? m_valuesLine : LastNonEmpty(misc, SectionEnd(misc)) + 1;
    Insert(at, {QStringLiteral("ATTRIBUTES DICTIONARY"), QStringLiteral("{"), QStringLiteral("}")});
}

// As the scan reads an entry: its header, "{" on the next line and the "}" that balances it on the
// last, no line between them opening a section or the next entry.
bool LayoutBoard::DictEntryReadsBack(const QStringList& lines)
{
    // The size test guards lines[1], and here also ensures that the first line of each entry
    // exists for AddDictionaryEntries. Text after the balancing "}" or a missing "}" makes the
    // closing index differ from the last one.
    return lines.size() >= 2 && IsLayoutDictEntryHeader(lines[0].trimmed()) && lines[1].trimmed() == QLatin1String("{")
           && LayoutDictEntryClose(lines, 0, lines.size()) == lines.size() - 1;
}

void LayoutBoard::AddDictionaryEntryFor(const QString& name, const QString& inheritance)
{
    AddDictionaryEntry(DictionaryEntryFor(name, inheritance));
}

QStringList LayoutBoard::DictionaryEntryFor(const QString& name, const QString& inheritance)
{
    // Quoted by the same rule as in AttrLineText, so the dictionary and the attribute lines spell
    // a name alike.
    const QString n = name.contains(QLatin1Char(' ')) ? QLatin1Char('"') + name + QLatin1Char('"') : name;
    return {QStringLiteral("ATTRIBUTE ") + n, QStringLiteral("{"), QStringLiteral("TYPE FREETEXT N"),
            QStringLiteral("INHERITANCE ") + inheritance, QStringLiteral("ECO_REGISTRATION Y"),
            QStringLiteral("READONLY N"), QStringLiteral("SYSTEM N"), QStringLiteral("HIDDEN N"),
            QStringLiteral("}")};
}

// Tells ApplyAttrEdits whether entries and edits can go in as one batch. The batch only adds to a
// dictionary and values that are already there, so both must exist; otherwise the entries go in
// first and the edits after them.
bool LayoutBoard::TakesDictionaryEntriesWithEdits(const QList<QStringList>& entries) const
{
    return m_clean && m_dictLine >= 0 && m_dictClose >= 0 && m_valuesLine >= 0
           && std::all_of(entries.cbegin(), entries.cend(), &LayoutBoard::DictEntryReadsBack);
}

// An absent attribute and one with an empty value both return an empty string; only the line
// number, -1 when absent, tells them apart. The name is compared by exact case.
QString LayoutBoard::OptionValue(LayoutAttrOwner owner, const QString& name, int* line) const
{
    const int block = FindBlock(owner, name);
    if (block >= 0)
        for (const LayoutAttrLine& attr : m_blocks[block].attrs)
            if (attr.name == kAssemblyOptions) {
                if (line)
                    *line = attr.line;
                return attr.value;
            }
    if (line)
        *line = -1;
    return QString();
}

void LayoutBoard::SetOptionValue(LayoutAttrOwner owner, const QString& name, const QString& value)
{
    const int block = FindBlock(owner, name);
    int attr = -1;
    for (int i = 0; block >= 0 && i < m_blocks[block].attrs.size() && attr < 0; ++i)
        if (m_blocks[block].attrs[i].name == kAssemblyOptions)
            attr = i;
    // An empty value is not stored: it removes the line if there is one and does nothing
    // otherwise. This is how taking away the last option also takes away the attribute.
    if (attr >= 0 && value.isEmpty())
        RemoveAttrLine(block, attr);
    else if (attr >= 0)
        ReplaceAttrLine(block, attr, value);
    else if (!value.isEmpty())
        SetAttr(owner, name, kAssemblyOptions, value);
}

QStringList LayoutBoard::AssemblyOptionList() const
{
    QStringList labels;
    for (const LayoutOptionToken& token : SplitOptionTokens(OptionValue(LayoutAttrOwner::PcbDefault, QString(), nullptr)))
        labels << token.label;
    return labels;
}

// Takes the first token with the label, the same one WithOptionToken replaces, so a part option
// that was set is the one read back. The token is left untouched when the result is false.
bool LayoutBoard::PartOptionToken(const QString& refDes, const QString& option, LayoutOptionToken& token) const
{
    for (const LayoutOptionToken& t : SplitOptionTokens(OptionValue(LayoutAttrOwner::Part, refDes, nullptr)))
        if (t.label == option) {
            token = t;
            return true;
        }
    return false;
}

void LayoutBoard::SetPartOption(const QString& refDes, const LayoutOptionToken& token)
{
    SetOptionValue(LayoutAttrOwner::Part, refDes, WithOptionToken(OptionValue(LayoutAttrOwner::Part, refDes, nullptr), token));
}

// Tokens already on the board keep their text and order, and new labels follow with the state I.
// With "A,S" on the board, the labels A, B, B give "A,S;B,I": A is present, and the second B is
// caught because the first was added to the set.
void LayoutBoard::AppendBoardOptions(const QStringList& labels)
{
    QStringList texts;
    QSet<QString> present;
    for (const LayoutOptionToken& t : SplitOptionTokens(OptionValue(LayoutAttrOwner::PcbDefault, QString(), nullptr))) {
        texts << t.text;
        present.insert(t.label);
    }
    bool changed = false;
    for (const QString& label : labels)
        if (!present.contains(label)) {
            texts << label + QStringLiteral(",I");
            present.insert(label);
            changed = true;
        }
    if (changed)
        SetOptionValue(LayoutAttrOwner::PcbDefault, QString(), texts.join(QLatin1Char(';')));
}

bool LayoutBoard::RemoveOption(const QString& option)
{
    // The board's own list decides: an option that only parts carry is not removed, and the result
    // is false.
    if (!AssemblyOptionList().contains(option))
        return false;
    // Drops every token with the label, duplicates included, and keeps the text of the others. The
    // result is empty when nothing is left, which makes SetOptionValue remove the line.
    auto without = [&](const QString& value) {
        QStringList texts;
        for (const LayoutOptionToken& t : SplitOptionTokens(value))
            if (t.label != option)
                texts << t.text;
        return texts.join(QLatin1Char(';'));
    };
    SetOptionValue(LayoutAttrOwner::PcbDefault, QString(),
                   without(OptionValue(LayoutAttrOwner::PcbDefault, QString(), nullptr)));
    // The names are copied first because SetOptionValue changes the blocks, which must not happen
    // while they are being walked.
    QStringList parts;
    for (const LayoutAttrBlock& block : m_blocks)
        if (block.owner == LayoutAttrOwner::Part)
            parts << block.name;
    for (const QString& ref : parts) {
        const QString value = OptionValue(LayoutAttrOwner::Part, ref, nullptr);
        const QString next = without(value);
        if (next != value)
            SetOptionValue(LayoutAttrOwner::Part, ref, next);
    }
    return true;
}

} // namespace korvane
