/*
 * Checks the texts that hold variant data: attribute values of parts, variant lists, property
 * rows, pair lists and assembly option labels. Apart from pair lists and labels they join fields
 * with ':' and items with ';'. Separators inside a value are refused, not escaped, so a builder
 * returns a VariantText that holds either the finished text or the refusal. Several tests build a
 * text and read it back, which ties writer and reader to the same field order.
 */
#include "common/VariantTexts.h"

#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::ScriptedMessageBox;

namespace {

// The short heading, used when separators are the only fault. Control characters and blanks in
// names bring a longer one, so tests that compare whole messages must pick the right heading.
const QString kRefusalHead = QStringLiteral("Variant texts cannot contain ':' or ';'. Please change:\n");

// By default an installed entry looks the way the attribute reader returns it: marked as having a
// substitute, even an empty one, and with a PNUM pair, even for an empty code. That lets round
// trips compare equal. Passing withPair as false leaves the pair out.
PartVariantEntry Entry(const QString& name, const QString& rev, bool installed, const QString& substitute = QString(),
                       const QString& code = QString(), bool withPair = true)
{
    PartVariantEntry e;
    e.VariantName = name;
    e.VariantRev = rev;
    e.Installed = installed;
    e.HasSubstitute = installed;
    e.Substitute = substitute;
    if (installed && withPair) {
        e.Properties = {StringPairRec{QStringLiteral("PNUM"), code}};
        e.PropertyCount = 1;
    }
    return e;
}

VariantRec Variant(const QString& name, const QString& rev, int order = 0, bool released = false)
{
    VariantRec v;
    v.Name = name;
    v.Rev = rev;
    v.Order = order;
    v.Released = released;
    return v;
}

// VariantName and VariantRev stay unset, because the property writer takes both from the variant
// that owns the property.
VariantPropertyRec Property(const QString& name, const QString& value, bool visible, int order)
{
    VariantPropertyRec p;
    p.Name = name;
    p.Value = value;
    p.Visible = visible;
    p.LOrder = order;
    return p;
}

// What the attribute readers keep of an entry, for comparing entry lists.
QString Describe(const PartVariantEntry& e)
{
    QStringList pairs;
    for (const StringPairRec& p : e.Properties)
        pairs << p.Name + QLatin1Char('=') + p.Content;
    // The six strings are filled in together, then the number goes to the one marker left, %7. An
    // entry reads like "HIGH|B|I|S|R2K2|PNUM=C17|1". The count stands beside the pairs so that a
    // disagreement between the two shows up.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(e.VariantName, e.VariantRev, e.Installed ? QStringLiteral("I") : QStringLiteral("NI"),
             e.HasSubstitute ? QStringLiteral("S") : QStringLiteral("-"), e.Substitute, pairs.join(QLatin1Char(',')))
        .arg(e.PropertyCount);
}

QStringList Describe(const QList<PartVariantEntry>& entries)
{
    QStringList out;
    for (const PartVariantEntry& e : entries)
        out << Describe(e);
    return out;
}

} // namespace

