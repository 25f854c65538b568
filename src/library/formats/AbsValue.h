#pragma once
// The numeric part value: a component value text such as 4k7, 100nF or 0R1 turned into a number,
// so that part types can be searched, sorted and compared by value.

#include <QString>

namespace korvane {

// The value that stands for "no value": the text cannot be read, or the part type lacks the attribute.
inline constexpr double kNoAbsValue = -999999.0;

// Reads a component value text. Returns the value, or kNoAbsValue with `failedText` set to the text
// exactly as given. `callerTag` names the calling operation; the parse does not use it.
double GetAbsValueFrString(const QString& valueText, QString& failedText, const QString& callerTag = QString());

// The factor of a multiplier letter (k, M, m, u, n, p, G, T and the unit letters r, R, f, F, h, H
// that count 1); false when the character is not a multiplier.
bool ValueMultiplier(QChar letter, double& factor);

// A number as PADS texts write it, independent of the user's locale: an optional sign, digits with
// at most one decimal mark ("." or ",", never digit grouping; it may open or close the number) and
// an optional exponent. False for anything else and for a value beyond the range of a double.
bool ReadPadsNumber(const QString& text, double& value);

// The decimal mark of the user's default locale, for numbers written as text for the user.
QString GetLocaleDecimalSep();

} // namespace korvane
