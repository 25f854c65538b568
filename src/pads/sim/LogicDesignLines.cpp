/*
 * Cuts the text lines of a part item and its attributes into pieces and renders names, values,
 * gate suffixes and coordinates back as text. The functions keep no state between calls. SplitItem
 * has the scan read the header's counts and slices the lines by the offsets these give, while
 * SplitNameValue and NameValueLine form a pair for attribute lines.
 */
#include "pads/sim/LogicDesignLines.h"

#include "common/PadsLineWords.h"

namespace korvane::logic_lines {

bool IsBlank(const QString& line) { return line.trimmed().isEmpty(); }

LogicNameValue SplitNameValue(const QString& line)
{
    LogicNameValue nv;
    if (line.startsWith(QLatin1Char('"'))) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
        if (close > 0) {
            nv.name = line.mid(1, close - 1);
            QString rest = line.mid(close + 1);
            // Only the one blank that NameValueLine writes is dropped. Further blanks belong to
            // the value and survive a read and a write.
            if (rest.startsWith(QLatin1Char(' ')))
                rest.remove(0, 1);
            nv.value = rest;
            return nv;
        }
    }
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    nv.name = blank < 0 ? line : line.left(blank);
    nv.value = blank < 0 ? QString() : line.mid(blank + 1);
    return nv;
}

QString NameValueLine(const QString& name, const QString& value)
{
    return QLatin1Char('"') + name + QStringLiteral("\" ") + value;
}

QString GateSuffix(int g)
{
    QString suffix;
    // The letters have no zero digit, hence n - 1 in both steps: g = 25 gives Z and stops, while g
    // = 26 starts with n = 27, gives A, goes on with n = 1 and gives AA.
    for (int n = g + 1; n > 0; n = (n - 1) / 26)
        suffix.prepend(QChar(u'A' + (n - 1) % 26));
    return suffix;
}

QString Coordinate(double v) { return QString::number(qRound64(v)); }

bool HasLabelFlags(const QStringList& words)
{
    // The flags are a whole number; a font written without quotes ("Regular <PADS Stroke Font>")
    // in their place is no flags word.
    if (words.size() <= kLabelFlagsWord + 1)
        return false;
    bool number = false;
    words[kLabelFlagsWord].toInt(&number);
    return number;
}

bool LabelShows(const QString& positionLine)
{
    const QStringList w = SplitToWords(positionLine);
    // A line without a flags word counts as shown.
    return !HasLabelFlags(w) || w[kLabelFlagsWord] != QLatin1String("0");
}

ItemText SplitItem(const QStringList& lines, const LogicScanItem& item)
{
    ItemText t;
    t.header = lines.value(0);
    t.fonts = lines.mid(LogicScanItem::kFontOffset, LogicScanItem::kFontLines);
    t.labelPairs = lines.mid(item.labelOffset(), 2 * item.labels);
    t.attrLines = lines.mid(item.attrOffset(), item.attrLineCount());
    t.pinLines = lines.mid(item.pinOffset(), item.pins);
    return t;
}

ItemText SplitItem(const QStringList& lines)
{
    LogicScanItem item;
    if (lines.isEmpty() || ScanLogicPartItem(lines, 0, lines.size(), item) || !item.isPart())
        return ItemText{lines.value(0), {}, {}, {}, {}};
    return SplitItem(lines, item);
}

} // namespace korvane::logic_lines
