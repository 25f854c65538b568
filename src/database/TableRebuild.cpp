/*
 * Changes the declared type of one table column while keeping its rows and what depends on the
 * table. On PostgreSQL the column is altered in place, with the views and triggers around it
 * dropped before and made again after. On a SQLite file the stored CREATE TABLE text is edited by
 * way of a small tokenizer, a second table is made from it, the rows are copied, and the new table
 * takes the old one's name. Either way the work runs in one SqlTransaction, so an early return
 * undoes it; a column that already has the type is left alone.
 */
#include "database/TableRebuild.h"

#include "database/ServerSql.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"

#include <QList>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace korvane {

namespace {

// A view or trigger of a server back end, as it is made again.
struct ServerObject {
    QString name;        // quoted as the server spells it
    QString definition;  // a view's SELECT; a trigger's whole CREATE TRIGGER
};

// Runs a query the caller has prepared with a :t placeholder and two result columns, name and
// definition. The name is bound in its quoted form because to_regclass reads the text as an SQL
// identifier and would fold unquoted capitals; for an unknown table it gives Null, so the list
// stays empty without an error.
bool ReadServerObjects(QSqlQuery& q, const QString& quotedTable, QList<ServerObject>& objects, DbError* err)
{
    q.bindValue(QStringLiteral(":t"), quotedTable);
    if (!q.exec()) {
        SetDbError(err, DbError::From(q.lastError()));
        return false;
    }
    while (q.next())
        objects << ServerObject{q.value(0).toString(), q.value(1).toString()};
    return true;
}

// A server refuses to change the type of a column that a view reads or a trigger's condition
// names, so those are dropped and made again around the change, as a file's rebuild keeps them.

// The views that read `quotedTable`, directly or through other views, each once, in an order they
// can be made in again (a view after every view it reads).
bool ServerViewsReading(const QSqlDatabase& db, const QString& quotedTable, QList<ServerObject>& views, DbError* err)
{
    QSqlQuery q(db);
    // A view hangs on what it reads through its rewrite rule, so each step goes from an object to
    // the rules that depend on it and on to their views. Depth is the distance from the table. If
    // A reads the table and B reads both the table and A, B is found at depths 1 and 2; max(depth)
    // gives 2 and places it after A. The grouping leaves one row for each view, and the limit of
    // 64 bounds the recursion.
    if (!q.prepare(QStringLiteral(
            "WITH RECURSIVE reading(oid, depth) AS ("
            " SELECT r.ev_class, 1 FROM pg_depend d JOIN pg_rewrite r ON r.oid = d.objid"
            "  WHERE d.classid = 'pg_rewrite'::regclass AND d.refobjid = to_regclass(:t) AND r.ev_class <> d.refobjid"
            " UNION"
            " SELECT r.ev_class, reading.depth + 1 FROM reading JOIN pg_depend d ON d.refobjid = reading.oid"
            "  JOIN pg_rewrite r ON r.oid = d.objid"
            "  WHERE d.classid = 'pg_rewrite'::regclass AND r.ev_class <> reading.oid AND reading.depth < 64)"
            " SELECT quote_ident(c.relname), pg_get_viewdef(c.oid) FROM reading JOIN pg_class c ON c.oid = reading.oid"
            " WHERE c.relkind = 'v' GROUP BY c.oid, c.relname ORDER BY max(reading.depth), c.relname"))) {
        SetDbError(err, DbError::From(q.lastError()));
        return false;
    }
    return ReadServerObjects(q, quotedTable, views, err);
}

// The triggers of the table `quotedTable`.
bool ServerTriggersOf(const QSqlDatabase& db, const QString& quotedTable, QList<ServerObject>& triggers, DbError* err)
{
    QSqlQuery q(db);
    // Internal triggers are the ones the server makes for constraints such as foreign keys; they
    // belong to the constraint and cannot be dropped by themselves.
    if (!q.prepare(QStringLiteral("SELECT quote_ident(tgname), pg_get_triggerdef(oid) FROM pg_trigger "
                                  "WHERE tgrelid = to_regclass(:t) AND NOT tgisinternal ORDER BY tgname"))) {
        SetDbError(err, DbError::From(q.lastError()));
        return false;
    }
    return ReadServerObjects(q, quotedTable, triggers, err);
}


// A piece of SQL with its place in the source text. For a quoted name or a string, begin and end
// take in the quotes, while text holds the content without them and with doubled quotes reduced to
// one. Names are therefore compared by text, and edits are made by position.
struct Token {
    enum Kind { Word, Quoted, String, Punct, Other } kind;
    int begin;
    int end;   // one past the last character
    QString text;
};

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Blanks and comments give no token, but positions always refer to the unchanged input, so a
// caller can replace one range and keep the rest as written. Numbers come out as Word: VARCHAR(50)
// gives Word, Punct, Word, Punct.
QList<Token> Tokenize(const QString& sql)
{
    QList<Token> out;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int close = sql.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[') || c == QLatin1Char('\'')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = i + 1;
            QString text;
            while (j < n) {
                if (sql.at(j) == close) {
                    if (close != QLatin1Char(']') && j + 1 < n && sql.at(j + 1) == close) {
                        text += close;
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += sql.at(j++);
            }
            // With no closing quote j has reached n, so the end is held at n; i then passes n and
            // the loop stops.
            out.append({c == QLatin1Char('\'') ? Token::String : Token::Quoted, i, qMin(j + 1, n), text});
            i = j + 1;
        } else if (IsWordChar(c)) {
            int j = i;
            while (j < n && IsWordChar(sql.at(j)))
                ++j;
            out.append({Token::Word, i, j, sql.mid(i, j - i)});
            i = j;
        } else {
            out.append({Token::Punct, i, i + 1, QString(c)});
            ++i;
        }
    }
    return out;
}

// The kind is tested first: a quoted token may have an empty text, which has no character 0, and a
// name quoted as "(" must not count as a parenthesis.
bool IsPunct(const Token& t, char c)
{
    return t.kind == Token::Punct && t.text.at(0) == QLatin1Char(c);
}

// Words that end a column's type, or that start a table constraint where a column name would
// stand. They are upper-case, so callers convert before looking one up.
const QSet<QString>& ConstraintWords()
{
    static const QSet<QString> words = {
        QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),    QStringLiteral("NOT"),
        QStringLiteral("NULL"),       QStringLiteral("UNIQUE"),     QStringLiteral("CHECK"),
        QStringLiteral("DEFAULT"),    QStringLiteral("COLLATE"),    QStringLiteral("REFERENCES"),
        QStringLiteral("GENERATED"),  QStringLiteral("AS"),         QStringLiteral("FOREIGN"),
    };
    return words;
}

