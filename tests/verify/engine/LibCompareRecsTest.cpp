#include "verify/engine/LibCompareRecs.h"

#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "library/formats/PtypeRecords.h"
#include "support/AttrNamePairs.h"
#include "support/GeneratedPartTypes.h"
#include "support/RoundTripCount.h"
#include "support/ScriptedMessageBox.h"
#include "verify/engine/VerifyLibrary.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <iostream>

namespace korvane {
namespace {

using test::Joined;
using test::ScriptedMessageBox;

class LibCompareRecs : public test::VerifyLibrary {};

TEST_F(LibCompareRecs, PartTypeItem)
{
    DbError err;
    const CompareRec item = GetLibItemFrPtype("RES-0805", {}, false, false, &err);
    EXPECT_FALSE(err.IsSet()) << err.description.toStdString();
    EXPECT_EQ(item.Key, QStringLiteral("RES-0805"));
    EXPECT_EQ(item.ItemName, QStringLiteral("Parttype"));
    // Rows first ("__" shown as "."), without the local Height and the ignored MFG_PN and Internal,
    // a Null row as ""; then the columns but "---".
    EXPECT_EQ(Joined(item.Attributes),
              QStringLiteral("Pitch.Row=2.54mm; Power=0.125W; Note=; Value=10k; Part.No=PN-100"));
    EXPECT_EQ(item.AttrCount, 5);
    EXPECT_EQ(Joined(item.KeyPairs), QStringLiteral("parttype=RES-0805; decal=R0805:R0805W"));
    EXPECT_EQ(item.KeyPairCount, 2);
    EXPECT_TRUE(item.Source.isEmpty());

    // A Null column is no attribute; names are found in any case, Key stays as passed.
    const CompareRec cap = GetLibItemFrPtype("cap-0603", {}, false, false);
    EXPECT_EQ(cap.Key, QStringLiteral("cap-0603"));
    EXPECT_EQ(Joined(cap.Attributes), QStringLiteral("Voltage=50V; Value=100nF; Part.No=PN-200"));
}

TEST_F(LibCompareRecs, PartTypeItemOptions)
{
    const struct {
        const char* what;
        const char* name;
        QStringList filter;
        bool metric;
        bool addDecal;
        const char* attrs;
        qsizetype attrCount;
    } cases[] = {
        {"the decal entry ends the list and is not counted", "IC-SO8", {}, false, true,
         "Function=OpAmp; Pins=10mm; Part.No=PN-300; Decal=SO8:SO8W", 3},
        {"metric", "IC-SO8", {}, true, false, "Function=OpAmp; Pins=10; Part.No=PN-300", 3},
        {"metric with a decimal mark", "RES-0805", {"Pitch__Row", "power"}, true, false, "Pitch.Row=2.54; Power=0.125W", 2},
        {"filter", "RES-0805", {"VALUE", "Power"}, false, true, "Power=0.125W; Value=10k; Decal=R0805:R0805W", 2},
        {"filter naming a local attribute", "RES-0805", {"Height"}, false, false, "", 0},
    };
    for (const auto& c : cases) {
        DbError err;
        const CompareRec item = GetLibItemFrPtype(c.name, c.filter, c.metric, c.addDecal, &err);
        EXPECT_FALSE(err.IsSet()) << c.what;
        EXPECT_EQ(Joined(item.Attributes).toStdString(), c.attrs) << c.what;
        EXPECT_EQ(item.AttrCount, c.attrCount) << c.what;
    }
}

TEST_F(LibCompareRecs, PartTypeNotStored)
{
    const CompareRec item = GetLibItemFrPtype("NO-SUCH", {}, false, false);
    EXPECT_TRUE(item.Key.isEmpty());
    EXPECT_TRUE(item.ItemName.isEmpty());
    EXPECT_TRUE(item.Attributes.isEmpty());
    EXPECT_EQ(item.KeyPairCount, 0);
    // With the decal flag only the empty "Decal" entry is there.
    EXPECT_EQ(Joined(GetLibItemFrPtype("NO-SUCH", {}, false, true).Attributes), QStringLiteral("Decal="));
}

TEST_F(LibCompareRecs, PartTypeNamesAreLookedUpInTheirStoredForm)
{
    // Stored as "R_/_S"; the design writes "R'S". Before, the name went into the statement as it was.
    const CompareRec item = GetLibItemFrPtype("R'S", {}, false, false);
    EXPECT_EQ(item.Key, QStringLiteral("R'S"));
    EXPECT_EQ(Joined(item.Attributes), QStringLiteral("Power=0.1W; Value=4k7; Tolerance=1%; Part.No=PN-500"));
    EXPECT_EQ(Joined(item.KeyPairs), QStringLiteral("parttype=R_/_S; decal=R0603"));
    // A name holding a double quote is a value like any other, never SQL text.
    EXPECT_TRUE(GetLibItemFrPtype("X\" OR \"1\"=\"1", {}, false, false).Key.isEmpty());
    EXPECT_TRUE(GetLibItemFrPtype("X' OR '1'='1", {}, false, false).Key.isEmpty());
}

TEST_F(LibCompareRecs, MetricValuesFollowTheLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const CompareRec item = GetLibItemFrPtype("RES-0805", {"Pitch__Row"}, true, false);
    QLocale::setDefault(before);
    EXPECT_EQ(Joined(item.Attributes), QStringLiteral("Pitch.Row=2,54"));
}

TEST_F(LibCompareRecs, PartTypesToItems)
{
    ProgressState progress;
    progress.SetValue(7);
    const QList<CompareRec> items =
        PtypesToCompareObjects({"IC-SO8", "NO-SUCH", "RES-0805", "R'S"}, {}, false, &progress, true);
    QStringList keys;
    for (const CompareRec& item : items) {
        keys << item.Key;
        EXPECT_EQ(item.Source, QStringLiteral("Library"));
        EXPECT_EQ(item.Attributes.last().Name, QStringLiteral("Decal"));
    }
    EXPECT_EQ(keys, (QStringList{"IC-SO8", "RES-0805", "R'S"}));
    EXPECT_EQ(progress.Max(), 4);
    EXPECT_EQ(progress.Value(), 0);

    // None found: one empty item. No names: nothing, and the bar back at 0.
    const QList<CompareRec> none = PtypesToCompareObjects({"NO-SUCH", "ALSO-NOT"}, {}, false, &progress, false);
    ASSERT_EQ(none.size(), 1);
    EXPECT_TRUE(none.at(0).Key.isEmpty());
    EXPECT_TRUE(none.at(0).Source.isEmpty());
    progress.SetValue(3);
    EXPECT_TRUE(PtypesToCompareObjects({}, {}, false, &progress, false).isEmpty());
    EXPECT_EQ(progress.Value(), 0);
    // A run without a progress bar.
    EXPECT_EQ(PtypesToCompareObjects({"CAP-0603"}, {}, false, nullptr, false).size(), 1);
}

// Records each value the run sets.
class RecordingProgress : public ProgressState {
public:
    void SetValue(int value) override
    {
        values.append(value);
        ProgressState::SetValue(value);
    }
    QList<int> values;
};

TEST_F(LibCompareRecs, ProgressRunsOverTheNames)
{
    RecordingProgress progress;
    PtypesToCompareObjects({"IC-SO8", "NO-SUCH", "RES-0805"}, {}, false, &progress, false);
    EXPECT_EQ(progress.values, (QList<int>{0, 1, 2, 0}));
}

// The names are read a chunk at a time: a read that fails shows the box, and no item is made.
TEST_F(LibCompareRecs, AFailedReadShowsTheBoxAndMakesNoItem)
{
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Internal error in converting parttypes to compareobjects "));
    RecordingProgress progress;
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("DROP TABLE QX_Attributes")));
    const QList<CompareRec> items =
        PtypesToCompareObjects({"IC-SO8", "CAP-0603", "RES-0805", "R'S"}, {}, false, &progress, false);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Error:"));
    EXPECT_EQ(boxes.Last().buttons, MsgButtons::OK);
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("QX_Attributes"))) << boxes.Last().text.toStdString();
    EXPECT_TRUE(items.isEmpty());
    EXPECT_EQ(progress.Value(), 0);
}

