#pragma once
// Moving the part browser's searched attributes into the main table. A field the browser takes
// from QX_Attributes reaches its grid through the attribute crosstab, a Parttypes column directly;
// the Check command finds every field that a family's preferences take from QX_Attributes and
// that is no Parttypes column yet, advises moving them ("Performance issue:") and, on the user's
// Yes, makes each a text column of Parttypes holding every part type's value ("---" for none),
// deletes the attribute rows and relabels the preference rows to Parttypes.
//
// The whole change is one transaction on the shared connection: a failure leaves the schema, the
// attributes and the preference rows as they were. Boxes are shown only once it has ended.

#include "database/SqlHelpers.h"
#include "library/formats/PartTypeColumns.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace korvane {

class IProgress;

// The fields the Check command offers, in the order first found: FieldNm of every preference row
// naming QX_Attributes, brackets removed and trimmed, each once (exact), leaving out every name
// that is a Parttypes column already (any column, internal and key columns included, ignoring
// case; for a name with "." also its "__" form).
QStringList CollectAttrsToMove(DbError* err = nullptr);

// Adds the columns, fills them with "---", copies the values and deletes the attribute rows, on
// `db` inside the caller's transaction. The progress bar shows while it runs and ends hidden at 0.
ColumnChangeResult MoveAttrFromAttrsToPT(const QSqlDatabase& db, const QStringList& names, IProgress* progress);
// Sets TableNm of every preference row naming QX_Attributes to Parttypes.
bool SetBrowserPrefsAttrsToPT(const QSqlDatabase& db, DbError* err = nullptr);
// The move of `names` and the relabelling in one transaction on the shared connection. When
// Parttypes cannot be changed now (another user holds the back end) shows "not ok"; when the
// move or the relabelling fails shows its message after the rollback. True when all succeeded.
bool MoveAttrsToPTColumns(const QStringList& names, IProgress* progress);

// The Check command with its questions and messages. True when a move was attempted (the
// window then reloads its lists).
bool CheckSearchedFields(IProgress* progress);

} // namespace korvane
