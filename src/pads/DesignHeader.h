#pragma once
// The header of the board open in PADS Layout, as the design store keeps it with a version.

#include "common/Records.h"

namespace korvane {

class ILayoutApplication;

// The header of the active board: file name, path and folder, the file's last change (0 for a
// board never saved), now as the import moment, active, from "Layout". The folder has no
// trailing separator except at a root ("C:\", "/"). ID stays 0; Version and Description stay
// empty for the caller to fill.
ProjectHeaderRec ReadDesignHeaderFrApp(ILayoutApplication& app);

// The general date-time text of a header's dates (the locale's short date, then the time unless
// it is midnight); empty for a null date.
QString DesignDateText(const QDateTime& moment);

} // namespace korvane