TEST_F(LibCompareRecs, DecalItems)
{
    DbError err;
    const QList<CompareRec> items = GetLibDecalCompareRecs({"SO8", "NO-DECAL", "R0805"}, &err);
    EXPECT_FALSE(err.IsSet()) << err.description.toStdString();
    ASSERT_EQ(items.size(), 3);
    const CompareRec& so8 = items.at(0);
    EXPECT_EQ(so8.Key, QStringLiteral("SO8"));
    EXPECT_EQ(so8.ItemName, QStringLiteral("SO8"));
    EXPECT_EQ(so8.Source, QStringLiteral("Library"));
    // "INTERNAL" is ignored as "Internal" is: the lists match without regard to case.
    EXPECT_EQ(Joined(so8.Attributes), QStringLiteral("Pins=8; Decal=SO8"));
    EXPECT_EQ(so8.AttrCount, 2);
    // "MFG_Code" is ignored through the pattern "mfg*".
    EXPECT_EQ(Joined(items.at(1).Attributes), QStringLiteral("Height=0.5; Courtyard=R0805-CY; Decal=R0805"));
    EXPECT_EQ(items.at(1).AttrCount, 3);
    // The name not found leaves an empty item at the end.
    EXPECT_TRUE(items.at(2).Key.isEmpty());
    EXPECT_TRUE(items.at(2).Attributes.isEmpty());

    EXPECT_TRUE(GetLibDecalCompareRecs({}).isEmpty());
    EXPECT_EQ(GetLibDecalCompareRecs({"A", "B"}).size(), 2);
}

