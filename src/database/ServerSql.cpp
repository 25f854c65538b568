#include "database/ServerSql.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QUrl>

#include <algorithm>

namespace korvane {

// --- addresses ------------------------------------------------------------------------------

QString ServerAddress::Text() const
{
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        text += QString::fromUtf8(QUrl::toPercentEncoding(user)) + QLatin1Char('@');
    text += host;
    if (port > 0)
        text += QLatin1Char(':') + QString::number(port);
    return text + QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(database));
}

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
    // The part between "//" and "@" is looked at before the address is parsed, so that a
    // password written into it is never echoed back.
    const QString rest = trimmed.mid(13);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    const QString authority = slash < 0 ? rest : rest.left(slash);
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0 && authority.left(at).contains(QLatin1Char(':')))
        return refuse(QStringLiteral("A server address holds no password: it is read from ~/.pgpass, a service file "
                                     "or PGPASSWORD."));
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return refuse(QStringLiteral("The server address '%1' names no host.").arg(trimmed));
    QString database = url.path(QUrl::FullyDecoded);
    if (database.startsWith(QLatin1Char('/')))
        database.remove(0, 1);
    if (database.isEmpty() || database.contains(QLatin1Char('/')))
        return refuse(QStringLiteral("The server address '%1' names no database.").arg(trimmed));
    if (url.hasQuery() || url.hasFragment())
        return refuse(QStringLiteral("The server address '%1' has parts after the database name.").arg(trimmed));
    address.user = url.userName(QUrl::FullyDecoded);
    address.host = url.host();
    address.port = url.port(0);
    address.database = database;
    return true;
}

// --- statements -----------------------------------------------------------------------------

