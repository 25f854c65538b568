// CPath::Compact measures text in a font, so it lives with the views, which link Qt Gui.

#include "common/CPath.h"

#include <QFontMetrics>

namespace korvane {

QString CPath::Compact(const QFontMetrics& metrics, qint16 Width) const
{
    return metrics.elidedText(m_path, Qt::ElideMiddle, Width);
}

} // namespace korvane
