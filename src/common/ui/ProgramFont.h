#pragma once
// The font every window of the program draws its text in. The windows place their controls at
// fixed twips positions drawn for the classic 8-point sans-serif dialog font; Liberation Sans has
// the widths of that family, so captions fit where they were placed. Set once, by the program and
// by the test main, before the first window is made.

#include <QString>

namespace korvane {

inline const QString kProgramFontFamily = QStringLiteral("Liberation Sans");
inline constexpr int kProgramFontPointSize = 8;

// Makes the program's font the application's default font.
void ApplyProgramFont();

} // namespace korvane