namespace {

// Written: a name sent in the spelling it has, never matched with the catalogue.
enum class Tok { Space, Word, Quoted, Text, Param, Number, Punct, Written };

struct Token {
    Tok kind;
    QString text;   // for Quoted: the name without its quotes
};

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

// Words that are never names in the statements of this program (the file engine wants such names
// quoted), and the type names of declarations.
const QSet<QString>& Keywords()
{
    static const QSet<QString> words = [] {
        const char* const list[] = {
            "ABORT", "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUTOINCREMENT", "BEGIN", "BETWEEN", "BIGINT",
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

// The file engine sorts Null before every value in an ascending order and after every value in a
// descending one; a server does the opposite. So each term of an ORDER BY that says nothing of
// Nulls gets NULLS FIRST (ascending) or NULLS LAST (descending), and both engines give one order.
QList<Token> NullsOrderedAsOnTheFileEngine(const QList<Token>& tokens)
{
    struct OpenList {
        int depth;            // the parenthesis depth of the ORDER BY
        qsizetype termStart;  // where its open term starts in `out`
    };
    QList<Token> out;
    QList<OpenList> lists;
    int depth = 0;
    auto isWord = [](const Token& t, const char* word) {
        return t.kind == Tok::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    // Ends the open term of the innermost list; the list stays open when `more` (after a comma).
    auto closeTerm = [&](bool more) {
        const qsizetype start = lists.last().termStart;
        qsizetype end = out.size();
        while (end > start && out.at(end - 1).kind == Tok::Space)
            --end;
        bool saysNulls = false;
        for (qsizetype k = start; k < end; ++k)
            saysNulls = saysNulls || isWord(out.at(k), "NULLS");
        if (!saysNulls && end > start) {
            const bool descending = isWord(out.at(end - 1), "DESC");
            // A Space token is written as it stands.
            out.insert(end, {Tok::Space, descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST")});
        }
        if (!more)
            lists.removeLast();
    };
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens.at(i);
        if (!lists.isEmpty() && lists.last().depth == depth) {
            const bool comma = t.kind == Tok::Punct && t.text == QLatin1String(",");
            const bool ends = (t.kind == Tok::Punct && (t.text == QLatin1String(")") || t.text == QLatin1String(";")))
                              || isWord(t, "LIMIT") || isWord(t, "OFFSET") || isWord(t, "UNION")
                              || isWord(t, "EXCEPT") || isWord(t, "INTERSECT") || isWord(t, "ROWS")
                              || isWord(t, "RANGE");
            if (comma) {
                closeTerm(true);
                out.append(t);
                lists.last().termStart = out.size();
                continue;
            }
            if (ends)
                closeTerm(false);
        }
        if (t.kind == Tok::Punct && t.text == QLatin1String("("))
            ++depth;
        else if (t.kind == Tok::Punct && t.text == QLatin1String(")"))
            --depth;
        out.append(t);
        if (isWord(t, "BY")) {
            qsizetype prev = out.size() - 2;
            while (prev >= 0 && out.at(prev).kind == Tok::Space)
                --prev;
            if (prev >= 0 && isWord(out.at(prev), "ORDER"))
                lists.append({depth, out.size()});
        }
    }
    while (!lists.isEmpty())
        closeTerm(false);
    return out;
}

struct Catalogue {
    bool loaded = false;
    QHash<QString, QString> names;   // folded -> the spelling of the catalogue
    QSet<QString> ambiguous;         // folded names spelt two ways
};

QHash<const QSqlDriver*, Catalogue>& Catalogues()
{
    static QHash<const QSqlDriver*, Catalogue> all;
    return all;
}

const Catalogue& CatalogueOf(const QSqlDriver* driver)
{
    Catalogue& cat = Catalogues()[driver];
    if (cat.loaded)
        return cat;
    cat = Catalogue();
    cat.loaded = true;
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
        const QString folded = name.toCaseFolded();
        const auto it = cat.names.constFind(folded);
        if (it != cat.names.cend() && *it != name)
            cat.ambiguous.insert(folded);
        else
            cat.names.insert(folded, name);
    }
    return cat;
}

// The name as the catalogue spells it, else as written.
QString Resolve(const Catalogue& cat, const QString& name)
{
    const QString folded = name.toCaseFolded();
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

// group_concat(x [, separator]) of the file engine as the server's string_agg, which wants a text
// and always a separator (the file engine's is ","). Calls inside the arguments are rewritten too.
QList<Token> RewriteGroupConcat(const QList<Token>& tokens)
{
    QList<Token> out;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens.at(i);
        qsizetype open = i + 1;
        while (open < tokens.size() && tokens.at(open).kind == Tok::Space)
            ++open;
        if (!(IsWord(t, "group_concat") && open < tokens.size() && tokens.at(open).kind == Tok::Punct
              && tokens.at(open).text == QLatin1String("("))) {
            out.append(t);
            continue;
        }
        // The arguments up to the matching ')', split at top-level commas.
        QList<QList<Token>> args(1);
        int depth = 0;
        qsizetype close = -1;
        for (qsizetype k = open; k < tokens.size() && close < 0; ++k) {
            const Token& a = tokens.at(k);
            const bool punct = a.kind == Tok::Punct;
            if (punct && a.text == QLatin1String("(") && depth++ == 0)
                continue;
            if (punct && a.text == QLatin1String(")") && --depth == 0) {
                close = k;
                continue;
            }
            if (punct && a.text == QLatin1String(",") && depth == 1) {
                args.append(QList<Token>());
                continue;
            }
            args.last().append(a);
        }
        if (close < 0 || args.size() > 2) {
            out.append(t);
            continue;
        }
        QList<Token> value = RewriteGroupConcat(args.at(0));
        out.append({Tok::Word, QStringLiteral("string_agg")});
        out.append({Tok::Punct, QStringLiteral("(")});
        qsizetype first = 0;
        while (first < value.size() && value.at(first).kind == Tok::Space)
            ++first;
        if (first < value.size() && IsWord(value.at(first), "DISTINCT")) {
            out.append({Tok::Word, QStringLiteral("DISTINCT")});
            out.append({Tok::Space, QStringLiteral(" ")});
            value = value.mid(first + 1);
        }
        out.append({Tok::Word, QStringLiteral("CAST")});
        out.append({Tok::Punct, QStringLiteral("(")});
        out.append(value);
        out.append({Tok::Space, QStringLiteral(" ")});
        out.append({Tok::Word, QStringLiteral("AS")});
        out.append({Tok::Space, QStringLiteral(" ")});
        out.append({Tok::Word, QStringLiteral("TEXT")});
        out.append({Tok::Punct, QStringLiteral(")")});
        out.append({Tok::Punct, QStringLiteral(",")});
        out.append({Tok::Space, QStringLiteral(" ")});
        if (args.size() == 2)
            out.append(RewriteGroupConcat(args.at(1)));
        else
            out.append({Tok::Text, QStringLiteral("','")});
        out.append({Tok::Punct, QStringLiteral(")")});
        i = close;
    }
    return out;
}

// A column alias of a query ("SELECT ByWhom AS Who") names a column of the result, which the file
// engine gives in the spelling the statement writes; matched with the catalogue it would take the
// spelling of a column that is spelt so elsewhere ("who"), and a grid over the result would head
// its column so. So an alias after AS in a select list keeps its spelling, and so does a bare name
// of an ORDER BY or GROUP BY that names it. A view's aliases are its columns, named with the
// catalogue as every other column; they are left alone.
QList<Token> ColumnAliasesAsWritten(const QList<Token>& tokens)
{
    const QList<Token> solid = Solid(tokens);
    if (solid.isEmpty() || IsWord(solid.first(), "CREATE"))
        return tokens;
    const auto nextSolid = [&](qsizetype i) {
        ++i;
        while (i < tokens.size() && tokens.at(i).kind == Tok::Space)
            ++i;
        return i;
    };
    const auto isName = [](const Token& t) {
        return t.kind == Tok::Quoted || (t.kind == Tok::Word && !IsKeyword(t.text));
    };
    const auto isPunct = [](const Token& t, const char* text) {
        return t.kind == Tok::Punct && t.text == QLatin1String(text);
    };
    QList<Token> out = tokens;
    QHash<QString, QString> aliases;   // folded -> as written
    QList<bool> inSelectList{false};   // per parenthesis depth
    for (qsizetype i = 0; i < out.size(); ++i) {
        const Token& t = out.at(i);
        if (isPunct(t, "(")) {
            inSelectList.append(false);
        } else if (isPunct(t, ")")) {
            if (inSelectList.size() > 1)
                inSelectList.removeLast();
        } else if (IsWord(t, "SELECT")) {
            inSelectList.last() = true;
        } else if (IsWord(t, "FROM")) {
            inSelectList.last() = false;
        } else if (IsWord(t, "AS") && inSelectList.last()) {
            const qsizetype a = nextSolid(i);
            if (a < out.size() && isName(out.at(a))) {
                aliases.insert(out.at(a).text.toCaseFolded(), out.at(a).text);
                out[a].kind = Tok::Written;
            }
        }
    }
    if (aliases.isEmpty())
        return out;
    // Bare names of ORDER BY and GROUP BY terms: up to the depth's next clause.
    const auto endsTerms = [](const Token& t) {
        for (const char* word : {"LIMIT", "OFFSET", "HAVING", "UNION", "EXCEPT", "INTERSECT", "WINDOW", "FROM",
                                 "WHERE", "SELECT"})
            if (IsWord(t, word))
                return true;
        return false;
    };
    int depth = 0;
    int termsAt = -1;   // the depth of the open ORDER BY or GROUP BY, -1 when none
    for (qsizetype i = 0; i < out.size(); ++i) {
        const Token& t = out.at(i);
        if (isPunct(t, "(")) {
            ++depth;
            continue;
        }
        if (isPunct(t, ")")) {
            if (--depth < termsAt)
                termsAt = -1;
            continue;
        }
        if ((IsWord(t, "ORDER") || IsWord(t, "GROUP")) && nextSolid(i) < out.size() && IsWord(out.at(nextSolid(i)), "BY")) {
            termsAt = depth;
            i = nextSolid(i);
            continue;
        }
        if (termsAt != depth)
            continue;
        if (endsTerms(t)) {
            termsAt = -1;
            continue;
        }
        if (!isName(t))
            continue;
        qsizetype prev = i - 1;
        while (prev >= 0 && out.at(prev).kind == Tok::Space)
            --prev;
        const qsizetype next = nextSolid(i);
        const bool qualified = (prev >= 0 && isPunct(out.at(prev), ".")) || (next < out.size() && isPunct(out.at(next), "."));
        const bool call = next < out.size() && isPunct(out.at(next), "(");
        const auto alias = aliases.constFind(t.text.toCaseFolded());
        if (!qualified && !call && alias != aliases.cend())
            out[i] = Token{Tok::Written, *alias};
    }
    return out;
}

// Writes tokens back with names resolved and the file engine's collations dropped.
QString Render(const Catalogue& cat, const QList<Token>& tokens)
{
    QString out;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens.at(i);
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
            const bool call = j < tokens.size() && tokens.at(j).kind == Tok::Punct && tokens.at(j).text == QLatin1String("(");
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
            else if (IsKeyword(t.text) || (call && !cat.names.contains(folded)))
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

} // namespace

QString ServerColumnType(const QString& declared, bool caseBlind)
{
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

struct ColumnDecl {
    QString name;
    QString declared;   // the type as written ("VARCHAR(255)")
    QString server;     // the whole column definition for the server
};

// The server's definition of one column definition of the file engine (name, type, constraints).
ColumnDecl TranslateColumn(const Catalogue& cat, const QList<Token>& def)
{
    const QList<Token> solid = Solid(def);
    ColumnDecl col;
    if (solid.isEmpty())
        return col;
    col.name = solid.first().text;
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
        if (IsWord(rest.at(k), "COLLATE") && k + 1 < rest.size()) {
            caseBlind = caseBlind || IsWord(rest.at(k + 1), "NOCASE");
            ++k;
            continue;
        }
        if (IsWord(rest.at(k), "AUTOINCREMENT"))
            continue;
        if (IsWord(rest.at(k), "PRIMARY") && k + 1 < rest.size() && IsWord(rest.at(k + 1), "KEY"))
            counter = col.declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        kept.append(rest.at(k));
    }
    const QString server = counter ? QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY")
                                   : ServerColumnType(col.declared, caseBlind);
    QList<Token> spaced;
    for (const Token& t : kept) {
        spaced.append({Tok::Space, QStringLiteral(" ")});
        spaced.append(t);
    }
    col.server = Quote(col.name) + QLatin1Char(' ') + server + Render(cat, spaced);
    return col;
}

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

bool StartsTableConstraint(const QList<Token>& def)
{
    const QList<Token> solid = Solid(def);
    return solid.isEmpty() || IsWord(solid.first(), "PRIMARY") || IsWord(solid.first(), "UNIQUE")
           || IsWord(solid.first(), "FOREIGN") || IsWord(solid.first(), "CHECK") || IsWord(solid.first(), "CONSTRAINT");
}

// CREATE TABLE name (definitions): the server's statement and the column comments.
QStringList TranslateCreateTable(const Catalogue& cat, const QList<Token>& tokens, qsizetype nameAt)
{
    const QString table = tokens.at(nameAt).text;
    qsizetype open = nameAt + 1;
    while (open < tokens.size() && !(tokens.at(open).kind == Tok::Punct && tokens.at(open).text == QLatin1String("(")))
        ++open;
    qsizetype close = -1;
    const QList<QList<Token>> defs = SplitParenthesised(tokens, open, close);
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
        if (col.server.contains(QLatin1String("AS IDENTITY")))
            counterColumn = col.name;
        parts << col.server;
        columns << col;
    }
    // The row order column: the counter key where there is one (as the file engine's rowid is).
    parts << (counterColumn.isEmpty()
                  ? QStringLiteral("\"rowid\" BIGINT GENERATED BY DEFAULT AS IDENTITY UNIQUE")
                  : QStringLiteral("\"rowid\" BIGINT GENERATED ALWAYS AS (%1) STORED UNIQUE").arg(Quote(counterColumn)));
    QStringList out{Render(cat, tokens.mid(0, nameAt)) + Quote(table) + QStringLiteral(" (")
                    + parts.join(QStringLiteral(", ")) + QLatin1Char(')')};
    for (const ColumnDecl& col : columns)
        out << CommentOn(table, col);
    return out;
}

// --- what the statements above know of a table ------------------------------------------------

// The columns of a table in their order, without the row order column, and its counter key.
struct TableShape {
    QStringList columns;
    QString counterKey;   // the identity column, "" when none
    bool rowid = false;   // the table has the row order column
};

// The shapes of the tables of `driver`'s connection, by folded name; read on first use and again
// after each declaration.
QHash<const QSqlDriver*, QHash<QString, TableShape>>& TableShapes()
{
    static QHash<const QSqlDriver*, QHash<QString, TableShape>> all;
    return all;
}

const QHash<QString, TableShape>& TableShapesOf(const QSqlDriver* driver)
{
    auto it = TableShapes().find(driver);
    if (it != TableShapes().end())
        return *it;
    QHash<QString, TableShape>& shapes = TableShapes()[driver];
    QSqlQuery q(driver->createResult());
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT c.relname, a.attname, a.attidentity <> '' FROM pg_attribute a JOIN pg_class c "
                              "ON c.oid = a.attrelid WHERE c.relnamespace = current_schema()::regnamespace "
                              "AND c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped "
                              "ORDER BY c.relname, a.attnum"))) {
        while (q.next()) {
            TableShape& shape = shapes[q.value(0).toString().toCaseFolded()];
            const QString column = q.value(1).toString();
            if (column == QLatin1String("rowid"))
                shape.rowid = true;
            else
                shape.columns << column;
            if (q.value(2).toBool() && column != QLatin1String("rowid"))
                shape.counterKey = column;
        }
    }
    return shapes;
}

// A column added under the name of one the table has in other letter case names that column: the
// file engine's names ignore case and refuse such a duplicate, and so does the server then.
ColumnDecl SpelledAsTheTableDoes(const QSqlDriver* driver, const QString& table, ColumnDecl col)
{
    const QHash<QString, TableShape>& shapes = TableShapesOf(driver);
    const auto shape = shapes.constFind(table.toCaseFolded());
    if (shape == shapes.constEnd())
        return col;
    for (const QString& column : shape->columns) {
        if (column != col.name && column.compare(col.name, Qt::CaseInsensitive) == 0) {
            col.server = Quote(column) + col.server.mid(Quote(col.name).size());
            col.name = column;
            break;
        }
    }
    return col;
}

// The file engine's "*" and "t.*" never give the row order column; a server's would (and a view
// over two tables would then name it twice). So a star over a table that has the column is written
// out as the table's other columns: "t.*" (t a table or its alias) always, a bare "*" when the
// statement outside parentheses is one SELECT that reads one table (its subqueries read what they
// like; a bare "*" inside them stays).
QList<Token> ExpandStars(const QSqlDriver* driver, const QList<Token>& tokens)
{
    const auto isPunct = [](const Token& t, const char* text) {
        return t.kind == Tok::Punct && t.text == QLatin1String(text);
    };
    bool anyStar = false;
    for (const Token& t : tokens)
        anyStar = anyStar || isPunct(t, "*");
    if (!anyStar)
        return tokens;
    // The tables the statement reads, and their aliases.
    const QList<Token> solid = Solid(tokens);
    QHash<QString, QString> tables;   // folded name or alias -> table name
    QString onlyTable;                 // the one table a bare "*" may stand for
    int references = 0;   // outside parentheses
    int selects = 0;      // outside parentheses
    int depth = 0;
    for (qsizetype i = 0; i + 1 < solid.size(); ++i) {
        if (isPunct(solid.at(i), "("))
            ++depth;
        else if (isPunct(solid.at(i), ")"))
            --depth;
        if (IsWord(solid.at(i), "SELECT") && depth == 0)
            ++selects;
        if (!IsWord(solid.at(i), "FROM") && !IsWord(solid.at(i), "JOIN"))
            continue;
        if (depth == 0)
            ++references;
        const Token& name = solid.at(i + 1);
        if ((name.kind != Tok::Word && name.kind != Tok::Quoted) || (name.kind == Tok::Word && IsKeyword(name.text)))
            continue;
        if (depth == 0)
            onlyTable = name.text;
        tables.insert(name.text.toCaseFolded(), name.text);
        qsizetype a = i + 2;
        if (a < solid.size() && IsWord(solid.at(a), "AS"))
            ++a;
        if (a < solid.size() && (solid.at(a).kind == Tok::Quoted || (solid.at(a).kind == Tok::Word && !IsKeyword(solid.at(a).text)))) {
            tables.insert(solid.at(a).text.toCaseFolded(), name.text);
            ++a;
        }
        if (a < solid.size() && isPunct(solid.at(a), ",") && depth == 0)
            ++references;   // tables joined by commas
    }
    if (references != 1 || selects != 1)
        onlyTable.clear();
    const QHash<QString, TableShape>& shapes = TableShapesOf(driver);
    const auto shapeOf = [&](const QString& nameOrAlias) -> const TableShape* {
        const auto table = tables.constFind(nameOrAlias.toCaseFolded());
        const QString name = table == tables.cend() ? nameOrAlias : *table;
        const auto it = shapes.constFind(name.toCaseFolded());
        return it == shapes.cend() || !it->rowid ? nullptr : &*it;
    };
    QList<Token> out;
    const Token comma{Tok::Punct, QStringLiteral(", ")};
    depth = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens.at(i);
        if (isPunct(t, "("))
            ++depth;
        else if (isPunct(t, ")"))
            --depth;
        if (!isPunct(t, "*")) {
            out.append(t);
            continue;
        }
        // "q.*": the qualifier and the dot are already written out.
        if (out.size() >= 2 && isPunct(out.last(), ".")
            && (out.at(out.size() - 2).kind == Tok::Word || out.at(out.size() - 2).kind == Tok::Quoted)) {
            const Token qualifier = out.at(out.size() - 2);
            if (const TableShape* shape = shapeOf(qualifier.text)) {
                out.removeLast();
                out.removeLast();
                for (qsizetype c = 0; c < shape->columns.size(); ++c) {
                    if (c > 0)
                        out.append(comma);
                    out << qualifier << Token{Tok::Punct, QStringLiteral(".")} << Token{Tok::Quoted, shape->columns.at(c)};
                }
                continue;
            }
            out.append(t);
            continue;
        }
        // A bare "*" of a select list over one table.
        qsizetype before = out.size() - 1;
        while (before >= 0 && out.at(before).kind == Tok::Space)
            --before;
        qsizetype after = i + 1;
        while (after < tokens.size() && tokens.at(after).kind == Tok::Space)
            ++after;
        const bool inList = before >= 0
                            && (IsWord(out.at(before), "SELECT") || IsWord(out.at(before), "DISTINCT")
                                || IsWord(out.at(before), "ALL"))
                            && after < tokens.size() && IsWord(tokens.at(after), "FROM");
        const TableShape* shape = inList && depth == 0 && !onlyTable.isEmpty() ? shapeOf(onlyTable) : nullptr;
        if (!shape) {
            out.append(t);
            continue;
        }
        for (qsizetype c = 0; c < shape->columns.size(); ++c) {
            if (c > 0)
                out.append(comma);
            out.append(Token{Tok::Quoted, shape->columns.at(c)});
        }
    }
    return out;
}

