#pragma once
// The decal browser's reads of the back end: the search of the Decals table by pin count, pin
// pitch, row distance and the beginning of the name; the lists of its combos; and the part types
// that use a decal. The window (browser/frmDecalFinder) holds no SQL: it calls these.

#include "database/SqlHelpers.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace korvane {

// The columns of the decal grid, by position.
enum DecalColumn : int {
    DecalColDecal = 0,
    DecalColPinCount,
    DecalColPinPitch,
    DecalColRowPitchCC,
    DecalColRowPitchII,
    DecalColRowPitchOO,
    DecalColHeight,
    DecalColLength,
    DecalColWidth,
    DecalColLibrary,
    DecalColumnCount
};

// The grid's column titles, in position order.
QStringList DecalGridHeaders();

// Which row distance the row filter measures.
enum class RowMeasure : int { None = -1, OuterToOuter = 0, CenterToCenter = 1, InnerToInner = 2 };

// The texts of the search boxes, as typed.
struct DecalFilter {
    QString pinCount;   // txbSs(0)
    QString pinPitch;   // txbSs(1)
    QString pitchTol;   // txbSs(2), percent
    QString name;       // txbSs(3), the beginning of the name
    QString rowDist;    // txbSs(4)
    QString rowTol;     // txbSs(5), percent
    RowMeasure measure = RowMeasure::None;
};

// A search statement with its bound values.
struct DecalQuery {
    QString sql;
    QVariantMap values;
    bool filtered = false; // some condition applies: ordered by name
};

enum class DecalFilterError { None, BadPinCount, BadNumber };

// Builds the search from the boxes. Every "*" is taken out of the name (the cleaned name is
// written back into `filter`); with a row distance and no measure chosen the centre-to-centre
// column is used and written back. A pin count that is not a 16-bit whole number gives
// BadPinCount; another number that cannot be read gives BadNumber with `badText` the text.
DecalFilterError BuildDecalQuery(DecalFilter& filter, DecalQuery& query, QString* badText = nullptr);

// Every decal in the table's own order (rowid), or ordered by name.
DecalQuery AllDecalsQuery(bool orderedByName);

// The rows of the search, each DecalColumnCount texts. False on a database error.
bool RunDecalQuery(const DecalQuery& query, QList<QStringList>& rows, DbError* err = nullptr);

// A typed number read with the default locale (a full stop accepted too); false when it is none.
bool ReadTypedNumber(const QString& text, double& value);
// A typed pin count: a whole number from -32768 to 32767.
bool ReadPinCount(const QString& text, int& value);

// The combo lists: the distinct first three characters of the names; the pin counts of the
// decals whose name begins with the prefix; every pin count and pitch in order; the pitches of a
// pin count in order.
QStringList DecalNamePrefixes(DbError* err = nullptr);
QStringList PinCountsForPrefix(const QString& prefix, DbError* err = nullptr);
QStringList AllPinCounts(DbError* err = nullptr);
QStringList AllPinPitches(DbError* err = nullptr);
QStringList PinPitchesForPinCount(int pinCount, DbError* err = nullptr);

// The part types whose decal list (alternatives joined by ":") holds the decal as a whole
// element, ordered by name.
QStringList PtypesUsingDecal(const QString& decal, DbError* err = nullptr);
// The first part type whose decal list is the decal or begins with it ("" when none): the one
// through which PADS Logic can draw the decal.
QString FindPtypeForDecalPicture(const QString& decal, DbError* err = nullptr);
// Whether the part type's decal list is the decal or begins with it, so that PADS Logic draws
// that decal for the part type (false for a part type that holds it as a later alternative).
bool PtypeDrawsDecal(const QString& partType, const QString& decal, DbError* err = nullptr);

} // namespace korvane
