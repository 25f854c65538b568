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
#include "pads/PadsApplications.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <climits>

namespace korvane {

namespace {

// A fault of the file at a line (0-based; past the end when a section ran out).
struct LayoutFileFault {
    qsizetype line = -1;
};

enum class LayoutParser { PartAttrs, DecalAttrs };

// The lines of the export; a line outside the file is a fault of the file.
class ExportLines {
public:
    explicit ExportLines(const QStringList& lines) : m_lines(lines) {}
    qsizetype Last() const { return m_lines.size() - 1; }
    const QString& At(qsizetype i) const
    {
        if (i < 0 || i >= m_lines.size())
            throw LayoutFileFault{i};
        return m_lines.at(i);
    }
    bool IsEmptyLine(qsizetype i) const { return At(i).trimmed().isEmpty(); }
    // The first line after a section heading that is neither empty nor a "*REMARK*" line: the
    // exports write a different number of remark lines by version.
    qsizetype FirstEntry(qsizetype heading) const
    {
        qsizetype p = heading + 1;
        while (IsEmptyLine(p) || At(p).startsWith(QLatin1String("*REMARK*")))
            ++p;
        return p;
    }
    // The line at or after `from` that begins with `text`.
    qsizetype Find(qsizetype from, QLatin1String text) const
    {
        qsizetype p = from;
        while (p < Last() && !At(p).startsWith(text))
            ++p;
        if (!At(p).startsWith(text))
            throw LayoutFileFault{Last() + 1};
        return p;
    }
    const QStringList& All() const { return m_lines; }

private:
    const QStringList& m_lines;
};

const QString kReadingFault = QStringLiteral("Error in reading attributes from PCB file.");

void ShowLayoutFault(const QString& path, qsizetype line)
{
    QString text = kReadingFault + QStringLiteral("\r\nFile: ") + path;
    if (line >= 0)
        text += QStringLiteral(", line %1").arg(line + 1);
    MsgBox(text);
}

bool IsClosing(const QString& line, LayoutParser parser)
{
    return parser == LayoutParser::PartAttrs ? line == QLatin1String("}") : line.startsWith(u'}');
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
    // An export cut off before its "*END*" line is refused whole: the parts, part types or
    // attribute blocks PADS had not written yet must not pass for a board without them.
    const qsizetype cut = readOk ? CutOffLine(lines) : -1;
    if (!readOk || cut >= 0) {
        ShowLayoutFault(path, readOk ? cut : -1);
        refused = DesignExportFault{readOk ? cut : -1, kReadingFault};
        return records;
    }
    if (progress)
        progress->SetMax(static_cast<int>(std::min<qsizetype>(lines.size(), INT_MAX)));

    const ExportLines file(lines);
    const qsizetype last = file.Last();
    qsizetype pos = 0;
    try {
        // Part types, the first row of each name found by a hash.
        QList<LayoutPtypeRow> table;
        QHash<QString, qsizetype> rowOf;
        pos = file.FirstEntry(file.Find(0, QLatin1String("*PARTTYPE*")));
        if (!file.At(pos).startsWith(u'*')) {
            for (;;) {
                const QStringList words = SplitToWords(file.At(pos));
                if (words.size() < 3)
                    throw LayoutFileFault{pos};
                if (!rowOf.contains(words.at(0)))
                    rowOf.insert(words.at(0), table.size());
                table.append({words.at(0), words.at(1), LayoutPartTypeFamily(words)});
                while (!file.IsEmptyLine(pos))
                    ++pos;
                ++pos;
                if (pos >= last || file.IsEmptyLine(pos) || file.At(pos).startsWith(u'*'))
                    break;
            }
        }

        // Part lines, each followed by its labels.
        pos = file.FirstEntry(file.Find(pos, QLatin1String("*PART*")));
        while (pos < last && !file.IsEmptyLine(pos) && !file.At(pos).startsWith(u'*')) {
            const QStringList words = SplitToWords(file.At(pos));
            if (words.size() < 12)
                throw LayoutFileFault{pos};
            bool ok = false;
            const int labels = words.at(11).toInt(&ok, 10);
            // Each label takes two lines at least: a count the lines left cannot hold is a fault
            // before any label is walked.
            if (!ok || labels < 0 || labels > (last - pos) / 2)
                throw LayoutFileFault{pos};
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
            } else {
                // The decal records need the part type's decals: an unknown part type is a fault.
                if (row == rowOf.constEnd() || rec.Decal.isEmpty())
                    throw LayoutFileFault{pos};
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
            // The labels lie inside the part section, which an empty line ends.
            qsizetype next = pos + 1;
            for (int label = 0; label < labels; ++label) {
                const qsizetype end = next + LinesPerPartLabel(lines.first(), lines.value(next + 1));
                for (; next < end; ++next)
                    if (next >= last || file.IsEmptyLine(next))
                        throw LayoutFileFault{pos};
            }
            pos = next;
        }
        const RecordIndex index(records);

        // Attribute blocks. An export without the section gives parts without attributes.
        if (progress)
            progress->SetValue(static_cast<int>(std::min(pos, last)));
        qsizetype section = std::min(pos, last);
        while (section <= last && !lines.at(section).startsWith(QLatin1String("ATTRIBUTE VALUES")))
            ++section;
        if (section > last) {
            if (progress)
                progress->SetValue(0);
            return records;
        }
        pos = section + 2;
        bool firstBlock = true;
        // Every block in order, told by its header; a "}" or an empty line where a header stands
        // ends the section.
        while (pos < last && !file.At(pos).startsWith(u'}') && !file.IsEmptyLine(pos)) {
            const QString header = file.At(pos);
            const QString name = SplitToWords(header).value(1);
            QList<qsizetype> targets;
            if (header.startsWith(QLatin1String("PCB DEFAULT"))) {
                // The board's own block: after the part and decal blocks it ends the decal reading.
                if (parser == LayoutParser::DecalAttrs && !firstBlock)
                    break;
            } else if (header.startsWith(QLatin1String("PART "))) {
                if (parser == LayoutParser::PartAttrs)
                    targets = index.FirstOfRefDes(name);
            } else if (header.startsWith(QLatin1String("DECAL "))) {
                if (parser == LayoutParser::DecalAttrs)
                    targets = index.OfDecal(name);
            } else if (header.startsWith(QLatin1String("PARTTYPE "))) {
                if (parser == LayoutParser::PartAttrs)
                    targets = index.OfPtype(name);
            }
            firstBlock = false;
            qsizetype p = pos + 2;
            for (; p > last || !IsClosing(file.At(p), parser); ++p) {
                if (p > last)
                    throw LayoutFileFault{pos}; // the block never closes: its header is named
                if (targets.isEmpty())
                    continue;
                const NameValueRec attr = GetAttrFrLine(file.At(p), convertMetric);
                if (isStringFoundInStringArrWild(ignoredAttrs, attr.Name))
                    continue;
                for (qsizetype index : targets)
                    AddAttrToPart(records, index, attr);
            }
            pos = p + 1;
            if (progress)
                progress->SetValue(static_cast<int>(pos));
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
