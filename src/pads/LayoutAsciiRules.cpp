#include "pads/LayoutAsciiRules.h"

namespace korvane {

int LinesPerPartLabel(const QString& header, const QString& lineAfterLabel)
{
    const QString version = header.section(QStringLiteral("-V"), 1).section(QLatin1Char('.'), 0, 0);
    bool ok = false;
    const int major = version.toInt(&ok);
    if (ok && major < 6)
        return 2;
    const QString font = lineAfterLabel.trimmed();
    return font.contains(QLatin1Char('<')) && font.endsWith(QLatin1Char('>')) ? 3 : 2;
}

QString LayoutPartTypeFamily(const QStringList& words)
{
    const QString third = words.value(2);
    if ((third == QLatin1String("I") || third == QLatin1String("M")) && words.size() > 3)
        return words.at(3);
    return third;
}

} // namespace korvane
