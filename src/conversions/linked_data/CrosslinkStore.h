#pragma once
// The back-end side of the two crosslink windows: crosslinks (tblIdxes rows pairing an outside
// code exIDstr of a linked table with a part type ptypFld under the table's registration
// idnmID), the two views kept per linked table, the project, part-type and external-row grids,
// and pairing and unpairing. Text compares as the back end compares it (ignoring case), without
// patterns; the two filter boxes match their text literally anywhere in the value.

#include "common/ResultGridModel.h"
#include "database/SqlHelpers.h"

#include <QString>

namespace korvane {

// Adds idnmID, exIDstr and ptypFld to tblIdxes when a back end lacks them.
bool EnsureCrosslinkColumns(DbError* err = nullptr);

// The registration's tID and index column; false without a registration.
bool ReadCrosslinkTable(const QString& table, qint64& tID, QString& idxFld);

QString LinkViewName(const QString& table);        // "qry_vnd_link_" + table
QString VariantLinkViewName(const QString& table); // "qry_vnd_variantlink_" + table
QString LinkViewSql(qint64 tID);
QString VariantLinkViewSql();
// Creates each view when it does not open; replaces one whose first row's idnmID differs from
// tID (Null counts as different). False when a creation failed (its box was shown).
bool EnsureCrosslinkViews(const QString& table, qint64 tID);

// The text escaped for LIKE ... ESCAPE '\'.
QString EscapeLike(const QString& text);

// Projects: name, version, ID (ordered by name), those whose name holds the filter when it is set.
bool LoadProjects(ResultGridModel& grid, const QString& filter, QString* error = nullptr);
// The project's distinct part types without a crosslink in the table's view, ordered by name; or,
// with `variants`, its non-empty substitutes without a crosslink in any table.
bool LoadNonLinkedParttypes(ResultGridModel& grid, const QString& table, qint64 projectId, bool variants,
                            QString* error = nullptr);
// The rows of the table; with a filter column and text, those whose column holds the text. The
// column must be one of the table's.
bool LoadExternalRows(ResultGridModel& grid, const QString& table, const QString& column = QString(),
                      const QString& filter = QString(), QString* error = nullptr);
// The rows whose index column equals the code (ignoring case).
bool LoadExternalRowsForCode(ResultGridModel& grid, const QString& table, const QString& idxFld, const QString& code,
                             QString* error = nullptr);
// The crosslinks of a registration.
bool LoadCrosslinks(ResultGridModel& grid, qint64 tID, QString* error = nullptr);

// Stores the pair under tID: an existing row of the same tID, part type and code (equal ignoring
// case) is rewritten, else one is added.
bool SavePair(qint64 tID, const QString& parttype, const QString& code, DbError* err = nullptr);
// Removes one crosslink of that table (tID) with the code and part type.
bool Unpair(qint64 tID, const QString& code, const QString& parttype, DbError* err = nullptr);

} // namespace korvane
