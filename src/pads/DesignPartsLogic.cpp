#include "pads/DesignPartsLogic.h"

#include "common/MessageBox.h"
#include "common/RunState.h"
#include "common/StringArrays.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "common/VariantTexts.h"
#include "pads/DesignExportChecks.h"
#include "pads/DesignPartOrder.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// A line of a part section with the sheet in effect where it stood and its index in the file.
struct PartSectionLine {
    QString text;
    QString sheet;
    qsizetype fileLine = 0;
};

// A fault of the file: the error's number and description, and the file line (0-based).
struct LogicFileFault {
    int number = 0;
    QString description;
    qsizetype fileLine = -1;
};

const QString kTypeMismatch = QStringLiteral("Type mismatch");
const QString kOutOfRange = QStringLiteral("Subscript out of range");

QString WhereInFile(const QString& path, qsizetype fileLine)
{
    QString where = QStringLiteral("\r\nFile: ") + path;
    if (fileLine >= 0)
        where += QStringLiteral(", line %1").arg(fileLine + 1);
    return where;
}

// A count of the header line: a plain decimal number, not negative.
int Count(const QStringList& words, int word, qsizetype fileLine)
{
    bool ok = false;
    const int value = words.at(word).toInt(&ok, 10);
    if (!ok || value < 0)
        throw LogicFileFault{13, kTypeMismatch, fileLine};
    return value;
}

// A coordinate with "." or "," as its decimal mark, whatever the locale; "nan" and "inf" are no
// coordinates.
double Coordinate(const QString& text, qsizetype fileLine)
{
    bool ok = false;
    const double value = QString(text).replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw LogicFileFault{13, kTypeMismatch, fileLine};
    return value;
}

// An export cut off before its "*END*" line is refused whole: whatever PADS had not written yet
// must not pass for a smaller design.
void RequireEndLine(const QStringList& lines)
{
    const qsizetype cut = CutOffLine(lines);
    if (cut >= 0)
        throw LogicFileFault{62, QStringLiteral("Input past end of file. ") + CutOffExportText(), cut};
}

// The position of the first row of each name: the first row wins, as in a search from the top.
template <class Row, class NameOf>
QHash<QString, qsizetype> FirstRowIndex(const QList<Row>& rows, const NameOf& nameOf)
{
    QHash<QString, qsizetype> index;
    index.reserve(rows.size());
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        index.insert(nameOf(rows.at(i)), i);
    return index;
}

// The family of the row at `i`, its ECO flag into `eco`.
QString FamilyOfRow(const QList<LogicFamilyRow>& table, qsizetype i, const QList<bool>& ecoFlags, bool& eco)
{
    eco = i < ecoFlags.size() ? ecoFlags.at(i) : table.at(i).ECORegistered;
    return table.at(i).Family;
}

void AddSheet(DesignPartRec& rec, const QString& sheet)
{
    if (rec.SheetNames.isEmpty()) {
        rec.SheetNames = QStringList{sheet};
        rec.OnSheet = true;
    } else if (!rec.SheetNames.contains(sheet)) {
        rec.SheetNames.append(sheet);
    }
    rec.SheetCount = rec.SheetNames.size();
}

// What AddSheetToPartRecords gives when called for every record as it is read, in one pass over
// each designator's records: each record gets its own sheet first, then the sheets of the later
// records of its designator in file order, each once.
void SetSheetsOfRecords(QList<DesignPartRec>& records, const QStringList& sheets)
{
    QHash<QString, QList<qsizetype>> byRefDes;
    byRefDes.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        byRefDes[records.at(i).RefDes].append(i);
    for (const QList<qsizetype>& same : std::as_const(byRefDes)) {
        QStringList later; // the sheets of the records after the current one, each once
        for (qsizetype k = same.size() - 1; k >= 0; --k) {
            const QString& own = sheets.at(same.at(k));
            later.removeOne(own);
            later.prepend(own);
            DesignPartRec& rec = records[same.at(k)];
            rec.SheetNames = later;
            rec.SheetCount = later.size();
            rec.OnSheet = true;
        }
    }
}

