// The decal browser's search, combo lists and part-type lookups.

#include "browser/basDecalSearch.h"

#include "DecalBackend.h"

namespace korvane {
namespace {

using DecalSearchTest = test::DecalBackend;

// Reduces result rows to their decal names. value() yields an empty string for a row that is too
// short, so such a row shows up as a mismatch and not as a crash.
QStringList Names(const QList<QStringList>& rows)
{
    QStringList out;
    for (const QStringList& r : rows)
        out << r.value(DecalColDecal);
    return out;
}

// Runs each filter through BuildDecalQuery and RunDecalQuery and compares the names in order.
// Without a filter the rows keep the table's order; filtered rows come sorted by name.
TEST_F(DecalSearchTest, FiltersFindTheirDecals)
{
    struct Case {
        const char* what;
        DecalFilter filter;
        QStringList decals;
        bool filtered;
    };
    // For a pitch of 1.27 and 10 % the bounds are 1.143 and 1.397. Both values occur in the table
    // and are left out because the bounds are strict, while 1.2 is let in. With a tolerance of 0
    // both bounds fall on 1.27 and nothing can lie between them, whereas an empty tolerance asks
    // for equality. A row distance differs: there a tolerance of 0 or below means equality. In
    // names, the underscore and the percent sign stand for themselves, so "SO_" does not find
    // SOx8.
    const Case cases[] = {
        {"nothing typed: the table's own order", {}, {"SO14", "DIP14", "SO_8", "SOx8", "QFP16", "TSSOP16", "SSOP16", "HDR2", "SO8N"}, false},
        {"pin count", {.pinCount = "16"}, {"QFP16", "SSOP16", "TSSOP16"}, true},
        {"pitch within 10 %, bounds strict", {.pinPitch = "1.27", .pitchTol = "10"}, {"QFP16", "SO14", "SO8N", "SSOP16"}, true},
        {"pitch tolerance 0", {.pinPitch = "1.27", .pitchTol = "0"}, {}, true},
        {"pitch without tolerance", {.pinPitch = "1.27"}, {"SO14", "SO8N", "SSOP16"}, true},
        {"pin count and pitch", {.pinCount = "16", .pinPitch = "1.27"}, {"SSOP16"}, true},
        {"row, no measure chosen: centre to centre", {.rowDist = "5"}, {"SO_8", "SOx8"}, true},
        {"row, tolerance 0: equality", {.rowDist = "3.5", .rowTol = "0", .measure = RowMeasure::InnerToInner}, {"SO_8"}, true},
        {"row, negative tolerance: equality", {.rowDist = "6", .rowTol = "-5", .measure = RowMeasure::OuterToOuter}, {"SO8N", "SO_8"}, true},
        {"row with tolerance", {.rowDist = "9", .rowTol = "5", .measure = RowMeasure::OuterToOuter}, {"DIP14"}, true},
        {"name with a star", {.name = "SO*8"}, {"SO8N"}, true},
        {"name with an underscore", {.name = "SO_"}, {"SO_8"}, true},
        {"name with a percent sign", {.name = "S%"}, {}, true},
        {"name with an apostrophe", {.name = "SO'"}, {}, true},
        {"name ignores case", {.name = "so1"}, {"SO14"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy is needed because BuildDecalQuery takes the filter by reference and changes it,
        // and the cases are const.
        DecalFilter filter = c.filter;
        DecalQuery query;
        ASSERT_EQ(BuildDecalQuery(filter, query), DecalFilterError::None);
        QList<QStringList> rows;
        ASSERT_TRUE(RunDecalQuery(query, rows));
        EXPECT_EQ(Names(rows), c.decals);
        // The flag tells whether a criterion was given, not whether it found anything: it is true
        // for the cases with an empty result too.
        EXPECT_EQ(query.filtered, c.filtered);
    }
}

TEST_F(DecalSearchTest, TheBoxesAreWrittenBackAndBadNumbersRefused)
{
    // The star is dropped from the name, so "SO*8" becomes "SO8", and a row distance without a
    // chosen measure sets centre to centre. The caller's filter then holds what was really
    // searched for.
    DecalFilter filter{.name = "SO*8", .rowDist = "5"};
    DecalQuery query;
    ASSERT_EQ(BuildDecalQuery(filter, query), DecalFilterError::None);
    EXPECT_EQ(filter.name, QStringLiteral("SO8"));
    EXPECT_EQ(filter.measure, RowMeasure::CenterToCenter);

    // 70000 is a well-formed number and is still refused, so the pin count has an upper limit as
    // well. The pitch is bad in each of these filters, which shows that the pin count is checked
    // first.
    for (const char* pins : {"abc", "70000", "1e9"}) {
        DecalFilter bad{.pinCount = pins, .pinPitch = "x"};
        EXPECT_EQ(BuildDecalQuery(bad, query), DecalFilterError::BadPinCount) << pins;
    }
    // Each bad tolerance is paired with a valid distance, so the error can only come from the
    // tolerance. The optional third argument receives a text along with BadNumber.
    for (DecalFilter bad : {DecalFilter{.pinPitch = "abc"}, DecalFilter{.pinPitch = "1", .pitchTol = "t"},
                            DecalFilter{.rowDist = "r"}, DecalFilter{.rowDist = "1", .rowTol = "t"}}) {
        QString text;
        EXPECT_EQ(BuildDecalQuery(bad, query, &text), DecalFilterError::BadNumber);
        EXPECT_FALSE(text.isEmpty());
    }
}

TEST_F(DecalSearchTest, ComboListsAndTheRowsShown)
{
    // The prefixes are the first three characters of the decal names. They are sorted here because
    // their order is not part of what is tested.
    QStringList prefixes = DecalNamePrefixes();
    prefixes.sort();
    EXPECT_EQ(prefixes, QStringList({"DIP", "HDR", "QFP", "SO1", "SO8", "SO_", "SOx", "SSO", "TSS"}));
    // An underscore read as a wildcard would also take in SO14, SOx8 and SO8N.
    QStringList so = PinCountsForPrefix(QStringLiteral("SO_"));
    EXPECT_EQ(so, QStringList({"8"}));
    // The counts are texts but stand in numeric order; sorted as text, "14" and "16" would come
    // before "2".
    EXPECT_EQ(AllPinCounts(), QStringList({"2", "8", "14", "16"}));
    EXPECT_EQ(PinPitchesForPinCount(16), QStringList({"0.65", "1.2", "1.27"}));
    EXPECT_EQ(AllPinPitches(), QStringList({"0.65", "1.143", "1.2", "1.27", "1.397", "2.54"}));

    QList<QStringList> rows;
    // Here the rows come by name, so DIP14 is first although SO14 leads the table's own order.
    ASSERT_TRUE(RunDecalQuery(AllDecalsQuery(true), rows));
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows[0], QStringList({"DIP14", "14", "2.54", "7.62", "6", "9", "4.5", "19", "6.4", "tht"}));
    EXPECT_EQ(rows[1][DecalColDecal], QStringLiteral("HDR2"));
    // A decal without a row distance shows an empty cell, not a 0.
    EXPECT_EQ(rows[1][DecalColRowPitchCC], QString());
}

// The lengths of the grid show as many places as the pin pitch is measured to (four), whatever
// the back end holds: a row distance over a slant is sqrt(19.6) mm.
TEST_F(DecalSearchTest, TheGridsLengthsAreRoundedAsThePinPitchIs)
{
    // The centre distance is sqrt(19.6) = 4.42718872423573, and the inner and outer ones are 1.5
    // less and 1.5 more. The tiny excess in the pitch and the length is there to be rounded away.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "INSERT INTO Decals (QX_DECAL, QX_PinCount, QX_PinPitch, `QX_RowPitch c-c`, `QX_RowPitch i-i`,"
        " `QX_RowPitch o-o`, QX_Height, QX_Dim_X, QX_Dim_Y, `QX_LIBRARY NAME`) VALUES"
        " ('SLANT', 4, 1.27000000000001, 4.42718872423573, 2.92718872423573, 5.92718872423573, '0.123456',"
        " 5.08000000000001, 0.00004, 'smd');")));
    DecalFilter filter{.name = "SLANT"};
    DecalQuery query;
    ASSERT_EQ(BuildDecalQuery(filter, query), DecalFilterError::None);
    QList<QStringList> rows;
    ASSERT_TRUE(RunDecalQuery(query, rows));
    ASSERT_EQ(rows.size(), 1);
    // Rounding to four places also drops trailing zeros: 1.27000000000001 shows as "1.27", and
    // 0.00004 shows as "0" and not as "0.0000".
    const struct {
        DecalColumn column;
        const char* shown;
    } cases[] = {
        {DecalColPinCount, "4"},
        {DecalColPinPitch, "1.27"},
        {DecalColRowPitchCC, "4.4272"},
        {DecalColRowPitchII, "2.9272"},
        {DecalColRowPitchOO, "5.9272"},
        {DecalColHeight, "0.123456"},   // the decal's own text, as written
        {DecalColLength, "5.08"},
        {DecalColWidth, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows[0].value(c.column), QLatin1String(c.shown)) << DecalGridHeaders().value(c.column).toStdString();
}

TEST_F(DecalSearchTest, PartTypesUsingADecalAndTheOneThatDrawsIt)
{
    struct Case {
        const char* decal;
        QStringList users;
        const char* picture;
    };
    // Being used is not enough to supply the picture: C, dip14 and AB have users but no part type
    // that draws them. Names are compared whole and without regard to case, so "dip14" finds PTSO
    // while "SO" finds nothing, and the underscore in "S_14" does not stand for the O of SO14.
    const Case cases[] = {
        {"B", {"PTABC", "PTB"}, "PTB"},
        {"C", {"PTABC"}, ""},
        {"A", {"PTABC"}, "PTABC"},
        {"SO14", {"PTSO"}, "PTSO"},
        {"dip14", {"PTSO"}, ""},
        {"AB", {"PTX"}, ""},
        {"SO", {}, ""},
        {"S_14", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decal);
        EXPECT_EQ(PtypesUsingDecal(QLatin1String(c.decal)), c.users);
        EXPECT_EQ(FindPtypeForDecalPicture(QLatin1String(c.decal)), QLatin1String(c.picture));
    }
}

} // namespace
} // namespace korvane
