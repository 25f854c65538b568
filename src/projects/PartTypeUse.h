#pragma once
// Where the stored projects use part types: the part types they use that the library does not
// hold, the versions that use one part type as a part or as a variant substitute, and the
// designators concerned. The statements of the parts-versus-library check and of the where-used
// window; names are bound, and the back end compares them ignoring case.

#include "projects/ProjectQueries.h"

#include <QString>
#include <QStringList>

namespace korvane {

// ---- Parts-versus-library check ------------------------------------------------------------

// The part types that no Parttypes row holds: those of stored parts, and the non-empty
// substitutes of installed variant entries; each once, in one column "Ptype".
bool MissingPartTypes(QueryTable& table, DbError* err = nullptr);

// The versions that use the part type as a part or as a substitute (any Installed value), each
// once: columns "Project Name", "Rev" and "ProjID".
bool VersionsUsingPartType(const QString& partType, QueryTable& table, DbError* err = nullptr);

// The designators of version `id` carrying the part type as their own part type, and those
// carrying it as a substitute in some variant (any Installed value); each list distinct, in
// part order.
bool PartTypeRefDes(const QString& partType, qint32 id, QStringList& own, QStringList& substituted,
                    DbError* err = nullptr);

// The designator list entries: the own designators in order, a substituted one marked " =V" at
// its own entry (exact comparison) or appended with the mark when it has none.
QStringList MergeRefDes(const QStringList& own, const QStringList& substituted);

// The first recorded file of version `id` ending in ".sch" (else ".pcb"); "" for none or an error.
QString GetProjFileByExt(bool schematic, qint32 id);

// The project name of version `id` as the project browser lists names: one column
// "DesignProject_name", no row for an unknown ID.
bool ProjectNameListById(qint32 id, QueryTable& table, DbError* err = nullptr);

// ---- Where-used ------------------------------------------------------------------------------

// One row per variant entry naming the part type as its substitute, whatever its Installed flag:
// Project, Revision, Variant, projID, Substitute.
bool SubstituteEntriesOfPartType(const QString& partType, QueryTable& table, DbError* err = nullptr);

// The versions placing the part type, each once: Project, Revision, ID.
bool VersionsPlacingPartType(const QString& partType, QueryTable& table, DbError* err = nullptr);

// The designators of version `id`: carrying the part type as substitute (one row per variant
// entry, so a designator substituted in two variants comes twice), or as their part type. One
// column RefDes.
bool ProjPartsOfPartType(bool asSubstitute, const QString& partType, qint32 id, QueryTable& table,
                         DbError* err = nullptr);

} // namespace korvane
