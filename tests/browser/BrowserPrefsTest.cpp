// The part browser's field preferences: display names, field lists, stored rows.

#include "browser/basBrowserPrefs.h"

#include "browser/BrowserPrefsFixture.h"
#include "common/RunState.h"
#include "common/TypedArrays.h"
#include "database/ColumnLists.h"
#include "database/SqlHelpers.h"
#include "support/TempBackend.h"

#include <QDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Flattens each entry to "table/name", with "/" and Item3 added when Item3 is filled and "*" when
// Kind is -1. An entry {"Qty", "tblPartQtys", "Vol", -1} becomes "tblPartQtys/Qty/Vol*", so one
// list comparison checks table, name, third item, kind and order together.
QStringList Texts(const FieldList& fields)
{
    QStringList texts;
    for (const ItemTripleRec& f : fields)
        texts << f.Item2 + u'/' + f.Item1 + (f.Item3.isEmpty() ? QString() : u'/' + f.Item3) +
                     (f.Kind == -1 ? QStringLiteral("*") : QString());
    return texts;
}

// Reads tblBrowserPrefs with its own query instead of GetBrowserPrefsForLF, so the save tests see
// the stored table names and Order numbers without the conversions made on reading.
QStringList FamilyRows(const QSqlDatabase& db, const QString& family)
{
    QStringList rows;
    QSqlQuery q(db);
    RunQuery(q, QStringLiteral("SELECT TableNm, FieldNm, \"Order\" FROM tblBrowserPrefs WHERE LogicFamily = :lf "
                               "ORDER BY \"Order\""),
             {{QStringLiteral(":lf"), family}});
    while (q.next())
        rows << q.value(0).toString() + u'/' + q.value(1).toString() + u'/' + q.value(2).toString();
    return rows;
}

TEST(BrowserFieldNames, FixedColumnsAndTheirDisplayNamesBothWays)
{
    struct Case {
        const char* name;
        const char* display;        // GetFieldDisplayName
        const char* column;         // GetFieldColumnName(name, false)
        const char* bracketed;      // GetFieldColumnName(name, true)
    };
    // Known names are matched case-sensitively: "qx_ptypename" and "library" come back unchanged.
    // The display lookup also accepts a bracketed column, while the column lookup with true puts
    // brackets around whatever name results, so "[QX_PTypeName]" gains a second pair.
    const Case cases[] = {
        {"QX_PTypeName", "Parttype", "QX_PTypeName", "[QX_PTypeName]"},
        {"[QX_PTypeName]", "Parttype", "[QX_PTypeName]", "[[QX_PTypeName]]"},
        {"[QX_LIBRARY NAME]", "Library", "[QX_LIBRARY NAME]", "[[QX_LIBRARY NAME]]"},
        {"QX_TimeStamp", "Timest", "QX_TimeStamp", "[QX_TimeStamp]"},
        {"qx_ptypename", "qx_ptypename", "qx_ptypename", "[qx_ptypename]"},
        {"Library", "Library", "QX_LIBRARY NAME", "[QX_LIBRARY NAME]"},
        {"Parttype", "Parttype", "QX_PTypeName", "[QX_PTypeName]"},
        {"LogicFamily", "LogicFamily", "QX_LogicFamily", "[QX_LogicFamily]"},
        {"Decal", "Decal", "QX_DECAL", "[QX_DECAL]"},
        {"Timest", "Timest", "QX_TimeStamp", "[QX_TimeStamp]"},
        {"Parttypes", "Parttypes", "Parttypes", "[Parttypes]"},
        {"Vol", "Vol", "Vol", "[Vol]"},
        {"library", "library", "library", "[library]"},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(GetFieldDisplayName(name), QString::fromUtf8(c.display)) << c.name;
        EXPECT_EQ(GetFieldColumnName(name, false), QString::fromUtf8(c.column)) << c.name;
        EXPECT_EQ(GetFieldColumnName(name, true), QString::fromUtf8(c.bracketed)) << c.name;
    }
    for (const char* internal : {"QX_ELECTFIELD", "QX_Abs_value", "[QX_ELECTFIELD]", "[QX_Abs_value]"})
        EXPECT_TRUE(IsInternalPTColumn(QString::fromUtf8(internal))) << internal;
    // Near misses: other casing, a missing closing bracket and the empty string do not match.
    // QX_ID is not internal either, although the user field list leaves it out as the key.
    for (const char* other : {"QX_Abs_Value", "qx_electfield", "QX_ID", "[QX_ELECTFIELD", ""})
        EXPECT_FALSE(IsInternalPTColumn(QString::fromUtf8(other))) << other;
}

