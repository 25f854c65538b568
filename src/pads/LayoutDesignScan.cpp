#include "pads/LayoutDesignScan.h"

#include "common/PadsLineWords.h"
#include "pads/DesignExportChecks.h"
#include "pads/LayoutAsciiRules.h"

namespace korvane {

namespace {

bool IsEmpty(const QString& line) { return line.trimmed().isEmpty(); }

class Scanner {
public:
    explicit Scanner(const QStringList& lines) : m_lines(lines), m_n(lines.size()) {}

    LayoutDesignScan Run(LayoutScanEnd end)
    {
        if (end == LayoutScanEnd::Required) {
            if (const qsizetype cut = CutOffLine(m_lines); cut >= 0) {
                m_scan.fault = LayoutScanFault{cut, CutOffExportText(), true};
                return std::move(m_scan);
            }
        }
        m_scan.decalsHeader = SectionStart(QStringLiteral("*PARTDECAL*"));
        m_scan.partTypesHeader = SectionStart(QStringLiteral("*PARTTYPE*"));
        m_scan.partsHeader = SectionStart(QStringLiteral("*PART*"));
        m_scan.decals = Entries(m_scan.decalsHeader);
        m_scan.partTypes = Entries(m_scan.partTypesHeader);
        Parts();
        // Later boards write several "*MISC*" sections (layer data, rules, then the attributes,
        // the part values in the last): every one is read.
        for (qsizetype misc = SectionStart(QStringLiteral("*MISC*")); misc >= 0 && !m_scan.fault;
             misc = NextSection(misc, QStringLiteral("*MISC*")))
            Misc(misc);
        return std::move(m_scan);
    }

private:
    void Fail(qsizetype line, const QString& description)
    {
        if (!m_scan.fault)
            m_scan.fault = LayoutScanFault{line, description};
    }

    const QString& Trimmed(qsizetype i)
    {
        m_trimmed = m_lines.at(i).trimmed();
        return m_trimmed;
    }

    qsizetype NextSection(qsizetype after, const QString& name) const
    {
        for (qsizetype i = after + 1; i < m_n; ++i)
            if (IsLayoutSectionHeader(m_lines.at(i)) && LayoutSectionName(m_lines.at(i)) == name)
                return i;
        return -1;
    }

    // The first header of that name after the file's first line; -1 when there is none.
    qsizetype SectionStart(const QString& name) const { return NextSection(0, name); }

    qsizetype SectionEnd(qsizetype start) const
    {
        for (qsizetype i = start + 1; i < m_n; ++i)
            if (IsLayoutSectionHeader(m_lines.at(i)))
                return i;
        return m_n;
    }

    // The entries of a decal or part-type section: runs of lines between empty lines; the remark
    // lines before them are passed over.
    QList<LayoutScanEntry> Entries(qsizetype start) const
    {
        QList<LayoutScanEntry> entries;
        if (start < 0)
            return entries;
        const qsizetype end = SectionEnd(start);
        qsizetype i = start + 1;
        while (i < end) {
            if (IsEmpty(m_lines.at(i)) || m_lines.at(i).startsWith(u'*')) {
                ++i;
                continue;
            }
            qsizetype last = i;
            while (last + 1 < end && !IsEmpty(m_lines.at(last + 1)))
                ++last;
            entries.append({i, last, SplitToWords(m_lines.at(i))});
            i = last + 1;
        }
        return entries;
    }

    // A part line has exactly 12 words; its label lines follow it. A label count no number, or
    // more than the lines left can hold, is refused before the part is taken; labels that run
    // past the part section are refused with the part taken.
    void Parts()
    {
        const qsizetype start = m_scan.partsHeader;
        if (start < 0)
            return;
        const qsizetype end = SectionEnd(start);
        for (qsizetype i = start + 1; i < end; ++i) {
            const QStringList w = SplitToWords(m_lines.at(i));
            if (w.size() != 12 || m_lines.at(i).startsWith(u'*'))
                continue;
            bool ok = false;
            const qsizetype labels = w.at(11).toInt(&ok, 10);
            if (!ok || labels < 0)
                return Fail(i, QStringLiteral("The label count is not a number"));
            // Each label takes two lines at least.
            const QString past = QStringLiteral("The part's labels run past its section");
            if (labels > (m_n - 1 - i) / 2)
                return Fail(i, past);
            LayoutScanPart part;
            part.line = i;
            part.words = w;
            part.labels = labels;
            part.labelLines = LinesPerPartLabel(m_lines.at(0), m_lines.value(i + 2)) * labels;
            m_scan.parts.append(part);
            if (i + part.labelLines >= end)
                return Fail(i, past);
            i += part.labelLines;
        }
    }

