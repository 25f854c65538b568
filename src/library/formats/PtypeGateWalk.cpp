/*
 * Steps through gate blocks by the counts in their headers and hands the index of each decal line
 * to a callback. The connector form is settled once, from the first gate line, and the two name
 * helpers take it as a flag.
 */
#include "library/formats/PtypeGateWalk.h"

#include "library/formats/PartTypeAsciiReader.h"

namespace korvane {

namespace {

bool IsGateHeader(const QString& line)
{
    return line.startsWith(QLatin1String("GATE ")) || line.startsWith(QLatin1String("CONN "));
}

bool CountAt(const QString& line, int word, qint64& count)
{
    bool ok = false;
    count = GetWordAt(line, word).toLongLong(&ok, 10);
    return ok;
}

} // namespace

bool IsConnectorGateForm(const QStringList& gateLines)
{
    return !gateLines.isEmpty() && gateLines.first().startsWith(QLatin1String("CONN "));
}

QString GateDecalName(const QString& decalLine, bool connectorForm)
{
    if (!connectorForm)
        return decalLine;
    return decalLine.split(u' ', Qt::SkipEmptyParts).value(0);
}

QString ReplaceGateDecalName(const QString& decalLine, bool connectorForm, const QString& newName)
{
    if (!connectorForm)
        return newName;
    QStringList fields = decalLine.split(u' ', Qt::SkipEmptyParts);
    if (fields.isEmpty())
        return newName;
    fields[0] = newName;
    return fields.join(u' ');
}

bool WalkGateDecalLines(const QStringList& gateLines, const std::function<void(qsizetype index)>& visit,
                        qsizetype* faultLine)
{
    qsizetype i = 0;
    while (i < gateLines.size()) {
        const QString& line = gateLines.at(i);
        if (!IsGateHeader(line)) {
            ++i;
            continue;
        }
        qint64 decals = 0;
        qint64 pins = 0;
        const qsizetype left = gateLines.size() - i - 1;
        // A negative decal count weighs as 0 and visits nothing, while a negative pin count is a
        // fault because it would move i backwards. With 10 lines and a header at index 4, left is
        // 5: counts 2 and 3 pass, 2 and 4 fail.
        if (!CountAt(line, 1, decals) || !CountAt(line, 2, pins) || pins < 0 || (decals > 0 ? decals : 0) + pins > left) {
            if (faultLine)
                *faultLine = i;
            return false;
        }
        ++i;
        for (qint64 n = 0; n < decals; ++n, ++i)
            visit(i);
        // Pin lines are jumped unread, so one that begins "GATE " is not taken for a header.
        i += pins;
    }
    return true;
}

} // namespace korvane
