#pragma once
// The design ASCII import of PADS Layout ("ImportNetList"): new components with their part types
// and decals, attribute dictionary entries, attribute values and assembly options. The whole file
// is checked before anything changes; a file with problems changes nothing and the status lists
// every problem with its line.

#include "pads/PadsStatus.h"

#include <QString>

namespace korvane {

class LayoutBoard;
class LayoutLibraryLookup;

PadsStatus ImportDesignAscii(LayoutBoard& board, const QString& path, const LayoutLibraryLookup& libraries);

} // namespace korvane
