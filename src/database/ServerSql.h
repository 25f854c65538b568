#pragma once
// The server side of the dialect seam: how a statement written for the file engine is put to a
// PostgreSQL server (what an address names is in database/ServerAddress.h, included here).
//
// Statements above database/ are written once, in the form the file engine reads (the rules are
// in docs/backend-access.md). On a server connection every statement is passed through
// ServerStatements first:
//   * names (bare, "double-quoted" or `backticked`) are matched against the server's catalogue
//     without case and sent double-quoted in the catalogue's spelling, so names keep their
//     letter case and are found whatever case a statement writes them in, as on the file engine;
//     a name the catalogue does not know keeps the spelling the statement gives it;
//   * table and column declarations get the server's types: a text compared without case
//     (COLLATE NOCASE) is citext, other texts and date-times are text, integers bigint, numbers
//     double precision, a counter key an identity column; the declaration as written is kept as
//     the column's comment (DeclaredColumnType reads it); every table gets the row order column
//     `rowid` (the counter key's value where the table has one, as on the file engine);
//   * COLLATE NOCASE and COLLATE BINARY after an expression are dropped (text columns fold case
//     by their type).

#include "database/ServerAddress.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QSqlDriver;

namespace korvane {

// The statements to send to the server for one statement written for the file engine: usually
// one, a table or column declaration followed by its column comments. Names are resolved against
// the catalogue of `driver`'s connection (read on first use and again after each declaration).
// A statement that names something by a name longer than a server keeps (63 bytes of UTF-8; the
// server would cut it, and two long names could become one) is refused: no statement, and
// `refusal` says why.
QStringList ServerStatements(const QSqlDriver* driver, const QString& sql, QString* refusal = nullptr);

// The most bytes of UTF-8 a server keeps of a name.
inline constexpr int kServerNameBytes = 63;
// True for a name a server would cut (longer than kServerNameBytes).
inline bool IsOverlongServerName(const QString& name) { return name.toUtf8().size() > kServerNameBytes; }
// The most columns a server's table or view holds.
inline constexpr int kServerMaxColumns = 1600;

// The server's type for a column the file engine declares `declared` ("VARCHAR(50)", "DOUBLE",
// "DATETIME"); `caseBlind` for a text compared without case (COLLATE NOCASE).
QString ServerColumnType(const QString& declared, bool caseBlind);

// The USING expression of a server's change of the column `quotedColumn` (as ServerQuotedName
// gives it) to `serverType` (as ServerColumnType gives it): for a number type an empty or blank
// text becomes Null (a file keeps it as it is), other values are read as numbers; other types
// take the value's CAST.
QString ServerTypeChangeUsing(const QString& quotedColumn, const QString& serverType);

// True when every value of the column can become a value of `serverType`; false with a refusal
// naming the table, the column and the first value that cannot ("10k" for a number type), or the
// failing lookup's error. Nothing is written.
bool ServerColumnFitsType(const QSqlDatabase& db, const QString& table, const QString& column, const QString& serverType,
                          QString* refusal);

// A table or column name as the server's catalogue spells it (found without case), double-quoted,
// for the few commands of this module that are sent to the server as they are written.
QString ServerQuotedName(const QSqlDriver* driver, const QString& name);

// Whether the server can prepare the statement (a query or a change of rows); declarations and
// other commands are run directly, and take no bound values.
bool ServerCanPrepare(const QString& statement);

// The text of a server's error as a user reads it: the server's message and its DETAIL and HINT
// lines, without the severity word before it ("ERROR:  "), the CONTEXT lines and the SQLSTATE
// the driver appends ("(P0001)"). Empty when `databaseText` is not a server's error text
// (`code`: the error's SQLSTATE, as the driver reports it).
QString ServerErrorText(const QString& databaseText, const QString& code);

// Forgets what is known of the catalogue of `driver`'s connection (after it is closed or changed
// outside ServerStatements).
void ForgetServerCatalogue(const QSqlDriver* driver);

// SqlTransaction tells when its outermost transaction on a connection begins or ends: inside it
// the schema stamp is looked at once, not before every statement, and it is looked at afresh from
// either edge on.
void ServerTransactionBeganOrEnded(const QSqlDriver* driver);
// True while a transaction of ours is open on the connection (as SqlTransaction::InTransaction).
bool ServerInTransaction(const QSqlDriver* driver);

} // namespace korvane