class BrowserPrefs : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. Each test gets its own fixture object
    // and so its own back end, which is why tests can drop or rename tables without affecting the
    // next one.
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        ASSERT_TRUE(test::BuildBrowserPrefsFixture(backend));
    }
    test::TempBackend backend;
};

TEST_F(BrowserPrefs, UserFieldNamesLeaveOutTheKeyAndInternalColumns)
{
    // Names come in table order; VALUE is last because the fixture adds it with ALTER TABLE. QX_ID
    // and QX_ELECTFIELD exist in the table but are absent here.
    EXPECT_EQ(GetParttypesUserFieldNames(),
              (QStringList{"QX_PTypeName", "QX_DECAL", "QX_LogicFamily", "QX_LIBRARY NAME", "QX_TimeStamp", "qxObsolete",
                           "VALUE"}));
    ASSERT_TRUE(backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN exID INTEGER")));
    ASSERT_TRUE(backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN atID INTEGER")));
    // Still seven: the added exID and atID columns are left out like the key.
    EXPECT_EQ(GetParttypesUserFieldNames().size(), 7);
    ASSERT_TRUE(backend.Exec(QStringLiteral("DROP TABLE QX_Attributes")));
    ASSERT_TRUE(backend.Exec(QStringLiteral("ALTER TABLE Parttypes RENAME TO Gone")));
    // Without a Parttypes table the result is an empty list.
    EXPECT_TRUE(GetParttypesUserFieldNames().isEmpty());
}

TEST_F(BrowserPrefs, AllTablesGiveColumnsAttributesAndTheLinkedTablesThatExist)
{
    FieldList fields;
    ASSERT_TRUE(CollectFieldsAllTables(fields));
    // Order is Parttypes columns, then attribute names sorted, then linked tables. The three
    // Tolerance rows, one of them in lower case, give one entry, and tblStock's exID is left out.
    EXPECT_EQ(Texts(fields),
              (QStringList{"[Parttypes]/QX_PTypeName", "[Parttypes]/QX_DECAL", "[Parttypes]/QX_LogicFamily",
                           "[Parttypes]/QX_LIBRARY NAME", "[Parttypes]/QX_TimeStamp", "[Parttypes]/qxObsolete",
                           "[Parttypes]/VALUE", "QX_Attributes/Pkg__Type", "QX_Attributes/Tolerance",
                           "QX_Attributes/Voltage", "tblStock/Price", "tblStock/Stock"}))
        << "the missing linked table adds nothing and no message";
}

TEST_F(BrowserPrefs, SelectableFieldsAreInDisplayFormWithTheVolumeEntryLast)
{
    FieldList fields;
    // The flag belongs to the shared run state, so the test sets it explicitly before each call.
    CurrentRun().blnUseVolumes = false;
    ASSERT_TRUE(GetSelectableFields(fields));
    const QStringList withoutVolume{"Parttypes/Parttype", "Parttypes/Decal", "Parttypes/LogicFamily",
                                    "Parttypes/Library", "Parttypes/Timest", "Parttypes/qxObsolete",
                                    "Parttypes/VALUE", "QX_Attributes/Pkg__Type", "QX_Attributes/Tolerance",
                                    "QX_Attributes/Voltage", "tblStock/Price", "tblStock/Stock"};
    EXPECT_EQ(Texts(fields), withoutVolume);
    CurrentRun().blnUseVolumes = true;
    ASSERT_TRUE(GetSelectableFields(fields));
    // The same list is passed again while holding twelve entries and must end with thirteen, so a
    // call replaces the content instead of appending.
    EXPECT_EQ(Texts(fields), withoutVolume + QStringList{"tblPartQtys/Qty/Vol*"});

    ASSERT_TRUE(backend.Exec(QStringLiteral("ALTER TABLE Parttypes RENAME TO Gone")));
    EXPECT_FALSE(GetSelectableFields(fields));
    // A failed call must also discard the thirteen entries left from the call before.
    EXPECT_TRUE(IsFieldPrefArrEmpty(fields));
}

TEST_F(BrowserPrefs, StoredRowsReadInOrderWithPromotedFieldsAsColumns)
{
    FieldList fields;
    ASSERT_TRUE(GetBrowserPrefsForLF(QStringLiteral("res"), fields));
    // The fixture inserts the RES rows with Order 0, 2, 1, so "value" before Tolerance shows
    // sorting by Order. The family matches in another case, and "value" keeps its stored spelling
    // although the column is VALUE.
    EXPECT_EQ(Texts(fields), (QStringList{"Parttypes/Parttype*", "Parttypes/value*", "QX_Attributes/Tolerance*"}));
    // The stored row still names QX_Attributes; a Parttypes column of the same name, compared
    // without case, is enough to change the table on reading.
    ASSERT_TRUE(backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN TOLERANCE TEXT")));
    ASSERT_TRUE(GetBrowserPrefsForLF(QStringLiteral("RES"), fields));
    EXPECT_EQ(fields[2].Item2, QStringLiteral("Parttypes")) << "a promoted attribute reads as a column";
    EXPECT_EQ(fields[2].Item1, QStringLiteral("Tolerance"));

    // UND has a part type but no preference rows, which counts as failure and empties the list.
    EXPECT_FALSE(GetBrowserPrefsForLF(QStringLiteral("UND"), fields));
    EXPECT_TRUE(fields.isEmpty());
}

TEST_F(BrowserPrefs, DefaultRowsInAnyCaseAreOneFamilyAndNoFamilyWithSettings)
{
    QStringList families;
    EXPECT_EQ(GetBrowserPrefLogicFamilies(families), 2);
    EXPECT_EQ(families, (QStringList{"CAP", "RES"}));
    FieldList fields;
    ASSERT_TRUE(GetBrowserPrefsForLF(kDefaultFamily, fields));
    // The row stored under "Default" has Order 2 and follows the two "default" rows.
    EXPECT_EQ(Texts(fields), (QStringList{"Parttypes/Parttype*", "Parttypes/Decal*", "QX_Attributes/Voltage*"}));
}

TEST_F(BrowserPrefs, SavingReplacesTheRowsAndLeavesGapsForEmptyNames)
{
    // Order is the position in the list: B has an empty table name and is skipped, yet it uses up
    // number 1, so C is stored with 2.
    const FieldList fields{{"A", "Parttypes", "", 0}, {"B", "", "", 0}, {"C", "QX_Attributes", "", -1}};
    ASSERT_TRUE(SaveBrowserPrefsForLF(fields, QStringLiteral("res")));
    EXPECT_EQ(FamilyRows(backend.Db(), QStringLiteral("RES")), (QStringList{"Parttypes/A/0", "QX_Attributes/C/2"}));
    // Saving an empty list succeeds and removes the family's rows.
    ASSERT_TRUE(SaveBrowserPrefsForLF({}, QStringLiteral("RES")));
    EXPECT_TRUE(FamilyRows(backend.Db(), QStringLiteral("RES")).isEmpty());
    EXPECT_EQ(FamilyRows(backend.Db(), QStringLiteral("CAP")).size(), 3) << "other families stay";
}

TEST_F(BrowserPrefs, OverlongNamesAreRefusedAndTheOldRowsKept)
{
    const QStringList before = FamilyRows(backend.Db(), QStringLiteral("CAP"));
    DbError err;
    // Eleven characters, one more than the longest family name accepted below.
    EXPECT_FALSE(SaveBrowserPrefsForLF({{"A", "Parttypes", "", 0}}, QStringLiteral("ABCDEFGHIJK"), &err));
    EXPECT_TRUE(err.IsSet());
    EXPECT_TRUE(FamilyRows(backend.Db(), QStringLiteral("ABCDEFGHIJK")).isEmpty());
    err = {};
    // The first entry is valid and only the second, at 51 characters, is refused. The CAP rows
    // must still be unchanged, so neither the removal of old rows nor the first insert may remain.
    EXPECT_FALSE(SaveBrowserPrefsForLF({{"A", "Parttypes", "", 0}, {QString(51, u'x'), "Parttypes", "", 0}},
                                       QStringLiteral("CAP"), &err));
    EXPECT_TRUE(err.IsSet());
    EXPECT_EQ(FamilyRows(backend.Db(), QStringLiteral("CAP")), before);
    EXPECT_TRUE(SaveBrowserPrefsForLF({{"A", "Parttypes", "", 0}}, QStringLiteral("ABCDEFGHIJ"))) << "ten characters fit";
}

TEST(BrowserWidthsFiles, FamiliesThatNameAPathGiveNoFile)
{
    EXPECT_TRUE(BrowserWidthsFile(QStringLiteral("RES")).endsWith(QStringLiteral("/RES.whs")));
    // The family becomes the file's base name, so an empty name, a path separator or ".." gives an
    // empty result instead of a path.
    for (const char* family : {"", "../x", "a/b", "a\\b", ".."})
        EXPECT_TRUE(BrowserWidthsFile(QString::fromUtf8(family)).isEmpty()) << family;
}

} // namespace
} // namespace korvane
