#pragma once
// The datasheet folders of the part browser and part editor: the `path` values of QX_urlpaths in
// table order.

#include <QStringList>

namespace korvane {

// Empty when the table has no row or cannot be read.
QStringList GetUrlPaths();

} // namespace korvane