TEST(VariantIdentity, NameAndRevisionCompareExactly)
{
    // Revisions are compared as text, not as numbers, so "1" and "01" differ, and so do "a" and
    // "A".
    struct Case {
        const char *nameA, *revA, *nameB, *revB;
        bool same;
    } cases[] = {
        {"A", "1", "A", "", false}, {"a", "", "A", "", false}, {"A", "1", "A", "1", true},
        {"A", "", "A", "", true},   {"A", "1", "A", "01", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSameVariant(QString::fromUtf8(c.nameA), QString::fromUtf8(c.revA), QString::fromUtf8(c.nameB),
                                QString::fromUtf8(c.revB)),
                  c.same)
            << c.nameA << "/" << c.revA << " vs " << c.nameB << "/" << c.revB;
    // A null revision is the empty revision.
    EXPECT_TRUE(
        IsSameVariant(Variant(QStringLiteral("A"), QString()), Variant(QStringLiteral("A"), QStringLiteral(""))));
    EXPECT_EQ(VariantLabel(Variant(QStringLiteral("A"), QStringLiteral("1"))), QStringLiteral("A:1"));
    // Without a revision the ':' is left out as well.
    EXPECT_EQ(VariantLabel(Variant(QStringLiteral("B"), QString())), QStringLiteral("B"));
}

TEST(VariantIdentity, InstallStatesOfEntries)
{
    // The state follows the two flags and not the texts: an entry with HasSubstitute set counts as
    // substituted even when Substitute is empty, as in the last of the three.
    EXPECT_EQ(EntryInstallState(PartVariantEntry{}), InstallState::NotInstalled);
    PartVariantEntry drawn;
    drawn.Installed = true;
    EXPECT_EQ(EntryInstallState(drawn), InstallState::AsDrawn);
    EXPECT_EQ(EntryInstallState(Entry(QStringLiteral("A"), {}, true)), InstallState::Substituted);
    EXPECT_EQ(kNotInstalled, QStringLiteral("-NI-"));
}

TEST(VariantAttrValue, WritesAndReadsTheThreeStates)
{
    const QList<PartVariantEntry> entries{
        Entry(QStringLiteral("PROTO"), QStringLiteral("A"), true, QString(), QString(), false),
        Entry(QStringLiteral("LITE"), QStringLiteral("A"), false),
        Entry(QStringLiteral("HIGH"), QStringLiteral("B"), true, QStringLiteral("R2K2"), QStringLiteral("C17")),
    };
    const VariantText written = BuildVariantAttrValue(entries);
    ASSERT_TRUE(written.ok());
    // The fields are name, revision, install field and code. "PROTO:A::" has both last fields
    // empty, which means installed with an empty substitute, while "-NI-" in the third field marks
    // the part as not installed.
    EXPECT_EQ(written.Text, QStringLiteral("PROTO:A::;LITE:A:-NI-:;HIGH:B:R2K2:C17"));
    EXPECT_EQ(BuildVariantAttrValue({}).Text, QString());

    qsizetype count = -1;
    const QList<PartVariantEntry> read = VariantEntriesFrAttrValue(written.Text, count, QStringLiteral("PNUM"));
    EXPECT_EQ(count, 3);
    // PROTO went in without a property pair and comes back with an empty PNUM, since the reader
    // adds the pair to installed entries. Entries built without it do not survive the round trip
    // unchanged.
    EXPECT_EQ(Describe(read), (QStringList{QStringLiteral("PROTO|A|I|S||PNUM=|1"), QStringLiteral("LITE|A|NI|-|||0"),
                                           QStringLiteral("HIGH|B|I|S|R2K2|PNUM=C17|1")}));
}

TEST(VariantAttrValue, BuildThenReadGivesTheSameEntries)
{
    // The lists mix empty names, empty revisions and names that differ only in case, since nothing
    // but the position of a field tells the reader what it is.
    const QList<QList<PartVariantEntry>> lists{
        {},
        {Entry(QStringLiteral("A"), QStringLiteral("1"), false)},
        {Entry(QStringLiteral("A"), QString(), true)},
        {Entry(QStringLiteral("A"), QString(), true, QStringLiteral("RES-1K"), QStringLiteral("C5")),
         Entry(QStringLiteral("A"), QStringLiteral("1"), false), Entry(QStringLiteral("a"), QStringLiteral("2"), true)},
        {Entry(QString(), QString(), false), Entry(QStringLiteral("AB"), QStringLiteral("rev2"), true,
                                                   QStringLiteral("CAP 10n"), QStringLiteral("x y"))},
    };
    for (const QList<PartVariantEntry>& entries : lists) {
        const VariantText written = BuildVariantAttrValue(entries);
        ASSERT_TRUE(written.ok()) << written.Check.Message.toStdString();
        qsizetype count = -1;
        const QList<PartVariantEntry> read = VariantEntriesFrAttrValue(written.Text, count, QStringLiteral("PNUM"));
        EXPECT_EQ(Describe(read), Describe(entries)) << written.Text.toStdString();
        EXPECT_EQ(count, entries.size());
    }
}

TEST(VariantAttrValue, TheLenientReaderKeepsShortItemsAndNamesThem)
{
    // An empty item is dropped, but an item with too few fields becomes a blank entry that is not
    // installed and is named in the malformed list. In "A:1:-NI-:;;B:2" that leaves two entries,
    // the second blank. A fifth field is ignored and not reported.
    struct Case {
        const char* text;
        QStringList entries;
        QStringList malformed;
    } cases[] = {
        {"A:1:-NI-:;;B:2", {QStringLiteral("A|1|NI|-|||0"), QStringLiteral("||NI|-|||0")}, {QStringLiteral("B:2")}},
        {"A:1:X:5:extra", {QStringLiteral("A|1|I|S|X|PNUM=5|1")}, {}},
        {"", {}, {}},
        {"A:1:-NI-:;", {QStringLiteral("A|1|NI|-|||0")}, {}},
        {"A;B:1:-NI-:", {QStringLiteral("||NI|-|||0"), QStringLiteral("B|1|NI|-|||0")}, {QStringLiteral("A")}},
    };
    for (const Case& c : cases) {
        QStringList malformed;
        qsizetype count = -1;
        const auto read =
            VariantEntriesFrAttrValue(QString::fromUtf8(c.text), count, QStringLiteral("PNUM"), &malformed);
        EXPECT_EQ(Describe(read), c.entries) << c.text;
        EXPECT_EQ(count, c.entries.size()) << c.text;
        EXPECT_EQ(malformed, c.malformed) << c.text;
    }
}

TEST(VariantAttrValue, TheStrictReaderWantsFourFieldsInEveryItem)
{
    // The list starts with one item, so finding it empty after the failure shows that earlier
    // content and the good first item "A:1:-NI-:" are both discarded.
    QList<VariantAttrItem> items{VariantAttrItem{}};
    EXPECT_FALSE(ReadVariantAttrItems(QStringLiteral("A:1:-NI-:;B:2"), items));
    EXPECT_TRUE(items.isEmpty());
    // A fifth field is refused here, unlike in the lenient reader.
    EXPECT_FALSE(ReadVariantAttrItems(QStringLiteral("A:1:X:5:extra"), items));
    ASSERT_TRUE(ReadVariantAttrItems(QStringLiteral("A:1:-NI-:;"), items));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].Install, QStringLiteral("-NI-"));
    // The empty item between ";;" is skipped and does not count as short, and an empty revision is
    // a valid field.
    ASSERT_TRUE(ReadVariantAttrItems(QStringLiteral("A:1:R2K2:C17;;B::-NI-:"), items));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].Code, QStringLiteral("C17"));
    EXPECT_EQ(items[1].VariantRev, QString());
    // An empty text is a successful read of no items, which callers can tell from a failure by the
    // result.
    EXPECT_TRUE(ReadVariantAttrItems(QString(), items));
    EXPECT_TRUE(items.isEmpty());
}