// Makes spellings comparable: "decimal(10, 2)" and "DECIMAL (10,2)" both become "DECIMAL(10,2)".
QString NormalizedType(const QString& type)
{
    QString t = type.toUpper();
    t.remove(QLatin1Char(' '));
    t.remove(QLatin1Char('\t'));
    return t;
}

bool IsTextType(const QString& type)
{
    const QString t = type.toUpper();
    return t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB"));
}

} // namespace

// Compares the declarations, not the stored values, and gives false when the column does not
// exist.
bool ColumnTypeIs(const QSqlDatabase& db, const QString& table, const QString& column, const QString& type)
{
    bool found = false;
    const QString current = DeclaredColumnType(db, table, column, &found);
    return found && NormalizedType(current) == NormalizedType(type);
}

// Returns the CREATE TABLE text for newName with one column's type replaced, or an empty string
// when the text has no parenthesis or no such column. For column name and type TEXT, "(Id INTEGER,
// Name VARCHAR(50) NOT NULL)" becomes "(Id INTEGER, Name TEXT COLLATE NOCASE NOT NULL)". The other
// definitions, their comments and the options after the list are carried over as written.
QString RewriteColumnType(const QString& createSql, const QString& column, const QString& newType, const QString& newName)
{
    const QList<Token> tokens = Tokenize(createSql);
    int open = -1;
    for (int i = 0; i < tokens.size(); ++i) {
        if (IsPunct(tokens[i], '(')) {
            open = i;
            break;
        }
    }
    if (open < 0)
        return QString();

    // Walk the definitions between the outer parentheses.
    int depth = 0;
    int segStart = open + 1;
    for (int i = open + 1; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        // Decided before depth changes. The ')' of VARCHAR(50) is met at depth 1 and ends nothing,
        // as does the comma in DECIMAL(10,2); the ')' met at depth 0 closes the whole list.
        const bool endOfSegment = depth == 0 && (IsPunct(t, ',') || IsPunct(t, ')'));
        if (IsPunct(t, '('))
            ++depth;
        else if (IsPunct(t, ')') && depth > 0)
            --depth;
        if (!endOfSegment)
            continue;

        if (segStart < i) {
            const Token& name = tokens[segStart];
            // A quoted name is a column even when it is spelled like a keyword, whereas a bare
            // CHECK or PRIMARY starts a table constraint. SQLite also accepts a name in single
            // quotes here, hence String.
            const bool isColumn = (name.kind == Token::Quoted || name.kind == Token::String)
                                  || (name.kind == Token::Word && !ConstraintWords().contains(name.text.toUpper()));
            if (isColumn && name.text.compare(column, Qt::CaseInsensitive) == 0) {
                // The type is the words after the name up to the first constraint word, with an
                // optional "(n)" or "(n, m)".
                int k = segStart + 1;
                int typeBegin = -1;
                int typeEnd = -1;
                // A type may have several words, as in DOUBLE PRECISION, or none, in which case
                // typeBegin stays -1 and the new type is inserted after the name.
                while (k < i && tokens[k].kind == Token::Word && !ConstraintWords().contains(tokens[k].text.toUpper())) {
                    if (typeBegin < 0)
                        typeBegin = tokens[k].begin;
                    typeEnd = tokens[k].end;
                    ++k;
                }
                if (typeBegin >= 0 && k < i && IsPunct(tokens[k], '(')) {
                    while (k < i && !IsPunct(tokens[k], ')'))
                        ++k;
                    if (k < i)
                        typeEnd = tokens[k].end;
                    ++k;
                }
                bool hasCollate = false;
                // A definition that names a collation keeps it; adding a second one would override
                // or contradict the first.
                for (int m = segStart + 1; m < i; ++m)
                    hasCollate = hasCollate || (tokens[m].kind == Token::Word && tokens[m].text.compare(QLatin1String("COLLATE"), Qt::CaseInsensitive) == 0);
                QString replacement = newType;
                if (IsTextType(newType) && !hasCollate)
                    replacement += QStringLiteral(" COLLATE NOCASE");

                QString sql = createSql;
                // The positions come from createSql, and they hold because this is the only edit.
                // It lies behind the opening parenthesis, so tokens[open].begin is still right for
                // the cut below.
                if (typeBegin >= 0)
                    sql.replace(typeBegin, typeEnd - typeBegin, replacement);
                else
                    sql.insert(name.end, QLatin1Char(' ') + replacement);
                // Everything before the opening parenthesis is "CREATE TABLE name".
                return QStringLiteral("CREATE TABLE ") + QuoteIdent(newName) + QLatin1Char(' ')
                       + sql.mid(tokens[open].begin);
            }
        }
        segStart = i + 1;
        // What follows the list, such as WITHOUT ROWID, is not searched for columns.
        if (IsPunct(t, ')'))
            break;
    }
    return QString();
}

