/*
 * Turns statements written for the file engine into ones a PostgreSQL server accepts, and handles
 * the server addresses, type changes and error texts that go with that. ServerStatements is the
 * centre: it splits a statement into tokens, refuses overlong names, then sends a table or column
 * declaration through the column translation here and other statements through a chain of token
 * rewrites before they are rendered. What is known of a connection's schema and open transaction
 * is kept per driver pointer, and a declaration marks the schema part as stale. The statements
 * returned must be sent in their order, because column comments and counter updates rely on the
 * first one having run.
 */
#include "database/ServerSql.h"

#include "database/ServerSqlRewrites.h"
#include "database/ServerSqlTokens.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace korvane {

using namespace serversql;

// --- addresses ------------------------------------------------------------------------------

QString ServerAddress::Text() const
{
    QString text = QStringLiteral("postgresql://");
    // The user name is percent-encoded so that a mark inside it cannot end the user part early:
    // "a@b" is written "a%40b" before the real "@".
    if (!user.isEmpty())
        text += QString::fromUtf8(QUrl::toPercentEncoding(user)) + QLatin1Char('@');
    text += host;
    // Port 0 stands for no port given, the value ParseServerAddress stores when the address has
    // none.
    if (port > 0)
        text += QLatin1Char(':') + QString::number(port);
    return text + QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(database));
}

// The checks run first and `address` is filled only after the last one, so a refusal leaves the
// caller's address as it was. `error` may be null; the result alone then tells the outcome.
bool ParseServerAddress(const QString& text, ServerAddress& address, QString* error)
{
    auto refuse = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive))
        return refuse(QStringLiteral("A server address starts with 'postgresql://'."));
    // The part between "//" and "@" is looked at before the address is parsed, and no message
    // repeats the text, so that a password written into it (or into options after it) is never
    // echoed back.
    const QString rest = trimmed.mid(13);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    const QString authority = slash < 0 ? rest : rest.left(slash);
    // Only a colon before the last "@" counts as a password mark. "me:pw@host/db" is refused,
    // while in "me@host:5432/db" the part before "@" is "me", so the port's colon does no harm.
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0 && authority.left(at).contains(QLatin1Char(':')))
        return refuse(QStringLiteral("A server address holds no password: it is read from ~/.pgpass, a service file "
                                     "or PGPASSWORD."));
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return refuse(QStringLiteral("The server address names no host."));
    QString database = url.path(QUrl::FullyDecoded);
    if (database.startsWith(QLatin1Char('/')))
        database.remove(0, 1);
    // The path is decoded before this test, so both "/a/b" and a name holding an encoded slash are
    // refused. An address without a path, or with "/" alone, leaves the name empty here.
    if (database.isEmpty() || database.contains(QLatin1Char('/')))
        return refuse(QStringLiteral("The server address names no database."));
    if (url.hasQuery() || url.hasFragment())
        return refuse(QStringLiteral("The server address has parts after the database name (options and passwords are "
                                     "not part of it: a password is read from ~/.pgpass, a service file or PGPASSWORD)."));
    address.user = url.userName(QUrl::FullyDecoded);
    address.host = url.host();
    address.port = url.port(0);
    address.database = database;
    return true;
}

// --- statements -----------------------------------------------------------------------------

QString ServerColumnType(const QString& declared, bool caseBlind)
{
    // The tests look for parts of the declared type, and the first match decides, so their order
    // matters: a type holding both CHAR and INT is a text. `caseBlind` only counts for texts. An
    // empty declaration matches nothing and falls through to the text type at the end.
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("TEXT")) || type.contains(QLatin1String("CLOB")))
        return caseBlind ? QStringLiteral("CITEXT") : QStringLiteral("TEXT");
    if (type.contains(QLatin1String("INT")))
        return QStringLiteral("BIGINT");
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) || type.contains(QLatin1String("DOUB"))
        || type.contains(QLatin1String("NUMERIC")) || type.contains(QLatin1String("DECIMAL")))
        return QStringLiteral("DOUBLE PRECISION");
    if (type.contains(QLatin1String("BLOB")))
        return QStringLiteral("BYTEA");
    return caseBlind ? QStringLiteral("CITEXT") : QStringLiteral("TEXT");   // DATETIME: ISO text
}

