/*
 * Reads gate lines in batches and hands them on per part type. WalkGateLinesOf cuts the id list
 * into slices of kRowsPerStatement, has ReadGateLinesOf fetch one slice and reports through its
 * two callbacks, so it holds the lines of one slice at a time. ReadGateLinesOf clears its output
 * first, so results of several calls cannot be gathered in one hash.
 */
#include "dxmigration/DxGateLines.h"

#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "database/RowLists.h"
#include "library/formats/PtypeExport.h"

#include <algorithm>

namespace korvane {

bool ReadGateLinesOf(const QList<qint64>& ids, QHash<qint64, QStringList>& lines, DbError* err)
{
    lines.clear();
    QHash<qint64, QList<QVariantList>> rows;
    if (!ReadChildRows(QStringLiteral("QX_Parttypes_Gates"), QStringLiteral("GateLine"), QStringLiteral("ID"),
                       QVariantList(ids.cbegin(), ids.cend()), rows, err))
        return false;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        QStringList& of = lines[it.key()];
        of.reserve(it->size());
        for (const QVariantList& row : *it)
            of << (row.at(0).isNull() ? QString() : row.at(0).toString());
    }
    return true;
}

void WalkGateLinesOf(const QList<qint64>& ids, const std::function<void(qsizetype, const QStringList&)>& each,
                     const std::function<void(const DbError&)>& failed)
{
    for (qsizetype from = 0; from < ids.size(); from += kRowsPerStatement) {
        const qsizetype count = std::min(kRowsPerStatement, ids.size() - from);
        QHash<qint64, QStringList> lines;
        DbError err;
        if (!ReadGateLinesOf(ids.mid(from, count), lines, &err)) {
            failed(err);
            continue;
        }
        // A part type without gate rows still gets its call, with an empty list, because value()
        // gives a default for a missing key.
        for (qsizetype i = from; i < from + count; ++i)
            each(i, lines.value(ids.at(i)));
    }
}

void AskToGoOnAfterGateRead(const QString& text)
{
    if (MsgBox(text, MsgButtons::OKCancel) == MsgAnswer::Cancel)
        if (MainWindowApi* main = MainWindow())
            main->cmdExit_Click();
}

} // namespace korvane