// True with *rebuilt false means the type already matched and nothing was done; *rebuilt becomes
// true only after the commit. On a file with foreign keys switched on, a table that others
// reference must be changed outside a transaction.
bool ChangeColumnType(const QSqlDatabase& db, const QString& table, const QString& column, const QString& newType,
                      DbError* err, bool* rebuilt)
{
    if (rebuilt)
        *rebuilt = false;
    // An empty quoted name means the name was empty or held NUL, and no statement could be built
    // from it.
    if (QuoteIdent(table).isEmpty() || QuoteIdent(column).isEmpty()) {
        SetDbError(err, DbError::Refused(QStringLiteral("Invalid table or column name.")));
        return false;
    }
    bool found = false;
    const QString current = DeclaredColumnType(db, table, column, &found);
    if (!found) {
        // A catalogue that cannot be read (a lost connection, an aborted transaction) is said as
        // what it is, not as a missing column.
        QStringList names;
        DbError readErr;
        if (!ColumnNames(db, table, names, &readErr))
            SetDbError(err, readErr);
        else
            SetDbError(err, DbError{1, QStringLiteral("no such column: %1.%2").arg(table, column)});
        return false;
    }
    if (NormalizedType(current) == NormalizedType(newType))
        return true;

    if (EngineOf(db) == BackendEngine::PostgreSql) {
        // A server changes the column in place, in one transaction; the declaration as written
        // stays the column's comment. Texts fold case, as the rebuild gives them NOCASE here.
        const QString type = ServerColumnType(newType, true);
        SqlTransaction tx(db, WriteScope::EveryLibrary(QStringLiteral("changing the type of a column")));
        if (!tx.IsActive()) {
            SetDbError(err, tx.Error());
            return false;
        }
        const QString t = ServerQuotedName(db.driver(), table);
        const QString c = ServerQuotedName(db.driver(), column);
        // COMMENT ON takes no bound parameters, so the text goes in as a literal with its single
        // quotes doubled.
        const QString declared = QString(newType).replace(QLatin1Char('\''), QLatin1String("''"));
        QList<ServerObject> views;
        QList<ServerObject> triggers;
        // The definitions have to be read while the objects still exist; once dropped, the server
        // can no longer give them.
        if (!ServerViewsReading(db, t, views, err) || !ServerTriggersOf(db, t, triggers, err))
            return false;
        QStringList steps;
        // Backwards, because the server refuses to drop a view that another one reads. With A read
        // by B the list is A, B: B is dropped first, then A, and further down they are made as A,
        // then B.
        for (auto view = views.crbegin(); view != views.crend(); ++view)
            steps << QStringLiteral("DROP VIEW %1").arg(view->name);
        for (const ServerObject& trigger : triggers)
            steps << QStringLiteral("DROP TRIGGER %1 ON %2").arg(trigger.name, t);
        QString unfit;
        // Asked with the write locks held and before the first step has run, so a refusal leaves
        // the views and triggers in place.
        if (!ServerColumnFitsType(db, table, column, type, &unfit)) {
            SetDbError(err, DbError::Refused(unfit));
            return false;
        }
        // All values go to one arg call, which fills the places in a single pass; a '%1' inside a
        // name or type is then not taken for a place.
        steps << QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING %4").arg(t, c, type, ServerTypeChangeUsing(c, type))
              << QStringLiteral("COMMENT ON COLUMN %1.%2 IS '%3'").arg(t, c, declared);
        for (const ServerObject& trigger : triggers)
            steps << trigger.definition;
        for (const ServerObject& view : views)
            steps << QStringLiteral("CREATE VIEW %1 AS %2").arg(view.name, view.definition);
        for (const QString& sql : steps) {
            QSqlQuery q(db);
            if (!q.exec(sql)) {
                SetDbError(err, DbError::From(q.lastError()));
                return false;
            }
        }
        ForgetServerCatalogue(db.driver());
        if (!tx.Commit(err))
            return false;
        if (rebuilt)
            *rebuilt = true;
        return true;
    }

    // The table's own name, as the schema spells it.
    bool haveSql = false;
    const QVariant createSql = QueryScalar(
        db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = :t COLLATE NOCASE"),
        {{QStringLiteral(":t"), table}}, &haveSql, err);
    // The caller's spelling may differ in case, and sqlite_sequence is searched by exact name
    // below, so everything from here on uses the stored spelling.
    const QString realName = QueryScalar(
        db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = :t COLLATE NOCASE"),
        {{QStringLiteral(":t"), table}}).toString();
    if (!haveSql || realName.isEmpty()) {
        SetDbError(err, DbError{1, QStringLiteral("no such table: %1").arg(table)});
        return false;
    }
    const QString tempName = realName + QStringLiteral("_korvane_rebuild");
    const QString newSql = RewriteColumnType(createSql.toString(), column, newType, tempName);
    if (newSql.isEmpty()) {
        SetDbError(err, DbError{1, QStringLiteral("cannot read the definition of column %1.%2").arg(table, column)});
        return false;
    }

    // Dropping a table that other tables reference would run their ON DELETE actions, so
    // foreign keys are switched off for the rebuild; that is only possible outside a transaction.
    const bool inTransaction = SqlTransaction::InTransaction(db);
    // The setting belongs to the connection, so its state is remembered to be restored only where
    // it was on.
    const bool fkOn = QueryScalar(db, QStringLiteral("PRAGMA foreign_keys")).toInt() != 0;
    if (inTransaction && fkOn && IsReferencedByForeignKey(db, realName)) {
        SetDbError(err, DbError::Refused(QStringLiteral("Table '%1' is referenced by other tables and cannot be "
                                                        "rebuilt inside a transaction.").arg(realName)));
        return false;
    }
    const bool switchFk = fkOn && !inTransaction;
    if (switchFk)
        RunStatement(db, QStringLiteral("PRAGMA foreign_keys = OFF"));

    auto rebuild = [&]() -> bool {
        SqlTransaction tx(db, WriteScope::EveryLibrary(QStringLiteral("changing the type of a column")));
        if (!tx.IsActive()) {
            SetDbError(err, tx.Error());
            return false;
        }
        // What goes with the table when it is dropped.
        QStringList recreate;
        {
            // Indexes without SQL text are those SQLite makes for UNIQUE and PRIMARY KEY; they
            // come back with the table definition. The block closes the query before the table is
            // dropped, as an open read would block the drop.
            QSqlQuery q(db);
            if (!RunQuery(q,
                          QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = :t COLLATE NOCASE "
                                         "AND type IN ('index', 'trigger') AND sql IS NOT NULL ORDER BY type, rowid"),
                          {{QStringLiteral(":t"), realName}}, err))
                return false;
            while (q.next())
                recreate << q.value(0).toString();
        }
        // The AUTOINCREMENT counter goes with the dropped table. If it stood at 120 and the
        // highest row left is 90, the copy alone would let key 91 be given out again. The
        // sqlite_sequence table exists only once some table has used AUTOINCREMENT, hence the
        // test.
        bool hasSeq = false;
        QVariant seq;
        if (SchemaObjectType(db, QStringLiteral("sqlite_sequence")) == QLatin1String("table"))
            seq = QueryScalar(db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = :t"),
                              {{QStringLiteral(":t"), realName}}, &hasSeq);

        QStringList columns;
        int pkColumns = 0;
        bool integerKey = false;
        {
            QSqlQuery q(db);
            if (!RunQuery(q, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(:t)"),
                          {{QStringLiteral(":t"), realName}}, err))
                return false;
            while (q.next()) {
                columns << q.value(0).toString();
                if (q.value(2).toInt() > 0) {
                    ++pkColumns;
                    integerKey = q.value(1).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
                }
            }
        }
        const bool withoutRowid = createSql.toString().contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive);
        // A single INTEGER key is the rowid itself and is copied as a column. Other tables would
        // get new rowids from the copy, which would disturb readers that order by them; WITHOUT
        // ROWID tables have none.
        const bool copyRowid = !withoutRowid && !(pkColumns == 1 && integerKey);
        // Any type with INT in it has integer affinity in SQLite. Affinity alone leaves 3.7 and
        // 'abc' as they are, whereas the CAST stores 3 and 0; Null stays Null.
        const bool toInteger = newType.toUpper().contains(QLatin1String("INT"));

        QStringList targets;
        QStringList sources;
        if (copyRowid) {
            targets << QStringLiteral("rowid");
            sources << QStringLiteral("rowid");
        }
        // Both lists grow together, so the nth source always feeds the nth target whatever the
        // column order.
        for (const QString& c : columns) {
            targets << QuoteIdent(c);
            if (toInteger && c.compare(column, Qt::CaseInsensitive) == 0)
                sources << QStringLiteral("CAST(%1 AS INTEGER)").arg(QuoteIdent(c));
            else
                sources << QuoteIdent(c);
        }

        // The order matters: the rows are copied while both tables exist, and the old one must be
        // gone before the new one can take its name. The drop also removes the old indexes and
        // triggers, which frees their names.
        if (!RunStatement(db, newSql, {}, err)
            || !RunStatement(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                                     .arg(QuoteIdent(tempName), targets.join(QStringLiteral(", ")),
                                          sources.join(QStringLiteral(", ")), QuoteIdent(realName)),
                             {}, err)
            || !RunStatement(db, QStringLiteral("DROP TABLE ") + QuoteIdent(realName), {}, err))
            return false;
        // The legacy rename leaves views and triggers of other tables as they are written: they
        // name the table, which is back under its name once the rename is done.
        RunStatement(db, QStringLiteral("PRAGMA legacy_alter_table = ON"));
        const bool renamed = RunStatement(
            db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QuoteIdent(tempName), QuoteIdent(realName)), {}, err);
        // Switched off before the result is looked at, so a failed rename does not leave the
        // connection in legacy mode.
        RunStatement(db, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        if (!renamed)
            return false;
        // Only now does the name in these statements mean the new table. Making the triggers after
        // the copy also keeps them from firing for the copied rows.
        for (const QString& sql : recreate) {
            if (!RunStatement(db, sql, {}, err))
                return false;
        }
        // The copy and the rename may already have left a row under this name, and sqlite_sequence
        // does not enforce unique names, so the row is deleted before the saved counter is added.
        if (hasSeq
            && (!RunStatement(db, QStringLiteral("DELETE FROM sqlite_sequence WHERE name = :t"), {{QStringLiteral(":t"), realName}}, err)
                || !RunStatement(db, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (:t, :s)"),
                                 {{QStringLiteral(":t"), realName}, {QStringLiteral(":s"), seq}}, err)))
            return false;
        if (fkOn) {
            bool violation = false;
            // The check gives one row for each reference without a parent, so finding any row is
            // the answer and its value is not used. A converted key can cause this: '12a' cast to
            // 12 no longer matches its parent. Returning here rolls the whole rebuild back.
            QueryScalar(db, QStringLiteral("SELECT 1 FROM pragma_foreign_key_check(:t)"), {{QStringLiteral(":t"), realName}},
                        &violation);
            if (violation) {
                SetDbError(err, DbError{19, QStringLiteral("FOREIGN KEY constraint failed")});
                return false;
            }
        }
        return tx.Commit(err);
    };

    const bool ok = rebuild();
    // Runs after success and failure alike, since the setting would otherwise stay off for later
    // work on the connection.
    if (switchFk)
        RunStatement(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    if (ok && rebuilt)
        *rebuilt = true;
    return ok;
}

} // namespace korvane
