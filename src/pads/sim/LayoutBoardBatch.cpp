#include "pads/sim/LayoutBoard.h"

#include "pads/sim/LayoutBoardLines.h"

#include <algorithm>

// Attribute and option edits applied together: the blocks an edit touches are followed beside the
// board's lines (replaced lines, lines added at a block's end, new blocks at the places new blocks
// take), and the board's lines are written once at the end, the index moved along with them. The
// result is the board SetAttr and SetPartOption give edit by edit, each followed by a scan of the
// whole board. An edit whose lines would not read back as written (a name the file cannot hold, a
// header that would not name its owner) sends the whole batch edit by edit.

namespace korvane {

class LayoutBoard::AttrBatch {
public:
    explicit AttrBatch(const LayoutBoard& board) : m_board(board)
    {
        for (int i = 0; i < board.m_blocks.size(); ++i)
            if (const int rank = BlockRank(board.m_blocks[i].owner); rank < 3)
                m_lastOriginal[rank] = i;
    }

    // Entries that read back whole, put in before the dictionary's "}".
    void AddDictionaryEntries(const QList<QStringList>& entries)
    {
        for (const QStringList& entry : entries) {
            m_dictLines << entry;
            m_dictNames << LayoutDictEntryName(entry[0].trimmed());
        }
        m_addedLines += m_dictLines.size();
    }

    // False for an edit the batch cannot follow; nothing of the board has changed then.
    bool Apply(const LayoutAttrEdit& edit)
    {
        if (edit.kind == LayoutAttrEdit::Attr)
            return SetAttr(edit.owner, edit.ownerName, edit.name, edit.value);
        return SetPartOption(edit.ownerName, edit.token);
    }

    // The board's lines with the edits. The index follows them: every line the board had moves to
    // its new place, the blocks take their new and added lines and the new blocks their places, as
    // a scan of the whole board would find them.
    void WriteInto(LayoutBoard& board) const
    {
        QStringList lines;
        QStringList ends;
        const qsizetype n = board.m_lines.size();
        lines.reserve(n + m_addedLines);
        ends.reserve(n + m_addedLines);
        auto add = [&](const QString& line) {
            lines << line;
            ends << board.m_newline;
        };
        QList<int> moved(n);                 // the new place of each line of the board
        QList<LayoutAttrBlock> blocks;      // in the order of the lines
        QList<int> origins;                 // of each: its place among the board's blocks, else -1
        QList<int> blockMoved(board.m_blocks.size(), -1);
        QList<QPair<BlockKey, int>> newPlaces;
        blocks.reserve(board.m_blocks.size() + m_newBlocks.size());
        origins.reserve(blocks.capacity());
        // The lines move over from lists the board alone holds; lists it shares with a copy of
        // itself are read through const access, which leaves them shared.
        const bool ownLines = board.m_lines.isDetached();
        const bool ownEnds = board.m_ends.isDetached();
        const QList<LayoutAttrBlock>& originals = board.m_blocks;
        qsizetype nextOriginal = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const int at = int(i);
            if (at == board.m_dictClose)
                for (const QString& line : m_dictLines)
                    add(line);
            for (int b = m_chains.value(at, -1); b >= 0; b = m_work[b].next) {
                const Block& block = m_work[b];
                LayoutAttrBlock written;
                written.owner = block.owner;
                written.name = block.name;
                written.header = int(lines.size());
                add(block.header);
                add(QStringLiteral("{"));
                for (const QString& line : block.added)
                    add(line);
                written.close = int(lines.size());
                add(QStringLiteral("}"));
                for (const Attr& attr : block.attrs)
                    written.attrs << LayoutAttrLine{written.header + 2 + attr.added, attr.name, attr.value};
                newPlaces << qMakePair(BlockKeyOf(block.owner, block.name), int(blocks.size()));
                blocks << written;
                origins << -1;
            }
            if (const int b = m_closes.value(at, -1); b >= 0)
                for (const QString& line : m_work[b].added)
                    add(line);
            for (; nextOriginal < originals.size() && originals[nextOriginal].header <= at; ++nextOriginal) {
                blockMoved[nextOriginal] = int(blocks.size());
                blocks << originals[nextOriginal];
                origins << int(nextOriginal);
            }
            moved[i] = int(lines.size());
            const auto replaced = m_replaced.constFind(at);
            if (replaced != m_replaced.cend())
                lines << *replaced;
            else if (ownLines)
                lines << std::move(board.m_lines[i]);
            else
                lines << std::as_const(board.m_lines)[i];
            if (ownEnds)
                ends << std::move(board.m_ends[i]);
            else
                ends << std::as_const(board.m_ends)[i];
        }
        board.m_lines = lines;
        board.m_ends = ends;
        if (m_opensBlock || nextOriginal != originals.size()) {
            // A line that would open a block reads back otherwise: the scan tells what it is.
            board.Reindex();
            return;
        }
        for (qsizetype p = 0; p < blocks.size(); ++p) {
            if (origins[p] < 0)
                continue;
            LayoutAttrBlock& block = blocks[p];
            block.header = moved[block.header];
            block.close = moved[block.close];
            const int w = m_originals.value(origins[p], -1);
            if (w < 0) {
                MoveItemsFrom(
                    block.attrs, [&](const LayoutAttrLine& attr) { return moved[attr.line] != attr.line; },
                    [&](LayoutAttrLine& attr) { attr.line = moved[attr.line]; });
                continue;
            }
            // The lines added to the block stand right before its "}".
            const Block& work = m_work[w];
            const int firstAdded = block.close - int(work.added.size());
            QList<LayoutAttrLine> attrs;
            attrs.reserve(work.attrs.size());
            for (const Attr& attr : work.attrs)
                attrs << LayoutAttrLine{attr.line >= 0 ? moved[attr.line] : firstAdded + attr.added, attr.name, attr.value};
            block.attrs = attrs;
        }
        MoveItemsFrom(
            board.m_decals,
            [&](const LayoutDecalInfo& decal) {
                return moved[decal.first] != decal.first || moved[decal.last] != decal.last;
            },
            [&](LayoutDecalInfo& decal) {
                decal.first = moved[decal.first];
                decal.last = moved[decal.last];
            });
        MoveItemsFrom(
            board.m_partTypes,
            [&](const LayoutPartTypeInfo& type) {
                return moved[type.first] != type.first || moved[type.last] != type.last;
            },
            [&](LayoutPartTypeInfo& type) {
                type.first = moved[type.first];
                type.last = moved[type.last];
            });
        MoveItemsFrom(
            board.m_parts, [&](const LayoutPartInfo& part) { return moved[part.line] != part.line; },
            [&](LayoutPartInfo& part) { part.line = moved[part.line]; });
        for (int* line : {&board.m_valuesLine, &board.m_valuesClose, &board.m_dictLine, &board.m_dictClose})
            if (*line >= 0)
                *line = moved[*line];
        for (const QString& name : m_dictNames) {
            board.m_dictNames << name;
            board.m_dictKeys.insert(LayoutNameKey(name));
        }
        board.m_blocks = blocks;
        for (int& place : board.m_blockPlaces)
            place = blockMoved[place];
        for (const auto& [key, place] : newPlaces)
            board.m_blockPlaces.insert(key, place);
    }

private:
    struct Attr {
        QString name;
        QString value;
        int line = -1;  // its line on the board, else
        int added = -1; // its place among the block's added lines
    };
    struct Block {
        int original = -1; // its place among the board's blocks; -1 for a new block
        LayoutAttrOwner owner = LayoutAttrOwner::Other; // of a new block
        QString name;      // of a new block as its header reads back; "" for "PCB DEFAULT"
        QString header;    // of a new block
        QList<Attr> attrs;
        QStringList added; // lines before its "}"
        int next = -1;     // the new block after it, at the same place
    };

