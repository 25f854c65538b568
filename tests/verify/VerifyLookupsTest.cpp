// The back-end questions of the new-items and local-attributes windows on the small verification
// library: presence of part types, decals, gate decals and substitutes, and the definition of a
// local attribute.

#include "verify/VerifyLookups.h"

#include "database/Backend.h"
#include "support/AttrNamePairs.h"
#include "support/GeneratedPartTypes.h"
#include "support/RoundTripCount.h"
#include "verify/engine/VerifyLibrary.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::VerifyLibrary;

DesignPartRec Part(const char* refDes, const char* ptype, const char* decal = "", const char* gateDecals = "")
{
    DesignPartRec p;
    p.RefDes = QString::fromUtf8(refDes);
    p.Parttype = QString::fromUtf8(ptype);
    p.Decal = QString::fromUtf8(decal);
    p.GateDecals = QString::fromUtf8(gateDecals);
    return p;
}

DesignPartRec WithSubstitutes(DesignPartRec part, const QStringList& substitutes)
{
    part.Variants.append(PartVariantEntry{});
    for (const QString& s : substitutes) {
        PartVariantEntry entry;
        entry.Installed = true;
        entry.Substitute = s;
        part.Variants.append(entry);
    }
    part.VariantCount = part.Variants.size();
    return part;
}

class VerifyLookups : public VerifyLibrary {};

TEST_F(VerifyLookups, MissingItemsAreListedOnceAndSortedBinary)
{
    const QList<DesignPartRec> parts{
        Part("U2", "zeta", "NEWDEC", "NEWGATE:RES-H"), Part("U1", "Alpha", "R0805", "RES-H"),
        Part("R1", "RES-0805", "SO8", ""),           Part("R9", "R'S", "NEWDEC", "beta:NEWGATE"),
        Part("U3", "Alpha", "", "")};
    DbError err;
    EXPECT_EQ(FindMissingPtypes(parts, &err), (QStringList{"Alpha", "zeta"}));
    EXPECT_EQ(FindMissingPcbDecals(parts, &err), (QStringList{"NEWDEC"}));
    EXPECT_EQ(FindMissingGateDecals(parts, &err), (QStringList{"NEWGATE", "beta"}));
    EXPECT_FALSE(err.IsSet());
    EXPECT_TRUE(FindMissingPtypes({}, &err).isEmpty());
}

TEST_F(VerifyLookups, AnApostropheFindsItsStoredName)
{
    DbError err;
    EXPECT_TRUE(IsPtypeStored(QStringLiteral("R'S"), &err));
    EXPECT_TRUE(FindMissingPtypes({Part("R7", "R'S")}, &err).isEmpty());
    EXPECT_FALSE(err.IsSet());
}

TEST_F(VerifyLookups, MissingSubstitutesKeepTheFirstPartThatNamesThem)
{
    const QList<DesignPartRec> parts{WithSubstitutes(Part("R5", "RES-0805"), {"SUBST-X", "CAP-0603", ""}),
                                     WithSubstitutes(Part("R6", "RES-0805"), {"SUBST-X", "SUBST-B"}),
                                     Part("R7", "RES-0805")};
    DbError err;
    const QList<MissingSubstituteRec> missing = FindMissingSubstitutes(parts, &err);
    ASSERT_EQ(missing.size(), 2);
    EXPECT_EQ(missing[0].RefDes + ":" + missing[0].Substitute, "R5:SUBST-X");
    EXPECT_EQ(missing[1].RefDes + ":" + missing[1].Substitute, "R6:SUBST-B");
    EXPECT_EQ(MergeMissingPtypeLists({"NEW-IC"}, missing), (QStringList{"NEW-IC", "R5:SUBST-X", "R6:SUBST-B"}));
    EXPECT_TRUE(MergeMissingPtypeLists({}, {}).isEmpty());
}

