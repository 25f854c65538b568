// Build-time tool: turns the schema script into the template back end "qxdb.1".
//
//   korvane_mktemplate <script.sql>... <output file>
//
// The scripts run in the order given, in one transaction, on a fresh SQLite file beside the
// output; the finished file is then renamed over the output, so a failed build never leaves a
// half-made template behind.

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

struct Statement {
    QString text;
    int line = 0; // line of the statement's first character
};

// Splits a script at the semicolons that end statements: not inside quotes, brackets or
// comments, and not inside the BEGIN ... END body of a trigger.
QList<Statement> SplitScript(const QString& script)
{
    QList<Statement> out;
    QString current;
    int line = 1;
    int startLine = 0;
    int triggerDepth = 0;
    QString word;
    bool inTrigger = false;
    auto endWord = [&]() {
        if (word.isEmpty())
            return;
        const QString w = word.toUpper();
        if (w == QLatin1String("TRIGGER"))
            inTrigger = true;
        else if (inTrigger && (w == QLatin1String("BEGIN") || w == QLatin1String("CASE")))
            ++triggerDepth;
        else if (inTrigger && w == QLatin1String("END") && triggerDepth > 0)
            --triggerDepth;
        word.clear();
    };
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < script.size() ? script.at(i + 1) : QChar();
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            endWord();
            while (i < script.size() && script.at(i) != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
            ++line;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            endWord();
            i += 2;
            while (i + 1 < script.size() && !(script.at(i) == QLatin1Char('*') && script.at(i + 1) == QLatin1Char('/'))) {
                if (script.at(i) == QLatin1Char('\n'))
                    ++line;
                ++i;
            }
            ++i;
            current += QLatin1Char(' ');
            continue;
        }
        if (!c.isSpace() && current.trimmed().isEmpty() && startLine == 0)
            startLine = line;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`')) {
            endWord();
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            current += c;
            ++i;
            while (i < script.size()) {
                current += script.at(i);
                if (script.at(i) == QLatin1Char('\n'))
                    ++line;
                if (script.at(i) == close) {
                    if (close != QLatin1Char(']') && i + 1 < script.size() && script.at(i + 1) == close) {
                        current += script.at(++i);
                    } else {
                        break;
                    }
                }
                ++i;
            }
            continue;
        }
        if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            word += c;
        } else {
            endWord();
        }
        if (c == QLatin1Char(';') && triggerDepth == 0) {
            if (!current.trimmed().isEmpty())
                out.append({current.trimmed(), startLine});
            current.clear();
            startLine = 0;
            inTrigger = false;
            continue;
        }
        if (c == QLatin1Char('\n'))
            ++line;
        current += c;
    }
    endWord();
    if (!current.trimmed().isEmpty())
        out.append({current.trimmed(), startLine});
    return out;
}

int Fail(const QString& message)
{
    std::fprintf(stderr, "korvane_mktemplate: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return Fail(QStringLiteral("usage: korvane_mktemplate <script.sql>... <output file>"));
    const QString output = args.last();
    const QString work = output + QStringLiteral(".building");
    QFile::remove(work);

    int rc = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("template"));
        db.setDatabaseName(work);
        if (!db.open())
            return Fail(QStringLiteral("cannot create '%1': %2").arg(work, db.lastError().text()));
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("BEGIN")))
            rc = Fail(q.lastError().text());
        for (qsizetype s = 0; rc == 0 && s + 1 < args.size(); ++s) {
            QFile file(args.at(s));
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
                rc = Fail(QStringLiteral("cannot read '%1'").arg(args.at(s)));
                break;
            }
            const QString script = QString::fromUtf8(file.readAll());
            for (const Statement& st : SplitScript(script)) {
                if (!q.exec(st.text)) {
                    rc = Fail(QStringLiteral("%1:%2: %3").arg(args.at(s)).arg(st.line).arg(q.lastError().text()));
                    break;
                }
            }
        }
        if (rc == 0 && !q.exec(QStringLiteral("COMMIT")))
            rc = Fail(q.lastError().text());
        if (rc == 0 && !q.exec(QStringLiteral("VACUUM")))
            rc = Fail(q.lastError().text());
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("template"));
    if (rc != 0) {
        QFile::remove(work);
        return rc;
    }
    QFile::remove(output);
    if (!QFile::rename(work, output))
        return Fail(QStringLiteral("cannot write '%1'").arg(output));
    return 0;
}
