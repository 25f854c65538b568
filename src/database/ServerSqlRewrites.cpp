#include "database/ServerSqlRewrites.h"

#include "common/StringArrays.h"

#include <QSet>

#include <algorithm>

namespace korvane::serversql {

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

// A column added under the name of one the table has in other letter case names that column: the
// file engine's names ignore the case of A to Z and refuse such a duplicate, and so does the server
// then. Other letters are as they stand there ("HÖHE" beside "Höhe" is a column of its own).
ColumnDecl SpelledAsTheTableDoes(const QSqlDriver* driver, const QString& table, ColumnDecl col)
{
    const QHash<QString, TableShape>& shapes = TableShapesOf(driver);
    const auto shape = shapes.constFind(table.toCaseFolded());
    if (shape == shapes.constEnd())
        return col;
    for (const QString& column : shape->columns) {
        if (column != col.name && BackEndNameKey(column) == BackEndNameKey(col.name)) {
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

namespace {

QString TextLiteral(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

} // namespace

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

namespace {

bool IsNameToken(const Token& t)
{
    return t.kind == Tok::Quoted || t.kind == Tok::Written || (t.kind == Tok::Word && !IsKeyword(t.text));
}

qsizetype PreviousSolid(const QList<Token>& tokens, qsizetype from)
{
    while (from >= 0 && tokens.at(from).kind == Tok::Space)
        --from;
    return from;
}

} // namespace

// The file engine's LIKE compares the text of whatever it is given, without case, and knows no
// escape character unless ESCAPE names one. On a server LIKE becomes ILIKE (Render), which has no
// operator for a number column and takes the backslash as an escape. So a column on the left of a
// LIKE is compared as its text, and a LIKE without ESCAPE gets ESCAPE '' (no escape character).
QList<Token> LikeAsOnTheFileEngine(const QList<Token>& tokens)
{
    static const QSet<QString> patternEnds{
        QStringLiteral("AND"),    QStringLiteral("OR"),     QStringLiteral("THEN"),      QStringLiteral("ELSE"),
        QStringLiteral("END"),    QStringLiteral("WHEN"),   QStringLiteral("ESCAPE"),    QStringLiteral("ORDER"),
        QStringLiteral("GROUP"),  QStringLiteral("LIMIT"),  QStringLiteral("HAVING"),    QStringLiteral("UNION"),
        QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"), QStringLiteral("FROM"),   QStringLiteral("WHERE"),
        QStringLiteral("AS"),     QStringLiteral("COLLATE"), QStringLiteral("OFFSET"),   QStringLiteral("IS"),
        QStringLiteral("NOT"),    QStringLiteral("LIKE"),   QStringLiteral("BETWEEN"),   QStringLiteral("IN")};
    QList<Token> out;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens.at(i);
        if (!IsWord(t, "LIKE")) {
            out.append(t);
            continue;
        }
        // The left operand, when it is a column ([table.]column), as text.
        qsizetype p = PreviousSolid(out, out.size() - 1);
        if (p >= 0 && IsWord(out.at(p), "NOT"))
            p = PreviousSolid(out, p - 1);
        if (p >= 0 && IsNameToken(out.at(p))) {
            qsizetype start = p;
            const qsizetype dot = PreviousSolid(out, p - 1);
            if (dot >= 0 && out.at(dot).kind == Tok::Punct && out.at(dot).text == QLatin1String(".")) {
                const qsizetype table = PreviousSolid(out, dot - 1);
                if (table >= 0 && IsNameToken(out.at(table)))
                    start = table;
            }
            // A Space token is written as it stands.
            out.insert(p + 1, {Tok::Space, QStringLiteral(" AS TEXT)")});
            out.insert(start, {Tok::Space, QStringLiteral("CAST(")});
        }
        out.append(t);
        // The pattern runs to the first word or mark that ends an operand at its depth.
        int depth = 0;
        bool hasEscape = false;
        qsizetype j = i + 1;
        for (; j < tokens.size(); ++j) {
            const Token& u = tokens.at(j);
            if (u.kind == Tok::Punct && u.text == QLatin1String("(")) {
                ++depth;
            } else if (u.kind == Tok::Punct && u.text == QLatin1String(")")) {
                if (depth == 0)
                    break;
                --depth;
            } else if (depth == 0 && u.kind == Tok::Punct && (u.text == QLatin1String(",") || u.text == QLatin1String(";"))) {
                break;
            } else if (depth == 0 && u.kind == Tok::Word && patternEnds.contains(u.text.toUpper())) {
                hasEscape = IsWord(u, "ESCAPE");
                break;
            }
        }
        qsizetype end = j;
        while (end > i + 1 && tokens.at(end - 1).kind == Tok::Space)
            --end;
        for (qsizetype k = i + 1; k < end; ++k)
            out.append(tokens.at(k));
        if (!hasEscape)
            out.append({Tok::Space, QStringLiteral(" ESCAPE ''")});
        i = end - 1;
    }
    return out;
}

} // namespace korvane::serversql