namespace {

// The server's definition of one column definition of the file engine (name, type, constraints).
ColumnDecl TranslateColumn(const Catalogue& cat, const QList<Token>& def)
{
    const QList<Token> solid = Solid(def);
    ColumnDecl col;
    if (solid.isEmpty())
        return col;
    col.name = solid.first().text;
    // The first of these words ends the declared type. What stands between the name and that word
    // is joined without spaces, so "Name VARCHAR (50) NOT NULL" is declared as "VARCHAR(50)".
    static const QStringList constraintWords{QStringLiteral("NOT"), QStringLiteral("NULL"), QStringLiteral("PRIMARY"),
                                             QStringLiteral("UNIQUE"), QStringLiteral("DEFAULT"), QStringLiteral("COLLATE"),
                                             QStringLiteral("REFERENCES"), QStringLiteral("CHECK"),
                                             QStringLiteral("CONSTRAINT"), QStringLiteral("GENERATED")};
    qsizetype i = 1;
    while (i < solid.size() && !(solid.at(i).kind == Tok::Word && constraintWords.contains(solid.at(i).text.toUpper())))
        col.declared += solid.at(i++).text;
    QList<Token> rest = solid.mid(i);
    bool caseBlind = false;
    bool counter = false;
    QList<Token> kept;
    for (qsizetype k = 0; k < rest.size(); ++k) {
        // The collation and its name are both dropped, hence the extra step of `k`. Only NOCASE
        // leaves a trace, by choosing CITEXT later; another collation just disappears.
        if (IsWord(rest.at(k), "COLLATE") && k + 1 < rest.size()) {
            caseBlind = caseBlind || IsWord(rest.at(k + 1), "NOCASE");
            ++k;
            continue;
        }
        if (IsWord(rest.at(k), "AUTOINCREMENT"))
            continue;
        // Only a type declared exactly INTEGER makes a counter, as on the file engine: "INT
        // PRIMARY KEY" becomes a plain BIGINT key. The words PRIMARY KEY themselves are kept, so
        // they follow the identity clause.
        if (IsWord(rest.at(k), "PRIMARY") && k + 1 < rest.size() && IsWord(rest.at(k + 1), "KEY"))
            counter = col.declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        kept.append(rest.at(k));
    }
    // BY DEFAULT lets an INSERT still write its own key; GENERATED ALWAYS would refuse it.
    // CounterCatchUp then moves the counter past such keys.
    const QString server = counter ? QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY")
                                   : ServerColumnType(col.declared, caseBlind);
    // The tokens lost their spaces above, so one goes before each. The first also parts the
    // constraints from the type, and a column without constraints gets no trailing space.
    QList<Token> spaced;
    for (const Token& t : kept) {
        spaced.append({Tok::Space, QStringLiteral(" ")});
        spaced.append(t);
    }
    col.server = Quote(col.name) + QLatin1Char(' ') + server + Render(cat, spaced);
    return col;
}

// Keeps the declared type on the server, where BIGINT or TEXT alone would no longer tell it. The
// three texts go into a single arg call, so a "%1" inside a name is not taken for a placeholder.
QString CommentOn(const QString& table, const ColumnDecl& col)
{
    QString declared = col.declared;
    declared.replace(QLatin1Char('\''), QLatin1String("''"));
    return QStringLiteral("COMMENT ON COLUMN %1.%2 IS '%3'").arg(Quote(table), Quote(col.name), declared);
}

// Splits the tokens between a '(' at `open` and its ')' at top-level commas; `close` gets the
// index of the ')'.
QList<QList<Token>> SplitParenthesised(const QList<Token>& tokens, qsizetype open, qsizetype& close)
{
    // Depth 1 is the list itself, so "(a DECIMAL(10,2), b TEXT)" gives two parts: the comma in
    // "10,2" stands at depth 2. "()" gives one empty part. Without a matching ")" the result is
    // empty and `close` is -1, which callers must test.
    QList<QList<Token>> parts(1);
    int depth = 0;
    for (qsizetype i = open; i < tokens.size(); ++i) {
        const Token& t = tokens.at(i);
        if (t.kind == Tok::Punct && t.text == QLatin1String("(")) {
            if (depth++ == 0)
                continue;
        } else if (t.kind == Tok::Punct && t.text == QLatin1String(")")) {
            if (--depth == 0) {
                close = i;
                return parts;
            }
        } else if (depth == 1 && t.kind == Tok::Punct && t.text == QLatin1String(",")) {
            parts.append(QList<Token>());
            continue;
        }
        parts.last().append(t);
    }
    close = -1;
    return {};
}

// An empty definition counts as a constraint too, so that TranslateColumn is not asked for the
// name of a column that is not there.
bool StartsTableConstraint(const QList<Token>& def)
{
    const QList<Token> solid = Solid(def);
    return solid.isEmpty() || IsWord(solid.first(), "PRIMARY") || IsWord(solid.first(), "UNIQUE")
           || IsWord(solid.first(), "FOREIGN") || IsWord(solid.first(), "CHECK") || IsWord(solid.first(), "CONSTRAINT");
}

// CREATE TABLE name (definitions): the server's statement and the column comments.
QStringList TranslateCreateTable(const Catalogue& cat, const QList<Token>& tokens, qsizetype nameAt)
{
    // `nameAt` is an index into `tokens` with its spaces, not into the solid tokens, since the
    // text before the name is cut out by it.
    const QString table = tokens.at(nameAt).text;
    qsizetype open = nameAt + 1;
    while (open < tokens.size() && !(tokens.at(open).kind == Tok::Punct && tokens.at(open).text == QLatin1String("(")))
        ++open;
    qsizetype close = -1;
    const QList<QList<Token>> defs = SplitParenthesised(tokens, open, close);
    // There is no closed list of definitions, as in CREATE TABLE t AS SELECT a FROM u, so the
    // statement is only rendered and gets neither a row order column nor comments.
    if (close < 0)
        return {Render(cat, tokens)};
    QStringList parts;
    QList<ColumnDecl> columns;
    QString counterColumn;
    for (const QList<Token>& def : defs) {
        if (StartsTableConstraint(def)) {
            parts << Render(cat, def).trimmed();
            continue;
        }
        const ColumnDecl col = TranslateColumn(cat, def);
        // The counter key is recognised by the wording TranslateColumn gives it; a change of that
        // wording must be made here as well, or the table gets a second identity column for
        // "rowid".
        if (col.server.contains(QLatin1String("AS IDENTITY")))
            counterColumn = col.name;
        parts << col.server;
        columns << col;
    }
    // The row order column: the counter key where there is one (as the file engine's rowid is).
    parts << (counterColumn.isEmpty()
                  ? QStringLiteral("\"rowid\" BIGINT GENERATED BY DEFAULT AS IDENTITY UNIQUE")
                  : QStringLiteral("\"rowid\" BIGINT GENERATED ALWAYS AS (%1) STORED UNIQUE").arg(Quote(counterColumn)));
    // The new table's name is quoted as the statement spells it, without a look into the
    // catalogue. Tokens after the closing parenthesis, such as the file engine's WITHOUT ROWID,
    // are not carried over.
    QStringList out{Render(cat, tokens.mid(0, nameAt)) + Quote(table) + QStringLiteral(" (")
                    + parts.join(QStringLiteral(", ")) + QLatin1Char(')')};
    for (const ColumnDecl& col : columns)
        out << CommentOn(table, col);
    return out;
}

} // namespace