TEST(VariantInfoValue, OneSegmentPerVariantEmptyWhereThePartIsAsDrawn)
{
    // The first member says whether the segment has data. For v2 it is false, so nothing of it is
    // written, not even its name.
    VariantInfoSegment v1{true, QStringLiteral("V1"), QStringLiteral("A"), QStringLiteral("-NI-"), QString()};
    VariantInfoSegment v2{false, QStringLiteral("V2"), QStringLiteral("A"), QString(), QString()};
    VariantInfoSegment v3{true, QStringLiteral("V3"), QStringLiteral("B"), QStringLiteral("RES-0402-10K"), QString()};
    const VariantText written = BuildVariantInfoValue({v1, v2, v3});
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.Text, QStringLiteral("V1:A:-NI-:;;V3:B:RES-0402-10K:"));
    // Empty segments keep their separators: one filled and two empty segments give two closing
    // semicolons.
    EXPECT_EQ(BuildVariantInfoValue({v1, v2, v2}).Text, QStringLiteral("V1:A:-NI-:;;"));

    qsizetype count = 0;
    const auto read = VariantEntriesFrAttrValue(written.Text, count, QStringLiteral("PNUM"));
    // The reader skips the empty segment, so V3 moves from the third place to the second. Entries
    // must be matched to variants by name and revision, not by position.
    EXPECT_EQ(Describe(read), (QStringList{QStringLiteral("V1|A|NI|-|||0"),
                                           QStringLiteral("V3|B|I|S|RES-0402-10K|PNUM=|1")}));

    // A segment without data is written empty whatever it holds.
    v2.VariantName = QStringLiteral("V;2");
    EXPECT_TRUE(BuildVariantInfoValue({v2}).ok());
}

