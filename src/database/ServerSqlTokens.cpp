#include "database/ServerSqlTokens.h"

#include "common/StringArrays.h"
#include "database/ConnectionState.h"
#include "database/WriteWait.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>

namespace korvane::serversql {

QList<Token> Tokenize(const QString& sql)
{
    QList<Token> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto isWordStart = [](QChar c) { return c.isLetter() || c == u'_'; };
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    while (i < n) {
        const QChar c = sql.at(i);
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && sql.at(i).isSpace())
                ++i;
            out.append({Tok::Space, sql.mid(start, i - start)});
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
            out.append({Tok::Space, QStringLiteral(" ")});
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            out.append({Tok::Space, QStringLiteral(" ")});
        } else if (c == u'\'') {
            ++i;
            while (i < n) {
                if (sql.at(i) == u'\'') {
                    if (i + 1 < n && sql.at(i + 1) == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.append({Tok::Text, sql.mid(start, i - start)});
        } else if (c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            QString name;
            ++i;
            while (i < n) {
                if (sql.at(i) == close) {
                    if (close != u']' && i + 1 < n && sql.at(i + 1) == close) {
                        name += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += sql.at(i++);
            }
            out.append({Tok::Quoted, name});
        } else if ((c == u':' || c == u'@' || c == u'$') && i + 1 < n && isWordChar(sql.at(i + 1))) {
            ++i;
            while (i < n && isWordChar(sql.at(i)))
                ++i;
            out.append({Tok::Param, sql.mid(start, i - start)});
        } else if (c == u'?') {
            ++i;
            out.append({Tok::Param, QStringLiteral("?")});
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql.at(i + 1).isDigit())) {
            while (i < n && (sql.at(i).isLetterOrNumber() || sql.at(i) == u'.'
                             || ((sql.at(i) == u'+' || sql.at(i) == u'-') && (sql.at(i - 1) == u'e' || sql.at(i - 1) == u'E'))))
                ++i;
            out.append({Tok::Number, sql.mid(start, i - start)});
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(sql.at(i)))
                ++i;
            out.append({Tok::Word, sql.mid(start, i - start)});
        } else {
            static const QStringList twoChar{QStringLiteral("||"), QStringLiteral("<>"), QStringLiteral("<="),
                                             QStringLiteral(">="), QStringLiteral("!="), QStringLiteral("==")};
            const QString two = sql.mid(i, 2);
            if (twoChar.contains(two)) {
                i += 2;
                out.append({Tok::Punct, two == QLatin1String("==") ? QStringLiteral("=") : two});
            } else {
                ++i;
                out.append({Tok::Punct, QString(c)});
            }
        }
    }
    return out;
}

namespace {

// Words that are never names in the statements of this program (the file engine wants such names
// quoted), and the type names of declarations.
const QSet<QString>& Keywords()
{
    static const QSet<QString> words = [] {
        const char* const list[] = {
            "ABORT", "ADD", "ALL", "ALTER", "ANALYZE", "AND", "ANY", "AS", "ASC", "AUTOINCREMENT", "BEGIN", "BETWEEN", "BIGINT",
            "BINARY", "BLOB", "BOOLEAN", "BY", "CASCADE", "CASE", "CAST", "CHAR", "CHECK", "CITEXT", "COLLATE", "COLUMN",
            "COMMENT", "COMMIT", "CONSTRAINT", "CREATE", "CROSS", "CURRENT", "CURRENT_DATE", "CURRENT_TIME",
            "CURRENT_TIMESTAMP", "DATETIME", "DEFAULT", "DEFERRABLE", "DEFERRED", "DELETE", "DESC",
            "DISTINCT", "DOUBLE", "DROP", "ELSE", "END", "ESCAPE", "EXCEPT", "EXISTS", "FALSE", "FILTER", "FIRST",
            "FLOAT", "FOLLOWING", "FOREIGN", "FROM", "FULL", "GENERATED", "GROUP", "HAVING", "IDENTITY", "IF",
            "IMMEDIATE", "IN", "INDEX", "INITIALLY", "INNER", "INSERT", "INT", "INTEGER", "INTERSECT", "INTO", "IS",
            "ISNULL", "JOIN", "KEY", "LAST", "LEFT", "LIKE", "LIMIT", "NATURAL", "NO", "NOCASE", "NOT", "NOTNULL",
            "NULL", "NULLS", "NUMERIC", "OF", "OFFSET", "ON", "OR", "ORDER", "OUTER", "OVER", "PARTITION",
            "PRECEDING", "PRECISION", "PRIMARY", "RANGE", "REAL", "RECURSIVE", "REFERENCES", "RELEASE", "RENAME",
            "RESTRICT", "RIGHT", "ROLLBACK", "ROW", "ROWS", "SAVEPOINT", "SELECT", "SET", "SMALLINT", "TABLE", "TEMP",
            "TEMPORARY", "TEXT", "THEN", "TO", "TRANSACTION", "TRUE", "UNBOUNDED", "UNION", "UNIQUE", "UPDATE",
            "USING", "VACUUM", "VALUES", "VARCHAR", "VIEW", "WHEN", "WHERE", "WINDOW", "WITH", "WITHOUT",
            "ISOLATION", "LEVEL", "READ", "COMMITTED", "EXTENSION", "ALWAYS", "STORED", "CONFLICT", "DO", "NOTHING",
        };
        QSet<QString> s;
        for (const char* w : list)
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}

// The server's functions that are written without "(" (the SQL standard's), which it reads as
// calls wherever they stand unquoted. A file has only the first three, as keywords too.
const QSet<QString>& BareFunctions()
{
    static const QSet<QString> words{QStringLiteral("CURRENT_DATE"),    QStringLiteral("CURRENT_TIME"),
                                     QStringLiteral("CURRENT_TIMESTAMP"), QStringLiteral("CURRENT_USER"),
                                     QStringLiteral("CURRENT_ROLE"),    QStringLiteral("CURRENT_CATALOG"),
                                     QStringLiteral("CURRENT_SCHEMA"),  QStringLiteral("SESSION_USER"),
                                     QStringLiteral("LOCALTIME"),       QStringLiteral("LOCALTIMESTAMP"),
                                     QStringLiteral("USER")};
    return words;
}

} // namespace

bool IsBareFunction(const QString& word)
{
    return BareFunctions().contains(word.toUpper());
}

bool IsKeyword(const QString& word)
{
    return Keywords().contains(word.toUpper());
}

QString Quote(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

namespace {

// The schema stamp: what every change of a table or view of the back end's schema moves, made by
// any connection of any user (a table made, dropped, renamed or rebuilt gives new catalogue rows;
// a column added or a type changed rewrites the table's row). A column dropped or renamed leaves
// the table's row alone; a statement that then names what is gone fails, and that failure makes
// the names be read again (ForgetServerCatalogue, called by RunQuery). One small read of the
// server's catalogue; `ok` false when it fails.
QString ReadSchemaStamp(const QSqlDriver* driver, bool* ok)
{
    // Nothing is read while the connection waits for its turn (its request is with the server).
    *ok = false;
    // Nor on a connection closed at its loss (the driver would only say that it is not open).
    if (!driver->isOpen() || RefusedWhileWaiting(driver, nullptr))
        return QString();
    QSqlQuery q(driver->createResult());
    q.setForwardOnly(true);
    *ok = q.exec(QString::fromLatin1(kSchemaStampSql)) && q.next();
    if (!*ok)
        return QString();
    return q.value(0).toString();
}

} // namespace

const char* const kSchemaStampSql =
    "SELECT count(*) || '/' || coalesce(sum(c.oid::int8), 0) || '/' || coalesce(sum(c.xmin::text::int8), 0) "
    "FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'v', 'p')";

// The names of the connection's catalogue. They are read again when the schema stamp has moved,
// which is looked at before every statement outside a transaction of ours and once at the start
// of each one (inside it, a declaration of the tables it writes waits for its locks: such a change
// of every library's tables holds every library's lock, the side tables' lock covers a new side
// table; this connection's own declarations make the names be read again). A failed read is never kept: the next statement
// reads again.
const Catalogue& CatalogueOf(const QSqlDriver* driver)
{
    ConnectionState& state = StateOf(driver);
    Catalogue& cat = state.catalogue;
    bool ok = false;
    QString stamp;
    if (cat.loaded) {
        const bool inTransaction = InTransaction(driver);
        if (inTransaction && state.stampLooked)
            return cat;
        // The look goes with the statement (ServerResult), which is sent again should it find the
        // stamp moved.
        if (!inTransaction && state.deferStampLook) {
            state.stampDeferred = true;
            return cat;
        }
        stamp = ReadSchemaStamp(driver, &ok);
        if (inTransaction)
            state.stampLooked = true;
        if (ok && stamp == cat.stamp)
            return cat;
        state.shapes.reset();
    }
    cat = Catalogue();
    // A stamp read above, which has moved, holds for the names read now.
    if (!ok)
        stamp = ReadSchemaStamp(driver, &ok);
    if (!ok)
        return cat;
    QSqlQuery q(driver->createResult());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT c.relname FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace "
                               "AND c.relkind IN ('r', 'v', 'p') UNION SELECT a.attname FROM pg_attribute a JOIN "
                               "pg_class c ON c.oid = a.attrelid WHERE c.relnamespace = current_schema()::regnamespace "
                               "AND c.relkind IN ('r', 'v', 'p') AND a.attnum > 0 AND NOT a.attisdropped "
                               "AND a.attname <> 'rowid'")))
        return cat;
    while (q.next()) {
        const QString name = q.value(0).toString();
        const QString folded = BackEndNameKey(name);
        const auto it = cat.names.constFind(folded);
        if (it != cat.names.cend() && *it != name)
            cat.ambiguous.insert(folded);
        else
            cat.names.insert(folded, name);
    }
    if (q.lastError().isValid()) {
        cat = Catalogue();
        return cat;
    }
    cat.stamp = stamp;
    cat.loaded = true;
    state.shapes.reset();
    return cat;
}

// The name as the catalogue spells it, else as written.
QString Resolve(const Catalogue& cat, const QString& name)
{
    const QString folded = BackEndNameKey(name);
    if (cat.ambiguous.contains(folded))
        return name;
    return cat.names.value(folded, name);
}

bool IsWord(const Token& t, const char* word)
{
    return t.kind == Tok::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The tokens without spaces.
QList<Token> Solid(const QList<Token>& tokens)
{
    QList<Token> out;
    for (const Token& t : tokens)
        if (t.kind != Tok::Space)
            out.append(t);
    return out;
}

namespace {

// True for a unary '+' before a name at `i` ("WHERE +LibraryName = :v"): the file engine's way of
// keeping an index off a comparison. It has no meaning on the server (which has no unary plus on
// text) and is left out there.
bool IsUnaryPlusOnName(const QList<Token>& tokens, qsizetype i)
{
    const Token& t = tokens.at(i);
    if (t.kind != Tok::Punct || t.text != QLatin1String("+"))
        return false;
    qsizetype next = i + 1;
    while (next < tokens.size() && tokens.at(next).kind == Tok::Space)
        ++next;
    if (next >= tokens.size() || (tokens.at(next).kind != Tok::Word && tokens.at(next).kind != Tok::Quoted))
        return false;
    qsizetype prev = i - 1;
    while (prev >= 0 && tokens.at(prev).kind == Tok::Space)
        --prev;
    if (prev < 0)
        return true;
    const Token& before = tokens.at(prev);
    if (before.kind == Tok::Punct)
        return before.text != QLatin1String(")");
    return before.kind == Tok::Word && IsKeyword(before.text);
}

} // namespace

// Writes tokens back with names resolved and the file engine's collations dropped.
QString Render(const Catalogue& cat, const QList<Token>& tokens)
{
    // A word followed by "(" is a function call, whatever the catalogue holds (an attribute
    // named "Length" or "Count" is a column of the crosstab), except where the statement's syntax
    // puts a name there: a table before its column list (INSERT INTO t (...), CREATE TABLE t (...),
    // REFERENCES t (...), CREATE VIEW v (...), an index's ON t (...)).
    const QList<Token> solid = Solid(tokens);
    const bool indexDeclaration = solid.size() > 2 && IsWord(solid.at(0), "CREATE")
                                  && (IsWord(solid.at(1), "INDEX") || (IsWord(solid.at(1), "UNIQUE") && IsWord(solid.at(2), "INDEX")));
    // `before`: the last token before the word that is not a space.
    auto namesATable = [&](const Token* before) {
        return before
               && (IsWord(*before, "INTO") || IsWord(*before, "TABLE") || IsWord(*before, "EXISTS")
                   || IsWord(*before, "REFERENCES") || IsWord(*before, "VIEW")
                   || (indexDeclaration && IsWord(*before, "ON")));
    };
    const Token* previous = nullptr;
    QString out;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens.at(i);
        const Token* before = previous;
        if (t.kind != Tok::Space)
            previous = &t;
        if (IsUnaryPlusOnName(tokens, i))
            continue;
        if (IsWord(t, "COLLATE")) {
            qsizetype j = i + 1;
            while (j < tokens.size() && tokens.at(j).kind == Tok::Space)
                ++j;
            if (j < tokens.size() && (IsWord(tokens.at(j), "NOCASE") || IsWord(tokens.at(j), "BINARY"))) {
                i = j;
                continue;
            }
        }
        switch (t.kind) {
        case Tok::Quoted:
            out += Quote(Resolve(cat, t.text));
            break;
        case Tok::Written:
            out += Quote(t.text);
            break;
        case Tok::Word: {
            qsizetype j = i + 1;
            while (j < tokens.size() && tokens.at(j).kind == Tok::Space)
                ++j;
            const bool call = j < tokens.size() && tokens.at(j).kind == Tok::Punct && tokens.at(j).text == QLatin1String("(")
                              && !namesATable(before);
            const QString folded = t.text.toCaseFolded();
            // The file engine's LIKE ignores case whatever it compares; so does ILIKE. Its few
            // functions of other names are the server's of the same meaning.
            static const QHash<QString, QString> renamed{{QStringLiteral("like"), QStringLiteral("ILIKE")},
                                                         {QStringLiteral("instr"), QStringLiteral("strpos")},
                                                         {QStringLiteral("trim"), QStringLiteral("btrim")},
                                                         {QStringLiteral("ifnull"), QStringLiteral("coalesce")}};
            const auto other = renamed.constFind(folded);
            if (other != renamed.cend() && (folded == QLatin1String("like") || call))
                out += *other;
            else if (IsKeyword(t.text) || call)
                out += t.text;
            // A function written without "(" stays one unless the back end has a table or column
            // of that name (which an attribute may give it): the name is then what the statement
            // means, as on a file, where these words (but the three dates) are names.
            else if (IsBareFunction(t.text) && !cat.names.contains(BackEndNameKey(t.text))
                     && !cat.ambiguous.contains(BackEndNameKey(t.text)))
                out += t.text;
            else
                out += Quote(Resolve(cat, t.text));
            break;
        }
        default:
            out += t.text;
        }
    }
    return out;
}

const QHash<QString, TableShape>& TableShapesOf(const QSqlDriver* driver)
{
    ConnectionState& state = StateOf(driver);
    if (state.shapes)
        return *state.shapes;
    QHash<QString, TableShape> shapes;
    QSqlQuery q(driver->createResult());
    q.setForwardOnly(true);
    // The rights come with the shape in the same read: a grant or a revoke rewrites the table's
    // catalogue row and so moves the schema stamp, and the shapes are read again.
    if (!driver->isOpen() || RefusedWhileWaiting(driver, nullptr)
        || !q.exec(QStringLiteral(
            "SELECT c.relname, a.attname, a.attidentity <> '', pg_get_userbyid(c.relowner), "
            "has_table_privilege(c.oid, 'INSERT'), has_table_privilege(c.oid, 'UPDATE'), "
            "has_table_privilege(c.oid, 'DELETE'), a.attidentity = '' OR a.attname = 'rowid' OR coalesce((SELECT bool_and("
            "has_sequence_privilege(d.objid, 'USAGE') AND has_sequence_privilege(d.objid, 'UPDATE')) FROM pg_depend d "
            "WHERE d.classid = 'pg_class'::regclass AND d.refclassid = 'pg_class'::regclass AND d.refobjid = c.oid "
            "AND d.refobjsubid = a.attnum AND d.deptype IN ('a', 'i')), true) "
            "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid WHERE c.relnamespace = current_schema()::regnamespace "
            "AND c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped ORDER BY c.relname, a.attnum"))) {
        // A failed read is not kept: the next statement reads again.
        static const QHash<QString, TableShape> none;
        return none;
    }
    while (q.next()) {
        TableShape& shape = shapes[q.value(0).toString().toCaseFolded()];
        const QString column = q.value(1).toString();
        if (column == QLatin1String("rowid"))
            shape.rowid = true;
        else
            shape.columns << column;
        if (q.value(2).toBool() && column != QLatin1String("rowid"))
            shape.counterKey = column;
        shape.owner = q.value(3).toString();
        shape.mayInsert = q.value(4).toBool();
        shape.mayUpdate = q.value(5).toBool();
        shape.mayDelete = q.value(6).toBool();
        shape.mayCount = shape.mayCount && q.value(7).toBool();
    }
    state.shapes = shapes;
    return *state.shapes;
}

} // namespace korvane::serversql