// A view's columns need names of their own on a server; the file engine names a repeated one
// itself: the name, a colon and the first number from 1 that is free ("PN", "PN:1", "PN:2"; names
// compared without case). So in CREATE VIEW ... AS SELECT a select-list item whose name is taken
// gets the file engine's name as its alias, and a view over two tables that share a column name
// is made on both engines with the same columns.
QList<Token> ViewColumnsNamedAsOnTheFileEngine(const QList<Token>& tokens)
{
    const auto skipSpace = [&tokens](qsizetype i) {
        while (i < tokens.size() && tokens.at(i).kind == Tok::Space)
            ++i;
        return i;
    };
    const auto isName = [](const Token& t) { return t.kind == Tok::Quoted || (t.kind == Tok::Word && !IsKeyword(t.text)); };
    qsizetype i = skipSpace(0);
    if (i >= tokens.size() || !IsWord(tokens.at(i), "CREATE"))
        return tokens;
    i = skipSpace(i + 1);
    if (i < tokens.size() && (IsWord(tokens.at(i), "TEMP") || IsWord(tokens.at(i), "TEMPORARY")))
        i = skipSpace(i + 1);
    if (i >= tokens.size() || !IsWord(tokens.at(i), "VIEW"))
        return tokens;
    i = skipSpace(skipSpace(i + 1) + 1);   // past the view's name
    if (i >= tokens.size() || !IsWord(tokens.at(i), "AS"))
        return tokens;   // a list of column names of its own, or no view
    i = skipSpace(i + 1);
    if (i >= tokens.size() || !IsWord(tokens.at(i), "SELECT"))
        return tokens;
    i = skipSpace(i + 1);
    if (i < tokens.size() && (IsWord(tokens.at(i), "DISTINCT") || IsWord(tokens.at(i), "ALL")))
        i = skipSpace(i + 1);
    // The select list's items as the indexes of their tokens other than spaces.
    QList<QList<qsizetype>> items{{}};
    int depth = 0;
    for (; i < tokens.size(); ++i) {
        const Token& t = tokens.at(i);
        if (t.kind == Tok::Space)
            continue;
        if (depth == 0 && IsWord(t, "FROM"))
            break;
        if (t.kind == Tok::Punct && t.text == QLatin1String("("))
            ++depth;
        else if (t.kind == Tok::Punct && t.text == QLatin1String(")"))
            --depth;
        // A comma ends an item (a star written out puts ", " between its columns).
        if (depth == 0 && t.kind == Tok::Punct && t.text.trimmed() == QLatin1String(",")) {
            items.append(QList<qsizetype>());
            continue;
        }
        items.last().append(i);
    }
    QSet<QString> taken;
    QHash<qsizetype, QString> renamedAliases;   // token index of an alias -> its new name
    QHash<qsizetype, QString> addedAliases;     // token index of an item's last token -> its alias
    for (const QList<qsizetype>& item : items) {
        const qsizetype n = item.size();
        if (n == 0 || !isName(tokens.at(item.last())))
            continue;   // an expression: the engines name it each in their own way
        const Token& before = tokens.at(item.at(std::max<qsizetype>(n - 2, 0)));
        const bool qualified = n >= 3 && before.kind == Tok::Punct && before.text == QLatin1String(".");
        const bool aliased = n >= 2 && !qualified
                             && (IsWord(before, "AS") || isName(before)
                                 || (before.kind == Tok::Punct && before.text == QLatin1String(")")));
        if (n > 1 && !qualified && !aliased)
            continue;
        const QString name = tokens.at(item.last()).text;
        if (!taken.contains(name.toCaseFolded())) {
            taken.insert(name.toCaseFolded());
            continue;
        }
        QString base = name;
        qsizetype digits = base.size();
        while (digits > 1 && base.at(digits - 1).isDigit())
            --digits;
        if (digits < base.size() && base.at(digits - 1) == QLatin1Char(':'))
            base.truncate(digits - 1);
        QString unique;
        for (int number = 1; unique.isEmpty() || taken.contains(unique.toCaseFolded()); ++number)
            unique = base + QLatin1Char(':') + QString::number(number);
        taken.insert(unique.toCaseFolded());
        if (aliased)
            renamedAliases.insert(item.last(), unique);
        else
            addedAliases.insert(item.last(), unique);
    }
    if (renamedAliases.isEmpty() && addedAliases.isEmpty())
        return tokens;
    QList<Token> out;
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const auto renamed = renamedAliases.constFind(k);
        out.append(renamed == renamedAliases.cend() ? tokens.at(k) : Token{Tok::Quoted, *renamed});
        const auto added = addedAliases.constFind(k);
        if (added != addedAliases.cend())
            out << Token{Tok::Space, QStringLiteral(" ")} << Token{Tok::Word, QStringLiteral("AS")}
                << Token{Tok::Space, QStringLiteral(" ")} << Token{Tok::Quoted, *added};
    }
    return out;
}

