#include "variants/model/basLayoutMerge.h"

#include "common/DesktopService.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace korvane {

namespace {

bool ItemOf(const VariantItem& item, const VariantRec& v) { return item.VariantName == v.Name && item.VariantRev == v.Rev; }
bool Same(const VariantRec& a, const VariantRec& b) { return a.Name == b.Name && a.Rev == b.Rev; }

// A board-only item: its variant is on the board alone.
bool KeepsBoardItem(const VariantItem& item)
{
    return !item.Source.isEmpty() && item.Source != QStringLiteral("Logic") && !item.InBoth;
}

void AlignAll(QList<PartVarUpdate>& list, const QList<VariantRec>& variants)
{
    const bool distinct = VariantsDistinct(variants);
    for (PartVarUpdate& u : list)
        VariantDataSync(u.Items, variants, distinct);
}

// Each designator of the list with the index of its first record (FindUpdateIdxByRefDes for a
// whole merge).
QHash<QString, qsizetype> FirstUpdateIdxByRefDes(const QList<PartVarUpdate>& list)
{
    QHash<QString, qsizetype> first;
    first.reserve(list.size());
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        first.insert(list.at(i).RefDes, i);
    return first;
}

} // namespace

void VariantSumData(QList<VariantRec>& first, QList<VariantRec>& second)
{
    if (second.isEmpty())
        return;
    if (first.isEmpty()) {
        first = second;
        return;
    }
    QList<VariantRec> unmatched;
    for (VariantRec& a : first) {
        const auto it = std::find_if(second.begin(), second.end(), [&a](const VariantRec& b) { return Same(a, b); });
        if (it != second.end()) {
            a.InBoth = true;
            it->InBoth = true;
        } else {
            unmatched.append(a);
        }
    }
    first = second + unmatched;
}

namespace {

// True when the items are already in the order of the variants, one each: item i is the first
// of its variant and the variants are distinct, so the alignment only copies their fields. Whether
// the variants are distinct is read here unless the caller gives it (`distinct`), having read it
// once for many lists.
bool AlreadyAligned(const QList<VariantItem>& items, const QList<VariantRec>& variants, const bool* distinct)
{
    if (items.size() != variants.size() || (distinct && !*distinct))
        return false;
    for (qsizetype i = 0; i < variants.size(); ++i) {
        if (!ItemOf(items.at(i), variants.at(i)))
            return false;
        if (distinct)
            continue;
        for (qsizetype j = 0; j < i; ++j)
            if (Same(variants.at(j), variants.at(i)))
                return false;
    }
    return true;
}

bool SyncItems(QList<VariantItem>& items, const QList<VariantRec>& variants, const bool* distinct)
{
    // The common case is changed in place: a new list per record is most of a merge's time.
    if (AlreadyAligned(items, variants, distinct)) {
        for (qsizetype i = 0; i < variants.size(); ++i) {
            const VariantRec& v = variants.at(i);
            const VariantItem& now = items.at(i);
            if (now.InBoth == v.InBoth && now.Source == v.Source && now.SourceIndex == v.SourceIndex)
                continue; // unchanged: a shared list stays shared
            VariantItem& item = items[i];
            item.InBoth = v.InBoth;
            item.Source = v.Source;
            item.SourceIndex = v.SourceIndex;
        }
        return true;
    }
    QList<VariantItem> aligned;
    aligned.reserve(variants.size());
    for (const VariantRec& v : variants) {
        const auto it = std::find_if(items.cbegin(), items.cend(), [&v](const VariantItem& i) { return ItemOf(i, v); });
        VariantItem item;
        if (it != items.cend()) {
            item = *it;
        } else {
            item.VariantName = v.Name;
            item.VariantRev = v.Rev;
        }
        item.InBoth = v.InBoth;
        item.Source = v.Source;
        item.SourceIndex = v.SourceIndex;
        aligned.append(item);
    }
    items = aligned;
    return true;
}

} // namespace

bool VariantsDistinct(const QList<VariantRec>& variants)
{
    QSet<std::pair<QString, QString>> seen;
    seen.reserve(variants.size());
    for (const VariantRec& v : variants) {
        std::pair<QString, QString> key(v.Name, v.Rev);
        if (seen.contains(key))
            return false;
        seen.insert(std::move(key));
    }
    return true;
}

bool VariantDataSync(QList<VariantItem>& items, const QList<VariantRec>& variants)
{
    return SyncItems(items, variants, nullptr);
}

bool VariantDataSync(QList<VariantItem>& items, const QList<VariantRec>& variants, bool variantsDistinct)
{
    return SyncItems(items, variants, &variantsDistinct);
}

qsizetype FindUpdateIdxByRefDes(const PartVarUpdate& record, const QList<PartVarUpdate>& list)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).RefDes == record.RefDes)
            return i;
    return -1;
}