TEST(CodeGroups, SplitPairListGroupsByCodeInFirstAppearance)
{
    // The separators swap roles in this format: ':' parts the items and ';' parts the code from
    // its text. The items are "2;x", "1;y" and "2;z", so code 2 collects x and z and stays in
    // front of code 1, because groups are not sorted.
    const CodeGroupRead read = SplitPairList(QStringLiteral("2;x:1;y:2;z"));
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.Groups.size(), 2);
    EXPECT_EQ(read.Groups[0].Code, 2);
    EXPECT_EQ(read.Groups[0].MemberCount, 2);
    ASSERT_EQ(read.Groups[0].Members.size(), 2);
    EXPECT_EQ(read.Groups[0].Members[0].Text, QStringLiteral("x"));
    EXPECT_EQ(read.Groups[0].Members[1].Text, QStringLiteral("z"));
    EXPECT_TRUE(read.Groups[0].Members[1].IsSet);
    EXPECT_EQ(read.Groups[1].Code, 1);
    EXPECT_EQ(read.Groups[1].MemberCount, 1);
    EXPECT_EQ(read.Groups[1].Members[0].Text, QStringLiteral("y"));

    const CodeGroupRead none = SplitPairList(QString());
    // An empty text is fine and has no groups; only the ok flag tells it from a malformed one.
    EXPECT_TRUE(none.ok);
    EXPECT_TRUE(none.Groups.isEmpty());
}

TEST(CodeGroups, MalformedTextsFailAndSayWhy)
{
    // One bad item refuses the whole text: "2;x:" starts with a good item, yet no group is
    // returned. Its closing ':' counts as an empty item, whereas the variant attribute readers
    // accept a closing separator.
    struct Case {
        const char* text;
        const char* problem;
    } cases[] = {
        {"2;x:", "an empty item"},
        {"a;x", "the code of the item 'a;x' is not a number"},
        {"2;x:3", "the item '3' has no ';'"},
    };
    for (const Case& c : cases) {
        const CodeGroupRead read = SplitPairList(QString::fromUtf8(c.text));
        EXPECT_FALSE(read.ok) << c.text;
        EXPECT_TRUE(read.Groups.isEmpty()) << c.text;
        EXPECT_EQ(read.Problem, QString::fromUtf8(c.problem)) << c.text;
    }
}

TEST(CodeGroups, TheAttributeIsFoundIgnoringCase)
{
    NameValueRec vis;
    vis.Name = QStringLiteral("OrigVis");
    vis.Value = QStringLiteral("1;Value");
    const CodeGroupRead read = CodeGroupsFrAttribute({vis}, QStringLiteral("ORIGVIS"));
    ASSERT_EQ(read.Groups.size(), 1);
    EXPECT_EQ(read.Groups[0].Members[0].Text, QStringLiteral("Value"));
    const CodeGroupRead missing = CodeGroupsFrAttribute({vis}, QStringLiteral("Other"));
    // An absent attribute reads like an empty one and is not an error.
    EXPECT_TRUE(missing.ok);
    EXPECT_TRUE(missing.Groups.isEmpty());
}

TEST(VariantListField, ReadsAndSortsByOrder)
{
    // The old variant must disappear: a field with content replaces the list.
    QList<VariantRec> variants{Variant(QStringLiteral("old"), QString())};
    // The fields are name, revision, released and order. The text lists A, B, C with orders 2, 1
    // and "x", so sorting turns them round to C, B, A.
    ParseVariantListField(QStringLiteral("A:1:Y:2;B::N:1;C:3:y:x"), variants);
    ASSERT_EQ(variants.size(), 3);
    EXPECT_EQ(variants[0].Name, QStringLiteral("C")); // a non-numeric order is 0 and sorts first
    EXPECT_EQ(variants[0].Order, 0);
    EXPECT_FALSE(variants[0].Released);                // only "Y" is released
    EXPECT_EQ(variants[1].Name, QStringLiteral("B"));
    EXPECT_EQ(variants[1].Rev, QString());
    EXPECT_EQ(variants[1].Order, 1);
    EXPECT_FALSE(variants[1].Released);
    EXPECT_EQ(variants[2].Name, QStringLiteral("A"));
    EXPECT_EQ(variants[2].Rev, QStringLiteral("1"));
    EXPECT_TRUE(variants[2].Released);
    for (const VariantRec& v : variants)
        EXPECT_EQ(v.Source, QStringLiteral("Logic"));

    // An empty field leaves the list as it was, so the three variants from before are still there.
    // A caller that wants an empty list has to clear it first.
    ParseVariantListField(QString(), variants);
    EXPECT_EQ(variants.size(), 3);
    int skipped = -1;
    ParseVariantListField(QStringLiteral("D::N:1;;:2:N:3;E::N:2;"), variants, &skipped);
    ASSERT_EQ(variants.size(), 2); // items without a name are no variants
    EXPECT_EQ(variants[0].Name, QStringLiteral("D"));
    EXPECT_EQ(variants[1].Name, QStringLiteral("E"));
    // Two empty items and ":2:N:3", which has no name, make three. The closing ';' accounts for
    // one of the empty items.
    EXPECT_EQ(skipped, 3);
}