QString TextLiteral(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// The file engine numbers a new row past the largest key stored, also one an INSERT wrote itself;
// a server's counter knows nothing of keys it did not give. So an INSERT that writes the counter
// key (its column list names it, or it has no list) is followed by a statement that moves the
// counter past the largest key; "" for any other statement.
QString CounterCatchUp(const QSqlDriver* driver, const Catalogue& cat, const QList<Token>& solid)
{
    if (solid.size() < 4 || !IsWord(solid.first(), "INSERT"))
        return QString();
    qsizetype i = 1;
    if (IsWord(solid.at(i), "OR"))
        i += 2;
    if (i + 1 >= solid.size() || !IsWord(solid.at(i), "INTO"))
        return QString();
    const Token& name = solid.at(i + 1);
    if (name.kind != Tok::Word && name.kind != Tok::Quoted)
        return QString();
    const QString table = Resolve(cat, name.text);
    const QString key = TableShapesOf(driver).value(table.toCaseFolded()).counterKey;
    if (key.isEmpty())
        return QString();
    const qsizetype next = i + 2;
    if (next >= solid.size() || IsWord(solid.at(next), "DEFAULT"))
        return QString();
    if (solid.at(next).kind == Tok::Punct && solid.at(next).text == QLatin1String("(")) {
        bool named = false;
        for (qsizetype k = next + 1; k < solid.size(); ++k) {
            const Token& t = solid.at(k);
            if (t.kind == Tok::Punct && t.text == QLatin1String(")"))
                break;
            if ((t.kind == Tok::Word || t.kind == Tok::Quoted) && t.text.compare(key, Qt::CaseInsensitive) == 0)
                named = true;
        }
        if (!named)
            return QString();
    }
    return QStringLiteral("SELECT setval(k.s, k.m) FROM (SELECT pg_get_serial_sequence(%1, %2) AS s, "
                          "(SELECT max(%3) FROM %4) AS m) AS k WHERE k.m > coalesce(pg_sequence_last_value(k.s::regclass), 0)")
        .arg(TextLiteral(Quote(table)), TextLiteral(key), Quote(key), Quote(table));
}

} // namespace

