/*
 * Turns a list of part-type records into a workbook sheet and reads such a sheet back into
 * records. Row 1 holds the titles and each further row one part type: four fixed fields, one
 * column per attribute spelling, the header rest, then a run of pin cells. The writer joins gate
 * and unused-pin lines with semicolons and puts a marker before a pin block; the reader follows
 * these markers to sort the cells into blocks again, so both directions must change together.
 * Faults travel as a number and a description and end in one message box, while a user's cancel
 * travels separately through abortFlag. Column numbers given to the sheet start at 1, positions in
 * title and row lists at 0.
 */
#include "conversions/excel_library/LibrarySheet.h"

#include "common/Clock.h"
#include "common/ExcelSheets.h"
#include "common/MessageBox.h"
#include "common/StringArrays.h"
#include "common/workbook/CellRef.h"
#include "database/SqlHelpers.h"
#include "library/formats/PartDataLookups.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace korvane {

namespace {

// The cell limit of the .xlsx format.
constexpr int kMaxCellChars = 32767;
// The running length under which gate and unused-pin lines share a cell.
constexpr int kPackLimit = 1024;

constexpr int kRedColour = 3;
constexpr int kAttrTitleColour = 50;

// A fault that ends a conversion, shown as "Error <number> <description> in function '<name>'.".
struct SheetError {
    // Success or failure is told by the bool results of PutCell and WriteRecord; the number serves
    // the message alone and is not tested.
    int number = 0;
    QString description;
};

void ShowSheetError(const SheetError& error, const char* function)
{
    // The description and the function name go in through one two-argument call, so a "%3" inside
    // a database description or part-type name is shown as it stands instead of being replaced by
    // the function name.
    MsgBox(QStringLiteral("Error %1 %2 in function '%3'.")
               .arg(error.number)
               .arg(error.description, QString::fromLatin1(function)));
}

constexpr int kSubscriptOutOfRange = 9;
constexpr int kApplicationDefined = 1004;

// The cell of a part type without the attribute of its column.
const QString kNoValue = QStringLiteral("---");

// The part types that hold one attribute twice (SameAttrName: "Value" and "VALUE", or one spelling
// on two lines), each as "'<part type>' ('Value' and 'VALUE')": a sheet row holds one value of an
// attribute, and a second one would be lost on the way back.
QStringList AttributesNamedTwice(const QList<PtypeItemRec>& records)
{
    QStringList named;
    for (const PtypeItemRec& record : records) {
        // The table starts afresh for each record, so two part types may spell an attribute
        // differently without being reported. It keeps the first spelling met: for "Value",
        // "VALUE", "value" the pairs are 'Value' and 'VALUE', then 'Value' and 'value'.
        QHash<QString, QString> firstOf;
        QStringList pairs;
        for (const NameValueRec& attr : record.Attributes) {
            if (attr.Name.isEmpty())
                continue;
            const QString key = AttrNameKey(attr.Name);
            const auto first = firstOf.constFind(key);
            if (first == firstOf.cend())
                firstOf.insert(key, WrittenAttrName(attr));
            else
                pairs << QStringLiteral("'%1' and '%2'").arg(*first, WrittenAttrName(attr));
        }
        if (!pairs.isEmpty())
            named << QStringLiteral("'%1' (%2)").arg(record.Name, pairs.join(QStringLiteral(", ")));
    }
    return named;
}

} // namespace

// Gathers the pairs of TitlesNamingOneAttribute into one list of positions per attribute. With
// "Value", "VALUE" and "value" at positions 4, 6 and 7 the pairs (4, 6) and (4, 7) become the
// single group 4, 6, 7. An attribute with one column gets no group.
QList<QList<int>> SameAttributeGroups(const QStringList& titles, const QList<int>& positions)
{
    QList<QList<int>> groups;
    QHash<QString, qsizetype> groupOf;
    for (const SameAttributeTitles& same : TitlesNamingOneAttribute(titles, positions)) {
        const QString key = AttrNameKey(titles.value(same.first));
        auto at = groupOf.constFind(key);
        if (at == groupOf.cend()) {
            // The size is taken before the append below, so it is the index the new group will
            // have. The hash keeps an index and not a reference, as a growing list may move its
            // elements.
            at = groupOf.insert(key, groups.size());
            groups.append(QList<int>{same.first});
        }
        groups[*at].append(same.second);
    }
    return groups;
}