// The runs of non-blank lines, each as the indexes of its lines.
QList<QList<qsizetype>> Blocks(const QStringList& lines)
{
    QList<QList<qsizetype>> blocks;
    QList<qsizetype> current;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed().isEmpty()) {
            if (!current.isEmpty())
                blocks.append(current);
            current.clear();
        } else {
            current.append(i);
        }
    }
    if (!current.isEmpty())
        blocks.append(current);
    return blocks;
}

} // namespace

bool IsMultiGate(const QString& refDes)
{
    return refDes.size() > 1 && QStringView(refDes).chopped(1).contains(u'-');
}

QList<LogicFamilyRow> ReadLogicFamiliesFrAscii(const QStringList& ptypeLines, QList<bool>& ecoFlags)
{
    QList<LogicFamilyRow> table;
    ecoFlags.clear();
    for (const QList<qsizetype>& block : Blocks(ptypeLines)) {
        const QStringList words = SplitToWords(ptypeLines.at(block.first()));
        LogicFamilyRow row;
        row.PartType = words.value(0);
        row.Family = words.value(1);
        row.ECORegistered = words.value(4) != QLatin1String("4");
        table.append(row);
        ecoFlags.append(row.ECORegistered);
    }
    return table;
}

QList<LogicGateDecalRow> ReadLogicDecalsFrAscii(const QStringList& ptypeLines)
{
    QList<LogicGateDecalRow> table;
    const qsizetype last = ptypeLines.size() - 1;
    for (const QList<qsizetype>& block : Blocks(ptypeLines)) {
        LogicGateDecalRow row;
        row.PartType = SplitToWords(ptypeLines.at(block.first())).value(0);
        QStringList decals;
        bool cutOff = false;
        for (qsizetype k = 1; k < block.size(); ++k) {
            const QString& line = ptypeLines.at(block.at(k));
            QString decal;
            if (line.startsWith(QLatin1String("GATE"))) {
                // A gate line right before the last part-type line has no decal line after it.
                if (block.at(k) + 1 >= last) {
                    cutOff = true;
                    break;
                }
                decal = ptypeLines.at(block.at(k) + 1);
            } else if (line.startsWith(QLatin1String("G:"))) {
                // The older form names the decal and its alternates on the gate line itself.
                decal = SplitToWords(line).value(0).mid(2).section(u':', 0, 0);
            } else {
                continue;
            }
            if (!decals.contains(decal))
                decals.append(decal);
        }
        if (!cutOff)
            row.GateDecals = decals.join(u':');
        table.append(row);
        if (cutOff)
            break;
    }
    return table;
}

QString GetLogicFamilyFrTable(const QList<LogicFamilyRow>& table, const QString& partType,
                              const QList<bool>& ecoFlags, bool& eco)
{
    for (qsizetype i = 0; i < table.size(); ++i)
        if (table.at(i).PartType == partType)
            return FamilyOfRow(table, i, ecoFlags, eco);
    return QString();
}

QString GetGateDecalsOfPtype(const QList<LogicGateDecalRow>& table, const QString& partType)
{
    for (const LogicGateDecalRow& row : table)
        if (row.PartType == partType)
            return row.GateDecals;
    return QString();
}

void AddSheetToPartRecords(QList<DesignPartRec>& records, const QString& refDes, const QString& sheet,
                           qsizetype current)
{
    const qsizetype end = std::min(current, records.size() - 1);
    for (qsizetype i = 0; i <= end; ++i)
        if (records.at(i).RefDes == refDes)
            AddSheet(records[i], sheet);
}

