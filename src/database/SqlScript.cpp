#include "database/SqlScript.h"

#include "database/WriteLocks.h"

#include <QFile>

namespace korvane {

namespace {
bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}
} // namespace

// One pass over the characters; the locals hold the state of the statement being gathered, and
// finish resets them for the next one. The last statement needs no ';', and a quote or block
// comment left open runs to the end of the text.
QList<SqlScriptStatement> SplitSqlScript(const QString& script)
{
    QList<SqlScriptStatement> out;
    QString current;
    int line = 1;
    int startLine = 0;          // 0 until the statement has a non-blank character
    QStringList words;          // the statement's words outside quotes and comments, upper-cased
    bool isTrigger = false;
    int depth = 0;              // open BEGIN ... END (and CASE ... END) inside a trigger body

    auto finish = [&] {
        const QString text = current.trimmed();
        if (!text.isEmpty())
            out.append({text, startLine});
        current.clear();
        startLine = 0;
        words.clear();
        isTrigger = false;
        depth = 0;
    };
    auto word = [&](const QString& w) {
        const QString up = w.toUpper();
        words << up;
        // CREATE TRIGGER has the word second, CREATE TEMP TRIGGER third; further on it can only be
        // part of something else.
        if (words.size() <= 3 && up == QLatin1String("TRIGGER") && words.first() == QLatin1String("CREATE"))
            isTrigger = true;
        // In "BEGIN UPDATE a SET b = CASE WHEN c THEN 1 END; END;" BEGIN makes the depth 1, CASE 2
        // and its END 1 again, so the first ';' stays in the body; the last END gives 0 and the
        // ';' after it closes the statement. Outside a trigger these words are not counted, so a
        // plain "BEGIN;" is a statement of its own.
        if (isTrigger) {
            if (up == QLatin1String("BEGIN") || up == QLatin1String("CASE"))
                ++depth;
            else if (up == QLatin1String("END") && depth > 0)
                --depth;
        }
    };

    const int n = script.size();
    int i = 0;
    while (i < n) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            i += 2;
            while (i < n && !(script.at(i) == QLatin1Char('*') && i + 1 < n && script.at(i + 1) == QLatin1Char('/'))) {
                if (script.at(i) == QLatin1Char('\n'))
                    ++line;
                ++i;
            }
            i += 2;
            // Without the space a comment standing between SELECT and 1 would leave SELECT1. A
            // "--" comment needs none, since its newline is left for the next turn of the loop,
            // which also counts the line.
            current += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('\n'))
            ++line;
        if (startLine == 0 && !c.isSpace())
            startLine = line;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            current += c;
            ++i;
            while (i < n) {
                const QChar d = script.at(i);
                current += d;
                ++i;
                if (d == QLatin1Char('\n'))
                    ++line;
                if (d == close) {
                    if (close != QLatin1Char(']') && i < n && script.at(i) == close) {
                        current += close;   // a doubled quote stands for itself
                        ++i;
                        continue;
                    }
                    break;
                }
            }
            continue;
        }
        if (IsWordChar(c)) {
            int j = i;
            while (j < n && IsWordChar(script.at(j)))
                ++j;
            const QString w = script.mid(i, j - i);
            word(w);
            current += w;
            i = j;
            continue;
        }
        if (c == QLatin1Char(';') && depth == 0) {
            finish();
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    finish();
    return out;
}

bool RunSqlScript(const QSqlDatabase& db, const QString& script, DbError* err)
{
    // A script may make or fill any table: it holds every library's lock with the general one.
    SqlTransaction tx(db, WriteScope::EveryLibrary(QStringLiteral("running a script on the back end")));
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    for (const SqlScriptStatement& st : SplitSqlScript(script)) {
        DbError e;
        if (!RunStatement(db, st.text, {}, &e)) {
            e.description = QStringLiteral("line %1: %2").arg(st.line).arg(e.description);
            SetDbError(err, e);
            return false;
        }
    }
    return tx.Commit(err);
}

bool RunSqlScriptFile(const QSqlDatabase& db, const QString& path, DbError* err)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetDbError(err, DbError::Refused(QStringLiteral("Cannot read the script '%1': %2").arg(path, file.errorString())));
        return false;
    }
    const QString script = QString::fromUtf8(file.readAll());
    DbError e;
    if (RunSqlScript(db, script, &e))
        return true;
    e.description = path + QStringLiteral(", ") + e.description;
    SetDbError(err, e);
    return false;
}

} // namespace korvane
