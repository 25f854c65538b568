#include "pads/DesignPartsLogic.h"

#include "common/MessageBox.h"
#include "common/RunState.h"
#include "common/StringArrays.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "common/VariantTexts.h"
#include "pads/DesignPartOrder.h"
#include "pads/LogicDesignScan.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <climits>

namespace korvane {

namespace {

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

// The position of the first row of each name in any letter case (LogicNameKey): the first row wins,
// as in a search from the top.
template <class Row, class NameOf>
QHash<QString, qsizetype> FirstRowIndex(const QList<Row>& rows, const NameOf& nameOf)
{
    QHash<QString, qsizetype> index;
    index.reserve(rows.size());
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        index.insert(LogicNameKey(nameOf(rows.at(i))), i);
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

// The family and gate-decal tables of each part-type section, and where each part type is listed.
struct PartTypeTables {
    struct Section {
        int sheet = -1;
        QList<LogicFamilyRow> families;
        QList<bool> ecoFlags;
        QList<LogicGateDecalRow> gateDecals;
        QHash<QString, qsizetype> familyRows;    // the first row of each name, by LogicNameKey
        QHash<QString, qsizetype> gateDecalRows; // the same in the gate-decal table
    };
    QList<Section> sections;
    bool empty = true; // no section holds a line after its header

    // The row of `name` in the table `rows` of the section a part on `sheet` takes it from
    // (OwnSheetListingFirst); null when no section lists it.
    const Section* Listing(const QString& name, int sheet, QHash<QString, qsizetype> Section::*rows,
                           qsizetype& row) const
    {
        const QString key = LogicNameKey(name);
        const qsizetype s = OwnSheetListingFirst(
            sections.size(), sheet, [this](qsizetype i) { return sections.at(i).sheet; },
            [&](qsizetype i) { return (sections.at(i).*rows).contains(key); });
        if (s < 0)
            return nullptr;
        row = (sections.at(s).*rows).value(key);
        return &sections.at(s);
    }
};

// Each section's lines after its header and the line that follows it, read into its tables.
PartTypeTables ReadPartTypeSections(const QStringList& lines, const LogicDesignScan& scan)
{
    PartTypeTables tables;
    for (const LogicScanEntrySection& header : scan.partTypeSections) {
        const qsizetype first = header.header + 2;
        const QStringList ptypeLines = lines.mid(first, std::max<qsizetype>(0, header.end - first));
        if (!ptypeLines.isEmpty())
            tables.empty = false;
        PartTypeTables::Section section;
        section.sheet = header.sheet;
        section.families = ReadLogicFamiliesFrAscii(ptypeLines, section.ecoFlags);
        section.gateDecals = ReadLogicDecalsFrAscii(ptypeLines);
        section.familyRows =
            FirstRowIndex(section.families, [](const LogicFamilyRow& row) -> const QString& { return row.PartType; });
        section.gateDecalRows =
            FirstRowIndex(section.gateDecals, [](const LogicGateDecalRow& row) -> const QString& { return row.PartType; });
        tables.sections.append(std::move(section));
    }
    return tables;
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

    QString partType; // of the item at fault, for the error box
    const QString shownFile = settings.DesignFile.isEmpty() ? path : AsciiExportOf(settings.DesignFile);
    try {
        if (!QFileInfo(path).isFile())
            throw LogicFileFault{53, QStringLiteral("File not found"), -1};
        bool readOk = false;
        const QStringList lines = ReadTextFileToArray(path, &readOk);
        if (!readOk)
            throw LogicFileFault{75, QStringLiteral("Path/File access error"), -1};

        // The sections and items as the scan every reader of the format shares finds them; a
        // cut-off or damaged file is refused at its line before anything is taken from it.
        const LogicDesignScan scan = ScanLogicDesign(lines);
        if (scan.fault) {
            const LogicScanFault& fault = *scan.fault;
            partType = fault.partType;
            switch (fault.kind) {
            case LogicScanFaultKind::CutOff:
                throw LogicFileFault{62, QStringLiteral("Input past end of file. ") + fault.description, fault.line};
            case LogicScanFaultKind::ShortLine:
                run.blnLogicParseProblem = true;
                MsgBox(QStringLiteral("Error in parsing Logic ascii file.\r\n"
                                      "Most likely this is due to illegal character(s), such as CRLF in attribute "
                                      "contents.\r\nPlease check the file and retry.")
                           + WhereInFile(shownFile, fault.line),
                       MsgButtons::OK, QStringLiteral("Load problem..."));
                return false;
            case LogicScanFaultKind::NotANumber:
                throw LogicFileFault{13, kTypeMismatch, fault.line};
            case LogicScanFaultKind::RunsPast:
                throw LogicFileFault{9, kOutOfRange, fault.line};
            }
        }
        // Every sheet's part-type section lists the part types of that sheet's parts; a part takes
        // its family and gate decals from its own sheet's listing, else from the first section
        // that lists its part type (OwnSheetListingFirst), its name in any letter case: a part
        // type remapped by an attribute value typed in another case is the back end's part type
        // all the same.
        const PartTypeTables tables = ReadPartTypeSections(lines, scan);
        if (tables.empty)
            return false;

        if (progress && scan.items.size() > 2)
            progress->SetMax(static_cast<int>(std::min<qsizetype>(scan.items.size(), INT_MAX)));
        QList<DesignPartRec> records;
        records.reserve(scan.items.size());
        QStringList recordSheets; // the sheet of each record's own lines
        recordSheets.reserve(scan.items.size());
        QList<int> recordSheetIndexes; // and its index into the scan's sheets
        recordSheetIndexes.reserve(scan.items.size());
        for (qsizetype n = 0; n < scan.items.size(); ++n) {
            const LogicScanItem& item = scan.items.at(n);
            if (progress)
                progress->SetValue(static_cast<int>(std::min<qsizetype>(n + 1, INT_MAX)));
            if (!item.isPart())
                continue;
            const QStringList& words = item.words;
            DesignPartRec rec;
            rec.RefDes = IsMultiGate(words.at(0)) ? words.at(0).section(u'-', 0, 0) : words.at(0);
            rec.Parttype = words.at(1);
            rec.Xloc = item.x;
            rec.Yloc = item.y;
            qsizetype row = 0;
            if (const PartTypeTables::Section* section =
                    tables.Listing(words.at(1), item.sheet, &PartTypeTables::Section::familyRows, row))
                rec.LogicFamily = FamilyOfRow(section->families, row, section->ecoFlags, rec.ECORegistered);
            records.append(std::move(rec));
            recordSheets.append(item.sheet >= 0 ? scan.sheets.at(item.sheet).name : QString());
            recordSheetIndexes.append(item.sheet);

            DesignPartRec& part = records.last();
            const qsizetype firstAttr = item.firstAttrLine();
            if (item.attrLines >= 2) {
                for (qsizetype k = 0; k < item.attrLines; ++k) {
                    const NameValueRec attr = GetAttrFrLine(lines.at(firstAttr + k), convertMetric);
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
                part.Decal = GetAttrFrLine(lines.at(firstAttr), convertMetric).Value;
            }
            part.AttrCount = part.Attributes.size();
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
            qsizetype row = 0;
            if (const PartTypeTables::Section* section =
                    tables.Listing(rec.Parttype, recordSheetIndexes.at(r), &PartTypeTables::Section::gateDecalRows, row))
                rec.GateDecals = section->gateDecals.at(row).GateDecals;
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
                   + WhereInFile(shownFile, fault.fileLine),
               MsgButtons::OK, QStringLiteral("Error..."));
        return false;
    }
}

} // namespace korvane
