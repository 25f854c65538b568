#pragma once
// The rewrite rules of the server side of the dialect seam (database/ServerSql): each puts one
// thing a statement written for the file engine means into the form the server reads it in.
// Private to database/.

#include "database/ServerSqlTokens.h"

namespace korvane::serversql {

struct ColumnDecl {
    QString name;
    QString declared;   // the type as written ("VARCHAR(255)")
    QString server;     // the whole column definition for the server
};

QList<Token> NullsOrderedAsOnTheFileEngine(const QList<Token>& tokens);
QList<Token> RewriteGroupConcat(const QList<Token>& tokens);
QList<Token> ColumnAliasesAsWritten(const QList<Token>& tokens);
ColumnDecl SpelledAsTheTableDoes(const QSqlDriver* driver, const QString& table, ColumnDecl col);
QList<Token> ExpandStars(const QSqlDriver* driver, const QList<Token>& tokens);
QList<Token> ViewColumnsNamedAsOnTheFileEngine(const QList<Token>& tokens);
QList<Token> LikeAsOnTheFileEngine(const QList<Token>& tokens);
QString CounterCatchUp(const QSqlDriver* driver, const Catalogue& cat, const QList<Token>& solid);

} // namespace korvane::serversql
