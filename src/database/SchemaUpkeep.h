#pragma once
// The steps of the schema upkeep, in one table: each step says what it would add or change in a
// back end (read from the catalogue without writing anything) and makes it. The gate lists what a
// back end lacks from the same table that the upkeep walks, so the two cannot drift apart.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvane {

struct UpkeepStep {
    // What the step is, for the log and for tests ("table 'tblLogs'", "lookup indexes").
    QString name;
    // The parts the step would add or change, as the boxes name them ("table 'tblLogs'", "column
    // 'tblIdxes.ptypFld'", "index '...'", "the type of 'table.column' (TYPE)"); empty when they are
    // present, and then the step does not run.
    std::function<QStringList(const QSqlDatabase&)> missing;
    // The tables the step changes or makes (a step that makes a table names the table it makes).
    QStringList tables;
    // Makes the missing parts; false when that failed, after the step's own box or log line.
    std::function<bool(const QSqlDatabase&, const QString& path)> apply;
    // A failure stops the upkeep; otherwise the upkeep goes on without the step's parts.
    bool stops = true;
    // Debug-log lines written when the walk reaches the step, and after it.
    QStringList logBefore;
    QStringList logAfter;
};

// The upkeep's steps in the order they run.
const QList<UpkeepStep>& SchemaUpkeepSteps();

// What the upkeep would add or change in the back end, read without writing anything, in the order
// of the steps. Empty when the schema is whole, so that the upkeep runs no statement that changes it.
QStringList MissingSchemaParts(const QSqlDatabase& db);

// The tables that the steps with missing parts would change or make, each once.
QStringList TablesTheUpkeepChanges(const QSqlDatabase& db);

// Runs every step whose parts are missing, each in a savepoint of its own: a step that fails is
// rolled back alone, so its failure is said once and names its own parts, never those of a later
// step. False at a failing step that stops the upkeep (its box shown).
bool RunUpkeepSteps(const QSqlDatabase& db, const QString& path);

// True when the part browser's search indexes are as the upkeep leaves them: every one there, and
// none of the indexes they replace.
bool HasSearchIndexes(const QSqlDatabase& db);

// The upkeep's box for a table it could not add or complete.
void ShowUpkeepProblem(const QString& table, const QString& path);

} // namespace korvane
