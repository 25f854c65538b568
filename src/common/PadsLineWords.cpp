#include "common/PadsLineWords.h"

namespace korvane {

QStringList SplitToWords(const QString& text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}

} // namespace korvane
