/*
 * Works out what changed between successive stored versions of a design and writes it to a
 * worksheet as one block per version step. The version ids are sorted by version number and taken
 * as neighbouring pairs. For each pair both part lists are loaded, matched by RefDes and turned
 * first into compare entries, then into part changes, to which the newer version's log rows are
 * added. All pairs are built before the sheet is touched, because the column titles are gathered
 * from the changed fields of every pair. Failed reads return false up the whole chain, and the
 * progress object may be null throughout.
 */
#include "reports/basRevisionCompare.h"

#include "common/RegistrySettings.h"
#include "common/workbook/NumberFormats.h"
#include "common/workbook/Worksheet.h"
#include "projects/DesignLoad.h"
#include "projects/StoredVersionReads.h"
#include "reports/basReportRows.h"
#include "variants/model/basVariantModel.h"
#include "verify/engine/AttrCompare.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace korvane {

namespace {

// Whole numbers given as digit texts without leading zeros: the longer is the larger.
int CompareDigitGroups(const QString& a, const QString& b)
{
    // Without leading zeros a longer text is a larger number, so "10" is above "9" although it
    // sorts lower as text. Texts of equal length order the same way as their numbers. Nothing is
    // converted to an integer, so a long group cannot overflow.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// Orders by the first group that differs. If one number is the start of the other, the shorter
// comes first: 1.2 is before 1.2.1, and 1.9 is before 1.10.
bool GroupsLess(const QStringList& a, const QStringList& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int c = CompareDigitGroups(a[i], b[i]);
        if (c != 0)
            return c < 0;
    }
    return a.size() < b.size();
}

// The stored date text as a date-time: ISO with "T" or a blank between date and time.
QDateTime ParseStoredDate(const QString& text)
{
    QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
    // The second attempt runs only when the text fails as it stands. If that fails too, the result
    // is an invalid date-time, which the caller has to test for.
    if (!moment.isValid())
        moment = QDateTime::fromString(QString(text).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
    return moment;
}

// Records one differing field and keeps PairCount in step with Pairs. The name goes on both sides
// because BuildPartChanges looks at both when it decides whether a field is a placement field. The
// values are not compared here; the caller has done that.
void AddFieldPair(CompareResultRec& entry, const QString& name, const QString& older, const QString& newer)
{
    AttrPairRec pair;
    pair.First.Name = name;
    pair.First.Value = older;
    pair.Second.Name = name;
    pair.Second.Value = newer;
    pair.State = kPairDiffers;
    entry.Pairs << pair;
    ++entry.PairCount;
}

void ResetProgress(IProgress* progress)
{
    if (progress)
        progress->SetValue(0);
}

} // namespace

bool GetRevisionCompareLocationFlag()
{
    // The compare functions take this flag as a parameter and do not read the setting themselves.
    return GetRegBool(QStringLiteral("RevisionCompareLocationData"));
}

// Splits at dots and commas into digit groups without leading zeros: "1.02,3" gives 1, 2, 3. An
// empty text, an empty group as in "1..2" or "1.", or any character other than 0 to 9 gives false,
// and `groups` may then hold the groups read so far.
bool ParseVersionNumber(const QString& text, QStringList& groups)
{
    groups.clear();
    QString current;
    bool digitSeen = false;
    // The loop runs one step past the last character so that the end of the text closes the last
    // group just as a separator does.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const QChar c = end ? QChar() : text[i];
        if (end || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (!digitSeen)
                return false; // an empty group
            // The last digit is kept even when it is a zero, so "000" becomes "0" and not an empty
            // text, which CompareDigitGroups would rank below "0".
            while (current.size() > 1 && current.front() == QLatin1Char('0'))
                current.remove(0, 1);
            groups << current;
            current.clear();
            digitSeen = false;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            current += c;
            digitSeen = true;
        } else {
            return false;
        }
    }
    return true;
}