TEST_F(LibCompareRecs, DecalItemsWithoutAGlobalList)
{
    m_backend.Exec(QStringLiteral("DELETE FROM QX_IgnoredAttributes"));
    const QList<CompareRec> items = GetLibDecalCompareRecs({"R0805"});
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(Joined(items.at(0).Attributes), QStringLiteral("Height=0.5; MFG_Code=X1; Courtyard=R0805-CY; Decal=R0805"));
}

TEST_F(LibCompareRecs, SingleValueReads)
{
    const struct {
        const char* what;
        bool field;  // ReadPtypeFieldValue, else ReadPtypeAttrValue
        const char* ptype;
        const char* name;
        bool found;
        const char* value;
    } cases[] = {
        {"column", true, "RES-0805", "Value", true, "10k"},
        {"column in another case", true, "RES-0805", "value", true, "10k"},
        {"Null column", true, "CAP-0603", "Tolerance", true, ""},
        {"\"---\" is a value", true, "RES-0805", "Tolerance", true, "---"},
        {"stored column name", true, "RES-0805", "Part__No", true, "PN-100"},
        {"no such column", true, "RES-0805", "Colour", false, "unchanged"},
        {"a name that would be SQL", true, "RES-0805", "Value] FROM Parttypes; --", false, "unchanged"},
        {"no such part type", true, "NO-SUCH", "Value", false, "unchanged"},
        {"stored part-type form", true, "R'S", "Value", true, "4k7"},
        {"attribute", false, "RES-0805", "Power", true, "0.125W"},
        {"Null attribute", false, "RES-0805", "Note", true, ""},
        {"attribute in its stored form", false, "RES-0805", "Pitch__Row", true, "2.54mm"},
        // The attribute name goes as given: the caller writes the full stop as "__".
        {"attribute with a full stop", false, "RES-0805", "Pitch.Row", false, "unchanged"},
        {"no such attribute", false, "RES-0805", "Colour", false, "unchanged"},
        {"attribute of no part type", false, "NO-SUCH", "Power", false, "unchanged"},
        {"attribute of a stored part-type form", false, "R'S", "Power", true, "0.1W"},
    };
    for (const auto& c : cases) {
        QString value = QStringLiteral("unchanged");
        DbError err;
        const bool found = c.field ? ReadPtypeFieldValue(c.ptype, c.name, value, &err)
                                   : ReadPtypeAttrValue(c.ptype, c.name, value, &err);
        EXPECT_EQ(found, c.found) << c.what;
        EXPECT_EQ(value.toStdString(), c.value) << c.what;
        EXPECT_FALSE(err.IsSet()) << c.what << ": " << err.description.toStdString();
    }
}