namespace {

// The first name in the tokens longer than a server keeps, or "".
QString OverlongName(const QList<Token>& tokens)
{
    for (const Token& t : tokens) {
        // Table, column and alias names are all measured, string literals are not. The limit is in
        // UTF-8 bytes: 32 letters "Ö" take 64 bytes and are too long.
        const bool name = t.kind == Tok::Quoted || (t.kind == Tok::Word && !IsKeyword(t.text));
        if (name && IsOverlongServerName(t.text))
            return t.text;
    }
    return QString();
}

} // namespace

QStringList ServerStatements(const QSqlDriver* driver, const QString& sql, QString* refusal)
{
    const QList<Token> tokens = Tokenize(sql);
    const QString overlong = OverlongName(tokens);
    if (!overlong.isEmpty()) {
        if (refusal)
            *refusal = QStringLiteral("The name '%1' is longer than the %2 bytes a name may have on a server back end.")
                           .arg(overlong)
                           .arg(kServerNameBytes);
        return {};
    }
    const QList<Token> solid = Solid(tokens);
    const Catalogue& cat = CatalogueOf(driver);
    const bool isCreate = !solid.isEmpty() && IsWord(solid.first(), "CREATE");
    const bool isAlter = !solid.isEmpty() && IsWord(solid.first(), "ALTER");
    const bool isDrop = !solid.isEmpty() && IsWord(solid.first(), "DROP");
    QStringList out;
    if (isCreate && solid.size() > 2 && IsWord(solid.at(1), "TABLE")) {
        qsizetype nameAt = -1;
        int seen = 0;
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            const Token& t = tokens.at(i);
            if (t.kind == Tok::Space)
                continue;
            ++seen;
            // Skips CREATE and TABLE by count and IF NOT EXISTS by word: the name is the third
            // solid token in "CREATE TABLE Parts" and the sixth in "CREATE TABLE IF NOT EXISTS
            // Parts".
            if (seen > 2 && !IsWord(t, "IF") && !IsWord(t, "NOT") && !IsWord(t, "EXISTS")) {
                nameAt = i;
                break;
            }
        }
        out = nameAt < 0 ? QStringList{Render(cat, tokens)} : TranslateCreateTable(cat, tokens, nameAt);
    } else if (isAlter && solid.size() > 4 && IsWord(solid.at(1), "TABLE") && IsWord(solid.at(3), "ADD")) {
        // ALTER TABLE t ADD [COLUMN] definition
        qsizetype defAt = 0;
        int seen = 0;
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            if (tokens.at(i).kind == Tok::Space)
                continue;
            ++seen;
            // The fourth solid token is ADD, as the branch's condition has tested; the definition
            // starts after it, past spaces and an optional COLUMN.
            if (seen == 4) {
                defAt = i + 1;
                break;
            }
        }
        while (defAt < tokens.size() && (tokens.at(defAt).kind == Tok::Space || IsWord(tokens.at(defAt), "COLUMN")))
            ++defAt;
        const QString table = Resolve(cat, solid.at(2).text);
        const ColumnDecl col = SpelledAsTheTableDoes(driver, table, TranslateColumn(cat, tokens.mid(defAt)));
        out << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(Quote(table), col.server) << CommentOn(table, col);
    } else {
        // The innermost call runs first. Stars are written out before view columns are named, so
        // that "a.*, b.*" over two tables with a PN shows both and the second can become "PN:1".
        // LIKE comes last because it must recognise the names ColumnAliasesAsWritten has marked as
        // Written, and because it adds its CAST as raw text the other rewrites could not read.
        out << Render(cat, LikeAsOnTheFileEngine(ColumnAliasesAsWritten(NullsOrderedAsOnTheFileEngine(
                               RewriteGroupConcat(ViewColumnsNamedAsOnTheFileEngine(ExpandStars(driver, tokens)))))));
        // Goes after the INSERT because it reads the largest key stored, the new row's included.
        // With the counter at 7 and a written key of 100, it moves the counter to 100 and the next
        // row gets 101.
        const QString catchUp = CounterCatchUp(driver, cat, solid);
        if (!catchUp.isEmpty())
            out << catchUp;
    }
    if (isCreate || isAlter || isDrop) {
        // The statements are only returned here, not yet run. A name looked up before the caller
        // has sent them would still find the old schema.
        Catalogues()[driver].loaded = false;
        TableShapes().remove(driver);
    }
    return out;
}

