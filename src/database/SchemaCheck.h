#pragma once
// The gate through which every back-end file passes: it decides whether a file is a usable back
// end and brings its schema up to the program's version.
//
// The check works on a connection of its own to the file it examines. It never changes the
// current back end (strCurDBPath) or the shared connection: a caller that accepts the file makes
// it current itself, as OpenBEdatabase does.

#include <QSqlDatabase>
#include <QString>

namespace korvane {

// True when the file is a usable back end, current or brought up to date.
// `daoOpened` becomes true once the file has been opened for the upkeep and not refused.
// `upkeep` in: false lets a current version mark end the check at once; true runs the whole
// upkeep. Out: true whenever the upkeep ran. The caller tag is not used.
bool checkDB(const QString& path, bool& daoOpened, bool& upkeep, const QString& callerTag = QString());

// True when the file holds a view or table named "QX_LogicFamilies" (not a back end of this
// system). A failing lookup answers false.
bool HasLogicFamiliesQuery(const QSqlDatabase& db);

// True when the connection has a table or view of that name with at least one column.
bool TableExistsOnConn(const QSqlDatabase& db, const QString& table);

// Gives every variant-deviation row the project of its variant; rows whose variant is unknown
// keep their value. Errors are ignored.
void FillVariantDesIDs(const QSqlDatabase& db);

} // namespace korvane
