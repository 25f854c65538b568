#include "pads/LayoutPartAttrs.h"

#include "common/Files.h"
#include "common/Folders.h"
#include "common/MessageBox.h"
#include "common/StringArrays.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "pads/DesignExportChecks.h"
#include "pads/DesignPartOrder.h"
#include "pads/LayoutAsciiRules.h"
#include "pads/LayoutDesignScan.h"
#include "pads/PadsApplications.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <climits>

namespace korvane {

namespace {

// A fault of the file at a line (0-based; past the end when a section ran out).
struct LayoutFileFault {
    qsizetype line = -1;
};

enum class LayoutParser { PartAttrs, DecalAttrs };

const QString kReadingFault = QStringLiteral("Error in reading attributes from PCB file.");

void ShowLayoutFault(const QString& path, qsizetype line)
{
    QString text = kReadingFault + QStringLiteral("\r\nFile: ") + path;
    if (line >= 0)
        text += QStringLiteral(", line %1").arg(line + 1);
    MsgBox(text);
}

// The records of each designator, part type and first decal, found once for the attribute blocks
// instead of a search of every record per block. Each list is in record order.
class RecordIndex {
public:
    explicit RecordIndex(const QList<DesignPartRec>& records)
    {
        m_byRefDes.reserve(records.size());
        for (qsizetype i = 0; i < records.size(); ++i) {
            const DesignPartRec& rec = records.at(i);
            m_byRefDes[rec.RefDes].append(i);
            m_byPtype[rec.Parttype].append(i);
            if (!rec.Decal.isEmpty())
                m_byDecal[rec.Decal.section(u':', 0, 0)].append(i);
        }
    }
    // What FindPartByRefDes, FindPartsByPtype and FindPartsByDecal give.
    QList<qsizetype> FirstOfRefDes(const QString& refDes) const
    {
        const QList<qsizetype> all = m_byRefDes.value(refDes);
        return all.isEmpty() ? all : all.first(1);
    }
    QList<qsizetype> OfPtype(const QString& partType) const { return m_byPtype.value(partType); }
    QList<qsizetype> OfDecal(const QString& decal) const { return m_byDecal.value(decal); }

private:
    QHash<QString, QList<qsizetype>> m_byRefDes;
    QHash<QString, QList<qsizetype>> m_byPtype;
    QHash<QString, QList<qsizetype>> m_byDecal;
};

QList<DesignPartRec> ParseLayoutFile(const QString& path, const QStringList& ignoredAttrs,
                                     const MetricConversion& convertMetric, IProgress* progress, LayoutParser parser,
                                     std::optional<DesignExportFault>& refused)
{
    QList<DesignPartRec> records;
    refused.reset();
    if (progress)
        progress->SetValue(0);
    bool readOk = false;
    const QStringList lines = QFileInfo(path).isFile() ? ReadTextFileToArray(path, &readOk) : QStringList();
    if (!readOk) {
        ShowLayoutFault(path, -1);
        refused = DesignExportFault{-1, kReadingFault};
        return records;
    }
    // The sections as the scan every reader of the format shares finds them. An export cut off
    // before its "*END*" line is refused whole: the parts, part types or attribute blocks PADS had
    // not written yet must not pass for a board without them.
    const LayoutDesignScan scan = ScanLayoutDesign(lines);
    if (scan.fault && scan.fault->cutOff) {
        ShowLayoutFault(path, scan.fault->line);
        refused = DesignExportFault{scan.fault->line, kReadingFault};
        return records;
    }
    if (progress)
        progress->SetMax(static_cast<int>(std::min<qsizetype>(lines.size(), INT_MAX)));

    try {
        // A board of footprints alone has neither section and no parts; part lines without a
        // part-type section are a damaged export.
        if (scan.partTypesHeader < 0 && !scan.parts.isEmpty())
            throw LayoutFileFault{scan.parts.first().line};
        // Part types, the first row of each name found by a hash.
        QList<LayoutPtypeRow> table;
        QHash<QString, qsizetype> rowOf;
        for (const LayoutScanEntry& entry : scan.partTypes) {
            const QStringList& words = entry.words;
            if (words.size() < 3)
                throw LayoutFileFault{entry.first};
            if (!rowOf.contains(words.at(0)))
                rowOf.insert(words.at(0), table.size());
            table.append({words.at(0), words.at(1), LayoutPartTypeFamily(words)});
        }

        // The part lines (their labels are the scan's).
        for (const LayoutScanPart& part : scan.parts) {
            const QStringList& words = part.words;
            DesignPartRec rec;
            rec.RefDes = words.at(0);
            rec.Parttype = StripFromAtSign(words.at(1));
            const auto row = rowOf.constFind(rec.Parttype);
            if (row != rowOf.constEnd()) {
                rec.Decal = table.at(*row).Decals;
                rec.LogicFamily = table.at(*row).Family;
            }
            if (parser == LayoutParser::PartAttrs) {
                records.append(rec);
                continue;
            }
            // The decal records need the part type's decals: an unknown part type is a fault.
            if (row == rowOf.constEnd() || rec.Decal.isEmpty())
                throw LayoutFileFault{part.line};
            const QStringList decals = rec.Decal.split(u':');
            rec.Decal = decals.first();
            if (decals.size() > 1)
                rec.RefDes = words.at(0) + QStringLiteral(" 0");
            records.append(rec);
            for (qsizetype n = 1; n < decals.size(); ++n) {
                rec.RefDes = words.at(0) + QLatin1Char(' ') + QString::number(n);
                rec.Decal = decals.at(n);
                records.append(rec);
            }
        }
        // A damaged part section or attribute section: the parts read until then come back.
        if (scan.fault)
            throw LayoutFileFault{scan.fault->line};
        const RecordIndex index(records);

        // Attribute blocks, every one in order, told by its header. An export without the
        // section gives parts without attributes.
        bool firstBlock = true;
        for (const LayoutScanBlock& block : scan.blocks) {
            // The board's own block: after the part and decal blocks it ends the decal reading.
            if (block.owner == LayoutAttrOwner::PcbDefault && parser == LayoutParser::DecalAttrs && !firstBlock)
                break;
            firstBlock = false;
            if (progress)
                progress->SetValue(static_cast<int>(std::min<qsizetype>(block.close + 1, INT_MAX)));
            QList<qsizetype> targets;
            switch (block.owner) {
            case LayoutAttrOwner::Part:
                if (parser == LayoutParser::PartAttrs)
                    targets = index.FirstOfRefDes(block.name);
                break;
            case LayoutAttrOwner::Decal:
                if (parser == LayoutParser::DecalAttrs)
                    targets = index.OfDecal(block.name);
                break;
            case LayoutAttrOwner::PartType:
                if (parser == LayoutParser::PartAttrs)
                    targets = index.OfPtype(block.name);
                break;
            case LayoutAttrOwner::PcbDefault:
            case LayoutAttrOwner::Other:
                break;
            }
            if (targets.isEmpty())
                continue;
            for (const qsizetype line : block.lines) {
                const NameValueRec attr = GetAttrFrLine(lines.at(line), convertMetric);
                if (isStringFoundInStringArrWild(ignoredAttrs, attr.Name))
                    continue;
                for (const qsizetype target : targets)
                    AddAttrToPart(records, target, attr);
            }
        }
    } catch (const LayoutFileFault& fault) {
        ShowLayoutFault(path, fault.line);
        refused = DesignExportFault{fault.line, kReadingFault};
    }
    if (progress)
        progress->SetValue(0);
    return records;
}

// Has PADS Layout write the open board into the export file, after deleting the one an earlier
// export left, so that a failed export can never leave an older file (of another board, or of
// PADS Logic) to be read. False when the export failed or wrote no file.
bool ExportForVerify(ILayoutApplication& app, const QString& path, PadsStatus& status)
{
    if (!DeleteFileIfExists(path) || QFileInfo::exists(path)) {
        status = PadsStatus::Error(PadsStatus::PermissionDenied,
                                   QStringLiteral("The file %1 of an earlier export cannot be deleted.").arg(path));
        return false;
    }
    const std::shared_ptr<ILayoutDocument> doc = app.ActiveDocument();
    if (!doc) {
        status = PadsStatus::Error(PadsStatus::NoDocument, QStringLiteral("No design is open in PADS Layout."));
        return false;
    }
    status = doc->ExportASCII(path, kLayoutVerifyExportFlags);
    if (!status.ok)
        return false;
    if (!QFileInfo(path).isFile()) {
        status = PadsStatus::Error(PadsStatus::FileNotFound,
                                   QStringLiteral("PADS Layout wrote no file %1.").arg(path));
        return false;
    }
    return true;
}

// The status of an export the parser refused (it has shown its box).
PadsStatus RefusedExportStatus(const QString& path, const DesignExportFault& fault)
{
    if (fault.line < 0)
        return PadsStatus::Error(PadsStatus::Failed, fault.description + QStringLiteral(" File: ") + path);
    return PadsStatus::BadFile(path, int(std::min<qsizetype>(fault.line + 1, INT_MAX)), fault.description);
}

} // namespace

QString LayoutVerifyExportPath()
{
    return QDir(GetTempFolder()).filePath(QStringLiteral("$$$korvanetmp.asc"));
}

bool ReadLayoutPartsWithAttrs(ILayoutApplication& app, QList<DesignPartRec>& parts, const QStringList& ignoredAttrs,
                              const MetricConversion& convertMetric, IProgress* progress, PadsStatus* status)
{
    const QString path = LayoutVerifyExportPath();
    PadsStatus outcome;
    QList<DesignPartRec> records;
    // The export holds the whole board: it goes once it has been read, whatever the read came to
    // (an export PADS refused half way, a file the parser refused, a board without parts).
    const auto removeExport = qScopeGuard([&path] { DeleteFileIfExists(path); });
    if (ExportForVerify(app, path, outcome)) {
        std::optional<DesignExportFault> fault;
        records = ReadPartAttrsFrLayoutFile(path, ignoredAttrs, convertMetric, progress, fault);
        if (fault)
            outcome = RefusedExportStatus(path, *fault);
    }
    if (status)
        *status = outcome;
    if (!outcome || records.isEmpty())
        return false;
    parts = SortPartsByRefDesStable(records);
    return true;
}

QList<DesignPartRec> ReadLayoutPartsWithDecalAttrs(ILayoutApplication& app, const QStringList& ignoredAttrs,
                                                   const MetricConversion& convertMetric, IProgress* progress,
                                                   PadsStatus* status)
{
    const QString path = LayoutVerifyExportPath();
    PadsStatus outcome;
    QList<DesignPartRec> records;
    // The export holds the whole board: it goes once it has been read, whatever the read came to
    // (an export PADS refused half way, a file the parser refused, a board without parts).
    const auto removeExport = qScopeGuard([&path] { DeleteFileIfExists(path); });
    if (ExportForVerify(app, path, outcome)) {
        std::optional<DesignExportFault> fault;
        records = ReadDecalAttrsFrLayoutFile(path, ignoredAttrs, convertMetric, progress, fault);
        if (fault)
            outcome = RefusedExportStatus(path, *fault);
    }
    if (status)
        *status = outcome;
    if (!outcome)
        return {};
    return SortPartsByRefDesStable(records);
}

QList<DesignPartRec> ReadPartAttrsFrLayoutFile(const QString& path, const QStringList& ignoredAttrs,
                                               const MetricConversion& convertMetric, IProgress* progress)
{
    std::optional<DesignExportFault> fault;
    return ReadPartAttrsFrLayoutFile(path, ignoredAttrs, convertMetric, progress, fault);
}

QList<DesignPartRec> ReadPartAttrsFrLayoutFile(const QString& path, const QStringList& ignoredAttrs,
                                               const MetricConversion& convertMetric, IProgress* progress,
                                               std::optional<DesignExportFault>& fault)
{
    return ParseLayoutFile(path, ignoredAttrs, convertMetric, progress, LayoutParser::PartAttrs, fault);
}

QList<DesignPartRec> ReadDecalAttrsFrLayoutFile(const QString& path, const QStringList& ignoredAttrs,
                                                const MetricConversion& convertMetric, IProgress* progress)
{
    std::optional<DesignExportFault> fault;
    return ReadDecalAttrsFrLayoutFile(path, ignoredAttrs, convertMetric, progress, fault);
}

QList<DesignPartRec> ReadDecalAttrsFrLayoutFile(const QString& path, const QStringList& ignoredAttrs,
                                                const MetricConversion& convertMetric, IProgress* progress,
                                                std::optional<DesignExportFault>& fault)
{
    return ParseLayoutFile(path, ignoredAttrs, convertMetric, progress, LayoutParser::DecalAttrs, fault);
}

QString StripFromAtSign(const QString& text)
{
    const qsizetype at = text.indexOf(u'@');
    return at < 0 ? text : text.left(at);
}

void GetPtypeDecalsFrTable(const QList<LayoutPtypeRow>& table, const QString& partType, QString& decals,
                           QString& family)
{
    for (const LayoutPtypeRow& row : table) {
        if (row.Name == partType) {
            decals = row.Decals;
            family = row.Family;
            return;
        }
    }
}

std::optional<qsizetype> FindPartByRefDes(const QList<DesignPartRec>& records, const QString& refDes)
{
    for (qsizetype i = 0; i < records.size(); ++i)
        if (records.at(i).RefDes == refDes)
            return i;
    return std::nullopt;
}

QList<qsizetype> FindPartsByDecal(const QList<DesignPartRec>& records, const QString& decal)
{
    QList<qsizetype> found;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QString& own = records.at(i).Decal;
        if (!own.isEmpty() && own.section(u':', 0, 0) == decal)
            found.append(i);
    }
    return found;
}

QList<qsizetype> FindPartsByPtype(const QList<DesignPartRec>& records, const QString& partType)
{
    QList<qsizetype> found;
    for (qsizetype i = 0; i < records.size(); ++i)
        if (records.at(i).Parttype == partType)
            found.append(i);
    return found;
}

void AddAttrToPart(QList<DesignPartRec>& records, qsizetype index, const NameValueRec& attr)
{
    if (index < 0 || index >= records.size())
        return;
    DesignPartRec& rec = records[index];
    if (rec.AttrCount < 1 || rec.Attributes.isEmpty()) {
        rec.Attributes = {attr};
        rec.AttrCount = 1;
        return;
    }
    for (NameValueRec& own : rec.Attributes) {
        if (own.Name == attr.Name) {
            if (own.Value.isEmpty())
                own = attr;
            return;
        }
    }
    rec.Attributes.append(attr);
    rec.AttrCount = rec.Attributes.size();
}

} // namespace korvane