QString ServerQuotedName(const QSqlDriver* driver, const QString& name)
{
    return Quote(Resolve(CatalogueOf(driver), name));
}

namespace {

// Compares the exact spelling ServerColumnType returns; "bigint" in small letters would count as
// no number type.
bool IsNumberType(const QString& serverType)
{
    return serverType == QLatin1String("BIGINT") || serverType == QLatin1String("DOUBLE PRECISION");
}

// A number as the server reads it from a text (no "NaN" or "Infinity", which a file never means).
const char* const kNumberPattern = "^[-+]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][-+]?[0-9]+)?$";

} // namespace

QString ServerTypeChangeUsing(const QString& quotedColumn, const QString& serverType)
{
    if (!IsNumberType(serverType))
        return QStringLiteral("CAST(%1 AS %2)").arg(quotedColumn, serverType);
    // The inner cast to TEXT lets btrim work on a column of whatever type, and NULLIF turns a
    // blank into Null. For BIGINT the value passes through DOUBLE PRECISION, since a text like
    // "12.6" cannot be cast to BIGINT directly: " 12.6 " becomes 12.6, then 13.
    const QString number = QStringLiteral("CAST(NULLIF(btrim(CAST(%1 AS TEXT)), '') AS DOUBLE PRECISION)").arg(quotedColumn);
    return serverType == QLatin1String("BIGINT") ? QStringLiteral("CAST(round(%1) AS BIGINT)").arg(number) : number;
}

