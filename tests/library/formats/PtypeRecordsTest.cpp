#include "library/formats/PtypeRecords.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

NameValueRec Attr(const QString& name, const QString& value)
{
    NameValueRec rec;
    rec.Name = name;
    rec.Value = value;
    return rec;
}

QStringList NamesOf(const QList<NameValueRec>& attrs)
{
    QStringList names;
    for (const NameValueRec& a : attrs)
        names.append(a.Name);
    return names;
}

TEST(NameEncodings, PartTypeAndAttributeNames)
{
    EXPECT_EQ(EncodePtypeName(QStringLiteral("CAP\"47'X")), QStringLiteral("CAP__47_/_X"));
    EXPECT_EQ(EncodePtypeName(QStringLiteral("RES__0805")), QStringLiteral("RES__0805"));
    EXPECT_EQ(EncodeAttrName(QStringLiteral("Tol. Class")), QStringLiteral("Tol__ Class"));
    EXPECT_EQ(DecodeAttrName(QStringLiteral("Sim__Analog__Prefix")), QStringLiteral("Sim.Analog.Prefix"));
}

TEST(PtypeRecords, EmptinessAndExactMembership)
{
    EXPECT_TRUE(IsPtypeItemArrayEmpty({}));
    EXPECT_FALSE(IsPtypeItemArrayEmpty({PtypeItemRec()}));

    const QStringList families{QStringLiteral("RES"), QStringLiteral("CAP"), QString()};
    EXPECT_TRUE(IsInStringArrayExact(families, QStringLiteral("CAP")));
    EXPECT_FALSE(IsInStringArrayExact(families, QStringLiteral("cap")));
    EXPECT_FALSE(IsInStringArrayExact(families, QString()));
    EXPECT_FALSE(IsInStringArrayExact({}, QStringLiteral("CAP")));
}

TEST(PtypeRecords, TextToBool)
{
    struct Case {
        const char* text;
        bool expected;
    };
    const Case cases[] = {{"True", true},   {"TRUE", true},  {"true", true}, {"-1", true}, {"2.5", true},
                          {"False", false}, {"0", false},    {"0.0", false}, {"", false},  {"yes", false},
                          {"Truex", false}};
    for (const Case& c : cases)
        EXPECT_EQ(TextToBool(QString::fromLatin1(c.text)), c.expected) << c.text;
}

// The one rule of attribute names: the stored form ("." as "__"), A to Z in any case, every other
// character as it stands, which is how a back-end file tells the names it holds apart.
TEST(AttrNames, OneAttributeIsItsStoredNameWithAToZInAnyCase)
{
    struct Case {
        const char* a;
        const char* b;
        bool sameAttribute;
        bool sameSpelling;
    };
    const Case cases[] = {
        {"Value", "Value", true, true},
        {"Value", "value", true, false},
        {"Value", "VALUE", true, false},
        {"Geometry.Height", "geometry__height", true, false},
        {"Geometry.Height", "Geometry__Height", true, true},
        {"Höhe", "höhe", true, false},
        {"Höhe", "HÖHE", false, false},   // Ö and ö: a back-end file keeps them apart
        {"İ1", "i1", false, false},
        {"Kelvin", "Kelvin", false, false},
        {"Value", "Value ", false, false},
        {"", "", true, true},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(SameAttrName(a, b), c.sameAttribute) << c.a << " / " << c.b;
        EXPECT_EQ(SameAttrName(b, a), c.sameAttribute) << c.b << " / " << c.a;
        EXPECT_EQ(AttrNameKey(a) == AttrNameKey(b), c.sameAttribute) << c.a << " / " << c.b;
        EXPECT_EQ(SameAttrSpelling(a, b), c.sameSpelling) << c.a << " / " << c.b;
    }
    // The spelling first, then the attribute in another spelling.
    const QStringList held{QStringLiteral("Tol"), QStringLiteral("Value"), QStringLiteral("VALUE"), QStringLiteral("A.B")};
    const struct {
        const char* name;
        qsizetype at;
        bool exact;
    } finds[] = {{"VALUE", 2, true}, {"Value", 1, true}, {"value", 1, false}, {"A__B", 3, true}, {"a.b", 3, false},
                 {"Cost", -1, false}};
    for (const auto& f : finds) {
        bool exact = !f.exact;
        EXPECT_EQ(FindAttrSpelling(held, QString::fromLatin1(f.name), &exact), f.at) << f.name;
        EXPECT_EQ(exact, f.exact) << f.name;
    }
}

// PADS folds every letter: names that are two attributes here may be one there.
TEST(AttrNames, PadsTakesNamesForOneWithEveryLetterFolded)
{
    const struct {
        const char* a;
        const char* b;
        bool oneInPads;
        bool heldInstead;  // a part holding `a` takes a value sent as `b` into another attribute
    } cases[] = {
        {"HÖHE", "Höhe", true, true},
        {"GRÖßE", "größe", true, true},
        {"Value", "VALUE", true, false},
        {"Value", "Value", false, false},
        {"Part.No", "Part__No", false, false},
        {"Höhe", "Hohe", false, false},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(PadsTakesForOneAttr(a, b), c.oneInPads) << c.a << " / " << c.b;
        EXPECT_EQ(HeldAttrPadsTakesFor({QStringLiteral("Tol"), a}, b), c.heldInstead ? a : QString()) << c.a;
        QString first;
        QString second;
        EXPECT_EQ(FindAttrsPadsTakesForOne({QStringLiteral("Tol"), a, QStringLiteral("Pins"), b}, first, second),
                  c.oneInPads)
            << c.a;
        if (c.oneInPads) {
            EXPECT_EQ(QStringList({first, second}), QStringList({a, b}));
        }
    }
}

