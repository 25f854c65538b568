/*
 * Writes synthetic part-type libraries as text, loads them through the program's own importer, and
 * turns the parsed result into plain UTF-8 rows for the baselines. Load and BaselineRows both take
 * their input from LibraryFile, so for a given count of usual part types the load and its baseline
 * start from the same file. That file is generated at the first request and found again through a
 * static map. BaselineRows repeats the importer's choices on which lines become rows, so a change
 * in what the load stores has to be followed there.
 */
#include "BenchLibraryLoadData.h"

#include "common/Records.h"
#include "common/TextFiles.h"
#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "library/formats/PartTypeAsciiReader.h"
#include "library/formats/PartTypeImport.h"

#include <QMap>
#include <QTemporaryDir>

#include <random>

namespace korvane::bench {

namespace {

// Part types of a library of discrete parts: the header, its time stamp, three attributes, one gate
// of 2 to 4 pins.
QStringList GenerateSmallPartTypes(int partTypes)
{
    // The draws come in a fixed order from one engine, so an added or moved draw changes every
    // value after it.
    std::mt19937 random(20250307);
    std::uniform_int_distribution<int> pinCount(2, 4);
    QStringList lines{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"), QString()};
    for (int p = 0; p < partTypes; ++p) {
        const int pins = pinCount(random);
        lines << QStringLiteral("SP%1 R0603 I RES 3 1 0 0 0").arg(p);
        lines << QStringLiteral("TIMESTAMP 2024.01.02.03.04.05");
        lines << QStringLiteral("\"Value\" %1k").arg(random() % 1000);
        lines << QStringLiteral("\"Manufacturer\" Maker %1").arg(random() % 50);
        lines << QStringLiteral("\"Tolerance\" %1%").arg(random() % 10 + 1);
        // The pin count goes into the GATE line and also sets the number of pin lines below, so
        // the two agree: 3 pins give "GATE 1 3 0", "RES3" and three lines.
        lines << QStringLiteral("GATE 1 %1 0").arg(pins) << QStringLiteral("RES%1").arg(pins);
        for (int n = 1; n <= pins; ++n)
            lines << QStringLiteral("%1 0 U").arg(n);
        lines << QString();
    }
    lines << QStringLiteral("*END*");
    return lines;
}

QStringList GenerateLibrary(int partTypes)
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> pinCount(2, 64);
    QStringList lines{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"), QString()};
    for (int p = 0; p < partTypes; ++p) {
        const int pins = pinCount(random);
        // One arg call fills both %2 marks: p = 7 with 12 pins begins "PT7 DEC12:DEC12-ALT".
        // Numbering by p keeps the names distinct, which the callers' row counts rely on.
        lines << QStringLiteral("PT%1 DEC%2:DEC%2-ALT I BEN 10 1 0 0 0").arg(p).arg(pins);
        lines << QStringLiteral("TIMESTAMP 2024.01.02.03.04.05");
        lines << QStringLiteral("\"Value\" %1k").arg(random() % 1000);
        lines << QStringLiteral("\"Manufacturer\" Maker %1").arg(random() % 50);
        for (int a = 0; a < 8; ++a)
            lines << QStringLiteral("\"Attr.%1\" value %2").arg(a).arg(random() % 100000);
        lines << QStringLiteral("GATE 1 %1 0").arg(pins) << QStringLiteral("GDEC%1").arg(pins);
        for (int n = 1; n <= pins; ++n)
            lines << QStringLiteral("%1 0 U").arg(n);
        lines << QString();
    }
    lines << QStringLiteral("*END*");
    return lines;
}

} // namespace

// The reference stays valid for the rest of the run, since entries are never removed from the
// static map. The first call for a size pays for generating and writing the file, so callers make
// it before their timed part.
const QString& LibraryFile(int partTypes, PartTypeSize size)
{
    static QTemporaryDir dir;
    static QMap<QPair<int, bool>, QString> paths;
    const bool small = size == PartTypeSize::Small;
    auto it = paths.find({partTypes, small});
    if (it == paths.end()) {
        // The suffix keeps the two shapes apart at equal counts: 3000 part types give a name
        // ending in 3000.p or 3000s.p.
        const QString file = dir.filePath(QStringLiteral("$$$korvanetmp%1%2.p").arg(partTypes).arg(small ? "s" : ""));
        WriteArrayToFile(small ? GenerateSmallPartTypes(partTypes) : GenerateLibrary(partTypes), file);
        it = paths.insert({partTypes, small}, file);
    }
    return *it;
}

bool Load(int partTypes, bool updateOnlyChanged, PartTypeSize size)
{
    QStringList notInLib, messages;
    bool duplicates = false;
    return ImportParttypeAsciiToQX(LibraryFile(partTypes, size), {QStringLiteral("Value"), QStringLiteral("Manufacturer")},
                                   kLibrary, updateOnlyChanged, notInLib, false, nullptr, messages, duplicates)
        .Loaded();
}

// Needs a current back end, as the reader takes settings from it. The reader's error text is not
// passed on; callers compare the number of rows with partTypes instead.
QList<BaselineRow> BaselineRows(int partTypes)
{
    QList<PtypeItemRec> items;
    QString errorText;
    bool empty = false;
    AsciitoPartttypeItems(LibraryFile(partTypes), kLibrary, items, errorText, empty);
    QList<BaselineRow> rows;
    rows.reserve(items.size());
    for (const PtypeItemRec& item : items) {
        BaselineRow row;
        row.name = item.Name.toUtf8();
        row.decal = item.DecalList.toUtf8();
        row.family = item.LogicFamily.toUtf8();
        row.elect = item.HeaderRest.toUtf8();
        row.stamp = DateToDbText(item.TimeStamp.TimeStamp).toUtf8();
        row.absValue = item.AbsValue;
        for (const NameValueRec& attr : item.Attributes) {
            // These two names must match the promoted columns given to the importer in Load. Their
            // values go into the part-type row, so a usual part type with 10 attributes leaves 8
            // for the attribute table.
            if (attr.Name.compare(QStringLiteral("Value"), Qt::CaseInsensitive) == 0)
                row.value = attr.Value.toUtf8();
            else if (attr.Name.compare(QStringLiteral("Manufacturer"), Qt::CaseInsensitive) == 0)
                row.manufacturer = attr.Value.toUtf8();
            else
                row.attributes.append({attr.Name.toUtf8(), attr.Value.toUtf8()});
        }
        // As the load keeps them: gate lines without the empty ones, pin lines up to the first
        // empty one, alpha-pin lines all.
        for (const QString& line : item.GateLines)
            if (!line.isEmpty())
                row.gateLines.append(line.toUtf8());
        const auto upToEmpty = [](const QStringList& lines, QList<QByteArray>& out) {
            for (const QString& line : lines) {
                if (line.isEmpty())
                    break;
                out.append(line.toUtf8());
            }
        };
        upToEmpty(item.SigPinLines, row.sigPins);
        upToEmpty(item.UnusedPinLines, row.unusedPins);
        for (const QString& line : item.AlphaPinLines)
            row.alphaPins.append(line.toUtf8());
        row.units = item.UnitsWord.toUtf8();
        for (qsizetype pos = 0; pos < item.AttrPlaces.size(); ++pos) {
            const PtypeAttrPlace& place = item.AttrPlaces.at(pos);
            // An empty QString that is not null would convert to a non-null array, and the
            // inserters, which test isNull, would then store empty text instead of Null.
            row.places.append({pos, place.name.toUtf8(), place.tabLine.isEmpty() ? QByteArray() : place.tabLine.toUtf8()});
        }
        rows.append(row);
    }
    return rows;
}

} // namespace korvane::bench
