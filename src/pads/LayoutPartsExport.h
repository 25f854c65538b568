#pragma once
// The parts of the board open in PADS Layout with their states in the board's assembly options,
// read from a design ASCII export: PADS Layout writes the board into "$$korvane.asc" in the
// temporary folder and ReadPartsFrAsciiExport (DesignPartsLayout.h) reads it.

#include "common/Records.h"
#include "pads/PadsStatus.h"

#include <QList>
#include <QString>

namespace korvane {

class ILayoutApplication;

// The flags of this export (the bit pattern FFFE0180), handed to PADS Layout unchanged.
inline constexpr int kLayoutPartsExportFlags = -130688;

// The export's path: the temporary folder and "$$korvane.asc".
QString LayoutPartsExportPath();

// Deletes the file an earlier export left, has the board exported and reads its part lines and
// assembly options, the option names split at `revDelimiter`. The file is deleted after reading,
// whether it was read or refused; a refused one only after its box (which names it) was answered. An
// export that fails or writes no file, a file that cannot be read, holds part lines but no
// "*PARTTYPE*" heading or was cut off before its "*END*" line (ReadPartsFrAsciiExport) shows
// "The parts of the board "<board's file>" could not be read.", "Error <n>: <description>." (for a
// refused file the line of the board's ASCII export, not the temporary file it went through) and what the user can do, one line each, and gives
// no parts (`status`, when given, tells why); so no file of an earlier export, of another board or
// of PADS Logic, nor a damaged one, is ever read as this board's.
QList<DesignPartRec> ReadPartsFrLayoutViaAscii(ILayoutApplication& app, const QString& revDelimiter,
                                               PadsStatus* status = nullptr);

} // namespace korvane
