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
    };
    const auto split = [](const char* text) {
        return QString::fromLatin1(text).split(u'|', Qt::SkipEmptyParts);
    };
    for (const Case& c : cases) {
        QList<NameValueRec> attrs;
        for (const QString& name : split(c.attrs))
            attrs.append(Attr(name, name + QStringLiteral("-value")));
        QList<PtypeAttrPlace> places;
        for (const QString& name : split(c.places))
            places.append({name, QString()});
        OrderAttrsByPlaces(attrs, places);
        EXPECT_EQ(NamesOf(attrs).join(u'|'), QString::fromLatin1(c.result)) << c.attrs << " / " << c.places;
        for (const NameValueRec& a : attrs)
            EXPECT_EQ(EncodeAttrName(a.Value.section(u'-', 0, 0)).compare(EncodeAttrName(a.Name), Qt::CaseInsensitive), 0)
                << a.Name.toStdString();
    }
}

} // namespace
} // namespace korvane