TEST(VariantListField, ReleasedSurvivesAWriteAndARead)
{
    // The orders already rise from 1 to 3. The reader sorts by order, so with another sequence the
    // comparison by index below would pair the wrong variants.
    const QList<VariantRec> variants{Variant(QStringLiteral("A"), QStringLiteral("1"), 1, false),
                                     Variant(QStringLiteral("B"), QStringLiteral("2"), 2, true),
                                     Variant(QStringLiteral("C"), QString(), 3, true)};
    const VariantText written = BuildVariantListField(variants);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.Text, QStringLiteral("A:1:N:1;B:2:Y:2;C::Y:3"));
    QList<VariantRec> read;
    ParseVariantListField(written.Text, read);
    ASSERT_EQ(read.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_TRUE(IsSameVariant(read[i], variants[i]));
        EXPECT_EQ(read[i].Released, variants[i].Released) << i;
        EXPECT_EQ(read[i].Order, variants[i].Order) << i;
    }
}

TEST(VarPropertyField, ReadsEveryItemShape)
{
    // The number of fields decides what the later ones mean. Six give order and then revision;
    // five give only a revision, so the 2 after "N" is the revision and the order stays 0. With
    // four or seven neither is taken. A variant name and a property name are required, a value is
    // not.
    struct Case {
        const char* item;
        bool kept;
        const char *variant, *name, *value;
        bool visible;
        int order;
        const char* rev;
    } cases[] = {
        {"A:Desc:First board:Y:1:1", true, "A", "Desc", "First board", true, 1, "1"},
        {"A:Desc:First board:N:2", true, "A", "Desc", "First board", false, 0, "2"},
        {"A:Desc:v:Y", true, "A", "Desc", "v", true, 0, ""},
        {"A:Desc", true, "A", "Desc", "", false, 0, ""},
        {"A:Desc:v:Y:5:1:x", true, "A", "Desc", "v", true, 0, ""},
        {"A:Desc:v:Y:n:1", true, "A", "Desc", "v", true, 0, "1"},
        {"A", false, "", "", "", false, 0, ""},
        {":Desc:v:Y:1:1", false, "", "", "", false, 0, ""},
        {"A::v:Y:1:1", false, "", "", "", false, 0, ""},
    };
    for (const Case& c : cases) {
        // The parser appends, so one row is there from the start: a kept item makes two rows with
        // the new one at index 1, and a dropped item leaves one.
        QList<VariantPropertyRec> rows{VariantPropertyRec{}};
        ParseVarPropertyField(rows, QString::fromUtf8(c.item));
        ASSERT_EQ(rows.size(), c.kept ? 2 : 1) << c.item;
        if (!c.kept)
            continue;
        const VariantPropertyRec& r = rows[1];
        EXPECT_EQ(r.VariantName, QString::fromUtf8(c.variant)) << c.item;
        EXPECT_EQ(r.Name, QString::fromUtf8(c.name)) << c.item;
        EXPECT_EQ(r.Value, QString::fromUtf8(c.value)) << c.item;
        EXPECT_EQ(r.Visible, c.visible) << c.item;
        EXPECT_EQ(r.LOrder, c.order) << c.item;
        EXPECT_EQ(r.VariantRev, QString::fromUtf8(c.rev)) << c.item;
    }
    QList<VariantPropertyRec> rows;
    // The empty item between ";;" adds no row, while the empty revision at the end is accepted.
    ParseVarPropertyField(rows, QStringLiteral("A:P1:1:Y:1:1;;B:P2:2:N:2:"));
    EXPECT_EQ(rows.size(), 2);
}

TEST(VarPropertyField, WritesTheCountedPropertiesWithTheRevision)
{
    VariantRec a = Variant(QStringLiteral("A"), QStringLiteral("1"), 1);
    a.Properties = {Property(QStringLiteral("COST"), QStringLiteral("12"), true, 3),
                    Property(QStringLiteral("Desc"), QStringLiteral("First board"), false, 4),
                    Property(QStringLiteral("Spare"), QStringLiteral("x"), true, 5)};
    // The writer goes by this count and not by the length of the list, so Spare, the third
    // property, is not written. Code that adds a property must raise the count as well.
    a.PropertyCount = 2;
    const VariantText written = BuildVarPropertyField(a);
    ASSERT_TRUE(written.ok());
    // Name and revision of the variant frame each item: variant, property, value, visible flag,
    // order, revision.
    EXPECT_EQ(written.Text, QStringLiteral("A:COST:12:Y:3:1;A:Desc:First board:N:4:1"));

    QList<VariantPropertyRec> rows;
    ParseVarPropertyField(rows, written.Text);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].Name, QStringLiteral("Desc"));
    EXPECT_FALSE(rows[1].Visible);
    EXPECT_EQ(rows[1].LOrder, 4);
    EXPECT_EQ(rows[1].VariantRev, QStringLiteral("1"));
}

