#pragma once
// A grid's rows read from the back end: the statement runs through the back end's own helpers
// (in the form its engine reads) and the grid model, which cannot reach this module, takes the
// result.

#include "common/ResultGridModel.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

namespace korvane {

// Runs `sql` with its bound values on `db` and hands the whole result to `grid`, whose record
// source they become. On failure the grid keeps what it held and `error` gets the engine's text,
// or stays empty when the failure has been told already (a lost server connection).
bool LoadGridFromBackEnd(ResultGridModel& grid, const QSqlDatabase& db, const QString& sql,
                         const QVariantMap& values = {}, QString* error = nullptr);

} // namespace korvane