TEST_F(VerifyLookups, TheLocalAttributeDefinition)
{
    m_backend.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                  "VALUES (1, 'Pitch__Col', '1mm')"));
    m_backend.Exec(QStringLiteral("UPDATE Parttypes SET Tolerance = '' WHERE QX_ID = 3"));
    const QStringList columns{"Value", "Tolerance", "Part__No"};
    const struct {
        const char* ptype;
        qint64 id;
        const char* name;
        bool local;
    } cases[] = {
        {"RES-0805", 1, "Tolerance", true},   // column holding "---"
        {"RES-0805", 1, "tolerance", true},   // a column in another letter case is that column
        {"RES-0805", 1, "Value", false},      // a filled column
        {"CAP-0603", 2, "Tolerance", true},   // a Null column: no such attribute, as "---"
        {"IC-SO8", 3, "Tolerance", false},    // an empty text is an attribute with an empty value
        {"RES-0805", 1, "Part.No", false},    // a dotted name finds its "__" column
        {"RES-0805", 1, "Pitch.Col", false},  // ... or its "__" row
        {"RES-0805", 1, "POWER", false},      // an attribute row, any letter case
        {"RES-0805", 1, "Mount", true},       // neither column nor row
        {"R'S", 5, "Tolerance", false},       // the stored name of the part type is read
    };
    QList<DesignPartRec> parts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool local = !c.local;
        DbError err;
        ASSERT_TRUE(IsLocalDesignAttr(QString::fromUtf8(c.ptype), c.id, QString::fromUtf8(c.name), columns, local, &err));
        EXPECT_EQ(local, c.local);
        DesignPartRec part = Part("U1", c.ptype);
        NameValueRec attr;
        attr.Name = QString::fromUtf8(c.name);
        part.Attributes = {attr, attr};
        parts << part;
    }
    // Every part at once answers the same, and a part type the library lacks is not found.
    parts << Part("U2", "NOPE");
    parts.last().Attributes = parts.first().Attributes;
    QList<PartLocalAttrs> all;
    DbError err;
    ASSERT_TRUE(FindLocalDesignAttrs(parts, columns, all, &err)) << err.description.toStdString();
    ASSERT_EQ(all.size(), parts.size());
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(all[i].found);
        EXPECT_EQ(all[i].local, (QList<bool>{cases[i].local, cases[i].local}));
    }
    EXPECT_FALSE(all.last().found);
}

// A design attribute is the library's column or attribute row of its name as the back end tells
// names apart (letter case of A to Z aside, "." as "__"): "HÖHE" is no column or row "Höhe", and
// so a local attribute of the design.
TEST_F(VerifyLookups, DesignAttributesMeetTheLibrarysNamesAsTheBackEndTellsThemApart)
{
    for (const test::AttrNamePair& pair : test::AttrNamePairs()) {
        SCOPED_TRACE(pair.what);
        DesignPartRec part = Part("U1", "RES-0805");
        NameValueRec attr;
        attr.Name = pair.given;
        part.Attributes = {attr};
        const auto expectLocal = [&](const QStringList& columns) {
            bool local = pair.same;
            DbError err;
            ASSERT_TRUE(IsLocalDesignAttr(QStringLiteral("RES-0805"), 1, pair.given, columns, local, &err));
            EXPECT_EQ(local, !pair.same);
            QList<PartLocalAttrs> all;
            ASSERT_TRUE(FindLocalDesignAttrs({part}, columns, all, &err)) << err.description.toStdString();
            ASSERT_EQ(all.size(), 1);
            EXPECT_EQ(all[0].local, QList<bool>{!pair.same});
        };
        // An attribute row of the library part type.
        ASSERT_TRUE(m_backend.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                                  "VALUES (1, :n, 'held')"),
                                   {{QStringLiteral(":n"), pair.stored}}));
        {
            SCOPED_TRACE("row");
            expectLocal({});
        }
        ASSERT_TRUE(m_backend.Exec(QStringLiteral("DELETE FROM QX_Attributes WHERE ID_Parttype = 1 AND AttributeValue = 'held'")));
        // A user column of Parttypes.
        ASSERT_TRUE(m_backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN %1 TEXT").arg(QuoteIdent(pair.stored))));
        ASSERT_TRUE(m_backend.Exec(QStringLiteral("UPDATE Parttypes SET %1 = 'held' WHERE QX_ID = 1").arg(QuoteIdent(pair.stored))));
        {
            SCOPED_TRACE("column");
            expectLocal({pair.stored});
        }
    }
}

