#pragma once
// Checks a shown window as a user sees it: every caption whole, no two controls drawn over each
// other, the window within a small screen. Each check answers the problems it found, one line
// each naming the window and the control, so a test can print them all at once.

#include <QMap>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace korvane::test {

// Buttons, check boxes, option buttons and labels whose text is wider than the control leaves
// for it (labels named or not), and column headers of tables and trees whose text is wider than
// their column, and word-wrapped labels whose lines need more height than they have. Hidden
// controls and empty captions are passed over.
QStringList CutCaptions(const QWidget& window);

// Pairs of visible sibling controls (named controls, and labels with a caption) whose rectangles intersect. A pair the window stacks on
// purpose is named in `allowed` as "first/second" (object names, in either order).
QStringList OverlappingControls(const QWidget& window, const QSet<QString>& allowed = {});

// The window's minimum size (or its size, when it has none and cannot shrink) beyond the screen;
// else the size it opens at beyond the screen.
QStringList OffScreen(const QWidget& window, const QSize& screen = QSize(1366, 768));

// Controls of a titled frame that reach into its caption and line or past its border.
QStringList ControlsOnFrameLines(const QWidget& window);

// Items of lists (tree widgets) whose text is wider than its column.
QStringList CutCells(const QWidget& window);

// Cells of tables whose text is cut while the table leaves enough width free beside its columns
// to show it whole.
QStringList CutTableCells(const QWidget& window);

// Read-only text boxes (the grey boxes a window fills: a path, a part type, a count) whose text is
// wider than the box shows; a user cannot widen them.
QStringList CutBoxes(const QWidget& window);

// The window shows no button and has no menu entry that closes it ("Close", "Exit", "OK",
// "Cancel", "Done"): only the window frame's close remains.
QStringList NoWayToClose(const QWidget& window);

// Where each shown control of the window stands, in the window's coordinates, by its name
// ("<window>" the window's own size); what a user would see move.
QMap<QString, QRect> ControlPlaces(const QWidget& window);

// The controls that stand elsewhere (or show or hide) in `after` than in `before`, one line each
// naming the window, the control and how far it moved; `when` says what happened in between.
QStringList MovedControls(const QString& window, const QMap<QString, QRect>& before, const QMap<QString, QRect>& after,
                          const QString& when);

// The checks a window in one state passes as a user meets it: captions whole, no control over
// another, within a 1366x768 screen. With KORVANE_SCREENSHOTS_DIR set (tools/screenshots.sh) the
// window is also kept there as "<picture>.png", for a person to look at.
QStringList LookAt(QWidget& window, const QString& picture);

} // namespace korvane::test