namespace {

void TitleCell(workbook::Worksheet* sheet, int column, const QString& text, int colour)
{
    sheet->setText(1, column, text);
    sheet->setFontColor(1, column, colour);
    sheet->setBold(1, column);
}

// The number of characters ReadPinCell cuts from the first cell of a block. A kind without a
// marker gives 0, which leaves the text whole.
int MarkerLength(int kind)
{
    switch (kind) {
    case kGateBlock: return int(kGateStartMarker.size());
    case kSigPinBlock: return int(kSigPinStartMarker.size());
    case kAlphaPinBlock: return int(kAlphaPinStartMarker.size());
    case kUnusedPinBlock: return int(kUnusedPinsStartMarker.size());
    default: return 0;
    }
}

// Whole numbers of digits only, as the parts of a date or time must be.
bool DigitsToInt(const QString& text, int& value)
{
    // Four characters allow a full year and keep the value at 9999 or less, so the conversion
    // cannot overflow. A sign or a space fails the digit test below.
    if (text.isEmpty() || text.size() > 4)
        return false;
    for (const QChar ch : text) {
        if (!ch.isDigit())
            return false;
    }
    value = text.toInt();
    return true;
}

// The order of day, month and year in the locale's short date: the index of each in the date.
void LocaleDateOrder(int& dayAt, int& monthAt, int& yearAt)
{
    // The search is case-sensitive, as "M" stands for the month in a Qt date format. For "M/d/yy"
    // the month is found at 0, the day at 2 and the year at 5 or less, which gives the indexes
    // month 0, day 1, year 2.
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    QList<QPair<qsizetype, int*>> found = {{format.indexOf(u'd'), &dayAt},
                                           {format.indexOf(u'M'), &monthAt},
                                           {format.indexOf(u'y'), &yearAt}};
    // A format that lacks one of the three letters gives no order, so day, month, year is taken.
    if (found[0].first < 0 || found[1].first < 0 || found[2].first < 0) {
        dayAt = 0;
        monthAt = 1;
        yearAt = 2;
        return;
    }
    // Each position carries a pointer to its output, so after sorting by position the rank can be
    // written straight through that pointer.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 0; i < 3; ++i)
        *found[i].second = i;
}

// Expects the pieces to be separated by dots, which NormaliseDatePart has seen to. Anything but
// three numeric pieces is refused, and so is a day that the calendar does not have, such as
// 2023.02.30.
bool ToDate(const QString& datePart, QDate& date)
{
    const QStringList pieces = datePart.split(u'.');
    if (pieces.size() != 3)
        return false;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        if (!DigitsToInt(pieces[i], values[i]))
            return false;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    // A first piece of four digits means year, month, day, the order SheetTimeStampText writes, so
    // an exported stamp reads the same under any locale. Other dates, such as those typed by hand,
    // follow the locale's order.
    if (pieces[0].size() == 4) {
        year = values[0];
        month = values[1];
        day = values[2];
    } else {
        int dayAt = 0;
        int monthAt = 1;
        int yearAt = 2;
        LocaleDateOrder(dayAt, monthAt, yearAt);
        day = values[dayAt];
        month = values[monthAt];
        year = values[yearAt];
        // A year of one or two digits is placed between 1930 and 2029: 29 becomes 2029 and 30
        // becomes 1930. The test is on the length of the piece, so a longer year is taken as
        // written.
        if (pieces[yearAt].size() <= 2)
            year += year < 30 ? 2000 : 1900;
    }
    date = QDate(year, month, day);
    return date.isValid();
}

// Takes hours and minutes with optional seconds, which count as 0 when left out. The period is the
// word after the time; one that is neither AM nor PM, in English or in the locale's wording, is
// ignored and the hour is read on the 24-hour clock.
bool ToTime(const QString& timePart, const QString& period, QTime& time)
{
    const QStringList pieces = timePart.split(u':');
    if (pieces.size() != 2 && pieces.size() != 3)
        return false;
    int values[3] = {0, 0, 0};
    for (int i = 0; i < pieces.size(); ++i) {
        if (!DigitsToInt(pieces[i], values[i]))
            return false;
    }
    int hour = values[0];
    const QLocale locale;
    const bool am = !period.isEmpty()
                    && (period.compare(QStringLiteral("AM"), Qt::CaseInsensitive) == 0
                        || period.compare(locale.amText(), Qt::CaseInsensitive) == 0);
    const bool pm = !period.isEmpty() && !am
                    && (period.compare(QStringLiteral("PM"), Qt::CaseInsensitive) == 0
                        || period.compare(locale.pmText(), Qt::CaseInsensitive) == 0);
    if (am || pm) {
        if (hour < 1 || hour > 12)
            return false;
        // The remainder turns 12 into 0 before the half day is added: 12 AM gives 0, 12 PM gives
        // 12 and 3 PM gives 15.
        hour = (hour % 12) + (pm ? 12 : 0);
    }
    time = QTime(hour, values[1], values[2]);
    return time.isValid();
}

// Asks about a part whose separators were not recognised: true to go on, false (abortFlag set)
// when the user cancelled.
bool AskAboutPart(const QString& part, bool& abortFlag)
{
    // Going on does not mend the part. A date without dots or a time without colons still fails in
    // ToDate or ToTime, so after Ok the stamp counts as unreadable and ExcelToParttypeItems falls
    // back to the current moment.
    if (MsgBox(QStringLiteral("Failed to recognize date format  '%1'.").arg(part), MsgButtons::OKCancel)
        == MsgAnswer::Cancel) {
        abortFlag = true;
        return false;
    }
    return true;
}

// Writes one cell, refusing a text longer than a cell can hold.
bool PutCell(workbook::Worksheet* sheet, int row, int column, const QString& text, const PtypeItemRec& record,
             SheetError& error)
{
    if (text.size() > kMaxCellChars) {
        error = {kApplicationDefined,
                 QStringLiteral("A cell of part type '%1' would hold %2 characters, more than the %3 a cell holds")
                     .arg(record.Name)
                     .arg(text.size())
                     .arg(kMaxCellChars)};
        return false;
    }
    sheet->setText(row, column, text);
    return true;
}

// Fills one row from left to right with a single running column number, so the order of the blocks
// here is the sheet's layout. With two attribute columns the fixed fields take columns 1 to 4, the
// attributes 5 and 6, the header rest 7 and the pins 8 onwards. On false the cells written so far
// stay in the sheet.
bool WriteRecord(workbook::Worksheet* sheet, int row, const PtypeItemRec& record, const QStringList& columns,
                 SheetError& error)
{
    // Must keep the order of LibrarySheetFieldTitles. An invalid time stamp gives an empty cell.
    const QStringList fixed = {record.Name, record.DecalList, record.LogicFamily,
                               record.TimeStamp.TimeStamp.isValid() ? SheetTimeStampText(record.TimeStamp.TimeStamp)
                                                                    : QString()};
    int column = 1;
    for (const QString& text : fixed) {
        if (!PutCell(sheet, row, column++, text, record, error))
            return false;
    }
    // Each attribute in the column of its own spelling; the part type holds each attribute once
    // (AttributesNamedTwice refused the others before anything was written).
    QHash<QString, const NameValueRec*> bySpelling;
    // The table points into record.Attributes, which stays unchanged while the row is written.
    for (const NameValueRec& own : record.Attributes)
        if (!own.Name.isEmpty())
            bySpelling.insert(WrittenAttrName(own), &own);
    for (const QString& title : columns) {
        // An empty title, the placeholder of GetAttrNameUnion, matches no attribute and gets
        // "---". An attribute whose column was taken out as local is not looked up and so does not
        // reach the sheet.
        const NameValueRec* attr = title.isEmpty() ? nullptr : bySpelling.value(title);
        if (!PutCell(sheet, row, column++, attr ? attr->Value : kNoValue, record, error))
            return false;
    }
    if (!PutCell(sheet, row, column++, record.HeaderRest, record, error))
        return false;

    // Gate and unused-pin lines share cells, while signal-pin and alpha-pin lines get a cell each
    // with the marker on the first one. An empty block adds no cell, except the gate block, which
    // then leaves its bare marker.
    QStringList pinCells = PackPinLines(kGateStartMarker, record.GateLines);
    for (qsizetype i = 0; i < record.SigPinLines.size(); ++i)
        pinCells.append((i == 0 ? kSigPinStartMarker : QString()) + record.SigPinLines[i]);
    for (qsizetype i = 0; i < record.AlphaPinLines.size(); ++i)
        pinCells.append((i == 0 ? kAlphaPinStartMarker : QString()) + record.AlphaPinLines[i]);
    pinCells += PackPinLines(kUnusedPinsStartMarker, record.UnusedPinLines);
    for (const QString& text : pinCells) {
        // The number of pin cells depends on the part type, so the sheet's width is checked before
        // each of them.
        if (column > workbook::kMaxColumns) {
            error = {kApplicationDefined,
                     QStringLiteral("Part type '%1' needs more columns than a sheet has").arg(record.Name)};
            return false;
        }
        if (!PutCell(sheet, row, column++, text, record, error))
            return false;
    }
    return true;
}

// Finds lines that would not survive packing: the semicolon is the separator within a shared cell,
// so a gate line "a;b" comes back as the two lines "a" and "b".
bool HoldsSemicolon(const QStringList& lines)
{
    return std::any_of(lines.begin(), lines.end(), [](const QString& line) { return line.contains(u';'); });
}

// The pin-block state of one row: the block of the cell before, and whether its marker is still
// to be taken off. A row starts in the gate block with nothing to take off, so a first pin cell
// without a marker holds gate lines.
struct PinBlockState {
    int kind = kGateBlock;
    bool markerPending = false;
};

// Adds the lines of one cell to the block in force. The cells of a row must come in column order
// with the same state, because a cell without a marker continues the block of the cell before it.
void ReadPinCell(const QString& cell, PinBlockState& state, PtypeItemRec& record)
{
    const int kind = GetPinBlockKind(cell);
    if (kind != kNoMarker) {
        state.kind = kind;
        state.markerPending = true;
    }
    QString text = cell;
    if (state.markerPending) {
        text = cell.mid(MarkerLength(state.kind));
        state.markerPending = false;
    }
    // A bare marker, as written for a part type without gate lines, has switched the block above
    // and adds no line. An empty cell adds none either and leaves the block as it was.
    if (text.isEmpty())
        return;
    switch (state.kind) {
    case kGateBlock:
        // Empty pieces are kept here, so "a;;b" gives three gate lines; the unused-pin block below
        // drops them.
        record.GateLines += text.split(u';');
        break;
    case kSigPinBlock:
        record.SigPinLines.append(text);
        break;
    case kAlphaPinBlock:
        record.AlphaPinLines.append(text);
        break;
    case kUnusedPinBlock: {
        QString words = text;
        words.remove(u';');
        if (words.trimmed().isEmpty())
            return;
        const QStringList pieces = text.split(u';');
        if (pieces.first().isEmpty())
            return;
        for (const QString& piece : pieces) {
            if (!piece.isEmpty())
                record.UnusedPinLines.append(piece);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

// The order is part of the sheet format: WriteRecord fills columns 1 to 4 in this order and
// ExcelToParttypeItems reads them by the positions 0 to 3.
QStringList LibrarySheetFieldTitles()
{
    return {QStringLiteral("Parttype"), QStringLiteral("Decal"), QStringLiteral("LogicFam"), QStringLiteral("TimeStamp")};
}

// Compares the first three titles exactly, case included. The TimeStamp title is not looked at, so
// a sheet that names its fourth column otherwise still passes.
bool IsLibrarySheetTitles(const QStringList& titles)
{
    return titles.size() >= 3 && titles.mid(0, 3) == LibrarySheetFieldTitles().mid(0, 3);
}

QStringList GetAttrNameUnion(const QList<PtypeItemRec>& records)
{
    QStringList names;
    // Two sets are needed: `seen` holds exact spellings and decides whether a column is added,
    // `attributes` holds the keys shared by all spellings and decides where it goes.
    QSet<QString> seen;
    QSet<QString> attributes;
    for (const PtypeItemRec& record : records) {
        for (const NameValueRec& attr : record.Attributes) {
            // One column per spelling: a part type's "value" keeps its own column beside another's
            // "Value", so each part type comes back from the sheet in its own spelling. A further
            // spelling stands right after the columns of its attribute, so a part type's attributes
            // come back in the order the others have them.
            if (attr.Name.isEmpty())
                continue;
            const QString title = WrittenAttrName(attr);
            if (seen.contains(title))
                continue;
            seen.insert(title);
            const QString key = AttrNameKey(title);
            qsizetype at = names.size();
            if (attributes.contains(key)) {
                // Walks back from the end to the last column of the same attribute. With "Value",
                // "Cost" in the list and "value" to place, it passes "Cost", stops after "Value"
                // and gives "Value", "value", "Cost". The key in `attributes` proves that such a
                // column exists, so the walk cannot run past the start.
                while (!SameAttrName(names.at(at - 1), title))
                    --at;
            }
            attributes.insert(key);
            names.insert(at, title);
        }
    }
    // Without attributes the list still holds one empty title, so the sheet gets one attribute
    // column filled with "---".
    if (names.isEmpty())
        names.append(QString());
    return names;
}

// Names the columns of each group in which the row holds more than one value; an empty result
// means the row is fine. The caller decides through noValue which texts count as no value.
// ExcelToParttypeItems passes just "---", so an empty cell counts as a value there, as it does
// when the attributes are read.
QString RowValuedTwiceText(const QStringList& titles, const QList<QList<int>>& groups, const QStringList& row,
                           const QStringList& noValue)
{
    QStringList named;
    for (const QList<int>& group : groups) {
        QStringList valued;
        for (const int at : group) {
            if (!noValue.contains(row.value(at)))
                valued << QStringLiteral("'%1' (column %2)").arg(titles.value(at), workbook::ColumnLetters(at + 1));
        }
        if (valued.size() > 1)
            named << valued.join(QStringLiteral(" and "));
    }
    return named.join(QStringLiteral(", "));
}

// Pairs each later title with the first one of its attribute, not with its neighbour, which lets
// SameAttributeGroups collect them under one position. Two columns of the very same spelling make
// a pair too. Empty titles name no attribute and are passed over.
QList<SameAttributeTitles> TitlesNamingOneAttribute(const QStringList& titles, const QList<int>& positions)
{
    QList<SameAttributeTitles> same;
    QHash<QString, int> firstOf;
    for (const int at : positions) {
        const QString title = titles.value(at);
        if (title.isEmpty())
            continue;
        const QString key = AttrNameKey(title);
        const auto first = firstOf.constFind(key);
        if (first == firstOf.cend())
            firstOf.insert(key, at);
        else
            same.append({*first, at});
    }
    return same;
}

QString SameAttributeTitlesText(const QStringList& titles, const QList<SameAttributeTitles>& same)
{
    QStringList pairs;
    // Positions start at 0 and sheet columns at 1, hence the added 1 before the letters are made.
    for (const SameAttributeTitles& pair : same)
        pairs << QStringLiteral("'%1' (column %2) and '%3' (column %4)")
                     .arg(titles.value(pair.first), workbook::ColumnLetters(pair.first + 1), titles.value(pair.second),
                          workbook::ColumnLetters(pair.second + 1));
    return pairs.join(QStringLiteral(", "));
}

// A marker counts at the very start of the cell and in this exact case. The two texts spelled out
// here must agree with kSigPinStartMarker and kAlphaPinStartMarker, since MarkerLength takes the
// length to cut from those constants.
int GetPinBlockKind(const QString& cellText)
{
    if (cellText.startsWith(kGateStartMarker))
        return kGateBlock;
    if (cellText.startsWith(QStringLiteral("<sigpin_start>")))
        return kSigPinBlock;
    if (cellText.startsWith(QStringLiteral("<alpha_numeric_start>")))
        return kAlphaPinBlock;
    if (cellText.startsWith(kUnusedPinsStartMarker))
        return kUnusedPinBlock;
    return kNoMarker;
}

// Joins lines with semicolons into as few cells as the limit allows in their given order, with the
// marker at the front of the first cell. An empty gate block gives the marker alone, an empty
// unused-pin block gives no cell.
QStringList PackPinLines(const QString& marker, const QStringList& lines)
{
    const bool gates = marker == kGateStartMarker;
    if (lines.isEmpty())
        return gates ? QStringList{marker} : QStringList();
    QStringList cells;
    QString cell = marker + lines.first();
    // The gate block counts its marker and first line towards the limit. The unused-pin block
    // starts at 0, so its first cell may exceed the limit by the length of these two.
    qsizetype running = gates ? cell.size() : 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // The sum must stay below the limit: at a running length of 900 a line of 123 characters
        // still fits, one of 124 opens a new cell. The separator is counted after the line is
        // added.
        if (running + line.size() < kPackLimit) {
            if (!cell.isEmpty())
                cell += u';';
            cell += line;
            running += line.size() + 1;
        } else if (!cell.isEmpty()) {
            cells.append(cell);
            cell.clear();
            running = 0;
            --i; // the line is tried again in the new cell
        } else {
            // Too long for any cell under the limit: a cell of its own.
            cells.append(line);
        }
    }
    if (!cell.isEmpty())
        cells.append(cell);
    return cells;
}

// Year first and on the 24-hour clock, the form ToDate and ToTime read without asking the locale
// or needing a period word.
QString SheetTimeStampText(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss"));
}

// Replaces the first kind of separator found, in this order, and leaves others alone: "5;3;2024"
// becomes "5.3.2024", but "5:3,2024" becomes "5.3,2024" and fails later in ToDate. Slashes and
// hyphens are not recognised and give false, which makes the caller ask the user.
bool NormaliseDatePart(QString& part)
{
    for (const QChar separator : {u':', u';', u','}) {
        if (part.contains(separator)) {
            part.replace(separator, u'.');
            return true;
        }
    }
    return part.contains(u'.');
}

// The counterpart for times: "12.30" becomes "12:30". A part that already uses colons alone passes
// unchanged.
bool NormaliseTimePart(QString& part)
{
    for (const QChar separator : {u';', u',', u'.'}) {
        if (part.contains(separator)) {
            part.replace(separator, u':');
            return true;
        }
    }
    return part.contains(u':');
}

// Expects date, time and an optional AM or PM, parted by single spaces. On false, abortFlag tells
// a cancel from a stamp that cannot be read. The flag is not cleared here, so it must be false
// beforehand. `moment` is set on success alone.
bool ParseSheetTimeStamp(const QString& text, QDateTime& moment, bool& abortFlag)
{
    const QStringList words = text.split(u' ');
    // Splitting gives at least one word even for an empty text, so first() is valid; an empty cell
    // then leads to the question about the date format.
    QString datePart = words.first();
    if (!NormaliseDatePart(datePart) && !AskAboutPart(datePart, abortFlag))
        return false;
    if (words.size() < 2)
        return false;
    QString timePart = words[1];
    if (!NormaliseTimePart(timePart) && !AskAboutPart(timePart, abortFlag))
        return false;
    QDate date;
    QTime time;
    if (!ToDate(datePart, date) || !ToTime(timePart, words.value(2), time))
        return false;
    moment = QDateTime(date, time);
    return true;
}

void SetHeaderAttrCount(PtypeItemRec& record)
{
    // An empty header has no count to replace; it stays empty and the part-type writer passes the
    // record over rather than write a header without its counts.
    if (record.HeaderRest.isEmpty())
        return;
    QStringList words = record.HeaderRest.split(u' ');
    // The first word of the header rest is the attribute count. With two attributes "3 0 1"
    // becomes "2 0 1"; the other words and the spaces between them stay as they were.
    words[0] = QString::number(record.Attributes.size());
    record.HeaderRest = words.join(u' ');
}

void SetHeaderAttrCounts(QList<PtypeItemRec>& records)
{
    for (PtypeItemRec& record : records)
        SetHeaderAttrCount(record);
}

// Builds the book in memory. It exists from the start and may be partly filled when a fault ends
// the export, so the caller must go by `ok`, which is set at the very end.
LibrarySheetExport PtypeItemsToExcel(const QList<PtypeItemRec>& records, const StatusSink& status,
                                     IProgress* progress, bool skipLocal, const QString& libraryName)
{
    LibrarySheetExport result;
    result.book = std::make_unique<workbook::Workbook>();
    workbook::Worksheet* sheet = result.book->activeSheet();
    // The text format is chosen before the first cell is written; it keeps Excel from reading a
    // value such as "007" as a number or "1-2" as a date.
    sheet->setWriteNumberFormat(QStringLiteral("@"));

    // A part type holding one attribute twice would lose one of its values: the export names every
    // such part type and writes nothing.
    if (const QStringList twice = AttributesNamedTwice(records); !twice.isEmpty()) {
        ShowSheetError({kApplicationDefined,
                        QStringLiteral("These part types hold one attribute under two names, and a sheet row holds "
                                       "one value of each attribute: %1. Keep one of the names in the library and "
                                       "convert again")
                            .arg(twice.join(QStringLiteral(", ")))},
                       "PtypeItemsToExcel");
        return result;
    }
    QStringList columns = GetAttrNameUnion(records);
    if (skipLocal) {
        DbError dbError;
        const QStringList local = GetLocalAttrNames(&dbError);
        if (dbError.IsSet()) {
            ShowSheetError({dbError.number, dbError.description}, "PtypeItemsToExcel");
            return result;
        }
        // The local attributes are named as stored, exactly.
        columns.removeIf([&local](const QString& title) { return !title.isEmpty() && local.contains(EncodeAttrName(title)); });
    }

    const QStringList fixedTitles = LibrarySheetFieldTitles();
    for (int c = 0; c < fixedTitles.size(); ++c)
        TitleCell(sheet, c + 1, fixedTitles[c], kRedColour);
    const int n = int(columns.size());
    for (int k = 0; k < n; ++k)
        TitleCell(sheet, 5 + k, columns[k], kAttrTitleColour);
    TitleCell(sheet, n + 5, kElectricalFieldTitle, kRedColour);
    // These cells above the pin columns get a format but no text. ExcelToParttypeItems takes the
    // last title as the header-rest column, so a title here would shift its reading.
    for (int c = n + 6; c <= n + 10; ++c) {
        sheet->setFontColor(1, c, kRedColour);
        sheet->setBold(1, c);
    }

    if (!records.isEmpty()) {
        if (progress)
            progress->SetMax(int(records.size()));
        for (qsizetype i = 0; i < records.size(); ++i) {
            const PtypeItemRec& record = records[i];
            // Such a part type is still exported; its name is handed back so that the caller can
            // tell the user.
            if (HoldsSemicolon(record.GateLines) || HoldsSemicolon(record.UnusedPinLines))
                result.semicolonPartTypes.append(record.Name);
            SheetError error;
            // Record 0 goes to row 2 below the titles, so the sheet has room for one part type
            // fewer than it has rows.
            if (i + 2 > workbook::kMaxRows) {
                ShowSheetError({kApplicationDefined, QStringLiteral("The library has more part types than a sheet has rows")},
                               "PtypeItemsToExcel");
                return result;
            }
            if (!WriteRecord(sheet, int(i) + 2, record, columns, error)) {
                ShowSheetError(error, "PtypeItemsToExcel");
                return result;
            }
            // Reports at every tenth record, counted from 0: for 25 records at 10 and 20, as "10
            // of 24" and "20 of 24".
            if (i > 0 && i % 10 == 0) {
                if (status)
                    status(QStringLiteral("Writing library \"%1\" to Excel at: %2 of %3")
                               .arg(libraryName)
                               .arg(i)
                               .arg(records.size() - 1));
                if (progress)
                    progress->SetValue(int(i));
            }
        }
    }
    if (status)
        status(QString());
    if (progress)
        progress->SetValue(0);
    result.ok = true;
    return result;
}

// An empty list can mean a fault, a cancel or a sheet without part types; errorShown and abortFlag
// tell these apart. Both are set here but not cleared, so the caller must start them as false. A
// fault in a later row discards the records already read.
QList<PtypeItemRec> ExcelToParttypeItems(workbook::Workbook* book, const QString& workbookName,
                                         const QString& sheetName, const StatusSink& status, IProgress* progress,
                                         bool& abortFlag, bool* errorShown)
{
    auto fail = [errorShown](const SheetError& error) {
        ShowSheetError(error, "ExcelToParttypeItems");
        if (errorShown)
            *errorShown = true;
        return QList<PtypeItemRec>();
    };
    workbook::Worksheet* sheet = book ? book->sheet(sheetName) : nullptr;
    // The workbook name is compared without regard to case, and just when both names are known.
    if (!sheet
        || (!workbookName.isEmpty() && !book->name().isEmpty()
            && book->name().compare(workbookName, Qt::CaseInsensitive) != 0))
        return fail({kSubscriptOutOfRange, QStringLiteral("Subscript out of range")});

    // Serves the progress and the status text alone; the end of the data is found by the first row
    // with an empty name.
    const int lastRow = sheet->lastRowInColumn(1);
    const QStringList titles = ReadSheetTitlesToArray(1, book, sheetName);
    if (titles.size() < 5)
        return fail({kApplicationDefined,
                     QStringLiteral("The sheet '%1' has no ELECTRICAL_FIELD column").arg(sheetName)});
    // The last title marks the header-rest column. With six titles e is 5, so position 4 is the
    // one attribute and pin cells start at position 6.
    const int e = int(titles.size()) - 1;
    // Titles of one attribute in other spellings ("Value" and "value", one column per spelling as
    // Library to Excel writes them): each part type takes the spelling of the column its value is
    // in, and a row with a value in two of them is refused, as it would get the attribute twice.
    QList<int> attrPositions;
    for (int l = 4; l < e; ++l)
        attrPositions << l;
    const QList<QList<int>> sameAttribute = SameAttributeGroups(titles, attrPositions);
    if (progress)
        progress->SetMax(lastRow + 1);

    QList<PtypeItemRec> records;
    // One Ok covers the unreadable stamps of all later rows, though ParseSheetTimeStamp may still
    // ask about a single date or time part.
    bool useNow = false;
    QString rowError;
    // At least up to the ELECTRICAL_FIELD cell, so that an empty one still belongs to the row.
    QStringList row = ReadSheetRowToArray(2, book, e + 1, workbookName, sheetName, &rowError);
    // Stops at the first empty row or empty name, so part types below a gap are not read. A failed
    // read must end the loop in the same way for rowError to be seen after it.
    for (int r = 2; !row.isEmpty() && !row.first().isEmpty(); ++r) {
        PtypeItemRec record;
        record.Name = row[0];
        record.DecalList = row[1];
        record.LogicFamily = row[2];

        QDateTime moment;
        if (!ParseSheetTimeStamp(row[3], moment, abortFlag)) {
            if (abortFlag)
                return {};
            if (!useNow) {
                const QString question =
                    QStringLiteral("Failed to recognize TimeStamp on row %1. Click 'Ok' to continue (will use current "
                                   "moment as time stamp) or 'Cancel' to interrupt")
                        .arg(r);
                if (MsgBox(question, MsgButtons::OKCancel) == MsgAnswer::Cancel) {
                    abortFlag = true;
                    return {};
                }
                useNow = true;
            }
            moment = Now();
        }
        record.TimeStamp.TimeStamp = moment;
        // The part-type writer passes over a record without its header rest: refuse the row instead of
        // dropping the part type.
        if (row[e].trimmed().isEmpty())
            return fail({kApplicationDefined, QStringLiteral("The ELECTRICAL_FIELD cell of part type '%1' on row %2 "
                                                             "of the sheet '%3' is empty")
                                                  .arg(record.Name)
                                                  .arg(r)
                                                  .arg(sheetName)});
        record.HeaderRest = row[e];
        if (const QString twice = RowValuedTwiceText(titles, sameAttribute, row, {kNoValue}); !twice.isEmpty())
            return fail({kApplicationDefined, QStringLiteral("Row %1 of the sheet '%2' (part type '%3') holds values in "
                                                             "two columns of one attribute: %4. Put \"---\" in all but "
                                                             "one of them and convert again")
                                                  .arg(r)
                                                  .arg(sheetName, record.Name, twice)});

        // A fresh state for every row, so the last block of one part type does not run on into the
        // next.
        PinBlockState pins;
        for (int l = 4; l < row.size(); ++l) {
            if (l < e) {
                if (row[l] != kNoValue) {
                    // The title as written: a "." is the stored "__", and a written "__" stays one.
                    NameValueRec attr;
                    attr.Name = titles[l];
                    attr.SourceName = titles[l];
                    attr.Value = row[l];
                    record.Attributes.append(attr);
                }
            } else if (l > e) {
                ReadPinCell(row[l], pins, record);
            }
        }
        record.UnitsWord = QStringLiteral("I");
        records.append(record);

        // The last possible row has been read, so the loop ends here rather than ask for a row
        // beyond the sheet.
        if (r >= workbook::kMaxRows)
            break;
        row = ReadSheetRowToArray(r + 1, book, e + 1, workbookName, sheetName, &rowError);
        const qsizetype read = records.size();
        // Reports after 11, 21, 31 and so on records. The text names the part type about to be
        // read: with 30 part types the last row is 31, and after 11 records it says "12 of 30".
        if (read > 1 && read % 10 == 1) {
            if (status)
                status(QStringLiteral("%1 of %2").arg(read + 1).arg(lastRow - 1));
            if (progress)
                progress->SetValue(int(read));
        }
    }
    if (!rowError.isEmpty())
        return fail({kApplicationDefined, rowError});
    // Attributes may have been added or blanked in the sheet, so the counts in the headers are
    // renewed from the attributes read. This has to follow the loop that collects them.
    SetHeaderAttrCounts(records);
    if (status)
        status(QString());
    if (progress)
        progress->SetValue(0);
    return records;
}

} // namespace korvane