bool ReadAttrsFrLogicFile(const QString& path, const QStringList& logicFamilies, const QStringList& ignoredAttrs,
                          const MetricConversion& convertMetric, QList<DesignPartRec>& parts,
                          QList<DesignPartRec>& variantTableParts, IProgress* progress,
                          const LogicReadSettings& settings)
{
    Q_UNUSED(logicFamilies);
    variantTableParts.clear();
    RunState& run = CurrentRun();
    if (run.blnUseRemapping)
        run.strRemapAttribute = settings.RemapAttribute;
    const QString remapAttribute = run.blnUseRemapping ? run.strRemapAttribute : QString();

    QString partType; // of the item being read, for the error box
    try {
        if (!QFileInfo(path).isFile())
            throw LogicFileFault{53, QStringLiteral("File not found"), -1};
        bool readOk = false;
        const QStringList lines = ReadTextFileToArray(path, &readOk);
        if (!readOk)
            throw LogicFileFault{75, QStringLiteral("Path/File access error"), -1};
        RequireEndLine(lines);

        // The sections: sheets, the part-type lines and the part-section lines.
        QStringList ptypeLines;
        QList<PartSectionLine> partLines;
        partLines.reserve(lines.size());
        QString sheet;
        bool inParts = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString& line = lines.at(i);
            if (inParts) {
                if (line.startsWith(QLatin1String("*BUSSE")))
                    inParts = false;
                else
                    partLines.append({line, sheet, i});
                continue;
            }
            if (line.startsWith(QLatin1String("*SHT* "))) {
                const QStringList words = SplitToWords(line);
                sheet = words.value(2).contains(QLatin1String("$$$NONE")) ? QStringLiteral("Sheet ") + words.value(1)
                                                                          : words.value(2);
            } else if (line.startsWith(QLatin1String("*PARTT"))) {
                qsizetype j = i + 2;
                for (; j < lines.size() && !lines.at(j).startsWith(QLatin1String("*PART*")); ++j)
                    ptypeLines.append(lines.at(j));
                // The part section's first line is the fourth after its header.
                i = j + 3;
                inParts = j < lines.size();
            } else if (line.startsWith(QLatin1String("*PART*"))) {
                i += 2;
                inParts = true;
            }
        }
        if (ptypeLines.isEmpty())
            return false;

        QList<bool> ecoFlags;
        const QList<LogicFamilyRow> families = ReadLogicFamiliesFrAscii(ptypeLines, ecoFlags);
        const QList<LogicGateDecalRow> gateDecals = ReadLogicDecalsFrAscii(ptypeLines);
        const QHash<QString, qsizetype> familyRows =
            FirstRowIndex(families, [](const LogicFamilyRow& row) -> const QString& { return row.PartType; });
        const QHash<QString, qsizetype> gateDecalRows =
            FirstRowIndex(gateDecals, [](const LogicGateDecalRow& row) -> const QString& { return row.PartType; });

        if (progress && partLines.size() > 2)
            progress->SetMax(static_cast<int>(partLines.size()));
        // A part item takes five lines at least (header, two label lines, an attribute line and
        // the line after the pins): room for every record from the start, no growing copies.
        QList<DesignPartRec> records;
        records.reserve(partLines.size() / 5 + 1);
        QStringList recordSheets; // the sheet of each record's own lines
        recordSheets.reserve(records.capacity());
        const qsizetype sectionEnd = partLines.size();
        const qsizetype lastLine = sectionEnd - 1;
        qsizetype i = 0;
        while (i < lastLine) {
            const PartSectionLine& header = partLines.at(i);
            if (header.text.trimmed().isEmpty()) {
                ++i;
                continue;
            }
            if (progress)
                progress->SetValue(static_cast<int>(i + 1));
            const QStringList words = SplitToWords(header.text);
            if (words.size() < 14) {
                run.blnLogicParseProblem = true;
                MsgBox(QStringLiteral("Error in parsing Logic ascii file.\r\n"
                                      "Most likely this is due to illegal character(s), such as CRLF in attribute "
                                      "contents.\r\nPlease check the file and retry.")
                           + WhereInFile(path, header.fileLine),
                       MsgButtons::OK, QStringLiteral("Load problem..."));
                return false;
            }
            partType = words.at(1);
            const int kind = Count(words, 13, header.fileLine);
            const qsizetype labels = Count(words, 10, header.fileLine);
            const qsizetype attrLines = Count(words, 11, header.fileLine);
            const qsizetype pins = Count(words, 12, header.fileLine);
            // Every count is bounded by the lines the part section has left: an item never runs
            // past it (the counts are below 2^31 each, their sums fit in 64 bits).
            if (kind != 0 && kind != 2 && kind != 32) {
                const qsizetype next = i + 1 + pins + 6;
                if (next > sectionEnd)
                    throw LogicFileFault{9, kOutOfRange, header.fileLine};
                i = next;
                continue;
            }
            const qsizetype firstAttr = i + 1 + 2 + 2 * labels;
            const qsizetype attrCount = std::max<qsizetype>(attrLines, 1);
            const qsizetype next = firstAttr + attrCount + pins + 1;
            if (next > sectionEnd)
                throw LogicFileFault{9, kOutOfRange, header.fileLine};

            DesignPartRec rec;
            rec.RefDes = IsMultiGate(words.at(0)) ? words.at(0).section(u'-', 0, 0) : words.at(0);
            rec.Parttype = words.at(1);
            rec.Xloc = Coordinate(words.at(2), header.fileLine);
            rec.Yloc = Coordinate(words.at(3), header.fileLine);
            if (const auto row = familyRows.constFind(words.at(1)); row != familyRows.constEnd())
                rec.LogicFamily = FamilyOfRow(families, *row, ecoFlags, rec.ECORegistered);
            records.append(std::move(rec));
            recordSheets.append(header.sheet);

            DesignPartRec& part = records.last();
            if (attrLines >= 2) {
                for (qsizetype k = 0; k < attrLines; ++k) {
                    const NameValueRec attr = GetAttrFrLine(partLines.at(firstAttr + k).text, convertMetric);
                    if (attr.Name == QLatin1String("PCB DECAL")) {
                        part.Decal = attr.Value;
                        continue;
                    }
                    if (isStringFoundInStringArrWild(ignoredAttrs, attr.Name))
                        continue;
                    part.Attributes.append(attr);
                    if (!remapAttribute.isEmpty() && attr.Name.compare(remapAttribute, Qt::CaseInsensitive) == 0
                        && !attr.Value.isEmpty()) {
                        part.Parttype = attr.Value;
                        part.Remapped = true;
                    }
                }
            } else {
                part.Decal = GetAttrFrLine(partLines.at(firstAttr).text, convertMetric).Value;
            }
            part.AttrCount = part.Attributes.size();
            i = next;
        }
        SetSheetsOfRecords(records, recordSheets);

        // One record per designator: the first of a multi-gate part's records in file order is
        // the one that carries the sheets of all its gates, and the stable order keeps it first
        // and the records of one designator together.
        QList<DesignPartRec> delivered;
        QString lastRefDes;
        for (const qsizetype r : RefDesStableOrder(records)) {
            DesignPartRec& rec = records[r];
            if (rec.RefDes == lastRefDes)
                continue;
            if (IsGeneratedTableName(rec.Parttype, settings.VarDisplayParttype)) {
                variantTableParts.append(rec);
                continue;
            }
            if (const auto row = gateDecalRows.constFind(rec.Parttype); row != gateDecalRows.constEnd())
                rec.GateDecals = gateDecals.at(*row).GateDecals;
            lastRefDes = rec.RefDes;
            delivered.append(std::move(rec));
        }
        parts = std::move(delivered);
        if (progress)
            progress->SetValue(0);
        return !parts.isEmpty();
    } catch (const LogicFileFault& fault) {
        MsgBox(QStringLiteral("Error '%1', '%2' in function 'ReadAttrsFrLogicFile', '%3'.")
                       .arg(fault.number)
                       .arg(fault.description, partType)
                   + WhereInFile(path, fault.fileLine),
               MsgButtons::OK, QStringLiteral("Error..."));
        return false;
    }
}

} // namespace korvane
