#pragma once
// Reader of PADS PCB decal library files (".d", "*PADS-LIBRARY-PCB-DECALS-V9*" and the other
// versions). The decal blocks stand back to back once empty lines are gone; each is consumed by
// the counts of its header line and of its piece and pad-stack lines, never by its keywords.
// Numbers may use "." or "," as decimal mark whatever the user's locale.

#include "common/CodePage.h"
#include "common/Files.h"
#include "common/UiServices.h"
#include "library/formats/DecalRecords.h"
#include "library/formats/LibraryLoadStatus.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// A line of a decal file kept for parsing, with its 1-based number in the file for messages.
struct DecalFileLine {
    QString Text;
    qsizetype LineNumber = 0;
};

// Arc angles in decal files are tenths of a degree; the records hold degrees.
inline constexpr double kArcAngleUnitsPerDegree = 10.0;

// The lines of the file without empty lines and "*PADS-LIBRARY-..." header lines.
// An unreadable file gives an empty list with `failure` set (number 0 after a good read). `page`
// gets the code page the file was read in, for the store that follows (FileTextScope).
QList<DecalFileLine> ReadDecalAsciiToArray(const QString& path, FileFailure* failure = nullptr,
                                           FileTextPage* page = nullptr);

// The decals of a library file and whether the file was read.
struct DecalReadResult {
    LibraryLoadStatus status = LibraryLoadStatus::Failed;
    QList<DecalItemRec> decals;   // empty unless Loaded

    bool Loaded() const { return status == LibraryLoadStatus::Loaded; }
};

// One record per decal block up to the file's "*END*" line (what follows it is no decal,
// common/PadsFileEnd.h), in file order, each with its geometry summary (Loaded); the blocks are
// found by the file grammar the simulated session shares (common/PadsPcbDecalText). Lines that hold
// no decal block before "*END*" give Empty: a library without decals. Any malformed block shows
// "Error <n>: <description> in function 'PCBDecalAsciiToPD_Items' ." with the file and line, and
// lines without the "*END*" line (a cut-off export, its header line alone or no line at all
// included) show that the file ends before it, with its last line; both give Failed with no record,
// so nothing of the file is stored. `path` only goes into messages.
DecalReadResult PCBDecalAsciiToPD_Items(const QList<DecalFileLine>& lines, IProgress* progress, const QString& path);

// Line parsers. They throw DecalReadFault for a word missing (9), a word that is not a number
// where one is needed (13) or a whole number out of range (6).
// The header, after the decal-name check (a warning box per character kind it replaces).
DecalHeaderRec ParseDecalHeaderLine(const QString& line);
// Name up to the first space outside double quotes (quotes kept); the rest, trimmed, is the value.
NameValueRec SplitAttrLine(const QString& line);
DecalLabelRec ParseLabelLine(const QString& line);
DecalPieceRec ParsePieceHeaderLine(const QString& line);
DecalCoordRec ParsePieceCoordLine(const QString& line);
DecalTerminalRec ParseTerminalLine(const QString& line);
DecalStackRec ParseStackHeaderLine(const QString& line);
DecalStackLayerRec ParseStackLayerLine(const QString& line);

// The words of a line, cut at runs of spaces (a tab is no separator).
QStringList SplitWords(const QString& line);
int PadShapeCode(const QString& shapeWord);
// 1 for "M" in any case, else 0.
int IsMetricUnitsWord(const QString& unitsWord);
// Every "." becomes "," when the locale's mark is not "."; otherwise every "," becomes ".".
QString NormalizeDecimalMark(const QString& number);
// A number with either decimal mark and blanks anywhere in it; false when it is none.
bool ParseLocaleNumber(const QString& text, double& value);
// A dimension with an optional unit suffix ("dbunit", "mm", "mil", '"'), in millimetres; a bare
// number is in the decal's units. Throws for a suffix whose rest is no number; a bare value that
// is no number shows "Error in converting Geometry.Height ..." and gives 0.
double DecalDimToMm(const QString& value, int unitsFlag);
double DbUnitsToMm(qint64 dbUnits);
// Distance of terminals 1 and 2, rounded to four decimals; 0 with fewer than two terminals.
double TerminalPitch(const QList<DecalTerminalRec>& terminals);
// A height in millimetres as text in the user's number format.
QString HeightText(double millimetres);

} // namespace korvane
