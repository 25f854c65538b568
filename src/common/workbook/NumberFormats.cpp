#include "common/workbook/NumberFormats.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace korvane::workbook {

namespace {

// The locale's short date pattern in format-code letters ("dd.MM.yy" -> "dd.mm.yy").
QString LocaleShortDateCode()
{
    QString code = QLocale().dateFormat(QLocale::ShortFormat);
    return code.replace(u'M', u'm');
}

struct Builtin {
    int id;
    const char* code;
};

constexpr Builtin kBuiltins[] = {
    {0, "General"},   {1, "0"},           {2, "0.00"},
    {3, "#,##0"},     {4, "#,##0.00"},    {9, "0%"},
    {10, "0.00%"},    {11, "0.00E+00"},   {12, "# ?/?"},
    {13, "# ?\?/??"}, {15, "d-mmm-yy"},   {16, "d-mmm"},
    {17, "mmm-yy"},   {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},     {21, "h:mm:ss"},    {22, "m/d/yy h:mm"},
    {37, "#,##0 ;(#,##0)"},           {38, "#,##0 ;[Red](#,##0)"},
    {39, "#,##0.00;(#,##0.00)"},      {40, "#,##0.00;[Red](#,##0.00)"},
    {45, "mm:ss"},    {46, "[h]:mm:ss"},  {47, "mmss.0"},
    {48, "##0.0E+0"}, {49, "@"},
};

// The letters of a code outside quoted text, "[...]" and escaped characters, in lower case. An
// elapsed-time bracket ("[h]", "[mm]", "[ss]") is a time part and gives an "h".
QString BareLetters(const QString& code)
{
    QString out;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            while (++i < code.size() && code[i] != u'"') {}
        } else if (c == u'[') {
            const qsizetype start = i + 1;
            while (++i < code.size() && code[i] != u']') {}
            const QString inside = code.mid(start, i - start).toLower();
            if (!inside.isEmpty()
                && std::all_of(inside.begin(), inside.end(), [&](QChar x) { return x == inside.front(); })
                && (inside.front() == u'h' || inside.front() == u'm' || inside.front() == u's'))
                out += u'h';
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is literal or padding
        } else if (c.isLetter()) {
            out += c.toLower();
        }
    }
    return out;
}

// What the code shows, read once for both questions: a date part (year or day), a time part
// (hours or seconds; minutes alone could be months).
struct DateParts {
    bool date = false;
    bool time = false;
};

DateParts PartsOf(const QString& code)
{
    const QString letters = BareLetters(code);
    return {letters.contains(u'y') || letters.contains(u'd'), letters.contains(u'h') || letters.contains(u's')};
}

bool IsBuiltinDateId(int id)
{
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

} // namespace

QString BuiltinFormatCode(int id)
{
    if (id == 14)
        return LocaleShortDateCode();
    for (const Builtin& b : kBuiltins) {
        if (b.id == id)
            return QString::fromLatin1(b.code);
    }
    return {};
}

int BuiltinFormatId(const QString& code)
{
    for (const Builtin& b : kBuiltins) {
        if (code == QLatin1String(b.code))
            return b.id;
    }
    return -1;
}

// LibreOffice stores the built-in time formats under custom ids with the built-in code: such a
// code counts as the built-in it copies.
static int EffectiveId(int id, const QString& code)
{
    if (id < kFirstCustomFormatId)
        return id;
    const int builtin = BuiltinFormatId(code);
    return builtin >= 0 ? builtin : id;
}

bool IsDateFormat(int id, const QString& code)
{
    id = EffectiveId(id, code);
    if (IsBuiltinDateId(id))
        return true;
    const DateParts parts = PartsOf(code);
    return parts.date || parts.time;
}

bool IsTimeOnlyFormat(int id, const QString& code)
{
    id = EffectiveId(id, code);
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return true;
    if (IsBuiltinDateId(id))
        return false;
    const DateParts parts = PartsOf(code);
    return parts.time && !parts.date;
}

QString NumberText(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return QStringLiteral("#NUM!");
    if (value == 0)
        return QStringLiteral("0");
    // Round to 15 significant digits first, then lay the digits out.
    const QString s = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±XX
    const qsizetype ePos = s.indexOf(u'e');
    QString digits = s.left(ePos);
    digits.remove(u'.');
    const int exponent = s.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    const QLocale locale;
    const QString point = locale.decimalPoint();
    QString out;
    if (exponent >= 15 || exponent < -9) {
        out = digits.left(1);
        if (digits.size() > 1)
            out += point + digits.mid(1);
        out += (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+"))
               + QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
    } else if (exponent < 0) {
        out = QStringLiteral("0") + point + QString(-exponent - 1, u'0') + digits;
    } else if (digits.size() <= exponent + 1) {
        out = digits + QString(exponent + 1 - digits.size(), u'0');
    } else {
        out = digits.left(exponent + 1) + point + digits.mid(exponent + 1);
    }
    if (value < 0)
        out.prepend(locale.negativeSign());
    return out;
}

QString DateTimeText(const QDateTime& value, bool timeOnly)
{
    const QLocale locale;
    const QTime t = value.time();
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    if (t.second() != 0 && !timeFormat.contains(QStringLiteral("ss"))) {
        const qsizetype m = timeFormat.indexOf(QStringLiteral("mm"));
        if (m >= 0)
            timeFormat.insert(m + 2, QStringLiteral(":ss"));
    }
    const QString timeText = locale.toString(t, timeFormat);
    if (timeOnly)
        return timeText;
    const QString dateText = locale.toString(value.date(), QLocale::ShortFormat);
    if (t == QTime(0, 0))
        return dateText;
    return dateText + u' ' + timeText;
}

namespace {

const QDate kEpoch1900(1899, 12, 30);
const QDate kEpoch1904(1904, 1, 1);
// Serials below this one count from a day later: the 1900 system holds a 29 February 1900.
constexpr int kFirstTrueSerial = 61;
// 31 December 9999, the last day a workbook holds.
constexpr double kLastSerial1900 = 2958465;
constexpr double kLastSerial1904 = 2958465 - 1462;

} // namespace

bool IsDateSerial(double serial, bool date1904)
{
    // Written so that NaN fails as well.
    return serial >= 0 && serial < (date1904 ? kLastSerial1904 : kLastSerial1900) + 1.0;
}

QDateTime SerialToDateTime(double serial, bool date1904)
{
    if (!IsDateSerial(serial, date1904))
        return {};
    const double whole = std::floor(serial);
    qint64 ms = std::llround((serial - whole) * 86400000.0);
    qint64 days = static_cast<qint64>(whole);
    if (ms >= 86400000) {
        ms -= 86400000;
        ++days;
    }
    QDate base = date1904 ? kEpoch1904 : kEpoch1900;
    if (!date1904 && days >= 1 && days < kFirstTrueSerial)
        base = base.addDays(1);
    return QDateTime(base.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double DateTimeToSerial(const QDateTime& value, bool date1904)
{
    const QDate base = date1904 ? kEpoch1904 : kEpoch1900;
    qint64 days = base.daysTo(value.date());
    if (!date1904 && days >= 2 && days < kFirstTrueSerial) // 1 Jan .. 28 Feb 1900
        --days;
    return double(days) + value.time().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace korvane::workbook
