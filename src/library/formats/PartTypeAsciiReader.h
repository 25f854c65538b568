#pragma once
// Reader of PADS part-type library files (".p", "*PADS-LIBRARY-PART-TYPES-V2007*" and the other
// versions). PADS writes no keywords that could be searched for: after the first header line each
// part type is consumed by the counts of its header line, and the next non-empty line is the next
// part type's header line.

#include "common/PadsPartTypeText.h"
#include "common/Records.h"
#include "common/StringArrays.h"
#include "library/formats/PtypeRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// Reads the file into one record per part type, in file order, each carrying `libraryName`.
// A file is complete only when it holds its "*END*" line, and its part types end there (what follows
// it is no content, common/PadsFileEnd.h); a file without it (cut off while PADS wrote it) is
// refused whole with an error text naming the file and its last line.
// False with `empty` set: the file holds no part-type header line (an empty library export, or a
// file of blank lines only); the list and the error text are left alone. False otherwise: nothing
// usable was read; after a syntax error (already shown in a box) `errorText` is empty, after any
// other fault it names the last part type, the file and the line. A header of eight words whose
// name is followed by two blanks is a part type without PCB decal (an empty DecalList).
bool AsciitoPartttypeItems(const QString& path, const QString& libraryName, QList<PtypeItemRec>& items,
                           QString& errorText, bool& empty);
// The two halves of AsciitoPartttypeItems: the file's text (false with the error text when it
// cannot be read), and the records of a text read.
bool ReadPartTypeFile(const QString& path, QString& text, QString& errorText);
bool PartTypesFromText(const QString& text, const QString& path, const QString& libraryName,
                       QList<PtypeItemRec>& items, QString& errorText, bool& empty);

// Where a part type's value comes from: the value attribute of its logic family (`valueAttrs`,
// else `defaultValueAttr`), or, with no family configured, the general value attribute.
struct PartTypeValueSettings {
    PairTable valueAttrs;
    QString defaultValueAttr;
    QString generalValueAttr;
};
// From the back end; false with the error text when it cannot be read.
bool ReadPartTypeValueSettings(PartTypeValueSettings& settings, QString& errorText);

// The records of one chunk of a library read in chunks (PartTypeChunkReader): the part types of
// `lines`, the first chunk's from its first header line on, the last chunk's up to its "*END*"
// line. True only when the chunk reads as the whole file would read those lines: no fault, no
// box to show, every part type whole and nothing but empty lines after the last one.
bool PartTypesOfChunk(const QStringList& lines, const QStringList& lineEnds, const QString& path,
                      const QString& libraryName, const PartTypeValueSettings& settings, bool first, bool last,
                      QList<PtypeItemRec>& items);

// The same over lines already read (line i of the list is line i + 1 of `path`, which only goes
// into messages). `valueAttrs` pairs logic families (Name) with their value attribute (Content);
// empty means no value attributes are configured and every AbsValue is -1. `lineEnds`, when given,
// holds the line end after each line (SplitLinesKeepingEnds): only with them is a value's CR CR LF
// line break told from an empty line; without them a value's inner line breaks read as LF.
bool PartTypesFromLines(const QStringList& lines, const QString& path, const QString& libraryName,
                        const PairTable& valueAttrs, const QString& defaultValueAttr,
                        QList<PtypeItemRec>& items, QString& errorText, bool& empty,
                        const QStringList& lineEnds = {});

// The n-th word (from 1) of the line; runs of spaces are one separator and a leading space makes an
// empty first word. "ENDOFLINE" when the line has fewer words.
QString GetNthWord(const QString& line, int n);
// Collapses the runs of spaces of the header line in place and returns its words from the fifth on.
QString GetHeaderRest(QString& headerLine);
// The text between the first and the second double quote; empty without a second one.
QString GetQuotedText(const QString& line);
// "@" when the line holds no double quote; else the quoted text, or its first non-empty tab-separated
// part when it holds a tab.
QString GetQuotedAttrName(const QString& line);
// The whole line without a double quote; the last non-empty tab-separated part of a quoted text with
// a tab; else the text after the closing quote without its leading and trailing blanks.
QString GetAttrValueFrLine(const QString& line);
// Element `index` (from 0) of the line split at every single space; empty past the end.
QString GetWordAt(const QString& line, qsizetype index);
// Sets AbsValue from the value attribute of the record's logic family (or the default one).
void SetPtypeAbsValue(PtypeItemRec& item, const PairTable& valueAttrs, const QString& defaultValueAttr);
// Sets AbsValue from the record's attribute `attrName` (found in any case); -1 when it has none.
void SetPtypeAbsValueFrAttr(PtypeItemRec& item, const QString& attrName);

// "File: <path>, line <n>": the line that follows every message about a malformed file.
QString FileLineText(const QString& path, qsizetype lineNumber);

} // namespace korvane