    int FindBlock(LayoutAttrOwner owner, const QString& name)
    {
        const int original = m_board.FindBlock(owner, name);
        if (original < 0)
            return m_newBlocks.value(BlockKeyOf(owner, name), -1);
        if (const int work = m_originals.value(original, -1); work >= 0)
            return work;
        Block block;
        block.original = original;
        for (const LayoutAttrLine& line : m_board.m_blocks[original].attrs)
            block.attrs << Attr{line.name, line.value, line.line, -1};
        m_work << block;
        m_originals.insert(original, int(m_work.size()) - 1);
        return int(m_work.size()) - 1;
    }

    bool SetLine(Block& block, Attr& attr, const QString& text)
    {
        if (!ReadsBackAsAttr(text, attr.name, &attr.value))
            return false;
        m_opensBlock = m_opensBlock || OpensBlock(text);
        if (attr.line >= 0)
            m_replaced.insert(attr.line, text);
        else
            block.added[attr.added] = text;
        return true;
    }

    bool AddLine(int b, const QString& name, const QString& value)
    {
        Block& block = m_work[b];
        Attr attr{name, QString(), -1, int(block.added.size())};
        const QString text = AttrLineText(name, value);
        if (!ReadsBackAsAttr(text, name, &attr.value))
            return false;
        m_opensBlock = m_opensBlock || OpensBlock(text);
        block.added << text;
        block.attrs << attr;
        ++m_addedLines;
        if (block.original >= 0)
            m_closes.insert(m_board.m_blocks[block.original].close, b);
        return true;
    }

    bool SetAttr(LayoutAttrOwner owner, const QString& ownerName, const QString& name, const QString& value)
    {
        if (const int b = FindBlock(owner, ownerName); b >= 0) {
            Block& block = m_work[b];
            for (Attr& attr : block.attrs)
                if (attr.name.compare(name, Qt::CaseInsensitive) == 0)
                    return SetLine(block, attr, AttrLineText(attr.name, value));
            return AddLine(b, name, value);
        }
        Block block;
        block.owner = owner;
        block.name = owner == LayoutAttrOwner::PcbDefault ? QString() : ownerName;
        block.header = BlockHeader(owner, ownerName);
        if (owner == LayoutAttrOwner::Other || !HeaderReadsBack(block.header, owner, ownerName))
            return false;
        m_work << block;
        const int b = int(m_work.size()) - 1;
        if (!AddLine(b, name, value)) {
            m_work.removeLast();
            return false;
        }
        Place(b, owner);
        m_newBlocks.insert(BlockKeyOf(owner, ownerName), b);
        m_addedLines += 3;
        return true;
    }

