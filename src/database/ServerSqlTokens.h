#pragma once
// The pieces the server side of the dialect seam (database/ServerSql) is built from: a statement
// as tokens, what is known of the server's catalogue, and the tokens written back for the server.
// Private to database/.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QSqlDriver;

namespace korvane::serversql {

// Written: a name sent in the spelling it has, never matched with the catalogue.
enum class Tok { Space, Word, Quoted, Text, Param, Number, Punct, Written };

struct Token {
    Tok kind;
    QString text;   // for Quoted: the name without its quotes
};

QList<Token> Tokenize(const QString& sql);
bool IsKeyword(const QString& word);
// True for a function the server calls without "(" (current_user, session_user, localtimestamp...).
bool IsBareFunction(const QString& word);
QString Quote(const QString& name);
bool IsWord(const Token& t, const char* word);
QList<Token> Solid(const QList<Token>& tokens);

// The names of tables and columns meet as a back-end file tells them apart (BackEndNameKey: A to Z
// without case, every other letter as it stands), so a statement that names "HÖHE" beside a column
// "Höhe" names what it names on a file.
struct Catalogue {
    bool loaded = false;
    QString stamp;                   // the schema stamp the names were read under
    QHash<QString, QString> names;   // BackEndNameKey -> the spelling of the catalogue
    QSet<QString> ambiguous;         // keys of names spelt two ways
};

// The names of the catalogue of `driver`'s connection (kept in its ConnectionState), read again
// when the schema stamp has moved.
const Catalogue& CatalogueOf(const QSqlDriver* driver);
// The look at the schema stamp: one row, one text, that every change of a table or view moves.
extern const char* const kSchemaStampSql;
QString Resolve(const Catalogue& cat, const QString& name);
QString Render(const Catalogue& cat, const QList<Token>& tokens);

// --- what the statements above know of a table ------------------------------------------------

// The columns of a table in their order, without the row order column, and its counter key.
struct TableShape {
    QStringList columns;
    QString counterKey;   // the identity column, "" when none
    bool rowid = false;   // the table has the row order column
    // The role that owns the table, and what the connection's login may do with its rows; its
    // counter's keys are taken (and moved on past a key written) with USAGE and UPDATE on its
    // sequence.
    QString owner;
    bool mayInsert = true;
    bool mayUpdate = true;
    bool mayDelete = true;
    bool mayCount = true;
};

// The shapes of the tables of `driver`'s connection (kept in its ConnectionState), by folded name;
// read on first use and again after each declaration.
const QHash<QString, TableShape>& TableShapesOf(const QSqlDriver* driver);

} // namespace korvane::serversql
