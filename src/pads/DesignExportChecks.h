#pragma once
// What the design readers report of a PADS design ASCII export they refuse. Whether an export is
// whole is the rule of every PADS ASCII file (common/PadsFileEnd.h).

#include "common/PadsFileEnd.h"

#include <QString>
#include <QStringList>

namespace korvane {

// A design export a reader refuses: the line (0-based) and what is wrong there.
struct DesignExportFault {
    qsizetype line = 0;
    QString description;
};

} // namespace korvane
