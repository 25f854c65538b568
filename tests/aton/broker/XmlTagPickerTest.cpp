// The plain-text tag picker.

#include "QtPrinters.h"
#include "aton/broker/XmlTagPicker.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// One answer serves every kAnswer check in this file. It holds a repeated tag, a tag with an
// attribute, an empty pair, a self-closed tag and a nested block with line breaks, so changing it
// can shift several expected values at once.
const QString kAnswer = QStringLiteral(
    "<?xml version=\"1.0\"?>\r\n<response><response_code>2</response_code><item_version>7</item_version>"
    "<empty></empty><twice>first</twice><twice>second</twice><tagged id=\"1\">x</tagged>"
    "<attributes>\r\n<Value>10k</Value>\r\n<Package />\r\n</attributes><none /></response>");

TEST(XmlTagPicker, PickItem)
{
    // Names match whole and by case: "respon" and "item_ver" are the beginnings of real tags and
    // still give nothing. A tag that carries an attribute gives nothing either, and of two equal
    // tags the first wins.
    const struct {
        const char* name;
        QString result;
    } cases[] = {
        {"response_code", QStringLiteral("2")},
        {"response", QString()}, // the root's text before its first child
        {"respon", QString()},
        {"item_ver", QString()},
        {"item_version", QStringLiteral("7")},
        {"empty", QString()},
        {"twice", QStringLiteral("first")},
        {"tagged", QString()},
        {"Response_code", QString()},
        {"attributes", QStringLiteral("\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PickItem(kAnswer, QString::fromLatin1(c.name)), c.result);
    }
    // Entities are handed back as written, not decoded.
    EXPECT_EQ(PickItem(QStringLiteral("<a>1 &amp; 2</a>"), QStringLiteral("a")), QStringLiteral("1 &amp; 2"));
    EXPECT_EQ(PickItem(QStringLiteral("<><a>1</a>"), QStringLiteral("a")), QStringLiteral("1"));
}

TEST(XmlTagPicker, PickString)
{
    // PickItem stops at the first child and gives only the line break for this name; PickString
    // runs on to the closing tag and keeps the inner markup.
    EXPECT_EQ(PickString(kAnswer, QStringLiteral("attributes")),
              QStringLiteral("\r\n<Value>10k</Value>\r\n<Package />\r\n"));
    EXPECT_EQ(PickString(QStringLiteral("<p><a>1</a><b>2</b></p>"), QStringLiteral("p")), QStringLiteral("<a>1</a><b>2</b>"));
    EXPECT_EQ(PickString(kAnswer, QStringLiteral("none")), QString());
    // The first occurrence decides, even when it is self-closed and a later one has text.
    EXPECT_EQ(PickString(QStringLiteral("<x /><x>later</x>"), QStringLiteral("x")), QString());
    EXPECT_EQ(PickString(QStringLiteral("<x>open"), QStringLiteral("x")), QString());
    EXPECT_EQ(PickString(kAnswer, QStringLiteral("missing")), QString());
    // Nested elements of the same name end at the first closing tag.
    EXPECT_EQ(PickString(QStringLiteral("<n><n>in</n>out</n>"), QStringLiteral("n")), QStringLiteral("<n>in"));
}

TEST(XmlTagPicker, SplitTagPairsAndPickItemAttrs)
{
    // A self-closed child still gives a record, with the blank before its slash cut from the name.
    const QList<NameValueRec> records = PickItemAttrs(kAnswer, QStringLiteral("attributes"));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(0).Name, QStringLiteral("Value"));
    EXPECT_EQ(records.at(0).Value, QStringLiteral("10k"));
    EXPECT_EQ(records.at(1).Name, QStringLiteral("Package"));
    EXPECT_EQ(records.at(1).Value, QString());

    // Five tags give four records: the one without a name is dropped, the line break between tags
    // is skipped, and the second "a" is kept in its place.
    const QList<NameValueRec> pairs = SplitTagPairs(QStringLiteral("<a>1</a>\n<b>2</b><a>3</a><c></c>< />"));
    ASSERT_EQ(pairs.size(), 4);
    EXPECT_EQ(pairs.at(1).Name, QStringLiteral("b"));
    EXPECT_EQ(pairs.at(1).Value, QStringLiteral("2"));
    EXPECT_EQ(pairs.at(2).Name, QStringLiteral("a"));
    EXPECT_EQ(pairs.at(2).Value, QStringLiteral("3"));
    EXPECT_EQ(pairs.at(3).Name, QStringLiteral("c"));
    EXPECT_EQ(pairs.at(3).Value, QString());

    EXPECT_TRUE(SplitTagPairs(QString()).isEmpty());
    EXPECT_TRUE(PickItemAttrs(kAnswer, QStringLiteral("missing")).isEmpty());
}

} // namespace
} // namespace korvane
