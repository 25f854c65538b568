#pragma once
// Captions too wide for the control they were placed in, broken over lines. The windows keep
// their controls where they were placed; a tall button or check box whose caption does not fit
// its width shows the caption on two or more lines instead of cutting it.

#include <QString>

class QAbstractButton;
class QFontMetrics;

namespace korvane {

// The text broken at spaces so that every line fits `room` pixels; a text that fits stays one
// line, and a single word wider than the room stays whole on its line.
QString BreakCaption(const QString& text, const QFontMetrics& metrics, int room);

// The width the button's style leaves for its caption at its present size.
int CaptionRoom(const QAbstractButton& button);

// Sets the caption, broken over lines when it is wider than the button leaves for it.
void SetFittedCaption(QAbstractButton* button, const QString& caption);

// The text with a break opportunity (a zero-width space) after each path separator, so that a
// word-wrapped label shows a long path whole, over several lines, in the width it has.
QString BreakableAtSeparators(const QString& text);

} // namespace korvane