TEST_F(VerifyLookups, AFailingQueryIsAnErrorNeverNoRow)
{
    m_backend.Exec(QStringLiteral("DROP TABLE QX_Attributes"));
    bool local = false;
    DbError err;
    EXPECT_FALSE(IsLocalDesignAttr(QStringLiteral("RES-0805"), 1, QStringLiteral("Mount"), {"Value"}, local, &err));
    EXPECT_TRUE(err.IsSet());
    EXPECT_FALSE(local);

    m_backend.Exec(QStringLiteral("DROP TABLE QX_Parttypes_Gates"));
    err = DbError();
    EXPECT_TRUE(FindMissingGateDecals({Part("U1", "X", "", "G1")}, &err).isEmpty());
    EXPECT_TRUE(err.IsSet());
}

// On a server the lookups of a design's items cost a statement per chunk of names, not one per
// part: through a relay a design of ten times the parts makes the same round trips, half of its
// part types, decals, gate decals and substitutes stored and half not.
TEST_F(VerifyLookups, TenTimesThePartsMakeTheSameRoundTrips)
{
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "the round trips of a server";
    // Up to a chunk of names with the substitute every part names.
    const int sizes[2] = {99, 990};
    long long roundTrips[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        const QString prefix = QStringLiteral("W%1-").arg(sizes[s]);
        ASSERT_TRUE(test::AddPartTypes(QStringLiteral("L"), prefix, sizes[s] / 2, {QStringLiteral("Value")}));
        QList<DesignPartRec> parts;
        for (int i = 1; i <= sizes[s]; ++i) {
            const QByteArray name = (prefix + QString::number(i)).toUtf8();
            DesignPartRec part = Part(QByteArray("U" + QByteArray::number(i)).constData(), name.constData(), "R0805",
                                      i % 2 ? "RES-H" : "NOGATE");
            parts << WithSubstitutes(part, {QString::fromUtf8(name), QStringLiteral("SUBST-X")});
        }
        DbError err;
        QStringList ptypes, decals, gates;
        QList<MissingSubstituteRec> substitutes;
        QStringList kept;
        QList<PartLocalAttrs> localAttrs;
        for (DesignPartRec& part : parts) {
            NameValueRec value;
            value.Name = QStringLiteral("Value");
            NameValueRec mount;
            mount.Name = QStringLiteral("Mount");
            part.Attributes = {value, mount};
        }
        roundTrips[s] = test::RoundTripsOf([&] {
            EXPECT_TRUE(FindLocalDesignAttrs(parts, {}, localAttrs, &err));
            ptypes = FindMissingPtypes(parts, &err);
            decals = FindMissingPcbDecals(parts, &err);
            gates = FindMissingGateDecals(parts, &err);
            substitutes = FindMissingSubstitutes(parts, &err);
            const QSet<QString> stored = StoredPtypeNames({prefix + QStringLiteral("1"), QStringLiteral("SUBST-X")}, &err);
            kept = QStringList(stored.cbegin(), stored.cend());
        });
        EXPECT_FALSE(err.IsSet()) << err.description.toStdString();
        EXPECT_EQ(ptypes.size(), sizes[s] - sizes[s] / 2);
        EXPECT_TRUE(decals.isEmpty());
        EXPECT_EQ(gates, QStringList{QStringLiteral("NOGATE")});
        EXPECT_EQ(substitutes.size(), sizes[s] - sizes[s] / 2 + 1);
        EXPECT_EQ(kept, QStringList{prefix + QStringLiteral("1")});
        // The stored part types have a "Value" row and no "Mount" row.
        EXPECT_EQ(localAttrs.first().local, (QList<bool>{false, true}));
        EXPECT_FALSE(localAttrs.last().found);
    }
    std::cout << "[round trips] missing items of a design: " << roundTrips[0] << " at " << sizes[0] << ", "
              << roundTrips[1] << " at " << sizes[1] << std::endl;
    EXPECT_EQ(roundTrips[1], roundTrips[0]);
}

} // namespace
} // namespace korvane
