/*
 * Compares the code recorded with each substitute against the library, and guards a save by
 * checking that substitutes exist and fit the part's decal. A variant text is cut into items and
 * fields, each item goes through one comparison, and each difference becomes a semicolon-joined
 * line that the workbook writer later splits into columns. The stored and the loaded design share
 * this path and differ in where the file name comes from and how long the library cache lives; the
 * fixing check has a loop of its own because it also writes into the part. The decal and existence
 * guards gather their substitutes first and ask the library for them together.
 */
#include "variants/model/basSubstChecks.h"

#include "common/MessageBox.h"
#include "common/VariantTexts.h"
#include "common/workbook/CellRef.h"
#include "common/workbook/Workbook.h"
#include "database/Backend.h"
#include "database/Lookups.h"
#include "database/Preferences.h"
#include "database/RecordsetHelpers.h"
#include "library/formats/PartDataLookups.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace korvane {

namespace {

const QString kVariantInfoColumn = QStringLiteral("__Variant_Info");

// The smaller of the recorded count and the real list size: a count of 5 over 3 entries gives 3,
// so indexing stays in range, and a count of 2 over 3 entries leaves the third unexamined.
qsizetype EntryLimit(const DesignPartRec& part) { return std::min(part.VariantCount, part.Variants.size()); }

// The code is the entry's first pair (the substitute attribute); the pairs after it, such as the
// variant values of a version loaded from the back end, stay as they are. An entry without pairs
// (not installed) has no code.
void SetEntryCode(PartVariantEntry& entry, const QString& code)
{
    if (!entry.Properties.isEmpty())
        entry.Properties.first().Content = code;
}

// The items of a variant text that the checks examine: non-empty, at least four fields.
QList<QStringList> CheckedItems(const QString& text)
{
    QList<QStringList> items;
    if (text.isEmpty())
        return items;
    for (const QString& item : text.split(QLatin1Char(';'))) {
        if (item.isEmpty())
            continue;
        // Empty fields are kept by the split, so "A::-NI-:" has four fields and is examined, while
        // "A:1:R10" has three and is passed over.
        const QStringList fields = item.split(QLatin1Char(':'));
        if (fields.size() >= 4)
            items.append(fields);
    }
    return items;
}

QString DifferenceLine(const QString& file, const QString& refDes, const QStringList& fields, const QString& libCode)
{
    // The six values stand in the column order of the header row in SubstCheckToExcel, so a change
    // here needs the same change there. The revision, field 1, is not in the line, so two
    // revisions of one variant can give equal lines.
    return QStringList{file, refDes, fields.at(0), fields.at(2), fields.at(3), libCode}.join(QLatin1Char(';'));
}

// The local and the stored check; `fileName` is called at the first difference only.
template <typename FileName>
bool CheckItems(const QString& text, const QString& substAttr, const QString& refDes, qint32& count,
                QStringList& lines, LibraryValueCache* cache, FileName fileName)
{
    bool added = false;
    for (const QStringList& fields : CheckedItems(text)) {
        QString libCode;
        if (!SubstItemDiffers(fields, substAttr, libCode, cache))
            continue;
        added = true;
        ++count;
        // The name is asked for inside the difference branch, so a text without differences costs
        // no file name look-up.
        lines << DifferenceLine(fileName(), refDes, fields, libCode);
    }
    return added;
}

} // namespace

bool SubstItemDiffers(const QStringList& fields, const QString& substAttr, QString& libraryCode,
                      LibraryValueCache* cache)
{
    // Cleared first because an empty or "-NI-" part type skips the look-up and must compare as "".
    // So "A:1:-NI-:" agrees, while "A:1:-NI-:55" differs.
    libraryCode.clear();
    if (fields.size() < 4)
        return false;
    const QString& install = fields.at(2);
    if (!install.isEmpty() && install != kNotInstalled) {
        // The null character keeps the two halves apart; without a separator "AB" with "C" and "A"
        // with "BC" would share one cache entry.
        const QString key = install + QChar(0) + substAttr;
        // Presence is tested, not the value, so an empty library answer is remembered too and not
        // looked up again.
        if (cache && cache->contains(key)) {
            libraryCode = cache->value(key);
        } else {
            libraryCode = GetPtypeAttrValue(install, substAttr);
            if (cache)
                cache->insert(key, libraryCode);
        }
    }
    // The comparison is exact: a difference in case or a trailing blank counts as a difference.
    return libraryCode != fields.at(3);
}

bool CheckItem(const QString& text, qint64 projectId, const QString& substAttr, const QString& refDes, qint32& count,
               QStringList& lines, LibraryValueCache* cache)
{
    return CheckItems(text, substAttr, refDes, count, lines, cache, [projectId] {
        return GetFieldValueById(projectId, QStringLiteral("QX_MG_design_table"), QStringLiteral("DesignFilename"),
                                 QStringLiteral("ID"));
    });
}

