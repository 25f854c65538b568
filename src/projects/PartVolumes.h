#pragma once
// The production volume of each part type derived from the main volumes of the stored versions.

#include <QString>

namespace korvane {

// Writes the volume of every part type that qryQtyProj lists (the sum of the main volumes of the
// versions that place it, above 0) into tblPartQtys: updates its row, or inserts one when it has
// none. Part types no longer listed keep their last volume. Runs in one transaction and returns
// "<count> part quantities updated.", or on a failure "Error <n> <description> in function
// 'UpdatePartVols2'." with nothing written.
QString UpdatePartVols2();

} // namespace korvane
