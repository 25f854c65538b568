#include "library/formats/AbsValue.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <cmath>
#include <utility>

namespace korvane {

namespace {

// Searched in this order, exact and case-sensitive: upper-case M is mega, lower-case m milli.
constexpr std::array<std::pair<char, double>, 18> kMultipliers{{
    {'r', 1.0},   {'R', 1.0},   {'f', 1.0},    {'F', 1.0},    {'h', 1.0},    {'H', 1.0},
    {'k', 1e3},   {'K', 1e3},   {'M', 1e6},    {'m', 1e-3},   {'u', 1e-6},   {'U', 1e-6},
    {'n', 1e-9},  {'N', 1e-9},  {'p', 1e-12},  {'P', 1e-12},  {'G', 1e9},    {'T', 1e12},
}};

// Internally the decimal mark is always "."; every "," and "." of the text becomes it.
constexpr QChar kMark = u'.';

// A prefix letter before a unit letter (farad, henry, ohm) becomes the lower-case prefix: "MF" is
// milli, not mega. A unit letter on its own is the decimal mark (4R7, 4F7, 4H7). The order matters.
const std::array<std::pair<const char*, const char*>, 27> kUnitEndings{{
    {"MF", "m"}, {"mF", "m"}, {"UF", "u"}, {"uF", "u"}, {"NF", "n"}, {"nF", "n"}, {"PF", "p"}, {"pF", "p"}, {"F", "."},
    {"MH", "m"}, {"mH", "m"}, {"UH", "u"}, {"uH", "u"}, {"NH", "n"}, {"nH", "n"}, {"PH", "p"}, {"pH", "p"}, {"H", "."},
    {"MR", "m"}, {"mR", "m"}, {"UR", "u"}, {"uR", "u"}, {"NR", "n"}, {"nR", "n"}, {"PR", "p"}, {"pR", "p"}, {"R", "."},
}};

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool HasDigit(const QString& text)
{
    for (QChar c : text) {
        if (IsDigit(c))
            return true;
    }
    return false;
}

} // namespace

bool ValueMultiplier(QChar letter, double& factor)
{
    for (const auto& [c, f] : kMultipliers) {
        if (letter == QLatin1Char(c)) {
            factor = f;
            return true;
        }
    }
    return false;
}

bool ReadPadsNumber(const QString& text, double& value)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?(?:[0-9]+(?:[.,][0-9]*)?|[.,][0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    if (!pattern.match(text).hasMatch())
        return false;
    QString normal = text;
    normal.replace(u',', u'.');
    // The C locale wants a digit on both sides of the mark.
    const qsizetype mark = normal.indexOf(u'.');
    if (mark >= 0) {
        if (mark + 1 >= normal.size() || !IsDigit(normal.at(mark + 1)))
            normal.insert(mark + 1, u'0');
        if (mark == 0 || !IsDigit(normal.at(mark - 1)))
            normal.insert(mark, u'0');
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(normal, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double GetAbsValueFrString(const QString& valueText, QString& failedText, const QString& /*callerTag*/)
{
    failedText.clear();
    auto fail = [&]() {
        failedText = valueText;
        return kNoAbsValue;
    };

    QString squeezed = valueText;
    squeezed.remove(u' ').remove(u'\t');
    if (squeezed.isEmpty())
        return fail();

    // Only the first word holding a digit is read: "10 k" is 10, "Value 10k" is 10000.
    QString word;
    for (const QString& piece : valueText.split(u' ')) {
        if (HasDigit(piece)) {
            word = piece;
            break;
        }
    }

    double value = 0.0;
    if (ReadPadsNumber(word, value))
        return value;

    word.replace(u',', kMark);
    for (const auto& [from, to] : kUnitEndings)
        word.replace(QLatin1String(from), QLatin1String(to));
    if (word.endsWith(kMark))
        word.chop(1);
    if (!HasDigit(word))
        return fail();

    // The last character that is neither a digit nor the mark decides the factor.
    const qsizetype markPos = word.lastIndexOf(kMark);
    qsizetype letterPos = -1;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word.at(i) != kMark && !IsDigit(word.at(i)))
            letterPos = i;
    }

    if (letterPos < 0) {
        // Digits with or without a mark: 0R1, 100R.
        return ReadPadsNumber(word, value) ? value : fail();
    }

    // A unit such as V, A or % is not a multiplier: such a text has no value.
    const QChar letter = word.at(letterPos);
    double factor = 1.0;
    if (!ValueMultiplier(letter, factor))
        return fail();

    QString number = word;
    if (markPos < 0) {
        // The multiplier letter doubles as the decimal mark: 4k7 is 4.7 x 1000, 10k is "10." x 1000.
        number.replace(letter, kMark);
    } else {
        // 4.7k: the letter must close the text, 4.7k5 does not read.
        number.chop(1);
    }
    if (!ReadPadsNumber(number, value))
        return fail();
    const double result = value * factor;
    if (!std::isfinite(result))
        return fail();
    return result;
}

QString GetLocaleDecimalSep()
{
    return QLocale().decimalPoint();
}

} // namespace korvane