    // Where LayoutBoard::NewBlockPosition puts the block: after the last block of its run, else
    // of the runs before it, else first in the values; "PCB DEFAULT" last.
    void Place(int b, LayoutAttrOwner owner)
    {
        if (owner == LayoutAttrOwner::PcbDefault) {
            const int close = m_board.m_valuesClose;
            if (!m_chains.contains(close)) {
                m_chains.insert(close, b);
                return;
            }
            int last = m_chains.value(close);
            while (m_work[last].next >= 0)
                last = m_work[last].next;
            m_work[last].next = b;
            return;
        }
        const int rank = BlockRank(owner);
        int anchor = m_board.m_valuesLine + 2;
        for (int r = rank; r >= 0; --r) {
            if (m_lastNew[r] >= 0) {
                m_work[b].next = m_work[m_lastNew[r]].next;
                m_work[m_lastNew[r]].next = b;
                m_lastNew[rank] = b;
                return;
            }
            if (m_lastOriginal[r] >= 0) {
                anchor = m_board.m_blocks[m_lastOriginal[r]].close + 1;
                break;
            }
        }
        m_work[b].next = m_chains.value(anchor, -1);
        m_chains.insert(anchor, b);
        m_lastNew[rank] = b;
    }

    bool SetPartOption(const QString& refDes, const LayoutOptionToken& token)
    {
        const int b = FindBlock(LayoutAttrOwner::Part, refDes);
        Attr* option = nullptr;
        for (int i = 0; b >= 0 && i < m_work[b].attrs.size() && !option; ++i)
            if (m_work[b].attrs[i].name == kAssemblyOptions)
                option = &m_work[b].attrs[i];
        const QString value = WithOptionToken(option ? option->value : QString(), token);
        if (value.isEmpty())
            return false;
        if (option)
            return SetLine(m_work[b], *option, AttrLineText(kAssemblyOptions, value));
        return SetAttr(LayoutAttrOwner::Part, refDes, kAssemblyOptions, value);
    }

    const LayoutBoard& m_board;
    QList<Block> m_work;
    QHash<int, int> m_originals;                 // board block: its place in m_work
    QHash<BlockKey, int> m_newBlocks;           // owner and folded name: the new block
    QHash<int, QString> m_replaced;              // board line: its new text
    QHash<int, int> m_closes;                    // a block's "}" line: the block, lines added before it
    QHash<int, int> m_chains;                    // board line: the first new block before it
    int m_lastOriginal[3] = {-1, -1, -1};        // the last board block of each run
    int m_lastNew[3] = {-1, -1, -1};             // the last new block of each run
    qsizetype m_addedLines = 0;
    bool m_opensBlock = false; // a line written reads as the "{" of a block
    QStringList m_dictLines;   // the dictionary entries added, before the dictionary's "}"
    QStringList m_dictNames;   // their names

    static bool OpensBlock(const QString& line) { return line.trimmed() == QLatin1String("{"); }
};

void LayoutBoard::ApplyAttrEdits(const QList<LayoutAttrEdit>& edits, const QList<QStringList>& dictionaryEntries)
{
    if (!dictionaryEntries.isEmpty() && !edits.isEmpty() && TakesDictionaryEntriesWithEdits(dictionaryEntries)) {
        AttrBatch batch(*this);
        batch.AddDictionaryEntries(dictionaryEntries);
        const bool together = std::all_of(edits.cbegin(), edits.cend(), [&](const LayoutAttrEdit& edit) { return batch.Apply(edit); });
        if (together) {
            batch.WriteInto(*this);
            return;
        }
    }
    AddDictionaryEntries(dictionaryEntries);
    ApplyAttrEdits(edits);
}

void LayoutBoard::ApplyAttrEdits(const QList<LayoutAttrEdit>& edits)
{
    if (edits.isEmpty())
        return;
    // The first edit makes the attribute values when the board has none, whichever it is.
    EnsureAttributeValues();
    bool together = m_clean && m_valuesLine >= 0;
    if (together) {
        AttrBatch batch(*this);
        for (const LayoutAttrEdit& edit : edits)
            if (!batch.Apply(edit)) {
                together = false;
                break;
            }
        if (together) {
            batch.WriteInto(*this);
            return;
        }
    }
    for (const LayoutAttrEdit& edit : edits) {
        if (edit.kind == LayoutAttrEdit::Attr)
            SetAttr(edit.owner, edit.ownerName, edit.name, edit.value);
        else
            SetPartOption(edit.ownerName, edit.token);
    }
}

} // namespace korvane