TEST(AssyOptionNames, OneRuleForEveryOptionName)
{
    // Text from the first ':' on is cut off, which leaves ":x" without a name. A revision is taken
    // only when the delimiter gives exactly two parts: "A__1__2" has three, so it keeps the name A
    // and loses the revision. An empty delimiter leaves the whole text as the name.
    struct Case {
        const char* option;
        const char* delimiter;
        bool parsed;
        const char *name, *rev;
    } cases[] = {
        {"A__1", "__", true, "A", "1"},
        {"A__1__2", "__", true, "A", ""},
        {"A__1:x", "__", true, "A", "1"},
        {"PROTO__A", "__", true, "PROTO", "A"},
        {"LITE", "__", true, "LITE", ""},
        {"A__1", "", true, "A__1", ""},
        {"A_2", "_", true, "A", "2"},
        {"", "__", false, "", ""},
        {":x", "__", false, "", ""},
    };
    for (const Case& c : cases) {
        // The stale values must go even when parsing fails; otherwise a caller that ignored the
        // result would carry on with the previous variant.
        VariantRec v = Variant(QStringLiteral("stale"), QStringLiteral("stale"), 7);
        EXPECT_EQ(ParseAssyOptionLabel(QString::fromUtf8(c.option), v, QString::fromUtf8(c.delimiter)), c.parsed)
            << c.option;
        EXPECT_EQ(v.Name, QString::fromUtf8(c.name)) << c.option;
        EXPECT_EQ(v.Rev, QString::fromUtf8(c.rev)) << c.option;
        EXPECT_EQ(v.Order, 0) << c.option;
        QString rev = QStringLiteral("stale");
        // Both functions have to agree on each option, since they apply the same rule by separate
        // entry points.
        EXPECT_EQ(SplitAssyOptionName(QString::fromUtf8(c.option), QString::fromUtf8(c.delimiter), rev),
                  QString::fromUtf8(c.name))
            << c.option;
        EXPECT_EQ(rev, QString::fromUtf8(c.rev)) << c.option;
    }
}

TEST(AssyOptionNames, TheLabelReadsBackAsTheSameVariant)
{
    // Without a revision the delimiter is left out too, so "A" does not end in "__".
    struct Case {
        const char *name, *rev, *delimiter, *label;
    } cases[] = {
        {"A", "2", "_", "A_2"}, {"A", "2", "", "A2"}, {"A", "", "__", "A"}, {"PROTO", "A", "__", "PROTO__A"},
    };
    for (const Case& c : cases) {
        const VariantText label = BuildAssyOptionLabel(QString::fromUtf8(c.name), QString::fromUtf8(c.rev),
                                                       QString::fromUtf8(c.delimiter));
        ASSERT_TRUE(label.ok()) << c.label;
        EXPECT_EQ(label.Text, QString::fromUtf8(c.label));
        // With no delimiter, "A" and "2" run together as "A2", which cannot be split again, so
        // only the label itself is checked.
        if (QByteArray(c.delimiter).isEmpty())
            continue;
        VariantRec back;
        ASSERT_TRUE(ParseAssyOptionLabel(label.Text, back, QString::fromUtf8(c.delimiter)));
        EXPECT_TRUE(IsSameVariant(back.Name, back.Rev, QString::fromUtf8(c.name), QString::fromUtf8(c.rev))) << c.label;
    }
}

