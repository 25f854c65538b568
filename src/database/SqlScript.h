#pragma once
// Running a script of SQL statements (the back-end schema script) on a connection.

#include "database/SqlHelpers.h"

#include <QList>
#include <QString>

namespace korvane {

struct SqlScriptStatement {
    QString text;   // without the closing ';'
    int line = 0;   // 1-based line of the script where the statement starts
};

// Splits a script at the ';' that end statements. Quoted texts and names, "--" and "/* */"
// comments and the BEGIN ... END bodies of triggers are kept whole; empty statements are dropped.
QList<SqlScriptStatement> SplitSqlScript(const QString& script);

// Runs every statement of the script in one transaction, which holds the general lock and every
// library's (a script may write any table). On failure nothing of the script remains, and `err` names the line where the failing statement starts.
bool RunSqlScript(const QSqlDatabase& db, const QString& script, DbError* err = nullptr);

// Reads the script file (UTF-8) and runs it; errors name the file and line.
bool RunSqlScriptFile(const QSqlDatabase& db, const QString& path, DbError* err = nullptr);

} // namespace korvane
