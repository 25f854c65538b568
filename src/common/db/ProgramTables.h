#pragma once
// The program's own tables and saved queries, the attribute-name lists read from the back end,
// and two small services of the user interface thread: the state of a key and a wait that keeps
// the windows responsive.

#include "common/db/PartTableServices.h"

#include <QString>
#include <QStringList>

#include <Qt>

namespace korvane {

// The 124 names of the program's own tables and saved queries, compared exactly.
const QStringList& ProgramObjectNames();

// False for a name of the program's own objects, for names beginning with "qry" in any case and
// for names holding "~sq_"; true for a table or query that the user may pick.
bool IsUserTable(const QString& name);

// True while the key is down; for Caps Lock, Num Lock and Scroll Lock (20, 144, 145), which have
// no portable query, false. Shift (16), Ctrl (17) and Alt (18) come from the keyboard modifiers
// that the GUI layer reports (see SetKeyboardModifiersSource).
bool IsKeyDownOrToggled(int virtualKey);

// Where IsKeyDownOrToggled reads the keyboard modifiers from. The Qt views install
// QGuiApplication::queryKeyboardModifiers (common/db/ui/QtKeyState.h); without a source no key
// is down. Returns the previous source.
using KeyboardModifiersSource = Qt::KeyboardModifiers (*)();
KeyboardModifiersSource SetKeyboardModifiersSource(KeyboardModifiersSource source);

// Returns after `milliseconds`, processing pending events meanwhile (at least once, also for 0).
void WaitMilliseconds(double milliseconds);

// The distinct attribute names of QX_Attributes in the order first stored (a Null name reads
// ""). With names: replaces `names`, sets `count`, true. Without: `names` untouched, count 0,
// false.
bool GetDistinctAttrNamesUnsorted(QStringList& names, int& count);

// The attribute columns of Parttypes (every column but the seven fixed ones, QX_ID and
// QX_ELECTFIELD being left out by the column list already). With at least one: replaces
// `names` with exactly `count` names and answers true. A list of fewer than eight names, or one
// without attribute columns, answers false and leaves the outputs untouched.
bool PickPtypeAttrColumns(IPartTableServices& parts, QStringList& names, int& count);

} // namespace korvane
