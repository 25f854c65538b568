#include "pads/sim/LayoutLibraryFiles.h"

#include "common/PadsLineWords.h"
#include "common/PadsPartTypeText.h"
#include "pads/sim/LayoutBoard.h"
#include "pads/PadsLibraryText.h"
#include "pads/sim/SimApplications.h"

#include <algorithm>


namespace korvane {

QStringList LibraryPartTypeToBoard(const QStringList& entry)
{
    QStringList out;
    if (entry.isEmpty())
        return out;
    // Library header: name decals units family attributes gates signal-pins pin-names flags; a part
    // type without PCB decal keeps its empty decal field.
    const QStringList h = PartTypeHeaderWords(entry[0]);
    auto word = [&](int i) { return h.value(i, QStringLiteral("0")); };
    QStringList gates;
    QStringList signalPins;
    // The attribute lines (after the header and the time stamp) are values, never gate lines, even
    // when a value reads "GATE ...".
    const qint64 attrLines = std::clamp<qint64>(h.value(4).toLongLong(), 0, entry.size());
    for (int i = 1; i < entry.size(); ++i) {
        if (i >= 2 && i < 2 + attrLines)
            continue;
        const QStringList w = SplitToWords(entry[i]);
        if (w.value(0) == QLatin1String("SIGPIN")) {
            signalPins << entry[i];
            continue;
        }
        if (w.value(0) != QLatin1String("GATE") || w.size() < 3)
            continue;
        // A count that is not a number from 0 to the lines left ends the gates: the entry is damaged.
        bool decalsOk = false, pinsOk = false;
        const qint64 decals = w[1].toLongLong(&decalsOk);
        const qint64 pins = w[2].toLongLong(&pinsOk);
        const qint64 left = entry.size() - 1 - i;
        if (!decalsOk || !pinsOk || decals < 0 || pins < 0 || decals > left)
            break;
        gates << QStringLiteral("G %1 %2").arg(w.value(3, QStringLiteral("0"))).arg(pins);
        i += static_cast<int>(decals);
        QString row;
        int inRow = 0;
        for (int p = 0; p < pins && i + 1 < entry.size(); ++p) {
            row += SplitToWords(entry[++i]).join(QLatin1Char('.')) + QLatin1Char(' ');
            if (++inRow == 6) {
                gates << row;
                row.clear();
                inRow = 0;
            }
        }
        if (!row.isEmpty())
            gates << row;
    }
    // The board's counts say what its entry holds, as a reader of the board walks the entry by
    // them: the signal-pin lines taken, and no pin names (the library's alphanumeric pin lines are
    // not carried over).
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 0 %7 Y")
               .arg(h.value(0), h.value(1), h.value(2, QStringLiteral("I")), h.value(3, QStringLiteral("UND")), word(5),
                    QString::number(signalPins.size()), word(8));
    return out << gates << signalPins;
}

QList<QPair<QString, QString>> LibraryPartTypeAttributes(const QStringList& entry)
{
    QList<QPair<QString, QString>> attributes;
    const int count = PartTypeHeaderWords(entry.value(0)).value(4).toInt();
    for (int i = 2; i < 2 + count && i < entry.size(); ++i) {
        QString name, value;
        if (SplitAttrLine(entry[i].trimmed(), name, value))
            attributes << qMakePair(name, value);
    }
    return attributes;
}

LayoutLibraryLookup::LayoutLibraryLookup(const QList<SimLibraryRow>& rows, const QString& versionWord)
    : m_versionWord(versionWord)
{
    for (const SimLibraryRow& row : rows)
        m_libraries << qMakePair(row.name, row.folder + QLatin1Char('/') + row.name);
}

struct LayoutLibraryLookup::FileIndex {
    QList<PadsLibraryItemText> items;
    QHash<QString, int> first; // folded name: its first item
};

bool LayoutLibraryLookup::Find(const QString& extension, const QString& name, LayoutLibraryItem& item) const
{
    for (const auto& [library, fullName] : m_libraries) {
        const QString path = fullName + extension;
        auto found = m_files.constFind(path);
        if (found == m_files.cend()) {
            std::shared_ptr<FileIndex> index;
            if (PadsResult<PadsLibraryFileText> file = ReadLibraryFileText(path)) {
                index = std::make_shared<FileIndex>();
                index->items = std::move(file.value.items);
                for (int i = int(index->items.size()) - 1; i >= 0; --i)
                    index->first.insert(LayoutNameKey(index->items[i].name), i);
            }
            found = m_files.insert(path, index);
        }
        if (!*found)
            continue;
        const FileIndex& index = **found;
        if (const int at = index.first.value(LayoutNameKey(name), -1); at >= 0) {
            item.library = library;
            item.lines = index.items[at].lines;
            return true;
        }
    }
    return false;
}

bool LayoutLibraryLookup::FindPartType(const QString& name, LayoutLibraryItem& item) const
{
    if (!Find(LibraryFileExtension(PadsLibraryItemKind::PartTypes, m_versionWord), name, item))
        return false;
    item.attributes = LibraryPartTypeAttributes(item.lines);
    item.lines = LibraryPartTypeToBoard(item.lines);
    return true;
}

bool LayoutLibraryLookup::FindDecal(const QString& name, LayoutLibraryItem& item) const
{
    return Find(LibraryFileExtension(PadsLibraryItemKind::PcbDecals, m_versionWord), name, item);
}

} // namespace korvane