TEST(VariantTextCheck, EveryWriterRefusesSeparatorsAndWritesNothing)
{
    const QString badName = QStringLiteral("A;B"), badRev = QStringLiteral("1:2"), badValue = QStringLiteral("10k;5%");

    VariantRec withBadValue = Variant(QStringLiteral("A"), QStringLiteral("1"));
    withBadValue.Properties = {Property(QStringLiteral("Tol"), badValue, true, 1)};
    withBadValue.PropertyCount = 1;
    // The bad revision sits in a segment that has data, since a segment without data is not
    // checked.
    VariantInfoSegment segment{true, QStringLiteral("V1"), badRev, QStringLiteral("-NI-"), QString()};

    // Each case puts a single bad text in one position of one writer, so the refused list must
    // hold exactly that text. The writers run while the table is being filled.
    struct Case {
        const char* writer;
        VariantText out;
        QString refused;
    } cases[] = {
        {"attribute, name", BuildVariantAttrValue({Entry(badName, QStringLiteral("1"), false)}), badName},
        {"attribute, substitute", BuildVariantAttrValue({Entry(QStringLiteral("A"), {}, true, badValue)}), badValue},
        {"attribute, code", BuildVariantAttrValue({Entry(QStringLiteral("A"), {}, true, {}, badRev)}), badRev},
        {"information value", BuildVariantInfoValue({segment}), badRev},
        {"list field", BuildVariantListField({Variant(badName, QStringLiteral("1"))}), badName},
        {"list field, revision", BuildVariantListField({Variant(QStringLiteral("A"), badRev)}), badRev},
        {"property field", BuildVarPropertyField(withBadValue), badValue},
        {"option label", BuildAssyOptionLabel(QStringLiteral("A"), badRev, QStringLiteral("__")), badRev},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.out.ok()) << c.writer;
        EXPECT_TRUE(c.out.Text.isEmpty()) << c.writer;
        EXPECT_EQ(c.out.Check.Refused, QStringList{c.refused}) << c.writer;
        // The refused text stands on a line of its own at the end of the message.
        EXPECT_TRUE(c.out.Check.Message.endsWith(QLatin1Char('\n') + c.refused)) << c.writer;
        EXPECT_TRUE(c.out.Check.Message.startsWith(QStringLiteral("Variant texts cannot contain ':'"))) << c.writer;
    }

    // A blank is refused in names and revisions, kept in other texts.
    EXPECT_FALSE(BuildVariantListField({Variant(QStringLiteral("A B"), QStringLiteral("1"))}).ok());
    EXPECT_TRUE(BuildVarPropertyField(Variant(QStringLiteral("A"), QStringLiteral("1"))).ok());
    // A not-installed entry's substitute is not written, so it is not checked.
    PartVariantEntry off = Entry(QStringLiteral("A"), {}, false);
    off.Substitute = badName;
    EXPECT_TRUE(BuildVariantAttrValue({off}).ok());
}

TEST(VariantTextCheck, TheMessageListsEachRefusedTextOnce)
{
    const VariantTextCheck check =
        CheckVariantTexts({QStringLiteral("A;B"), QStringLiteral("ok"), QStringLiteral("1:2"), QStringLiteral("A;B")});
    // The repeated "A;B" is dropped and the rest keep the order in which they first appear.
    EXPECT_EQ(check.Refused, (QStringList{QStringLiteral("A;B"), QStringLiteral("1:2")}));
    EXPECT_EQ(check.Message, kRefusalHead + QStringLiteral("A;B\n1:2"));
    // This overload does not know which texts are names, so a blank passes, and so does a null
    // string.
    EXPECT_TRUE(CheckVariantTexts({QStringLiteral("A B"), QString()}).ok());

    // The option label also refuses its delimiter and the token separator.
    const VariantText label = BuildAssyOptionLabel(QStringLiteral("A__B"), QStringLiteral("1,2"), QStringLiteral("__"));
    // Were "A__B" let through, the label would hold the delimiter twice, and reading it back would
    // give three parts and lose the revision.
    EXPECT_EQ(label.Check.Refused, (QStringList{QStringLiteral("A__B"), QStringLiteral("1,2")}));
    EXPECT_TRUE(label.Check.Message.startsWith(
        QStringLiteral("Variant texts cannot contain ':', ';', ',' or '__'. Please change:\n")));

    // The texts of whole lists, as the entry points check them.
    VariantRec v = Variant(QStringLiteral("A"), QStringLiteral("1"));
    v.Properties = {Property(QStringLiteral("P:1"), QStringLiteral("v"), true, 1)};
    // The overload for variants looks into their properties, here at a property name, and the one
    // for entries below finds a code inside its pair.
    EXPECT_EQ(CheckVariantTexts(QList<VariantRec>{v}).Refused, QStringList{QStringLiteral("P:1")});
    EXPECT_EQ(CheckVariantTexts(QList<PartVariantEntry>{Entry(QStringLiteral("A"), {}, true, {}, QStringLiteral("c;"))})
                  .Refused,
              QStringList{QStringLiteral("c;")});
}

