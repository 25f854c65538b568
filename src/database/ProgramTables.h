#pragma once
// The program's own tables and saved queries, and the attribute-name lists read from the back end.

#include "database/PartTableServices.h"

#include <QString>
#include <QStringList>


namespace korvane {

// The 126 names of the program's own tables and saved queries, compared exactly; every table and view
// of the template is among them or begins with "qry".
const QStringList& ProgramObjectNames();

// False for a name of the program's own objects, for names beginning with "qry" in any case and
// for names holding "~sq_"; true for a table or query that the user may pick.
bool IsUserTable(const QString& name);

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