TEST(AttrLists, FindAttrByNameIgnoresCaseAndQuotes)
{
    const QList<NameValueRec> attrs{Attr(QStringLiteral("Tol"), QStringLiteral("5%")),
                                    Attr(QStringLiteral("\"VALUE\""), QStringLiteral("quoted")),
                                    Attr(QStringLiteral("Value"), QStringLiteral("bare"))};
    EXPECT_EQ(FindAttrByName(attrs, QStringLiteral("value")).Value, QStringLiteral("quoted"));
    EXPECT_EQ(FindAttrByName(attrs.mid(2), QStringLiteral("value")).Value, QStringLiteral("bare"));
    const NameValueRec none = FindAttrByName({}, QStringLiteral("value"));
    EXPECT_TRUE(none.Name.isEmpty());
    EXPECT_TRUE(none.Value.isEmpty());
    EXPECT_TRUE(FindAttrByName(attrs, QStringLiteral("Cost")).Name.isEmpty());
    // Of a part type holding "Value" and "VALUE", each is found by its own spelling.
    const QList<NameValueRec> both{Attr(QStringLiteral("Value"), QStringLiteral("10k")), Attr(QStringLiteral("VALUE"), QStringLiteral("x"))};
    EXPECT_EQ(FindAttrByName(both, QStringLiteral("VALUE")).Value, QStringLiteral("x"));
    EXPECT_EQ(FindAttrByName(both, QStringLiteral("Value")).Value, QStringLiteral("10k"));
    EXPECT_EQ(FindAttrByName(both, QStringLiteral("value")).Value, QStringLiteral("10k"));
}

TEST(AttrLists, AddRemoveKeepOrder)
{
    QList<NameValueRec> attrs;
    for (const char* name : {"Value", "Tol", "VALUE", "", "Cost", "value"})
        AddToAttrArray(Attr(QString::fromLatin1(name), QStringLiteral("x")), attrs);
    ASSERT_EQ(attrs.size(), 6);

    RemoveAttrsByName(attrs, {QStringLiteral("value")});
    EXPECT_EQ(NamesOf(attrs), (QStringList{QStringLiteral("Tol"), QStringLiteral("Cost")}));

    RemoveAttrsByName(attrs, {});
    EXPECT_EQ(attrs.size(), 2);
    RemoveAttrsByName(attrs, {QStringLiteral("tol"), QStringLiteral("COST")});
    EXPECT_TRUE(attrs.isEmpty());
    RemoveEmptyPADSAttributes(attrs);
    EXPECT_TRUE(attrs.isEmpty());
}

TEST(AttrLists, OrderByPlacesFollowsTheFileAndKeepsTheRestInOrder)
{
    struct Case {
        const char* attrs;  // names as stored, in stored order, "|" between them
        const char* places; // names as the file wrote them, in file order
        const char* result;
    };
    const Case cases[] = {
        // A promoted column comes first from the back end; the file held it third.
        {"Value|Voltage|Tolerance|Part Number", "Voltage|Tolerance|Value|Part Number",
         "Voltage|Tolerance|Value|Part Number"},
        // Exact names first, then the column in its own spelling takes the file's.
        {"Value|VALUE|Tol", "Tol|VALUE|value", "Tol|VALUE|value"},
        {"Value|Tol", "Tol|VALUE", "Tol|VALUE"},
        // An attribute added since the load follows; a place whose attribute is gone is passed over.
        {"Value|New|Tol", "Tol|Gone|Value", "Tol|Value|New"},
        // No places: the stored order.
        {"Value|Tol", "", "Value|Tol"},
        {"", "Tol", ""},
        {"QX_PrefixList|Value", "Value|QX_PrefixList", "Value|QX_PrefixList"},
        // A name the file wrote with "__" comes back from the back end with "."; the file's spelling holds.
        {"Geometry.Height|Tol|A.B", "A__B|Tol|Geometry.Height", "A__B|Tol|Geometry.Height"},
        // A column an earlier version filled from the file's "HÖHE" (its letters folded in every case):
        // placed as the file spelt it, after everything the rule places.
        {"Höhe|Tol", "HÖHE|Tol", "HÖHE|Tol"},
    };
    const auto split = [](const char* text) {
        return QString::fromUtf8(text).split(u'|', Qt::SkipEmptyParts);
    };
    for (const Case& c : cases) {
        QList<NameValueRec> attrs;
        for (const QString& name : split(c.attrs))
            attrs.append(Attr(name, name + QStringLiteral("-value")));
        QList<PtypeAttrPlace> places;
        for (const QString& name : split(c.places))
            places.append({name, QString()});
        OrderAttrsByPlaces(attrs, places);
        EXPECT_EQ(NamesOf(attrs).join(u'|'), QString::fromUtf8(c.result)) << c.attrs << " / " << c.places;
        for (const NameValueRec& a : attrs)
            EXPECT_EQ(EncodeAttrName(a.Value.section(u'-', 0, 0)).compare(EncodeAttrName(a.Name), Qt::CaseInsensitive), 0)
                << a.Name.toStdString();
    }
}

} // namespace
} // namespace korvane
