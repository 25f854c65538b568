#pragma once
// The library of the library-load benchmarks, generated with a fixed seed: part types of 10
// attributes (two of them the promoted columns Value and Manufacturer) and 2 to 64 pins each; its
// load into the current back end, and the rows the load stores, for the baselines that insert them
// with the engine's own prepared statements.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace korvane::bench {

inline const QString kLibrary = QStringLiteral("benchlib");

// The library file of that many part types, written once per run.
const QString& LibraryFile(int partTypes);

// Loads the library of that many part types into the current back end, with the two promoted
// columns; true when it was stored.
bool Load(int partTypes, bool updateOnlyChanged = false);

struct BaselineRow {
    QByteArray name, decal, family, elect, stamp, value, manufacturer;
    double absValue = 0.0;
    QList<QPair<QByteArray, QByteArray>> attributes;
    QList<QByteArray> gateLines;
    QList<QByteArray> sigPins;
};

// The rows of the library as the load stores them, read by the library reader.
QList<BaselineRow> BaselineRows(int partTypes);

} // namespace korvane::bench
