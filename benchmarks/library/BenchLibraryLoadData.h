#pragma once
// The library of the library-load benchmarks, generated with a fixed seed: part types of 10
// attributes (two of them the promoted columns Value and Manufacturer) and 2 to 64 pins each, about
// 55 rows each once stored; or small part types as real libraries of discrete parts hold them (ISO
// or GSM libraries), 3 attributes (two of them promoted) and 2 to 4 pins, 11 to 15 rows each; its
// load into the current back end, and the rows the load stores, for the baselines that insert them
// with the engine's own prepared statements.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace korvane::bench {

inline const QString kLibrary = QStringLiteral("benchlib");

// The shape of the library's part types.
enum class PartTypeSize { Usual, Small };

// The library file of that many part types, written once per run.
const QString& LibraryFile(int partTypes, PartTypeSize size = PartTypeSize::Usual);

// Loads the library of that many part types into the current back end, with the two promoted
// columns; true when it was stored.
bool Load(int partTypes, bool updateOnlyChanged = false, PartTypeSize size = PartTypeSize::Usual);

// One attribute line's place in the file: its position, its name as written, and its line in the
// tab form (a null array when it has none, stored as Null).
struct BaselinePlace {
    qint64 pos = 0;
    QByteArray name, line;
};

struct BaselineRow {
    QByteArray name, decal, family, elect, stamp, value, manufacturer;
    QByteArray units;  // the units word of the header line; no row when empty
    double absValue = 0.0;
    QList<QPair<QByteArray, QByteArray>> attributes;
    QList<QByteArray> gateLines;
    QList<QByteArray> sigPins;
    QList<QByteArray> unusedPins;
    QList<QByteArray> alphaPins;
    QList<BaselinePlace> places;
};

// The rows of the library as the load stores them, read by the library reader: the part-type row,
// its attribute rows, gate, pin, unused-pin and alpha-pin lines, the units word and the places of
// its attribute lines (every row the load writes, and no other).
QList<BaselineRow> BaselineRows(int partTypes);

} // namespace korvane::bench
