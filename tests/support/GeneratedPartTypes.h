#pragma once
// Part types made by the back end itself, any number of them in a few statements on either engine:
// the rows that tests of a command's round trips run the command over at two sizes.

#include "database/Backend.h"
#include "database/SqlHelpers.h"

#include <gtest/gtest.h>

namespace korvane::test {

// Adds `count` part types "<prefix>1" .. "<prefix><count>" to `library` on the current back end,
// family `family`, each with a gate line "GATE 1 2 0" and one QX_Attributes row per name of
// `attributes` whose value is "<i>k" (part type i). False (the test failed) when a statement failed.
inline bool AddPartTypes(const QString& library, const QString& prefix, int count, const QStringList& attributes = {},
                         const QString& family = QStringLiteral("FAM"))
{
    const QString numbers = QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                                .arg(count);
    const QString ofLibrary = QStringLiteral(" FROM n JOIN Parttypes p ON p.QX_PTypeName = :prefix || CAST(n.i AS TEXT) "
                                             "AND p.\"QX_LIBRARY NAME\" = :lib");
    const QVariantMap values{{QStringLiteral(":lib"), library},
                             {QStringLiteral(":prefix"), prefix},
                             {QStringLiteral(":family"), family}};
    DbError err;
    bool ok = RunStatement(adoConn(),
                           numbers + QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, \"QX_LIBRARY NAME\", QX_LogicFamily) "
                                                    "SELECT :prefix || CAST(i AS TEXT), :lib, :family FROM n ORDER BY i"),
                           values, &err)
              && RunStatement(adoConn(),
                              numbers + QStringLiteral("INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) "
                                                       "SELECT p.QX_ID, 'GATE 1 2 0'") + ofLibrary + QStringLiteral(" ORDER BY n.i"),
                              values, &err);
    for (const QString& name : attributes) {
        QVariantMap withName = values;
        withName.insert(QStringLiteral(":name"), name);
        ok = ok
             && RunStatement(adoConn(),
                             numbers + QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                                      "SELECT p.QX_ID, :name, CAST(n.i AS TEXT) || 'k'")
                                 + ofLibrary + QStringLiteral(" ORDER BY n.i"),
                             withName, &err);
    }
    EXPECT_TRUE(ok) << err.description.toStdString();
    return ok;
}

} // namespace korvane::test