// Meant to be asked before the type is changed with ServerTypeChangeUsing, whose reading of blanks
// it shares. Unlike in ServerStatements, `refusal` must not be null: it is written without a test.
bool ServerColumnFitsType(const QSqlDatabase& db, const QString& table, const QString& column, const QString& serverType,
                          QString* refusal)
{
    if (!IsNumberType(serverType))
        return true;
    const QString t = ServerQuotedName(db.driver(), table);
    const QString c = ServerQuotedName(db.driver(), column);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Looks for one value that stands in the way. Blanks are left out because they become Null,
    // and a Null fails the comparison and is not selected either. "12.", ".5" and "1e5" match the
    // pattern; "10k" does not and is returned.
    const QString sql = QStringLiteral("SELECT CAST(%1 AS TEXT) FROM %2 WHERE btrim(CAST(%1 AS TEXT)) <> '' "
                                       "AND btrim(CAST(%1 AS TEXT)) !~ '%3' LIMIT 1")
                            .arg(c, t, QString::fromLatin1(kNumberPattern));
    if (!q.exec(sql)) {
        *refusal = ServerErrorText(q.lastError().databaseText(), q.lastError().nativeErrorCode());
        // ServerErrorText gives nothing for an error that did not come from the server, such as a
        // lost connection; the driver's own text is used then.
        if (refusal->isEmpty())
            *refusal = q.lastError().text();
        return false;
    }
    if (!q.next())
        return true;
    *refusal = QStringLiteral("The column '%1' of table '%2' holds '%3', which is not a number; a server back end keeps "
                              "only numbers in a number column, so its type stays as it is.")
                   .arg(column, table, q.value(0).toString());
    return false;
}

// Decides by the first word alone, past opening parentheses, so "(SELECT 1) UNION ..." can be
// prepared. A statement that starts with anything else, an SQL comment included, gives no word and
// the answer is false.
bool ServerCanPrepare(const QString& statement)
{
    static const QRegularExpression first(QStringLiteral("^\\s*\\(*\\s*(\\w+)"));
    const QString word = first.match(statement).captured(1).toUpper();
    return word == QLatin1String("SELECT") || word == QLatin1String("INSERT") || word == QLatin1String("UPDATE")
           || word == QLatin1String("DELETE") || word == QLatin1String("VALUES") || word == QLatin1String("WITH");
}

QString ServerErrorText(const QString& databaseText, const QString& code)
{
    static const QRegularExpression sqlState(QStringLiteral("^[0-9A-Z]{5}$"));
    const QString suffix = QLatin1Char('(') + code + QLatin1Char(')');
    QString text = databaseText.trimmed();
    // The SQLSTATE in parentheses at the very end is the sign of a server's error, so both its
    // form and its place are tested before it is cut off.
    if (!sqlState.match(code).hasMatch() || !text.endsWith(suffix))
        return QString();
    text.chop(suffix.size());
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s+"));
    // The statement's text and the caret under the failing spot ("LINE 1: PREPARE qpsqlpstmt_1 AS
    // ...", "   ^") show the driver's prepared statement, not anything the user wrote.
    static const QRegularExpression statementLine(QStringLiteral("^LINE [0-9]+: |^\\s*\\^\\s*$"));
    QStringList kept;
    // Each line is judged alone: "ERROR:  Part is locked", "HINT:  Unlock it first" becomes "Part
    // is locked" and the HINT line with its word kept.
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("CONTEXT:")) || line.trimmed().isEmpty() || statementLine.match(line).hasMatch())
            continue;
        line.remove(severity);
        kept << line.trimmed();
    }
    return kept.join(QLatin1Char('\n'));
}

void ForgetServerCatalogue(const QSqlDriver* driver)
{
    // Both entries are keyed by the driver's address, so one left behind could be found by a later
    // driver created at the same address. The transaction mark is not touched here.
    Catalogues().remove(driver);
    TableShapes().remove(driver);
}

void ServerTransactionBegun(const QSqlDriver* driver)
{
    // The presence of the entry marks the open transaction, whatever its value, and
    // ServerInTransaction tests just that.
    StampWatches()[driver] = false;
}

void ServerTransactionEnded(const QSqlDriver* driver)
{
    // Nothing counts nested transactions: one call ends the mark however often it was set, so only
    // the outermost transaction may call this pair.
    StampWatches().remove(driver);
}

bool ServerInTransaction(const QSqlDriver* driver)
{
    return StampWatches().contains(driver);
}

} // namespace korvane
