#pragma once
// The naming rules of the migration: every item of a name map gets a legal, unique new name. The
// illegal characters of its kind are replaced by "_"; a name that clashes with an earlier entry's
// new name gains an "_" (after its first "_", or in front) while shorter than 40 characters, else
// loses its first "_", until it is unique. Names clash without regard to letter case (`SameNameNoCase`:
// the databook's keys and the PADS libraries the names reach compare that way); the earlier entry of the
// table keeps the name with its spelling, the later one is renamed and flagged 2.

#include "dxmigration/DxMigrationState.h"

#include <QString>
#include <QStringList>

namespace korvane {

// One more "_": after the first "_", or in front when there is none.
QString AddUnderscore(const QString& name);
// The first "_" removed (the name unchanged when it has none).
QString DropUnderscore(const QString& name);

// Names every entry of the map in table order (NewName and Flag: 1 characters replaced, 2 renamed
// for a clash) and returns the report lines LibName TAB OldName TAB NewName of the entries whose
// flag is above 0. A clash that the two steps cannot resolve (no "_" left to drop, or a candidate
// that comes back) ends with the candidate of its first clash followed by "_2", "_3", ... until it
// is unique; the flag is 2.
QStringList FindLegalnamesForParttypes(DxNameMap& map, const QStringList& illegalChars);
// Names the one entry at `index` of the map against the entries before it only: the name with the
// list's characters replaced, then the clash steps. Stores NewName and Flag and returns the name.
QString FindLegalNameSingle(DxNameMap& map, qint64 index, const QString& name, const QStringList& illegalChars);
// The single-entry finders of the gate map (GateChars) and the decal map (DecalChars).
QString FindLegalnamesForGateSingle(DxMigrationState& state, const QString& name, qint64 index);
QString FindLegalnamesForDecals(DxMigrationState& state, const QString& name, qint64 index);

} // namespace korvane
