/*
 * Decides whether a stored dotted version mark is at least the program's own. Each mark is split
 * at its dots into digit strings without leading zeros, and the strings are compared from left to
 * right until two differ. A mark that cannot be read counts as not current.
 */
#include "database/SchemaVersion.h"

#include "common/DebugLog.h"

#include <QStringList>

namespace korvane {

namespace {

// A part is a run of ASCII digits; leading zeros are dropped so that parts of any length compare
// as numbers without overflowing.
bool NormalisePart(const QString& part, QString* digits)
{
    if (part.isEmpty())
        return false;
    for (const QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    qsizetype first = 0;
    // Stops before the last digit, so "000" becomes "0" and not an empty part.
    while (first < part.size() - 1 && part.at(first) == QLatin1Char('0'))
        ++first;
    *digits = part.mid(first);
    return true;
}

bool SplitMark(const QString& mark, QStringList* parts)
{
    if (mark.isEmpty())
        return false;
    const QStringList raw = mark.split(QLatin1Char('.'));
    parts->clear();
    for (const QString& p : raw) {
        QString digits;
        if (!NormalisePart(p, &digits))
            return false;
        parts->append(digits);
    }
    return true;
}

int CompareDigits(const QString& a, const QString& b)
{
    // Without leading zeros the longer number is the larger: "10" beats "9", which a plain text
    // comparison would order the other way.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = QString::compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

int CompareVersionMarks(const QString& a, const QString& b, bool* ok)
{
    QStringList pa;
    QStringList pb;
    const bool good = SplitMark(a, &pa) && SplitMark(b, &pb);
    if (ok)
        *ok = good;
    // This 0 is no verdict of equality; only `ok` tells the two apart.
    if (!good)
        return 0;
    const qsizetype n = qMax(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString x = i < pa.size() ? pa.at(i) : QStringLiteral("0");
        const QString y = i < pb.size() ? pb.at(i) : QStringLiteral("0");
        const int c = CompareDigits(x, y);
        if (c != 0)
            return c;
    }
    return 0;
}

bool IsCurrentAppVersion(const QString& stored)
{
    bool ok = false;
    const int c = CompareVersionMarks(stored, ProgramVersion(), &ok);
    return ok && c >= 0;
}

} // namespace korvane