    bool OpensAt(qsizetype at, qsizetype end) { return at < end && Trimmed(at) == QLatin1String("{"); }
    bool ClosesAt(qsizetype at) { return Trimmed(at) == QLatin1String("}"); }

    void Misc(qsizetype misc)
    {
        const qsizetype end = SectionEnd(misc);
        for (qsizetype i = misc + 1; i < end && !m_scan.fault; ++i) {
            const QString line = m_lines.at(i).trimmed();
            if (line == QLatin1String("ATTRIBUTES DICTIONARY"))
                i = Dictionary(i, end);
            else if (line == QLatin1String("ATTRIBUTE VALUES"))
                i = Values(i, end);
        }
    }

    qsizetype Dictionary(qsizetype at, qsizetype end)
    {
        if (!OpensAt(at + 1, end)) {
            Fail(at + 1, QStringLiteral("\"{\" expected"));
            return end;
        }
        m_scan.dictLine = at;
        qsizetype j = at + 2;
        for (; j < end && !ClosesAt(j); ++j) {
            const QString entry = m_lines.at(j).trimmed();
            if (SplitToWords(entry).value(0) != QLatin1String("ATTRIBUTE") || !OpensAt(j + 1, end)) {
                Fail(j, QStringLiteral("Attribute dictionary entry expected"));
                return end;
            }
            m_scan.dictNames << entry.mid(10).trimmed().remove(u'"');
            j += 2;
            while (j < end && !ClosesAt(j))
                ++j;
        }
        if (j >= end) {
            Fail(j - 1, QStringLiteral("The attribute dictionary is not closed"));
            return end;
        }
        m_scan.dictClose = j;
        return j;
    }

    qsizetype Values(qsizetype at, qsizetype end)
    {
        if (!OpensAt(at + 1, end)) {
            Fail(at + 1, QStringLiteral("\"{\" expected"));
            return end;
        }
        m_scan.valuesLine = at;
        qsizetype j = at + 2;
        for (; j < end && !ClosesAt(j); ++j) {
            LayoutScanBlock block;
            block.header = j;
            const QString header = m_lines.at(j).trimmed();
            if (header == QLatin1String("PCB DEFAULT"))
                block.owner = LayoutAttrOwner::PcbDefault;
            else if (header.startsWith(QLatin1String("PART ")))
                block.owner = LayoutAttrOwner::Part;
            else if (header.startsWith(QLatin1String("DECAL ")))
                block.owner = LayoutAttrOwner::Decal;
            else if (header.startsWith(QLatin1String("PARTTYPE ")))
                block.owner = LayoutAttrOwner::PartType;
            if (block.owner != LayoutAttrOwner::PcbDefault)
                block.name = header.section(u' ', 1).trimmed();
            if (!OpensAt(j + 1, end)) {
                Fail(j + 1, QStringLiteral("\"{\" expected"));
                return end;
            }
            for (j += 2; j < end && !ClosesAt(j); ++j)
                block.lines.append(j);
            if (j >= end) {
                Fail(block.header, QStringLiteral("The attribute block is not closed"));
                return end;
            }
            block.close = j;
            m_scan.blocks.append(std::move(block));
        }
        if (j >= end) {
            Fail(at, QStringLiteral("The attribute values are not closed"));
            return end;
        }
        m_scan.valuesClose = j;
        return j;
    }

    const QStringList& m_lines;
    const qsizetype m_n;
    QString m_trimmed;
    LayoutDesignScan m_scan;
};

} // namespace

bool IsLayoutSectionHeader(const QString& line)
{
    return line.startsWith(u'*') && !line.startsWith(QLatin1String("*REMARK*"));
}

QString LayoutSectionName(const QString& line)
{
    const qsizetype close = line.indexOf(u'*', 1);
    return close < 0 ? line : line.left(close + 1);
}

LayoutDesignScan ScanLayoutDesign(const QStringList& lines, LayoutScanEnd end)
{
    return Scanner(lines).Run(end);
}

} // namespace korvane
