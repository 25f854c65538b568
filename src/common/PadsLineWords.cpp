#include "common/PadsLineWords.h"

namespace korvane {

QStringList SplitToWords(const QString& text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}

NameValueRec GetAttrFrLine(const QString& line, const MetricConversion& convertMetric)
{
    NameValueRec attr;
    if (line.isEmpty())
        return attr;
    // The search starts at the second character: a line's own opening quote, or a blank before
    // the name, does not end the name.
    const QChar separator = line.contains(u'"') ? QChar(u'"') : QChar(u' ');
    const qsizetype end = line.indexOf(separator, 1);
    const QString namePart = end < 0 ? line : line.left(end + 1);
    attr.Name = QString(namePart).remove(separator);
    if (end >= 0) {
        // After a closing quote the next character is the separator, whatever it is.
        const qsizetype valueStart = separator == u'"' ? end + 2 : end + 1;
        attr.Value = valueStart < line.size() ? line.mid(valueStart) : QString();
    }
    if (convertMetric && attr.Value.size() > 2 && attr.Value.endsWith(QLatin1String("mm")))
        attr.Value = convertMetric(attr.Value);
    return attr;
}

} // namespace korvane
