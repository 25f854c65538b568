/*
 * Saves small designs with SaveDesignVersion and reads them back through the load functions,
 * checking that what comes out matches what went in or follows the load's own rules of order and
 * fallback. A test usually builds a DesignSet, gets a version ID from Save, and passes that ID to
 * LoadDesignDataFrDB or ReadDesignHeaderFrDB. Describe then flattens the loaded records to text,
 * so that one string comparison covers many fields. States that a plain save does not give, such
 * as Null columns or a row of a missing part, are made by SQL between the save and the load.
 */
#include "projects/DesignLoad.h"

#include "DesignStoreFixture.h"
#include "projects/DesignStore.h"

#include "database/ServerAddress.h"
#include "database/SqlDialect.h"
#include "support/DelayingRelay.h"

#include <QLocale>

namespace korvane {
namespace {

using test::One;
using test::Rows;

class DesignLoadTest : public test::DesignStoreFixture {
protected:
    // Returns the ID under which the version was stored. A failed save is recorded with EXPECT_EQ
    // and the test goes on, because the ASSERT macros cannot be used in a function that returns a
    // value.
    qint32 Save(test::DesignSet& set, const QString& project = QStringLiteral("CTRL"))
    {
        ProjectHeaderRec header = Header(project);
        qint32 id = 0;
        EXPECT_EQ(SaveDesignVersion(header, set.parts, set.variants, false, id), VersionSave::Saved);
        return id;
    }
    // One line per part, with its variant entries in brackets in the order loaded, so a wrong
    // order fails the comparison as surely as a wrong value. A part without entries ends in "[]".
    static QString Describe(const DesignPartRec& p)
    {
        QStringList entries;
        for (const PartVariantEntry& e : p.Variants) {
            QStringList pairs;
            for (const StringPairRec& pair : e.Properties)
                pairs << pair.Name + u'=' + pair.Content;
            // The text before the braces ends in a blank even without a substitute, so an entry
            // reads "V1/A out  {}" with two blanks, but "V2/ in sub RES-12K {}" with a substitute.
            // Expected strings must keep both blanks.
            entries << QStringLiteral("%1/%2 %3 %4%5 {%6}")
                           .arg(e.VariantName, e.VariantRev, e.Installed ? QStringLiteral("in") : QStringLiteral("out"),
                                e.HasSubstitute ? QStringLiteral("sub ") : QString(), e.Substitute, pairs.join(u','));
        }
        // QString::number writes a decimal point whatever the default locale is, so 12.5 reads the
        // same here even where a test has switched to German.
        return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 [%9]")
            .arg(p.RefDes, p.Parttype, p.Decal, QString::number(p.Xloc), QString::number(p.Yloc), QString::number(p.Rotation),
                 QString::number(p.Layer), p.SMT ? QStringLiteral("smt") : QStringLiteral("th"), entries.join(QStringLiteral("; ")));
    }
    // The number after "#" is the variant's order and the one after "@" is the value's, as in "V2/
    // #2 {Assembly=B@1}".
    static QString Describe(const VariantRec& v)
    {
        QStringList properties;
        for (const VariantPropertyRec& p : v.Properties)
            properties << QStringLiteral("%1=%2@%3").arg(p.Name, p.Value).arg(p.LOrder);
        return QStringLiteral("%1/%2 #%3 {%4}").arg(v.Name, v.Rev).arg(v.Order).arg(properties.join(u','));
    }
};

TEST_F(DesignLoadTest, VersionIdFromNameAndVersion)
{
    test::DesignSet set;
    const qint32 id = Save(set);
    // The project was saved as CTRL, so this lookup ignores letter case. A version that does not
    // exist gives 0, not an error.
    EXPECT_EQ(GetDesignIDFrNameVer(QStringLiteral("ctrl"), QStringLiteral("1.0")), id);
    EXPECT_EQ(GetDesignIDFrNameVer(QStringLiteral("CTRL"), QStringLiteral("2.0")), 0);
}

TEST_F(DesignLoadTest, HeaderFromTheStore)
{
    test::DesignSet set;
    const qint32 id = Save(set);
    ProjectHeaderRec header;
    // A value the store would not give, so that an ID written by the read would show.
    header.ID = 99;
    ASSERT_TRUE(ReadDesignHeaderFrDB(id, header));
    EXPECT_EQ(header.ID, 99) << "the caller knows the ID";
    EXPECT_EQ(header.DesignName, QStringLiteral("ctrl.sch"));
    EXPECT_EQ(header.FullFileName, designFile);
    EXPECT_EQ(header.DesignPath, jobs);
    EXPECT_EQ(header.ProjectName, QStringLiteral("CTRL"));
    EXPECT_EQ(header.Version, QStringLiteral("1.0"));
    EXPECT_EQ(header.ImportApp, QStringLiteral("Logic"));
    EXPECT_TRUE(header.Active);
    EXPECT_TRUE(header.Description.isEmpty());
    EXPECT_FALSE(header.FileDateText.isEmpty());
    // Different texts prove that the file date and the import date are not read from the same
    // column.
    EXPECT_NE(header.FileDateText, header.ImportDateText);

    // Nulls: the file name stands for the project name, the version reads active.
    backend.Exec(QStringLiteral("UPDATE QX_MG_design_table SET DesignProject_name = NULL, ActiveDesign = NULL, "
                                "Description = 'first build'"));
    header = ProjectHeaderRec{};
    // Set to false beforehand, so that true can come only from the read of the Null column and not
    // from the record's initial value.
    header.Active = false;
    ASSERT_TRUE(ReadDesignHeaderFrDB(id, header));
    EXPECT_EQ(header.ProjectName, QStringLiteral("ctrl.sch"));
    EXPECT_TRUE(header.Active);
    EXPECT_EQ(header.Description, QStringLiteral("first build"));

    // An ID without a version makes the read return false and leave the caller's record as it was,
    // with no half-filled fields.
    ProjectHeaderRec untouched;
    untouched.DesignName = QStringLiteral("keep");
    EXPECT_FALSE(ReadDesignHeaderFrDB(id + 1, untouched));
    EXPECT_EQ(untouched.DesignName, QStringLiteral("keep"));
    EXPECT_EQ(untouched.ProjectName, QString());
}

TEST_F(DesignLoadTest, AVersionSavedAgainFromTheStoreKeepsItsDates)
{
    test::DesignSet set;
    const qint32 id = Save(set);
    // Both dates are read as one text straight from the table, past the header reader, so an error
    // in that reader cannot hide a changed date.
    const auto storedDates = [&] {
        return QueryScalar(adoConn(), QStringLiteral("SELECT FileDate || ' ' || ImportDate FROM QX_MG_design_table "
                                                     "WHERE ID = :id"),
                           {{QStringLiteral(":id"), id}})
            .toString();
    };
    const QString before = storedDates();
    // A date of 1899 could stay equal through both rounds below, so the comparison alone would not
    // notice it.
    ASSERT_FALSE(before.startsWith(QStringLiteral("1899")));

    // The second round reads what the first one wrote, which also catches a date that survives one
    // pass and shifts on the next.
    for (int round = 0; round < 2; ++round) {
        ProjectHeaderRec header;
        ASSERT_TRUE(ReadDesignHeaderFrDB(id, header));
        qint32 again = 0;
        // With true as the fourth argument the save goes to the existing version: again starts at
        // 0 and must come back as id.
        EXPECT_EQ(SaveDesignVersion(header, set.parts, set.variants, true, again), VersionSave::Saved);
        EXPECT_EQ(again, id);
        EXPECT_EQ(storedDates(), before) << "round " << round;
    }
}

TEST_F(DesignLoadTest, RoundTripKeepsPartsVariantsAndValues)
{
    // Apostrophes in every text, and a locale that writes a decimal comma.
    const QLocale previous;
    // Must be in force before Save, since the point is how the coordinates are written. The
    // default locale belongs to the whole process, so it is put back right after the save.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    test::DesignSet set;
    set.parts[1].RefDes = QStringLiteral("R'2");
    set.parts[1].Parttype = QStringLiteral("RES'1K");
    set.parts[1].Decal = QStringLiteral("D'1");
    set.variants[0].Name = QStringLiteral("V'1");
    // The entry refers to its variant by name, so both must be renamed together. Otherwise R1's
    // entry would name no listed variant and come back nameless.
    set.parts[0].Variants[0].VariantName = QStringLiteral("V'1");
    set.variants[0].Properties[0].Value = QStringLiteral("O'Brien");
    const qint32 id = Save(set, QStringLiteral("Bob's"));
    QLocale::setDefault(previous);

    // Read directly from the table: 12.5 was stored with a point, not as "12,5", despite the
    // German locale.
    EXPECT_EQ(One(QStringLiteral("SELECT Xloc FROM QX_MG_parts_table WHERE RefDes = 'R1'")), QStringLiteral("12.5"));
    ProgressState progress;
    QList<DesignPartRec> parts;
    QList<VariantRec> variants;
    ASSERT_TRUE(LoadDesignDataFrDB(id, parts, variants, &progress));
    // Three parts give a maximum of 3, and the value stands at 2, one short of it, when the load
    // returns.
    EXPECT_EQ(progress.Max(), 3);
    EXPECT_EQ(progress.Value(), 2);

    // The entry naming no listed variant has no order and comes first, installed, without values.
    QStringList loadedParts;
    for (const DesignPartRec& p : parts)
        loadedParts << Describe(p);
    EXPECT_EQ(loadedParts,
              (QStringList{QStringLiteral("R1 RES-10K RES-10K-DEC 12.5 -3.25 90 1 smt [/ in  {}; V'1/A out  {Customer=O'Brien,"
                                          "Note=no definition}; V2/ in sub RES-12K {assembly=B}]"),
                           QStringLiteral("R'2 RES'1K D'1 100 200 90 1 th []"),
                           QStringLiteral("C1 CAP-100N CAP-100N-DEC 0.5 0 90 2 th [V2/ out  {assembly=B}]")}));
    QStringList loadedVariants;
    for (const VariantRec& v : variants)
        loadedVariants << Describe(v);
    // Values take their definition's order; the value without a definition keeps its own.
    EXPECT_EQ(loadedVariants, (QStringList{QStringLiteral("V'1/A #1 {Customer=O'Brien@2,Note=no definition@7}"),
                                           QStringLiteral("V2/ #2 {Assembly=B@1}")}));
    EXPECT_EQ(variants[0].PropertyCount, 2);
    // The count includes the nameless entry: R1 has that one, V'1 and V2.
    EXPECT_EQ(parts[0].VariantCount, 3);
}

TEST_F(DesignLoadTest, EntriesComeInVariantOrderAndFollowTheDesignator)
{
    test::DesignSet set;
    // V2 first in Order; a second part with R1's designator (in other letter case).
    set.variants[0].Order = 9;
    // Entries are matched to parts by designator, not by part row. R1 is saved with three entries
    // and r1 with one, yet both come back with the same four.
    DesignPartRec twin = test::Part(QStringLiteral("r1"), QStringLiteral("RES-10K"), 1, 1);
    twin.Variants = {test::Entry(QStringLiteral("V1"), QStringLiteral("A"), true, QStringLiteral("RES-0R"))};
    set.parts << twin;
    const qint32 id = Save(set);
    // A deviation row of a deleted part row is never loaded.
    backend.Exec(QStringLiteral("INSERT INTO QX_MG_AV_tbl (PartId, avnID, Installed, DesID) VALUES (9999, 1, 0, :p)"),
                 {{QStringLiteral(":p"), id}});

    QList<DesignPartRec> parts;
    QList<VariantRec> variants;
    ASSERT_TRUE(LoadDesignDataFrDB(id, parts, variants));
    ASSERT_EQ(variants.size(), 2);
    EXPECT_EQ(variants[0].Name, QStringLiteral("V2"));
    ASSERT_EQ(parts.size(), 4);
    for (const qsizetype i : {0, 3}) {
        QStringList names;
        for (const PartVariantEntry& e : parts[i].Variants)
            names << e.VariantName + u'/' + e.Substitute;
        // The entry of the gone variant sorts first (its order is Null), then V2, then both V1 rows.
        EXPECT_EQ(names, (QStringList{QStringLiteral("/"), QStringLiteral("V2/RES-12K"), QStringLiteral("V1/"),
                                      QStringLiteral("V1/RES-0R")}))
            << i;
    }
    // R2 stands between the two parts that share entries and must receive none of them.
    EXPECT_TRUE(parts[1].Variants.isEmpty());
}

// A version of many deviating parts is read in a few statements, not one or more per part: through
// a relay that counts them on a server (a few round trips each, whatever the part count). Each
// part's entries are those the lookup of the one part gives.
TEST_F(DesignLoadTest, ManyDeviatingPartsAreReadInAFewStatements)
{
    // Large enough that even one statement per part would far exceed the limit of 50 round trips
    // checked below.
    constexpr int kParts = 400;
    test::DesignSet set;
    set.parts.clear();
    for (int i = 0; i < kParts; ++i) {
        DesignPartRec part = test::Part(QStringLiteral("R%1").arg(i + 1), QStringLiteral("RES-10K"), i, 0);
        part.Variants = {test::Entry(QStringLiteral("V2"), QString(), i % 2 == 0, QStringLiteral("RES-%1K").arg(i)),
                         test::Entry(QStringLiteral("V1"), QStringLiteral("A"), false)};
        set.parts << part;
    }
    const qint32 id = Save(set);

    // Round trips can be counted only on a server. On another engine no relay is made, the counts
    // stay 0, and the test compares the loaded entries alone.
    const bool server = EngineOf(adoConn()) == BackendEngine::PostgreSql;
    std::unique_ptr<test::DelayingRelay> relay;
    const QString direct = Backend::strCurDBPath;
    if (server) {
        ServerAddress address;
        ASSERT_TRUE(ParseServerAddress(direct, address));
        relay = std::make_unique<test::DelayingRelay>(address.host, address.port > 0 ? address.port : 5432,
                                                      std::chrono::microseconds(0));
        ASSERT_NE(relay->Port(), 0);
        ASSERT_TRUE(SetCurrentBackEnd(relay->AddressThrough(direct)));
    }
    // The relay's count keeps running, so what was spent before the load is subtracted.
    const long long before = relay ? relay->RoundTrips() : 0;
    QList<DesignPartRec> parts;
    QList<VariantRec> variants;
    // The result is kept and asserted only after the direct address is restored. An assertion here
    // would leave the test with the back end still set to a relay that is destroyed on return.
    const bool loaded = LoadDesignDataFrDB(id, parts, variants);
    const long long roundTrips = relay ? relay->RoundTrips() - before : 0;
    if (server)
        ASSERT_TRUE(SetCurrentBackEnd(direct));
    ASSERT_TRUE(loaded);
    if (server)
        EXPECT_LT(roundTrips, 50) << "round trips of the load of " << kParts << " deviating parts";

    ASSERT_EQ(parts.size(), kParts);
    // The first, second and last part cover both an even index, where V2 is installed, and odd
    // ones, where it is not.
    for (const qsizetype i : {qsizetype(0), qsizetype(1), qsizetype(kParts - 1)}) {
        DesignPartRec one = test::Part(parts[i].RefDes, QString(), 0, 0);
        ASSERT_TRUE(LoadPartVariantsFrDB(one, id));
        // Compares only what follows the first "[", because one was built with just a designator
        // and its other fields differ from the loaded part's.
        EXPECT_EQ(Describe(parts[i]).section(u'[', 1), Describe(one).section(u'[', 1)) << parts[i].RefDes.toStdString();
        EXPECT_EQ(parts[i].VariantCount, 2);
    }
    // V2 was added first but has the higher order, so after the load it stands at index 1. Part 3
    // was given the substitute RES-3K.
    EXPECT_EQ(parts[3].Variants[1].Substitute, QStringLiteral("RES-3K"));
}

TEST_F(DesignLoadTest, ReleasedVariantsComeBackReleased)
{
    test::DesignSet set; // V1 released, V2 not
    const qint32 id = Save(set);
    QList<DesignPartRec> parts;
    QList<VariantRec> variants;
    ASSERT_TRUE(LoadDesignDataFrDB(id, parts, variants));
    // Captures the list by reference, so the same call reads the new content after the second
    // load.
    const auto released = [&variants] {
        QStringList names;
        for (const VariantRec& v : variants)
            if (v.Released)
                names << v.Name;
        names.sort();
        return names;
    };
    ASSERT_EQ(variants.size(), 2);
    EXPECT_EQ(released(), QStringList{QStringLiteral("V1")});

    // Any non-zero mark reads released.
    backend.Exec(QStringLiteral("UPDATE QX_MG_AVnames SET avReleased = -1 WHERE projID = :p AND AVname = 'V2'"),
                 {{QStringLiteral(":p"), id}});
    // Loads into lists that are already filled. They must be replaced, not extended, or V1 would
    // be listed twice below.
    ASSERT_TRUE(LoadDesignDataFrDB(id, parts, variants));
    EXPECT_EQ(released(), (QStringList{QStringLiteral("V1"), QStringLiteral("V2")}));
}

TEST_F(DesignLoadTest, EmptyVersionAndNoProgress)
{
    // Both lists start filled, to show that a version without rows still loads successfully and
    // empties them.
    QList<DesignPartRec> parts{test::Part(QStringLiteral("X"), QStringLiteral("Y"), 0, 0)};
    QList<VariantRec> variants{test::Variant(QStringLiteral("V"), QString(), 1)};
    ASSERT_TRUE(LoadDesignDataFrDB(42, parts, variants));
    EXPECT_TRUE(parts.isEmpty());
    EXPECT_TRUE(variants.isEmpty());

    // Unlike the lists above, an entry for which no values are found keeps the properties it had,
    // and the call still returns true.
    PartVariantEntry entry;
    entry.Properties = {StringPairRec{QStringLiteral("kept"), QStringLiteral("as it was")}};
    ASSERT_TRUE(LoadVariantPropsFrDB(entry, 42));
    EXPECT_EQ(entry.Properties.size(), 1);
}

} // namespace
} // namespace korvane
