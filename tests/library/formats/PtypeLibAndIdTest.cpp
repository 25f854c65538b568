// The library and key of a part type, as the verification, Aton and the design side read them.

#include "library/formats/PartDataLookups.h"

#include "support/TempBackend.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::TempBackend;

// Two libraries hold RES-1K, with keys 7 and 9, and the row with key 7 is expected. The name with
// an apostrophe is passed as it is; it is doubled only inside the SQL script.
TEST(GetLibAndIDOfPtype, TheFirstRowOfThePartType)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    ASSERT_TRUE(be.ExecScript(QStringLiteral(
        "INSERT INTO Parttypes (QX_ID, QX_PTypeName, \"QX_LIBRARY NAME\") VALUES (7, 'RES-1K', 'passive');"
        "INSERT INTO Parttypes (QX_ID, QX_PTypeName, \"QX_LIBRARY NAME\") VALUES (9, 'RES-1K', 'second');"
        "INSERT INTO Parttypes (QX_ID, QX_PTypeName, \"QX_LIBRARY NAME\") VALUES (4, 'O''Hara', 'names');")));
    QString library = QStringLiteral("untouched");
    qint64 id = -1;
    EXPECT_TRUE(GetLibAndIDOfPtype(QStringLiteral("RES-1K"), library, id));
    EXPECT_EQ(library, QStringLiteral("passive"));
    EXPECT_EQ(id, 7);
    EXPECT_TRUE(GetLibAndIDOfPtype(QStringLiteral("O'Hara"), library, id));
    EXPECT_EQ(id, 4);

    // The outputs are reset to marker values to show that a part type not found leaves both as
    // they were. That is no database error either: the call returns false with err unset.
    library = QStringLiteral("untouched");
    id = -1;
    DbError err;
    EXPECT_FALSE(GetLibAndIDOfPtype(QStringLiteral("MISSING"), library, id, &err));
    EXPECT_FALSE(err.IsSet());
    EXPECT_EQ(library, QStringLiteral("untouched"));
    EXPECT_EQ(id, -1);
}
