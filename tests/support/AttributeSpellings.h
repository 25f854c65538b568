#pragma once
// What tests of attribute spellings compare: a part type's attributes each as a PADS file writes it
// with its value ("value=10k"), the value the back end holds under one spelling exactly, and the
// part types of the real part-type libraries of the samples.

#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"
#include "library/formats/PartTypeAsciiReader.h"
#include "library/formats/PtypeRecords.h"
#include "support/Paths.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QStringList>

#include <gtest/gtest.h>

namespace korvane::test {

// Sorted by default: a sheet's columns have one order for all part types, and a real export orders
// some part types' attributes otherwise.
inline QStringList SpeltAttributes(const PtypeItemRec& item, bool sorted = true)
{
    QStringList out;
    for (const NameValueRec& attr : item.Attributes)
        out << WrittenAttrName(attr) + u'=' + attr.Value;
    if (sorted)
        out.sort();
    return out;
}

// The value of the part type's attribute row spelt exactly `name`; "<none>" when it has none.
inline QString HeldAttr(const QSqlDatabase& db, qint64 ptypeId, const QString& name)
{
    bool found = false;
    const QVariant value =
        QueryScalar(db,
                    QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = :id AND ")
                        + CaseExactEquals(db, QStringLiteral("AttributeName"), QStringLiteral(":n")),
                    {{QStringLiteral(":id"), ptypeId}, {QStringLiteral(":n"), name}}, &found);
    return found ? value.toString() : QStringLiteral("<none>");
}

// The samples' part-type libraries that are there, each with its part types as the file reader
// gives them (a back end must be open: the reader takes the value attributes from it).
inline QList<QPair<QString, QList<PtypeItemRec>>> SamplePartTypeLibraries()
{
    QList<QPair<QString, QList<PtypeItemRec>>> libraries;
    for (const char* sample : {"OV7725_SCH.p", "drl_passives.p", "generator_part_type.p"}) {
        const QString file = SamplePath(QLatin1String(sample));
        if (file.isEmpty())
            continue;
        QList<PtypeItemRec> records;
        QString error;
        bool empty = false;
        EXPECT_TRUE(AsciitoPartttypeItems(file, QStringLiteral("lib"), records, error, empty))
            << sample << ": " << error.toStdString();
        libraries.append({QLatin1String(sample), records});
    }
    return libraries;
}

} // namespace korvane::test
