#pragma once
// The "ANSI" code page of 8-bit text files: a per-user setting ("ANSI code page" in General
// Settings, key AnsiCodePage), Windows-1252 when never set. A PADS file whose header names its code
// page ("*PADS-LOGIC-V9.0-CP1250*", "*PADS-LIBRARY-PART-TYPES-V9-CP936*", "!PADS-POWERPCB-V9.5-CP1250!")
// is read and written in that one whatever the setting.
//
// Windows-1252 keeps the table of common/Cp1252; every other page goes through Qt's converters
// (ICU). Decoding is total: a byte that is not valid in the page (a stray byte in a GBK value) becomes
// the private character U+10FF00 + byte, which encodes back to that byte, so a file read and
// written back unchanged keeps its bytes. Encoding is never lossy: a character the page cannot hold
// refuses the whole text.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korvane {

// The name of the default code page, "windows-1252".
QString DefaultCodePage();
// The code pages offered in General Settings, default first: "windows-1250" .. "windows-1258",
// "GBK", "GB18030", "Big5", "Shift_JIS", "EUC-KR".
QStringList AnsiCodePageNames();
// The offered name a code page is known by: "windows-1250" for "CP1250", "1250", "Windows-1250";
// "GBK" for "CP936", "Big5" for "CP950", "Shift_JIS" for "CP932", "EUC-KR" for "CP949", "GB18030"
// for "CP54936". "" for a page not offered.
QString CanonicalCodePage(const QString& name);

// The text of the bytes in the code page (the default one for a name not offered).
QString DecodeCodePage(const QByteArray& bytes, const QString& codePage);
// The bytes of the text; false, with nothing in `bytes`, when a character cannot be held: *badAt is
// then the index of its first code unit.
bool EncodeCodePage(const QString& text, const QString& codePage, QByteArray& bytes, qsizetype* badAt = nullptr);
// The first character of the text that the page cannot hold (a surrogate pair stays one
// character), or "" when it can hold them all.
QString FirstCharNotIn(const QString& text, const QString& codePage);

// The code page a PADS header line names ("-CP<number>" inside its first word), or "" when it
// names none or one not offered. The line may be the whole file: only its first line counts.
QString PadsHeaderCodePage(QStringView text);
QString PadsHeaderCodePage(const QByteArray& bytes);

// The user's setting, canonical; the default for an unset or unknown value.
QString UserAnsiCodePage();
bool SetUserAnsiCodePage(const QString& codePage);

// The code page of a file's bytes / of the text to be written to a file: its header's, else the
// user's.
QString CodePageOfFileBytes(const QByteArray& bytes);
QString CodePageOfFileText(const QString& text);
// A file's bytes decoded in CodePageOfFileBytes.
QString DecodeAnsiFile(const QByteArray& bytes);
// The text encoded in CodePageOfFileText for the file at `path`. False, with nothing in `bytes`,
// when the page cannot hold a character: `refusal` then names the character, the text and number
// of its line, and the file (CodePageRefusalText with the field "line <n>").
bool EncodeAnsiFile(const QString& text, const QString& path, QByteArray& bytes, QString* refusal = nullptr);

// What the refusal of a write says: "The character "Ω" in "VΩ" (variant name) cannot be written
// in code page windows-1252 to "path". Nothing was written." `field` and `path` may be empty.
QString CodePageRefusalText(const QString& text, const QString& field, const QString& path, const QString& codePage);
// Checks the texts against the code page of the file: "" when all fit, else the refusal text of the
// first that does not. Texts and fields go in pairs: texts[i] is the value of fields[i].
QString CheckTextsForFile(const QStringList& texts, const QStringList& fields, const QString& path,
                          const QString& codePage);

// True when every character is ASCII: such a text is the same in every code page.
bool IsAsciiText(QStringView text);

// The code page of text that a write stores in the back end from a file, which the write holds
// against the page the back end records (database/BackendCodePage.h, FileTextScope): the page the
// file was read in (its header's, else the user's), or, for values that hold real characters
// already (a workbook's) and that the same step writes into PADS files as well, the page of those
// files. Text of ASCII characters alone reads and writes alike in every page: its page does not
// matter. A default value stands for no file at all.
struct FileTextPage {
    enum class From {
        Header,        // the page the file's PADS header names
        UserSetting,   // the user's ANSI code page, the file naming none
        FilesWritten,  // the user's ANSI code page, in which the step writes the PADS files
    };
    QString file;  // the file, for the refusal
    QString page;  // canonical; empty for no file
    From from = From::UserSetting;
    bool ascii = true;

    bool Matters() const { return !page.isEmpty() && !ascii; }
};
// How the text of `file` was read by DecodeAnsiFile (its lines joined will do).
FileTextPage PageOfFileText(const QString& file, const QString& text);
// Values with real characters that the step also writes into PADS files of the user's ANSI code page.
FileTextPage PageOfValuesWrittenToFiles(const QString& file, const QStringList& values);

} // namespace korvane