bool VariantdataAdd(QList<VariantItem>& target, const QList<VariantItem>& source)
{
    for (qsizetype i = 0; i < target.size() && i < source.size(); ++i)
        if (!KeepsBoardItem(target.at(i)))
            target[i] = source.at(i);
    return true;
}

bool VariantdataAddN(PartVarUpdate& target, const PartVarUpdate& source) { return VariantdataAdd(target.Items, source.Items); }

bool VariantPartAdderN(QList<PartVarUpdate>& board, QList<PartVarUpdate>& manager, const QList<VariantRec>& variants)
{
    if (manager.isEmpty())
        return false;
    if (board.isEmpty()) {
        board = manager;
        return false;
    }
    AlignAll(board, variants);
    AlignAll(manager, variants);
    // The board's records are merged in place: a copy of the whole list to merge into costs more
    // than the merge.
    QHash<QString, qsizetype> first = FirstUpdateIdxByRefDes(board);
    for (const PartVarUpdate& m : std::as_const(manager)) {
        const qsizetype d = first.value(m.RefDes, -1);
        if (d < 0) {
            first.insert(m.RefDes, board.size());
            board.append(m);
        } else {
            VariantdataAddN(board[d], m);
        }
    }
    return true;
}

bool VariantPartAdder(QList<PartVarUpdate>& board, QList<PartVarUpdate>& manager, const QList<VariantRec>& variants)
{
    if (manager.isEmpty())
        return false;
    if (board.isEmpty()) {
        board = manager;
        return false;
    }
    const QList<VariantItem> managerVariants = manager.first().Items;   // before the alignment
    AlignAll(board, variants);
    AlignAll(manager, variants);
    const QHash<QString, qsizetype> inManager = FirstUpdateIdxByRefDes(manager);
    // Which designators of the manager's (by their first record) the board holds.
    std::vector<bool> onBoard(size_t(manager.size()), false);
    for (PartVarUpdate& l : board) {
        const qsizetype m = inManager.value(l.RefDes, -1);
        if (m >= 0) {
            onBoard[size_t(m)] = true;
            VariantdataAdd(l.Items, manager.at(m).Items);
            continue;
        }
        for (VariantItem& item : l.Items) {
            const bool ofManager = std::any_of(managerVariants.cbegin(), managerVariants.cend(), [&item](const VariantItem& c) {
                return c.VariantName == item.VariantName && c.VariantRev == item.VariantRev;
            });
            if (ofManager)
                item.HasData = false;
        }
    }
    // A designator the board lacks joins it with its first record of the manager's.
    for (qsizetype j = 0; j < manager.size(); ++j) {
        const qsizetype first = inManager.value(manager.at(j).RefDes);
        if (first == j && !onBoard[size_t(j)])
            board.append(manager.at(j));
    }
    return true;
}

bool CheckVarPartsInLayout(const QList<DesignPartRec>& boardParts, const QList<PartVarUpdate>& list,
                           QStringList& missing)
{
    bool all = true;
    QSet<QString> designators;
    designators.reserve(boardParts.size());
    for (const DesignPartRec& p : boardParts)
        designators.insert(p.RefDes);
    for (const PartVarUpdate& u : list) {
        if (!designators.contains(u.RefDes)) {
            missing << u.RefDes;
            all = false;
        }
    }
    return all;
}

void RemoveMissingVarParts(QList<PartVarUpdate>& list, const QStringList& missing)
{
    const QSet<QString> gone(missing.cbegin(), missing.cend());
    list.removeIf([&gone](const PartVarUpdate& u) { return gone.contains(u.RefDes); });
}

bool GetLayoutOnlyVariants(const QList<VariantRec>& boardVariants, const QList<VariantRec>& others,
                           QStringList& labels)
{
    bool any = false;
    for (const VariantRec& a : boardVariants) {
        if (std::any_of(others.cbegin(), others.cend(), [&a](const VariantRec& b) { return Same(a, b); }))
            continue;
        labels << (a.Rev.isEmpty() ? a.Name : a.Name + QLatin1Char('_') + a.Rev);
        any = true;
    }
    return any;
}

QString ReportLinesPath() { return QDir(GetTempFolder()).filePath(QStringLiteral("$$$krvreport.txt")); }

bool ShowReportLines(const QStringList& lines)
{
    if (lines.isEmpty())
        return true;
    const QString path = ReportLinesPath();
    FileFailure failure;
    if (!WriteAnsiText(path, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), &failure)) {
        // A text the code page cannot hold is named by its refusal; another failure is the write's.
        MsgBox(failure.number == 0 ? QString(failure.description).replace(u'"' + path + u'"', QStringLiteral("the report"))
                                   : QStringLiteral("Failed to write report."));
        return false;
    }
    IDesktopService* desktop = DesktopService();
    return !desktop || OpenWithDefaultProgramOrSay(desktop, path);
}

} // namespace korvane
