#pragma once
// Windows-1252, the default "ANSI" code page (common/CodePage chooses the page of a file), with the
// five bytes that code page leaves unassigned mapped to the C1 control characters of the same value,
// so that every byte decodes to exactly one character and encodes back to the same byte. Also the
// byte table of the administrator password and the URL encoding of the Aton broker.

#include <QByteArray>
#include <QChar>
#include <QString>

namespace korvane {

// One character per byte.
QString DecodeCp1252(const QByteArray& bytes);
// One byte per character; a character the code page cannot hold becomes "?".
QByteArray EncodeCp1252(const QString& text);

// The character that one byte stands for.
QChar Cp1252ToChar(unsigned char byte);
// The byte of one character; false when the code page cannot hold it.
bool CharToCp1252(char32_t codePoint, unsigned char* byte);

} // namespace korvane
