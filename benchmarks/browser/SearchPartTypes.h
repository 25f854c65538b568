#pragma once
// The part types the part browser's benchmarks search, generated with a fixed seed: about twelve
// logic families with RES and CAP the largest, numeric values from the E24 series over eight
// decades, decals and libraries, six attribute rows per part type, and the browser preferences
// for 'default' (Parttype, Decal, Library, LogicFamily) and for RES (Parttype, Decal and three
// attribute columns); with volumes, a volume for every fifth part type.

#include "database/SqlHelpers.h"
#include "TemplateBackend.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <random>

namespace korvane::bench {

inline bool FillSearchPartTypes(const QSqlDatabase& db, int partTypes, unsigned seed, bool volumes)
{
    static const char* const kFamilies[] = {"RES", "CAP", "IND", "DIO", "TRA", "IC",
                                            "CON", "LED", "FUS", "XTL", "REL", "SW"};
    static const double kE24[] = {1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0,
                                  3.3, 3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1};
    std::mt19937 random(seed);
    // RES and CAP take about 35 % each, the other ten families share the rest.
    std::discrete_distribution<int> family({35, 35, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
    std::uniform_int_distribution<int> e24(0, 23), decade(0, 7), library(1, 40), decal(1, 300), qty(1, 5000);
    RowWriter part(db, QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, "
                                      "[QX_LIBRARY NAME], QX_ELECTFIELD, QX_Abs_value) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    RowWriter attr(db, QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (?, ?, ?)"));
    RowWriter volume(db, QStringLiteral("INSERT INTO tblPartQtys (pTyp, Qty) VALUES (?, ?)"));
    const QStringList attrNames = {QStringLiteral("Tolerance"), QStringLiteral("Power"), QStringLiteral("Package"),
                                   QStringLiteral("Voltage"), QStringLiteral("Manufacturer"), QStringLiteral("MPN")};
    for (int id = 1; id <= partTypes; ++id) {
        const QString fam = QString::fromLatin1(kFamilies[family(random)]);
        // Values from 1 ohm (or 1 pF for capacitors) up over eight decades.
        double value = kE24[e24(random)];
        for (int d = decade(random); d > 0; --d)
            value *= 10;
        if (fam == QLatin1String("CAP"))
            value *= 1e-12;
        const QString name = QStringLiteral("%1%2_%3").arg(fam).arg(value, 0, 'g', 4).arg(id);
        // Drawn one after the other, in this order, so every run makes the same back end.
        const int firstDecal = decal(random);
        const QString decalList = QStringLiteral("D%1:D%2").arg(firstDecal).arg(decal(random));
        if (!part.Write({id, name, decalList, fam, QStringLiteral("lib%1").arg(library(random)), QStringLiteral("0 0 0"), value}))
            return false;
        for (const QString& a : attrNames)
            if (!attr.Write({id, a, QStringLiteral("%1-%2").arg(a).arg(random() % 20)}))
                return false;
        if (volumes && id % 5 == 0 && !volume.Write({name, qty(random)}))
            return false;
    }
    return RunStatement(db, QStringLiteral(
               "INSERT INTO tblBrowserPrefs (LogicFamily, TableNm, FieldNm, `Order`) VALUES "
               "('default', 'Parttypes', 'Parttype', 0), ('default', 'Parttypes', 'Decal', 1),"
               "('default', 'Parttypes', 'Library', 2), ('default', 'Parttypes', 'LogicFamily', 3),"
               "('RES', 'Parttypes', 'Parttype', 0), ('RES', 'Parttypes', 'Decal', 1),"
               "('RES', 'QX_Attributes', 'Tolerance', 2), ('RES', 'QX_Attributes', 'Power', 3),"
               "('RES', 'QX_Attributes', 'Package', 4)"));
}

} // namespace korvane::bench