QStringList ServerStatements(const QSqlDriver* driver, const QString& sql)
{
    const QList<Token> tokens = Tokenize(sql);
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
        out << Render(cat, ColumnAliasesAsWritten(NullsOrderedAsOnTheFileEngine(
                               RewriteGroupConcat(ViewColumnsNamedAsOnTheFileEngine(ExpandStars(driver, tokens))))));
        const QString catchUp = CounterCatchUp(driver, cat, solid);
        if (!catchUp.isEmpty())
            out << catchUp;
    }
    if (isCreate || isAlter || isDrop) {
        Catalogues()[driver].loaded = false;
        TableShapes().remove(driver);
    }
    return out;
}

QString ServerQuotedName(const QSqlDriver* driver, const QString& name)
{
    return Quote(Resolve(CatalogueOf(driver), name));
}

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
    if (!sqlState.match(code).hasMatch() || !text.endsWith(suffix))
        return QString();
    text.chop(suffix.size());
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s+"));
    // The statement's text and the caret under the failing spot ("LINE 1: PREPARE qpsqlpstmt_1 AS
    // ...", "   ^") show the driver's prepared statement, not anything the user wrote.
    static const QRegularExpression statementLine(QStringLiteral("^LINE [0-9]+: |^\\s*\\^\\s*$"));
    QStringList kept;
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
    Catalogues().remove(driver);
    TableShapes().remove(driver);
}

} // namespace korvane