TEST(VariantTextCheck, ControlCharactersEverywhereAndWhiteSpaceInNamesAreRefused)
{
    const QString head = QStringLiteral("Variant texts cannot contain ':' or ';', tabs or line breaks, and variant names "
                                        "and revisions cannot contain blanks. Please change:\n");
    struct Case {
        const char* what;
        VariantTextCheck check;
        QStringList refused;
        QString listed;
    } cases[] = {
        {"tab in a name", CheckVariantTextsAndNames({}, {QStringLiteral("V\t1")}), {QStringLiteral("V\t1")}, QStringLiteral("V\\t1")},
        {"line break in a revision", CheckVariantTextsAndNames({}, {QStringLiteral("A"), QStringLiteral("1\n")}),
         {QStringLiteral("1\n")}, QStringLiteral("1\\n")},
        {"blank in a name", CheckVariantTextsAndNames({}, {QStringLiteral("V 1")}), {QStringLiteral("V 1")}, QStringLiteral("V 1")},
        {"line break in a value", CheckVariantTexts({QStringLiteral("10k\r\n")}), {QStringLiteral("10k\r\n")},
         QStringLiteral("10k\\r\\n")},
        {"line separator in a value", CheckVariantTexts({QString::fromUtf16(u"a\u2028b")}), {QString::fromUtf16(u"a\u2028b")},
         QStringLiteral("a\\u2028b")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.check.Refused, c.refused) << c.what;
        EXPECT_EQ(c.check.Message, head + c.listed) << c.what;
    }
    // The first list takes ordinary texts and the second names and revisions. Blanks are refused
    // only in the second, and an empty revision is allowed there.
    EXPECT_TRUE(CheckVariantTextsAndNames({QStringLiteral("a value with blanks")}, {QStringLiteral("V1"), QString()}).ok());

    // Every writer of names takes the same rule.
    VariantRec tabbed = Variant(QStringLiteral("V\t1"), QString());
    EXPECT_FALSE(BuildVariantListField({tabbed}).ok());
    EXPECT_FALSE(BuildVarPropertyField(tabbed).ok());
    EXPECT_FALSE(BuildAssyOptionLabel(QStringLiteral("V 1"), QString(), QStringLiteral("__")).ok());
    EXPECT_FALSE(BuildVariantAttrValue({Entry(QStringLiteral("V 1"), QStringLiteral("1"), false)}).ok());
    // The overload for whole variants applies the name rule by itself, so its callers need not
    // sort out names first.
    EXPECT_FALSE(CheckVariantTexts(QList<VariantRec>{tabbed}).ok());
}

TEST(VariantTextCheck, TheRefusalIsShownWithItsTitle)
{
    ScriptedMessageBox boxes;
    // A check that passed shows nothing, so callers can hand over the result without testing it
    // first.
    ShowVariantTextRefusal(CheckVariantTexts({QStringLiteral("fine")}));
    EXPECT_EQ(boxes.Count(), 0);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("A;B"));
    ShowVariantTextRefusal(CheckVariantTexts({QStringLiteral("A;B")}));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Illegal character..."));
    EXPECT_EQ(boxes.Last().text, kRefusalHead + QStringLiteral("A;B"));
}

TEST(IsGeneratedTableName, OnlyTheGeneratedFormIsATablePart)
{
    struct Case {
        const char* partType;
        const char* prefix;
        bool table;
    };
    // The form is prefix, digits, an underscore and then two digits, or four for a distributed
    // table. One digit after the underscore is too few, and a letter at the end spoils it. A
    // lower-case prefix still matches "VT" in the part type, but a lower-case part type is
    // refused.
    const Case cases[] = {
        {"VT20261212193000_00", "vt", true},
        {"VT1_01", "VT", true},
        {"VT1_0101", "VT", true},       // distributed table: sheet number, then piece
        {"VTX-1000", "VT", false},      // a user's part type that merely begins with the prefix
        {"VT", "VT", false},
        {"VT1_0", "VT", false},
        {"VT1_1", "VT", false},
        {"VT_01", "VT", false},
        {"VT1_01A", "VT", false},
        {"vt1_01", "VT", false},        // case counts
        {"VT1_01", "", false},          // an empty prefix sets nothing apart
        {"RES-10K", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsGeneratedTableName(QString::fromLatin1(c.partType), QString::fromLatin1(c.prefix)), c.table)
            << c.partType << " / " << c.prefix;
}