bool CheckItemLocal(const QString& text, const QString& substAttr, const QString& refDes, qint32& count,
                    const QString& fileName, QStringList& lines)
{
    // The cache lives for this one call: a part type repeated within the text is read once, and
    // the next call sees the library's current value.
    LibraryValueCache cache;
    return CheckItems(text, substAttr, refDes, count, lines, &cache, [&fileName] { return fileName; });
}

bool CheckItemLocalFix(DesignPartRec& part, const QString& text, const QString& substAttr, const QString& variantAttr,
                       const QString& refDes, qint32& count, const QString& fileName, QStringList& lines)
{
    // A working copy of the items. The corrected codes go in here first, and the attribute text is
    // rebuilt from this list alone.
    QList<QStringList> working = CheckedItems(text);
    if (working.isEmpty())
        return false;
    LibraryValueCache cache;
    bool fixed = false;
    for (QStringList& fields : working) {
        QString libCode;
        const bool differs = SubstItemDiffers(fields, substAttr, libCode, &cache);
        // Done before the test of `differs`, because an entry in memory may hold another code than
        // the attribute text even when that text agrees with the library. This loop covers the
        // whole entry list, not just the counted entries.
        for (PartVariantEntry& entry : part.Variants) {
            if (entry.VariantName == fields.at(0) && entry.VariantRev == fields.at(1))
                SetEntryCode(entry, libCode);
        }
        if (!differs)
            continue;
        // The line must be built before the field is overwritten, since it shows the old code next
        // to the library's.
        lines << DifferenceLine(fileName, refDes, fields, libCode) + QStringLiteral("; fixed");
        fields[3] = libCode;
        fixed = true;
        ++count;
    }
    if (!fixed)
        return false;

    QStringList texts;
    QStringList items;
    for (const QStringList& fields : working) {
        // The four fields go in one by one, before they are joined, because a ":" or ";" inside a
        // value could not be told from a separator afterwards.
        texts << fields.at(0) << fields.at(1) << fields.at(2) << fields.at(3);
        items << fields.mid(0, 4).join(QLatin1Char(':'));
    }
    const VariantTextCheck check = CheckVariantTexts(texts);
    if (!check.ok()) {
        ShowVariantTextRefusal(check);
        // Still true: the entries have already received the library codes and the differences are
        // already in `lines` and `count`; just the attribute keeps its old text.
        return true;
    }
    // A part that has no attribute of this name gets none added; its entries are corrected all the
    // same.
    for (qsizetype i = 0; i < part.Attributes.size(); ++i) {
        if (part.Attributes.at(i).Name == variantAttr) {
            part.Attributes[i].Value = items.join(QLatin1Char(';'));
            break;
        }
    }
    return true;
}

bool SubstCheckToExcel(const QStringList& lines)
{
    workbook::Workbook book;
    workbook::Worksheet* sheet = book.activeSheet();
    if (!sheet) {
        MsgBox(QStringLiteral("Excel not responding..."), MsgButtons::OK);
        return false;
    }
    const double factors[] = {2, 1, 2, 2, 2, 2};
    // Sheet columns count from 1 and the factors from 0. Each width is scaled from its present
    // value, so this must run once per new sheet.
    for (int c = 0; c < 6; ++c)
        sheet->setColumnWidth(c + 1, sheet->columnWidth(c + 1) * factors[c]);
    const QStringList header{QStringLiteral("Filename"),  QStringLiteral("RefDes"),        QStringLiteral("Variant"),
                             QStringLiteral("Part type"), QStringLiteral("Code in Logic"), QStringLiteral("Code in Library")};
    for (int c = 0; c < header.size(); ++c)
        sheet->setText(1, c + 1, header.at(c));
    for (qsizetype k = 0; k < lines.size() && k + 2 <= workbook::kMaxRows; ++k) {
        if (lines.at(k).isEmpty())
            continue;
        const QStringList parts = lines.at(k).split(QLatin1Char(';'));
        for (int c = 0; c < parts.size(); ++c)
            sheet->setText(int(k) + 2, c + 1, parts.at(c));
    }
    QString saved;
    QString error;
    // A file that was saved but could not be opened leaves `saved` filled, and that is what
    // separates it from a failed write.
    if (!workbook::ShowWorkbookToUser(book, QString(), saved, error) && saved.isEmpty()) {
        MsgBox(QStringLiteral("Excel not responding..."), MsgButtons::OK);
        return false;
    }
    return true;
}