// An attribute row answers for a name as the back end tells names apart (letter case of A to Z
// aside, "." as "__"): "HÖHE" reads no row "Höhe".
TEST_F(LibCompareRecs, AnAttributeRowAnswersForItsNameByTheOneRule)
{
    for (const test::AttrNamePair& pair : test::AttrNamePairs()) {
        SCOPED_TRACE(pair.what);
        ASSERT_TRUE(m_backend.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                                  "SELECT QX_ID, :n, 'held' FROM Parttypes WHERE QX_PTypeName = 'RES-0805'"),
                                   {{QStringLiteral(":n"), pair.stored}}));
        QString value = QStringLiteral("unchanged");
        DbError err;
        EXPECT_EQ(ReadPtypeAttrValue(QStringLiteral("RES-0805"), EncodeAttrName(pair.given), value, &err), pair.same);
        EXPECT_EQ(value, pair.same ? QStringLiteral("held") : QStringLiteral("unchanged"));
        EXPECT_FALSE(err.IsSet()) << err.description.toStdString();
        ASSERT_TRUE(m_backend.Exec(QStringLiteral("DELETE FROM QX_Attributes WHERE AttributeValue = 'held'")));
    }
}

// The library side of a compare holds every main-table column under its stored name, a name that
// is not plain A to Z ("Höhe", "GRÖßE") as well, beside the attributes of the one rule.
TEST_F(LibCompareRecs, MainTableColumnsOfEveryNameAreTheLibrarysAttributes)
{
    QStringList expected;
    for (const test::AttrNamePair& pair : test::AttrNamePairs()) {
        ASSERT_TRUE(m_backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN %1 TEXT").arg(QuoteIdent(pair.stored))));
        ASSERT_TRUE(m_backend.Exec(QStringLiteral("UPDATE Parttypes SET %1 = :v WHERE QX_PTypeName = 'RES-0805'")
                                       .arg(QuoteIdent(pair.stored)),
                                   {{QStringLiteral(":v"), pair.given}}));
        expected << DecodeAttrName(pair.stored) + QLatin1Char('=') + pair.given;
    }
    DbError err;
    const QList<CompareRec> items = PtypesToCompareObjects({QStringLiteral("RES-0805")}, {}, false, nullptr, false, &err);
    EXPECT_FALSE(err.IsSet()) << err.description.toStdString();
    ASSERT_EQ(items.size(), 1);
    EXPECT_TRUE(Joined(items.first().Attributes).endsWith(expected.join(QStringLiteral("; ")))) << Joined(items.first().Attributes).toStdString();
}

TEST_F(LibCompareRecs, ReadsReportAFailingBackEnd)
{
    m_backend.Exec(QStringLiteral("DROP TABLE QX_Attributes"));
    QString value = QStringLiteral("unchanged");
    DbError err;
    EXPECT_FALSE(ReadPtypeAttrValue("RES-0805", "Power", value, &err));
    EXPECT_TRUE(err.IsSet());
    EXPECT_EQ(value, QStringLiteral("unchanged"));

    err = DbError();
    EXPECT_TRUE(GetLibItemFrPtype("RES-0805", {}, false, false, &err).Key.isEmpty());
    EXPECT_TRUE(err.IsSet());
}

// The library items of a design's part types and decals are read a chunk of names at a time: each
// part type's item is the one its name reads alone, and on a server ten times the names make the
// same round trips.
TEST_F(LibCompareRecs, TenTimesThePartTypesMakeTheSameRoundTrips)
{
    // Up to a chunk of names with the two names added to each list.
    const int sizes[2] = {99, 990};
    long long roundTrips[2] = {0, 0};
    long long decalRoundTrips[2] = {0, 0};
    const bool counted = test::CurrentBackEndOnServer();
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(sizes[s]);
        const QString prefix = QStringLiteral("G%1-").arg(sizes[s]);
        ASSERT_TRUE(test::AddPartTypes(QStringLiteral("L"), prefix, sizes[s], {QStringLiteral("Power"), QStringLiteral("Pitch__Row")}));
        // Every part type's name, one that is not stored and one of the small library's in another case.
        QStringList names;
        for (int i = 1; i <= sizes[s]; ++i)
            names << prefix + QString::number(i);
        names << QStringLiteral("NO-SUCH") << QStringLiteral("res-0805");
        QList<CompareRec> items;
        DbError err;
        const auto run = [&] { items = PtypesToCompareObjects(names, {}, true, nullptr, true, &err); };
        if (counted)
            roundTrips[s] = test::RoundTripsOf(run);
        else
            run();
        EXPECT_FALSE(err.IsSet()) << err.description.toStdString();
        ASSERT_EQ(items.size(), sizes[s] + 1);
        for (const qsizetype i : {qsizetype(0), qsizetype(sizes[s] / 2), qsizetype(sizes[s])}) {
            const CompareRec alone = GetLibItemFrPtype(names.at(i == sizes[s] ? i + 1 : i), {}, true, true);
            EXPECT_EQ(items.at(i).Key, alone.Key);
            EXPECT_EQ(Joined(items.at(i).Attributes), Joined(alone.Attributes)) << alone.Key.toStdString();
            EXPECT_EQ(Joined(items.at(i).KeyPairs), Joined(alone.KeyPairs));
        }
        EXPECT_EQ(Joined(items.at(1).Attributes), QStringLiteral("Power=2k; Pitch.Row=2k; Decal="));

        // The decals the same way: each with two attribute rows, one of them globally ignored.
        const QVariantMap values{{QStringLiteral(":prefix"), prefix}, {QStringLiteral(":n"), sizes[s]}};
        const QString numbers = QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :n) ");
        ASSERT_TRUE(RunStatement(adoConn(), numbers + QStringLiteral("INSERT INTO QX_PCB_Decals (DecalName, UnitsType, LibraryName) "
                                                                     "SELECT :prefix || CAST(i AS TEXT), 0, 'dec' FROM n"),
                                 values));
        ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("INSERT INTO QX_PCB_Decals_Attributes (Name, Value, ID_Decal) "
                                                           "SELECT 'Height', DecalName, ID FROM QX_PCB_Decals WHERE LibraryName = 'dec' "
                                                           "AND DecalName LIKE :like"),
                                 {{QStringLiteral(":like"), prefix + u'%'}}));
        ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("INSERT INTO QX_PCB_Decals_Attributes (Name, Value, ID_Decal) "
                                                           "SELECT 'MFG_Code', 'X', ID FROM QX_PCB_Decals WHERE LibraryName = 'dec' "
                                                           "AND DecalName LIKE :like"),
                                 {{QStringLiteral(":like"), prefix + u'%'}}));
        QStringList decalNames = names.mid(0, sizes[s]);
        decalNames.insert(1, QStringLiteral("NO-DECAL"));
        decalNames << QStringLiteral("so8");
        QList<CompareRec> decals;
        const auto readDecals = [&] { decals = GetLibDecalCompareRecs(decalNames, &err); };
        if (counted)
            decalRoundTrips[s] = test::RoundTripsOf(readDecals);
        else
            readDecals();
        EXPECT_FALSE(err.IsSet()) << err.description.toStdString();
        ASSERT_EQ(decals.size(), sizes[s] + 2);
        EXPECT_EQ(decals.at(0).Key, prefix + QStringLiteral("1"));
        EXPECT_EQ(Joined(decals.at(1).Attributes), QStringLiteral("Height=") + prefix + QStringLiteral("2; Decal=") + prefix
                                                       + QStringLiteral("2"));
        EXPECT_EQ(Joined(decals.at(sizes[s]).Attributes), QStringLiteral("Pins=8; Decal=so8"));
        EXPECT_TRUE(decals.last().Key.isEmpty()) << "the slot of the name not stored";
    }
    if (!counted)
        return;
    std::cout << "[round trips] library items of part types: " << roundTrips[0] << " at " << sizes[0] << ", "
              << roundTrips[1] << " at " << sizes[1] << "; of decals: " << decalRoundTrips[0] << ", " << decalRoundTrips[1]
              << std::endl;
    EXPECT_EQ(roundTrips[1], roundTrips[0]);
    EXPECT_EQ(decalRoundTrips[1], decalRoundTrips[0]);
}

} // namespace
} // namespace korvane
