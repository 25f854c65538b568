#include "common/ui/ProgramFont.h"

#include <QApplication>
#include <QFont>

namespace korvane {

void ApplyProgramFont()
{
    QFont font(kProgramFontFamily, kProgramFontPointSize);
    // Without the family installed, the nearest sans-serif face stands in at the same size.
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
}

} // namespace korvane