void CheckSubstAttrsAllProjects()
{
    const QString substAttr = GetPrefValue(QStringLiteral("VarSubstAttr"));
    const auto fail = [](const DbError& err) {
        MsgBox(QStringLiteral("Error %1, %2 in function 'CheckSubstAttrsAllProjects'.").arg(err.number).arg(err.description),
               MsgButtons::OK);
    };

    DbError err;
    qint64 checked = 0;
    bool any = false;
    QStringList lines;
    // A false answer has two meanings. With `err` set the question itself failed and is reported
    // below; without it the column does not exist, and the code goes on to the message with 0
    // parts checked.
    if (IsFieldInTable(QStringLiteral("QX_MG_parts_table"), kVariantInfoColumn, &err)) {
        QSqlQuery q(adoConn());
        q.setForwardOnly(true);
        // In SQL a comparison with Null is not true, so the one condition leaves out rows with
        // Null as well as those with "---".
        if (!RunQuery(q,
                      QStringLiteral("SELECT %1, RefDes, DesignProjectID FROM QX_MG_parts_table WHERE %1 <> :none "
                                     "ORDER BY ID")
                          .arg(QuoteIdent(kVariantInfoColumn)),
                      {{QStringLiteral(":none"), QStringLiteral("---")}}, &err)) {
            fail(err);
            return;
        }
        // Shared by all rows, so a part type used on many parts is read from the library once in
        // the whole run.
        LibraryValueCache cache;
        qint32 count = 0;
        while (q.next()) {
            ++checked;
            if (CheckItem(GetFieldText(q.value(0)), q.value(2).toLongLong(), substAttr, GetFieldText(q.value(1)), count,
                          lines, &cache))
                any = true;
        }
        // next() returns false at the end of the rows and also on a failed read. Without this test
        // a broken read would be reported as a finished check.
        if (q.lastError().isValid()) {
            fail(DbError::From(q.lastError()));
            return;
        }
    } else if (err.IsSet()) {
        fail(err);
        return;
    }

    if (any)
        SubstCheckToExcel(lines);
    else
        MsgBox(QString::number(checked) + QStringLiteral(" parts checked. No differences found."), MsgButtons::OK);
}

bool CheckSubstDecals(QList<DesignPartRec>& parts, QStringList* messages)
{
    bool allMatch = true;
    // The decal lists of every substitute, read together: a statement per substitute is a round
    // trip each on a server.
    QStringList substitutes;
    for (const DesignPartRec& part : parts) {
        if (part.VariantCount <= 0)
            continue;
        for (qsizetype e = 0; e < EntryLimit(part); ++e)
            if (!part.Variants.at(e).Substitute.isEmpty())
                substitutes << part.Variants.at(e).Substitute;
    }
    const QHash<QString, QString> decalLists = GetPtypeFieldValues(substitutes, QStringLiteral("QX_DECAL"));
    for (DesignPartRec& part : parts) {
        if (part.VariantCount <= 0)
            continue;
        // Just the first decal counts: "0805:1206" gives "0805".
        const QString decal = part.Decal.section(QLatin1Char(':'), 0, 0);
        for (qsizetype e = 0; e < EntryLimit(part); ++e) {
            PartVariantEntry& entry = part.Variants[e];
            // Entries without a substitute are left as they are, including any DecalMismatch they
            // already carry.
            if (entry.Substitute.isEmpty())
                continue;
            const auto it = decalLists.constFind(entry.Substitute);
            // The list is split so that whole names are compared: "080" does not match
            // "0805:0603". A substitute that has no list in the result counts as a mismatch.
            const bool match =
                it != decalLists.cend() && !decal.isEmpty() && it->split(QLatin1Char(':')).contains(decal);
            entry.DecalMismatch = !match;
            if (!match) {
                allMatch = false;
                if (messages)
                    *messages << part.RefDes + QStringLiteral(", substituted PType: ") + entry.Substitute;
            }
        }
    }
    return allMatch;
}

bool GetMissingSubstPtypes(const QList<DesignPartRec>& parts, QStringList& names)
{
    names.clear();
    QStringList substitutes;
    for (const DesignPartRec& part : parts) {
        if (part.VariantCount <= 0)
            continue;
        for (qsizetype e = 0; e < EntryLimit(part); ++e) {
            const PartVariantEntry& entry = part.Variants.at(e);
            if (entry.HasSubstitute && !entry.Substitute.isEmpty())
                substitutes << entry.Substitute;
        }
    }
    // Asked together; a read that fails leaves every substitute missing, as each failed read did.
    const QSet<QString> existing = ExistingPtypes(substitutes);
    // Going through the gathered list, not the set, keeps the order of the parts and lists a
    // missing type again for each entry that uses it.
    for (const QString& substitute : substitutes)
        if (!existing.contains(substitute))
            names << substitute;
    return !names.isEmpty();
}

void PutSubstituteCodesFirst(QList<DesignPartRec>& parts, const QString& substAttr)
{
    for (DesignPartRec& part : parts) {
        const qsizetype limit = EntryLimit(part);
        for (qsizetype i = 0; i < limit; ++i) {
            PartVariantEntry& entry = part.Variants[i];
            // Nothing checks for a pair that is already there, so a second call on the same parts
            // would put another empty pair in front and push the first code to second place.
            entry.Properties.prepend(StringPairRec{substAttr, QString()});
            entry.PropertyCount = entry.Properties.size();
        }
    }
}

} // namespace korvane