// Sorts positions rather than the ids themselves, so texts[i] and ids[i] must belong to the same
// version. Versions that compare equal, such as "1.0" and "1.00", keep the order in which they
// were passed.
QList<qint32> SortVersionIDs(const QStringList& texts, const QList<qint32>& ids)
{
    QList<qsizetype> order(texts.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i] = i;
    QList<QStringList> numbers(texts.size());
    bool numeric = true;
    // One text that is not a version number switches the whole list to plain text order, where
    // "10" comes before "9". Mixing both orders in one sort would not give a consistent ranking.
    for (qsizetype i = 0; i < texts.size() && numeric; ++i)
        numeric = ParseVersionNumber(texts[i], numbers[i]);
    if (numeric) {
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype a, qsizetype b) { return GroupsLess(numbers[a], numbers[b]); });
    } else {
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype a, qsizetype b) { return texts[a].compare(texts[b]) < 0; });
    }
    QList<qint32> result;
    for (qsizetype i : order)
        result << ids.value(i);
    return result;
}

bool LoadVersionIDs(qint32 designId, QList<qint32>& versions, DbError* err)
{
    versions.clear();
    ProjectHeaderRec header;
    DbError local;
    // A header that cannot be read counts as a failure only when an error was set. Without one the
    // function succeeds with an empty list, and so it does for a header with an empty version.
    if (!ReadDesignHeaderFrDB(designId, header, &local)) {
        SetDbError(err, local);
        return !local.IsSet();
    }
    if (header.Version.isEmpty())
        return true;
    QList<StoredVersionRec> rows;
    if (!ReadProjectVersions(designId, rows, err))
        return false;
    QStringList texts;
    QList<qint32> ids;
    for (const StoredVersionRec& row : rows) {
        // A NULL version takes part in the sort as "0", the same text CompareVersionPair shows for
        // it.
        texts << (row.VersionIsNull ? QStringLiteral("0") : row.Version);
        ids << row.ID;
    }
    versions = SortVersionIDs(texts, ids);
    return true;
}

