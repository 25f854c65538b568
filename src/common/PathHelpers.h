#pragma once
// Text operations on folder paths, file names and URLs, the column name made from an attribute
// name, and a few number conversions that many subsystems share.
//
// Paths come from PADS INI files, settings and the back end in Windows form ("C:\Libs\a.pt9") as
// well as in Linux form ("/home/u/libs/a.pt9"): "\" and "/" are both separators on the way in. A
// helper that adds a separator uses "\" when the text it extends holds "\" and no "/", else "/", so
// stored Windows-form values round-trip and Linux paths get "/".

#include <QChar>
#include <QString>

namespace korvane {

// --- Paths and names ---

// The path without one trailing separator (either kind); "/" alone stays "/".
QString StripBackslashFromEnd(const QString& path);
QString StripTrailingBackslash(const QString& path);

// Up to and including the last separator; the whole text when it holds none.
QString PickPathFromFullFilename(const QString& fullFilename);
// The text after the last separator; empty when the text ends with one.
QString GetFileNameFrPath(const QString& path);
// The folder part ending with its separator; the text unchanged when, trimmed, it already ends with
// a separator; empty when it holds none.
QString GetFolderFrPath(const QString& path);

// folder + separator + name, the separator left out when the folder already ends with one.
QString JoinPath(const QString& folder, const QString& name);

// The name of a back-end or databook file: ".mdb" appended unless its last four characters, in
// lower case, are ".mdb".
QString WithMdbExtension(const QString& path);
// base + separator + name, where a base that is an existing folder or a URL decides the separator.
QString JoinPathOrUrl(const QString& base, const QString& name);
// The folder with a separator when it lacks one, then the name without one leading separator.
QString ConcatFolderAndFile(const QString& folder, const QString& name);

// Text before the last "."; unchanged without one ("name." gives "name").
QString StripFileExtension(const QString& fileName);
// From the last "." to the end, the "." included; empty without one.
QString GetFileExtension(const QString& fileName);

// The text made usable as a column name of the back end: see ValidFieldNameChar, then trimmed.
QString MakeValidFieldName(const QString& text);
// The character itself when a column name may hold it (blank, '"' to '-', '/' to 'Z', '\', '^' to
// '~'), else "__".
QString ValidFieldNameChar(char32_t ch);
QString ValidFieldNameChar(QChar ch);

// Every run of blanks reduced to one blank.
QString CollapseSpaces(const QString& text);
// Leading and trailing blanks removed: spaces only (character 32), as PADS pads its values and the
// original's Trim did; a tab or a non-breaking space is part of the text.
QString TrimBlanks(const QString& text);

// True when the text starts with a URL scheme (a letter, then letters, digits, "+", "-" or ".",
// two characters at least) and ":". "C:" is a drive, not a scheme.
bool HasUrlScheme(const QString& text);
// True when the character separates path elements ("\" or "/").
inline bool IsPathSeparator(QChar ch) { return ch == u'\\' || ch == u'/'; }
// The separator to add to `text`: "\" when it holds "\" and no "/", else "/".
QChar SeparatorFor(const QString& text);

// --- Small conversions ---

QString GetCrLf();
// The number with "." as decimal separator and no group separators, up to 15 significant digits,
// for SQL texts and files that must read the same under any locale.
QString DblToDotStr(double value);
// The decimal separator of the default locale.
QString GetDecimalSeparator();
// Rounded to 3 decimals, a tie going to the even digit.
double MilsToMm(double mils);
double InchToMm(double inches);

// The nearest whole number, a half to the even neighbour (2.5 gives 2, 3.5 gives 4; a value within
// binary noise of a half counts as the half).
long long RoundHalfEven(double value);

} // namespace korvane
