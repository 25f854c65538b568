#pragma once
// The logic-family-to-Dx-table map as rows of QX_Preferences (Setting "dxdb"): SetV the logic
// family, Value its Dx table, ValBln "Abs value", ValInt the family's part-type count at the last
// reload. Every statement of the map lives here; the migration window calls these and shows the
// boxes. Family names compare exactly in C++; inside SQL the NOCASE columns fold case.

#include "database/SqlHelpers.h"
#include "dxmigration/DxMigrationState.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace korvane {

// The condition that selects the rows of one logic family in `column` (a column name of the
// caller's, not data): the family bound under `placeholder`, or, for the empty family, every row
// whose family is Null or empty alike. Every step that selects a family's part types builds its
// condition here.
QString LogicFamilyCondition(const QString& family, const QString& column, const QString& placeholder,
                             QVariantMap& values);

// Where a reload failed: "ShowLFss" or "UpdateCompCountsByLF".
struct DxMapFailure {
    DbError error;
    QString function;
};

// The reload of the logic families (ShowLFss) in one transaction: every count to 0, a row for
// each family of Parttypes that has none yet (Null and empty families are the one empty family),
// then the count of each family. On failure nothing of it stays and `failure` says where.
bool ReloadLogicFamilies(DxMapFailure* failure = nullptr);
// Writes the part-type count of each family into its map rows (0 for a family without part
// types), in one statement; inside the caller's transaction.
bool UpdateCompCountsByLF(DbError* err = nullptr);
// Deletes the rows of count 0 and reloads, in one transaction.
bool RemoveObsoleteDxdbRows(DxMapFailure* failure = nullptr);

// The mapped families in family order: LibName the family, NewName the Dx table, flag 0. False
// when no row has a table (or on failure, with `err` filled).
bool ReadLogicFamilyMap(QList<RenameRec>& list, DbError* err = nullptr);
// The Dx tables of the list, each once in the spelling met first, in list order; empty ones left out.
// Table names compare without case (the databook's tables and the target libraries do), so "Resistors"
// and "resistors" are one table whose rows every family of either spelling fills.
QStringList CollectDxTableNames(const QList<RenameRec>& list);
// The families mapped to the table (a family twice when its rows differ in Abs value); false when
// there is none or the read fails.
bool GetLfSByTbl(const QString& table, QStringList& families, DbError* err = nullptr);

// One map row as the grid shows it.
struct DxMapRow {
    qint64 ID = 0;
    QVariant Count;  // ValInt
    QString Family;  // SetV
    QVariant Table;  // Value; Null for none
    QVariant Abs;    // ValBln
};
// The map rows in family order (the grid's row source).
bool ReadDxMapRows(QList<DxMapRow>& rows, DbError* err = nullptr);
// Writes a row's Dx table and Abs value by its ID.
bool WriteDxMapRow(qint64 id, const QVariant& table, bool absValue, DbError* err = nullptr);

} // namespace korvane
