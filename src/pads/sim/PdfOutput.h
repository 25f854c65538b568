#pragma once
// The PDF that the simulated PADS Logic prints from its PDF dialog: one page per sheet of the
// design, the sheet's name at the top and each part's designator and part type at its place.

#include "pads/PadsStatus.h"

#include <QString>

namespace korvane {

class LogicDesign;

// Writes the PDF whole or not at all (an older file at the path stays when writing fails).
// 70 when the file cannot be written; 5 without the graphical program, which alone has fonts.
PadsStatus WriteDesignPdf(const LogicDesign& design, const QString& title, const QString& pdfPath);

} // namespace korvane