// Loads the parts of one version as they stand in the given variant; an empty variant name gives
// the stored parts unchanged. `parts` is filled only at the end, so it is empty after a failure.
bool LoadVersionParts(qint32 designId, const QString& variantName, IProgress* progress,
                      QList<DesignPartRec>& parts, DbError* err)
{
    parts.clear();
    QList<DesignPartRec> rows;
    if (!ReadStoredVersionParts(designId, false, rows, err))
        return false;
    if (progress)
        progress->SetMax(int(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The stored part type is saved before a substitute can overwrite Parttype.
        // CompareMGPartLists takes the entry names from LibPtypeName, so they are not affected by
        // the variant.
        rows[i].LibPtypeName = rows[i].Parttype;
        if (progress)
            progress->SetValue(int(i + 1));
    }
    if (!variantName.isEmpty()) {
        bool found = false;
        QHash<qint32, StoredDeviationRec> deviations;
        if (!ReadVariantDeviations(designId, variantName, found, deviations, err))
            return false;
        QList<DesignPartRec> kept;
        for (DesignPartRec& part : rows) {
            // A part without a deviation row is kept as it is. With one, an installed part is kept
            // and takes the substitute if there is one, while a part that is not installed is
            // dropped and so compares as absent from this version.
            const auto row = deviations.constFind(part.PartID);
            if (row == deviations.cend()) {
                kept << part;
            } else if (row->Installed) {
                if (!row->Substitute.isEmpty())
                    part.Parttype = row->Substitute;
                kept << part;
            }
        }
        rows = kept;
    }
    ResetProgress(progress);
    parts = rows;
    return true;
}

// Returns exactly one entry, even when nothing differs; its PairCount is then 0. The keys and
// names of the entry are left for the caller to fill.
CompareResultList CompareMGParts(const DesignPartRec& older, const DesignPartRec& newer)
{
    CompareResultRec entry;
    if (older.RefDes != newer.RefDes)
        AddFieldPair(entry, QStringLiteral("Refdes"), older.RefDes, newer.RefDes);
    if (older.Decal != newer.Decal)
        AddFieldPair(entry, QStringLiteral("DecalName"), older.Decal, newer.Decal);
    // Layer, rotation, SMT and coordinates are compared only when both parts have a SourceKind
    // other than 0. If either has 0, no placement difference is reported.
    const bool placement = older.SourceKind != 0 && newer.SourceKind != 0;
    if (placement && older.Layer != newer.Layer)
        AddFieldPair(entry, QStringLiteral("Layer"), QString::number(older.Layer), QString::number(newer.Layer));
    // When both names are filled and differ, BuildPartChanges reports a substitution from the
    // entry names and does not read this pair. It shows up as a field change only when one of the
    // names is empty.
    if (older.LibPtypeName != newer.LibPtypeName)
        AddFieldPair(entry, QStringLiteral("QX_PTypeName"), older.LibPtypeName, newer.LibPtypeName);
    // This is where a variant's substitute shows. If both versions store R1 but only the newer one
    // is substituted by R2, LibPtypeName is equal and PtypeName goes from R1 to R2, which becomes
    // a changed field and not a substitution.
    if (older.Parttype != newer.Parttype)
        AddFieldPair(entry, QStringLiteral("PtypeName"), older.Parttype, newer.Parttype);
    if (placement) {
        // The raw values decide whether there is a difference; DesignCellText only supplies the
        // texts to show.
        if (older.Rotation != newer.Rotation)
            AddFieldPair(entry, QStringLiteral("Rotation"), DesignCellText(older, QStringLiteral("Rotation")),
                         DesignCellText(newer, QStringLiteral("Rotation")));
        if (older.SMT != newer.SMT)
            AddFieldPair(entry, QStringLiteral("SMT"), DesignCellText(older, QStringLiteral("SMT")),
                         DesignCellText(newer, QStringLiteral("SMT")));
        if (older.Xloc != newer.Xloc)
            AddFieldPair(entry, QStringLiteral("Xloc"), DesignCellText(older, QStringLiteral("Xloc")),
                         DesignCellText(newer, QStringLiteral("Xloc")));
        if (older.Yloc != newer.Yloc)
            AddFieldPair(entry, QStringLiteral("Yloc"), DesignCellText(older, QStringLiteral("Yloc")),
                         DesignCellText(newer, QStringLiteral("Yloc")));
    }
    if (older.AttrCount > 0 || newer.AttrCount > 0) {
        const CompareResultRec attributes = CompareAttrArrays(older.Attributes, newer.Attributes, false, false);
        for (const AttrPairRec& pair : attributes.Pairs) {
            // Pairs are taken over whatever their state; BuildPartChanges skips those marked
            // equal.
            entry.Pairs << pair;
            ++entry.PairCount;
        }
    }
    CompareResultList list;
    list.CompareEntries << entry;
    list.EntryCount = 1;
    return list;
}

// Goes through the older list for changed and removed parts, then through the newer list for added
// ones, so the entries come in that order. Parts that match without any pair leave no entry. Older
// parts with an empty RefDes are passed over in the first step.
CompareResultList CompareMGPartLists(const QList<DesignPartRec>& older, const QList<DesignPartRec>& newer,
                                     IProgress* progress)
{
    CompareResultList list;
    if (progress)
        progress->SetMax(int(older.size()));
    const QHash<QString, qsizetype> firstNewer = FirstPartIdxByRefDes(newer);
    for (qsizetype i = 0; i < older.size(); ++i) {
        const DesignPartRec& part = older[i];
        if (!part.RefDes.isEmpty()) {
            // The hash gives one index per RefDes, so if the older list repeats a RefDes, each of
            // those parts is compared with the same newer part.
            const qsizetype found = firstNewer.value(part.RefDes, -1);
            const auto match = found < 0 ? newer.cend() : newer.cbegin() + found;
            if (match != newer.cend()) {
                CompareResultRec entry = CompareMGParts(part, *match).CompareEntries.first();
                if (entry.PairCount > 0) {
                    entry.FirstKey = part.RefDes;
                    entry.SecondKey = part.RefDes;
                    entry.FirstName = part.LibPtypeName;
                    entry.SecondName = match->LibPtypeName;
                    list.CompareEntries << entry;
                }
            } else {
                CompareResultRec entry;
                entry.FirstKey = part.RefDes;
                entry.FirstName = part.LibPtypeName;
                // A state of 2 marks the side on which the part is absent: here the newer one,
                // further down the older one. BuildPartChanges reads these as removed and added.
                entry.SecondState = 2;
                list.CompareEntries << entry;
            }
        }
        if (progress)
            progress->SetValue(int(i + 1));
    }
    // A newer list made up of a single part without a part type yields no added entries.
    const bool guard = newer.size() == 1 && newer.first().Parttype.isEmpty();
    if (!guard) {
        QSet<QString> olderRefDes;
        for (const DesignPartRec& o : older)
            olderRefDes.insert(o.RefDes);
        for (const DesignPartRec& part : newer) {
            if (olderRefDes.contains(part.RefDes))
                continue;
            CompareResultRec entry;
            entry.SecondKey = part.RefDes;
            entry.SecondName = part.LibPtypeName;
            entry.FirstState = 2;
            list.CompareEntries << entry;
        }
    }
    list.EntryCount = int(list.CompareEntries.size());
    return list;
}

// The name is upper-cased first, so "Xloc" from CompareMGParts matches "XLOC". A part attribute
// with one of these names is treated as a placement field too.
bool IsLocationField(const QString& name)
{
    static const QStringList names{QStringLiteral("SMT"), QStringLiteral("XLOC"), QStringLiteral("YLOC"),
                                   QStringLiteral("LAYER"), QStringLiteral("ROTATION")};
    return names.contains(name.toUpper());
}

// Turns compare entries into changes, and the order of the tests matters. Differing names come
// first, so a part that went from R1 to R2 is reported only as substituted and its other field
// differences are not listed. Added and removed entries cannot fall into that case, since one of
// their names is empty.
QList<PartChangeRec> BuildPartChanges(const CompareResultList& list, bool locationFlag)
{
    QList<PartChangeRec> changes;
    for (const CompareResultRec& entry : list.CompareEntries) {
        PartChangeRec change;
        if (!entry.FirstName.isEmpty() && !entry.SecondName.isEmpty() && entry.FirstName != entry.SecondName) {
            change.ChangeKind = kChangeSubstituted;
            change.RefDes = entry.SecondKey;
            change.PartType = entry.SecondName;
            change.OldPartType = entry.FirstName;
        } else if (entry.FirstState == 0 && entry.SecondState == 0) {
            for (const AttrPairRec& pair : entry.Pairs) {
                if (pair.State == kPairEqual)
                    continue;
                const bool location = IsLocationField(pair.First.Name) || IsLocationField(pair.Second.Name);
                // With the flag off, placement differences are dropped one by one. A part that was
                // only moved then ends up without field changes and is left out altogether by the
                // check after the loop.
                if (location && !locationFlag)
                    continue;
                ItemTripleRec field;
                // The name is taken from the side that has the field. Item2 holds the older value
                // and Item3 the newer one in all three cases.
                if (pair.State == kPairDiffers) {
                    field.Item1 = pair.Second.Name;
                    field.Kind = location ? kFieldPlacementChanged : kFieldValueChanged;
                } else if (pair.State == kPairFirstOnly) {
                    field.Item1 = pair.First.Name;
                    field.Kind = kFieldOnlyOlder;
                } else {
                    field.Item1 = pair.Second.Name;
                    field.Kind = kFieldOnlyNewer;
                }
                field.Item2 = pair.First.Value;
                field.Item3 = pair.Second.Value;
                change.FieldChanges << field;
            }
            if (change.FieldChanges.isEmpty())
                continue;
            change.ChangeKind = kChangeChanged;
            change.RefDes = entry.SecondKey;
            change.PartType = entry.SecondName;
            change.FieldCount = int(change.FieldChanges.size());
        } else if (entry.FirstState == 2) {
            change.ChangeKind = kChangeAdded;
            change.RefDes = entry.SecondKey;
            change.PartType = entry.SecondName;
        } else if (entry.SecondState == 2) {
            change.ChangeKind = kChangeRemoved;
            change.RefDes = entry.FirstKey;
            change.PartType = entry.FirstName;
        } else {
            continue;
        }
        changes << change;
    }
    return changes;
}

bool LoadRevisionLog(qint32 designId, QList<RevisionLogRec>& rows, DbError* err)
{
    rows.clear();
    QList<StoredLogRec> stored;
    if (!ReadVersionLogRows(designId, stored, err))
        return false;
    for (const StoredLogRec& s : stored) {
        RevisionLogRec row;
        row.LogDate = ParseStoredDate(s.Date);
        // A date that cannot be parsed is shown as it was stored, so the log row is not lost.
        row.LogDateText = row.LogDate.isValid() ? workbook::DateTimeText(row.LogDate, false) : s.Date;
        row.LogText = s.Log;
        row.LogWho = s.Who;
        rows << row;
    }
    return true;
}

// Fills `pair` with the changes from the older to the newer version. Project name, version list
// and log are all read through the newer id. After a failure `pair` may be partly filled.
bool CompareVersionPair(qint32 olderId, qint32 newerId, const QString& variantName, bool locationFlag,
                        IProgress* progress, RevisionPairRec& pair, DbError* err)
{
    pair = RevisionPairRec();
    QList<StoredVersionRec> versions;
    if (!ReadProjectVersions(newerId, versions, err))
        return false;
    const auto versionText = [&](qint32 id) {
        for (const StoredVersionRec& v : versions) {
            if (v.ID == id)
                return v.VersionIsNull ? QStringLiteral("0") : v.Version;
        }
        // An id that is not in the list gets the same "0" as a NULL version.
        return QStringLiteral("0");
    };
    ProjectHeaderRec header;
    DbError headerError;
    if (ReadDesignHeaderFrDB(newerId, header, &headerError)) {
        pair.PairProjectName = header.ProjectName;
    } else if (headerError.IsSet()) {
        SetDbError(err, headerError);
        return false;
    }
    pair.NewVersion = versionText(newerId);
    pair.OldVersion = versionText(olderId);

    QList<DesignPartRec> older;
    QList<DesignPartRec> newer;
    if (!LoadVersionParts(olderId, variantName, progress, older, err) ||
        !LoadVersionParts(newerId, variantName, progress, newer, err))
        return false;
    pair.PartChanges = BuildPartChanges(CompareMGPartLists(older, newer, progress), locationFlag);
    pair.ChangeCount = int(pair.PartChanges.size());
    if (!LoadRevisionLog(newerId, pair.LogRows, err))
        return false;
    pair.LogCount = int(pair.LogRows.size());
    return true;
}

// Sorted versions 1.0, 1.1 and 2.0 give the pairs 1.0 to 1.1 and 1.1 to 2.0. Fewer than two
// versions give no pairs and still count as success. If a later pair fails, the pairs already
// built stay in the list.
bool BuildRevisionPairs(qint32 projectId, bool locationFlag, IProgress* progress, const QString& variantName,
                        QList<RevisionPairRec>& pairs, DbError* err)
{
    pairs.clear();
    QList<qint32> versions;
    if (!LoadVersionIDs(projectId, versions, err))
        return false;
    for (qsizetype i = 0; i + 1 < versions.size(); ++i) {
        RevisionPairRec pair;
        if (!CompareVersionPair(versions[i], versions[i + 1], variantName, locationFlag, progress, pair, err))
            return false;
        pairs << pair;
    }
    return true;
}

// Gathers the names over all pairs so that every block has the same columns. Names differing only
// in case share one column under the spelling met first, which is why FindColumnTitle ignores case
// as well.
QStringList CollectChangedFieldNames(const QList<RevisionPairRec>& pairs)
{
    QStringList names;
    for (const RevisionPairRec& pair : pairs) {
        for (const PartChangeRec& change : pair.PartChanges) {
            if (change.ChangeKind != kChangeChanged)
                continue;
            for (const ItemTripleRec& field : change.FieldChanges) {
                if (!names.contains(field.Item1, Qt::CaseInsensitive))
                    names << field.Item1;
            }
        }
    }
    return names;
}

// The two leading titles and the closing Action are always there, so TitleCount is at least 3.
// BuildRevisionBlockLines relies on this when it puts log text, author and date into the first
// three cells.
RevisionColumnsRec BuildRevisionColumns(const QList<RevisionPairRec>& pairs)
{
    RevisionColumnsRec columns;
    columns.ColumnTitles << QStringLiteral("Refdes") << QStringLiteral("Parttype")
                         << CollectChangedFieldNames(pairs) << QStringLiteral("Action");
    columns.WithLog = 1;
    columns.TitleCount = int(columns.ColumnTitles.size());
    return columns;
}

int FindColumnTitle(const RevisionColumnsRec& columns, const QString& name)
{
    for (int i = 0; i < columns.ColumnTitles.size(); ++i) {
        if (columns.ColumnTitles[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Builds the log lines, then the titles, then one line per change, each as wide as the title list.
// TitleCount has to match ColumnTitles, because cells are set by index and the action goes into
// the last one.
QList<QStringList> BuildRevisionBlockLines(const RevisionColumnsRec& columns, const RevisionPairRec& pair)
{
    const int width = columns.TitleCount;
    const int last = width - 1;
    QList<QStringList> lines;
    const auto emptyLine = [&] {
        QStringList line;
        for (int i = 0; i < width; ++i)
            line << QString();
        return line;
    };
    if (columns.WithLog == 1) {
        for (const RevisionLogRec& log : pair.LogRows) {
            QStringList line = emptyLine();
            line[0] = log.LogText;
            line[1] = log.LogWho;
            line[2] = log.LogDateText;
            lines << line;
        }
    }
    lines << columns.ColumnTitles;
    for (const PartChangeRec& change : pair.PartChanges) {
        QStringList line = emptyLine();
        line[0] = change.RefDes;
        line[1] = change.PartType;
        switch (change.ChangeKind) {
        case kChangeAdded:
            line[last] = QStringLiteral("Added");
            break;
        case kChangeRemoved:
            line[last] = QStringLiteral("Removed");
            break;
        case kChangeSubstituted:
            line[1] = change.OldPartType + QStringLiteral("=>") + change.PartType;
            line[last] = QStringLiteral("Substituted");
            break;
        case kChangeChanged:
            for (const ItemTripleRec& field : change.FieldChanges) {
                const int column = FindColumnTitle(columns, field.Item1);
                // Each changed field lands under its own title, for example "10k => 22k". A field
                // that exists on one side only leaves the other side of the arrow to whatever
                // value its pair holds. Fields without a title are skipped.
                if (column >= 0)
                    line[column] = field.Item2 + QStringLiteral(" => ") + field.Item3;
            }
            line[last] = QStringLiteral("Changed");
            break;
        default:
            break;
        }
        lines << line;
    }
    return lines;
}

// Returns false before writing anything if a read fails. A project without pairs leaves the sheet
// untouched and returns true.
bool WriteRevisionHistory(qint32 projectId, workbook::Worksheet& sheet, int startRow, bool locationFlag,
                          IProgress* progress, const QString& variantName)
{
    QList<RevisionPairRec> pairs;
    if (!BuildRevisionPairs(projectId, locationFlag, progress, variantName, pairs)) {
        ResetProgress(progress);
        return false;
    }
    const RevisionColumnsRec columns = BuildRevisionColumns(pairs);
    if (!pairs.isEmpty()) {
        if (progress)
            progress->SetMax(int(pairs.size()));
        int r = startRow;
        int begun = 0;
        // Pairs are stored from oldest to newest and written backwards, so the latest step is at
        // the top.
        for (qsizetype p = pairs.size() - 1; p >= 0; --p) {
            const RevisionPairRec& pair = pairs[p];
            if (progress)
                progress->SetValue(begun);
            ++begun;
            // The row is advanced before writing, so startRow itself stays untouched. With
            // startRow 1, one log row and two changes, the heading is in row 2, the lines fill
            // rows 3 to 6, row 7 stays blank and the next heading is in row 8.
            ++r;
            // Version texts may use commas as separators, so "1,2" and "1,3" are shown as "1.2 to
            // 1.3".
            sheet.setText(r, 1, QString(pair.OldVersion + QStringLiteral(" to ") + pair.NewVersion)
                                    .replace(QLatin1Char(','), QLatin1Char('.')));
            for (const QStringList& line : BuildRevisionBlockLines(columns, pair)) {
                ++r;
                for (int c = 0; c < line.size(); ++c)
                    sheet.setText(r, c + 1, line[c]);
            }
            ++r;
        }
    }
    ResetProgress(progress);
    return true;
}

} // namespace korvane
