/*
 * Finds out how the items of a PADS library export differ by date from those stored in the back
 * end. The two public entry points differ in the export call they hand to CompareWithExport, which
 * runs the export, the back-end query, the file parser and the comparison in that order and stops
 * at the first failure. Generic part types are expanded while they are read from the back end, so
 * that their names can match the names in the file. The readers pass failures back in
 * ItemStampsResult or DbError, and CompareWithExport turns a returned text into a box.
 */
#include "library/manage/ItemTimeStamps.h"

#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/PadsFileEnd.h"
#include "common/PathHelpers.h"
#include "common/RunState.h"
#include "common/StringArrays.h"
#include "common/TextFiles.h"
#include "common/TimeStamps.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "library/formats/PtypeExport.h"
#include "library/formats/PtypeRecords.h"
#include "library/manage/LibExport.h"
#include "pads/LibraryFileDate.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <functional>

namespace korvane {

namespace {

// The word at `index` of the line split at single blanks (two blanks in a row leave an empty
// word between them); empty when the line has fewer words.
QString WordAt(const QString& line, int index)
{
    const QStringList words = SplitText(line, QStringLiteral(" "));
    return index < words.size() ? words.at(index) : QString();
}

// Only builds the result and shows nothing. `line` is 1-based, so a caller adds one to the index
// of the line it means.
ItemStampsResult Malformed(const QString& path, qsizetype line, const QString& what)
{
    ItemStampsResult result;
    result.ok = false;
    result.errorNumber = kMalformedItemError;
    result.errorText = QStringLiteral("Malformed item in the library file '%1', line %2: %3").arg(path).arg(line).arg(what);
    return result;
}

ItemStampsResult CutOff(const QString& path, qsizetype line)
{
    ItemStampsResult result;
    result.ok = false;
    result.errorNumber = kMalformedItemError;
    result.errorText = QStringLiteral("%1. File '%2', line %3.").arg(CutOffExportText(), path).arg(line);
    return result;
}

// The comparison after a successful export: the back end's items of the kind, the export's items,
// compared. A failure is shown once, naming `function`.
ItemStampsResult CompareWithExport(IPadsApplication& app, const QString& libName, int kind, const QString& exportPath,
                                   const std::function<bool()>& exportItems, const QString& function)
{
    // The box names the library the user chose; the export it read is a working file of the compare.
    const QString libraryFile =
        LibraryFilePath(app, libName, kind != 0 ? PadsLibraryItemKind::PcbDecals : PadsLibraryItemKind::PartTypes,
                        CurrentRun().strLibExtension);
    ItemStampsResult result;
    // Every failure of the comparison leaves through here. An empty text means that the failing
    // step has already shown its own box, so no second one follows.
    const auto fail = [&](int number, const QString& text) {
        result.ok = false;
        result.items.clear();
        result.errorNumber = number;
        result.errorText = text;
        if (!text.isEmpty())
            MsgBox(InPlaceOfWorkingFile(text, exportPath, libraryFile) + u' ' + QString::number(number) +
                       QStringLiteral(" in function ") + function,
                   MsgButtons::OK,
                   QStringLiteral("kRV "), MsgIcon::Critical);
        return result;
    };
    if (!exportItems())
        return fail(0, QString()); // the export has shown its box

    DbError err;
    const QList<ItemTimeStampRec> dbItems =
        kind != 0 ? GetDecalTimeStampsFrDB(libName, &err) : GetPtypeTimeStampsFrDB(libName, &err);
    // The error has to be tested before the items are used: a failed query also returns an empty
    // list, which would make every file item look new.
    if (err.IsSet())
        return fail(err.number, err.description);

    // An unreadable file comes back with an empty text and stays silent below, while a cut-off
    // file or a malformed item brings a text and gets its box from `fail`.
    const ItemStampsResult file = GetItemTimeStampsFrFile(exportPath);
    if (!file.ok)
        return fail(file.errorNumber, file.errorText);

    result.items = CompareItemTimeStamps(file.items, dbItems);
    return result;
}

} // namespace

ItemStampsResult GetChangedPartsTimeStampsLogic(const QString& libName, IPadsApplication& logic, int kind,
                                                const QString& exportPath)
{
    // The lambda captures by reference, which holds because CompareWithExport calls it before
    // returning and does not keep it.
    return CompareWithExport(
        logic, libName, kind, exportPath, [&] { return ExportDecalLibFromLogicvAPI(logic, libName, exportPath, kind); },
        QStringLiteral("GetChangedPartsTimeStampsLogic"));
}

ItemStampsResult GetChangedPartsTimeStamps(const QString& libName, IPadsApplication& layout, int kind,
                                           const QString& exportPath)
{
    return CompareWithExport(
        layout, libName, kind, exportPath,
        [&] {
            // The export call needs a variable for its count; the value is not used here.
            int count = 0;
            return ExportDecalLibFromPCBvAPI(layout, libName, exportPath, kind, count);
        },
        QStringLiteral("GetChangedPartsTimeStamps"));
}

ItemStampsResult GetItemTimeStampsFrFile(const QString& path)
{
    ItemStampsResult result;
    bool readOk = true;
    const QStringList lines = ReadFileToArray(path, QStringLiteral("gettimestamps"), &readOk);
    if (!readOk) {
        result.ok = false; // ReadFileToArray has shown its box
        return result;
    }
    // An export without its "*END*" line was cut off while PADS wrote it: the items it had not
    // written yet must not read as items gone, nor the rest as a library without changes.
    if (const qsizetype cut = PadsCutOffLine(lines); cut >= 0 && (!lines.isEmpty() || FileExists(path)))
        return CutOff(path, cut + 1);
    // The "*END*" line's index: what follows it is no item.
    const qsizetype n = std::min(PadsContentEnd(lines), lines.size() - 1);
    qsizetype i = 1;
    while (i <= n && !lines.at(i).isEmpty())
        ++i;
    // Every empty line with two lines after it before the last line opens an item.
    while (i < n - 2) {
        const QString name = WordAt(lines.at(i + 1), 0);
        if (name.isEmpty())
            return Malformed(path, i + 2, QStringLiteral("the item line has no name"));
        const QString stampText = WordAt(lines.at(i + 2), 1);
        if (stampText.isEmpty())
            return Malformed(path, i + 3, QStringLiteral("the TIMESTAMP line has no time stamp"));
        ItemTimeStampRec rec;
        rec.ItemName = name;
        rec.TimeStamp = GetDateFrDotString(stampText);
        // One unreadable stamp fails the whole read. Leaving out just this item would make the
        // comparison report it as missing from the library.
        if (rec.TimeStamp.isNull())
            return Malformed(path, i + 3,
                             QStringLiteral("the time stamp '%1' is not yyyy.mm.dd.hh.mm.ss").arg(stampText));
        result.items << rec;
        // Steps over the empty line and the two lines just read, then over the rest of the item up
        // to the next empty line. An item must not contain an empty line, because the line after
        // it is read as the next item's name.
        i += 3;
        while (i < n && !lines.at(i).isEmpty())
            ++i;
    }
    return result;
}

QList<ItemTimeStampRec> GetDecalTimeStampsFrDB(const QString& libName, DbError* err)
{
    QList<ItemTimeStampRec> items;
    QSqlQuery q(adoConn());
    // The order matters when several decals share a name: CompareItemTimeStamps compares the file
    // with the first of them.
    if (!RunQuery(q,
                  QStringLiteral("SELECT QX_TimeStamp, DecalName FROM QX_PCB_Decals WHERE LibraryName = :lib ORDER BY ID"),
                  {{QStringLiteral(":lib"), libName}}, err))
        return items;
    while (q.next()) {
        ItemTimeStampRec rec;
        rec.TimeStamp = DateFromDbValue(q.value(0));
        rec.ItemName = q.value(1).toString();
        items << rec;
    }
    return items;
}

QList<ItemTimeStampRec> GetPtypeTimeStampsFrDB(const QString& libName, DbError* err)
{
    QList<ItemTimeStampRec> items;
    struct Row {
        qint64 id;
        QDateTime time;
        QString name;
    };
    QList<Row> rows;
    {
        // The block ends the query, and with it its open result, before the attribute statements
        // run.
        QSqlQuery q(adoConn());
        if (!RunQuery(q,
                      QStringLiteral("SELECT QX_ID, QX_TimeStamp, QX_PTypeName FROM Parttypes "
                                     "WHERE \"QX_LIBRARY NAME\" = :lib ORDER BY QX_ID"),
                      {{QStringLiteral(":lib"), libName}}, err))
            return items;
        while (q.next())
            rows << Row{q.value(0).toLongLong(), DateFromDbValue(q.value(1)), q.value(2).toString()};
    }
    // The attributes of the part types whose names stand for a prefix list (a leading backslash),
    // read at once: a chunk of part types per statement, not a few statements per part type.
    QList<qint64> prefixed;
    for (const Row& row : std::as_const(rows)) {
        if (row.name.startsWith(u'\\'))
            prefixed << row.id;
    }
    QHash<qint64, QList<NameValueRec>> prefixedAttrs;
    if (!prefixed.isEmpty()) {
        // A separate error object is needed because `err` may be null, and the outcome of both
        // steps must be tested here.
        DbError attrErr;
        const QStringList columns = GetPtypeAttrColumns(&attrErr);
        if (!attrErr.IsSet())
            GetAttrsFromQX(prefixed, false, columns, {}, true, false, prefixedAttrs, &attrErr);
        if (attrErr.IsSet()) {
            SetDbError(err, attrErr);
            // The rows already read are dropped: without their prefix lists the generic part types
            // would be compared under names that the file does not use.
            return {};
        }
    }
    for (const Row& row : rows) {
        QStringList names;
        if (row.name.startsWith(u'\\')) {
            const NameValueRec prefixList = FindAttrByName(prefixedAttrs.value(row.id), QStringLiteral("QX_PrefixList"));
            // Only an attribute spelled exactly like this counts. With any other result `names`
            // stays empty and the part type keeps its stored name.
            if (prefixList.Name == QLatin1String("QX_PrefixList"))
                names = ExpandPrefixList(prefixList.Value, row.name);
        }
        // Covers ordinary part types as well as generic ones whose prefix list is absent or yields
        // no names.
        if (names.isEmpty())
            names << row.name;
        // All names of one generic part type share its date. "\00" with the list "74LS 74HC" gives
        // the items 74LS00 and 74HC00, both with the DbName "\00".
        for (const QString& name : names) {
            ItemTimeStampRec rec;
            rec.TimeStamp = row.time;
            rec.ItemName = name;
            rec.DbName = row.name;
            rec.PtypeName = row.name;
            items << rec;
        }
    }
    return items;
}

QList<ItemTimeStampRec> CompareItemTimeStamps(const QList<ItemTimeStampRec>& fileItems,
                                              const QList<ItemTimeStampRec>& dbItems)
{
    // Tested first, so two empty lists give an empty result. The State of the returned records is
    // left as it came.
    if (fileItems.isEmpty())
        return dbItems;
    QList<ItemTimeStampRec> result;
    if (dbItems.isEmpty()) {
        result = fileItems;
        for (ItemTimeStampRec& rec : result)
            rec.State = QStringLiteral("new");
        return result;
    }
    // The first back-end item of each name; names compare exactly.
    QHash<QString, qsizetype> firstInDb;
    // Inserting replaces an earlier value, so walking backwards leaves the lowest index: for a
    // name at 2 and 5, first 5 is stored, then 2 takes its place.
    for (qsizetype i = dbItems.size() - 1; i >= 0; --i)
        firstInDb.insert(dbItems.at(i).ItemName, i);
    QSet<QString> inFile;
    for (const ItemTimeStampRec& item : fileItems) {
        // Noted for unchanged items too; otherwise the last loop would report them as missing.
        inFile.insert(item.ItemName);
        const auto found = firstInDb.constFind(item.ItemName);
        if (found == firstInDb.cend()) {
            ItemTimeStampRec rec = item;
            rec.State = QStringLiteral("new");
            result << rec;
        } else if (item.TimeStamp > dbItems.at(*found).TimeStamp) {
            // Only a later date in the file gets here. An item with the same or an earlier date
            // than the back end's adds nothing to the result.
            ItemTimeStampRec rec = item;
            rec.State = QStringLiteral("Changed");
            // The file knows only the expanded name, so this carries over the stored one: a
            // changed 74LS00 that came from "\00" gets "\00". Decals are read without a DbName, so
            // theirs stays empty.
            rec.DbName = dbItems.at(*found).DbName;
            result << rec;
        }
    }
    for (const ItemTimeStampRec& item : dbItems) {
        // Expanded names are checked one by one, so a generic part type can have some of its names
        // missing while the others are still in the file.
        if (!inFile.contains(item.ItemName)) {
            ItemTimeStampRec rec = item;
            rec.State = QStringLiteral("missing");
            result << rec;
        }
    }
    return result;
}

QStringList ExpandPrefixList(const QString& prefixList, const QString& ptypeName)
{
    QStringList names;
    if (prefixList.trimmed().isEmpty() || !ptypeName.startsWith(u'\\'))
        return names;
    const QString base = ptypeName.mid(1);
    // The "@" signs go after the blanks are collapsed, so "74LS @ 74HC" is left with two blanks in
    // a row and an empty word between them, which the loop skips.
    const QStringList prefixes = SplitText(CollapseSpaces(prefixList).remove(u'@'), QStringLiteral(" "));
    for (const QString& prefix : prefixes) {
        if (prefix.isEmpty())
            continue;
        // Only a leading "?" is replaced. For "?4F" and the base "08", "4F" remains after the cut,
        // which gives 74F08 and then 54F08.
        if (prefix.startsWith(u'?')) {
            names << QStringLiteral("7") + prefix.mid(1) + base << QStringLiteral("5") + prefix.mid(1) + base;
        } else {
            names << prefix + base;
        }
    }
    return names;
}

} // namespace korvane
