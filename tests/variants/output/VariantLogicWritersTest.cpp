// Writing the variant attributes and the variant design fields into the simulated PADS Logic:
// the golden ECO file, the round trip through the schematic and the codec's reader, the result
// lines and their failures, the fields, the old parts and the text check.

#include "VisibilityFixture.h"

#include "common/Folders.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "common/VariantTexts.h"
#include "pads/DesignFieldOps.h"
#include "support/VariantBuilders.h"
#include "variants/output/logic/VariantLogicWriters.h"
#include "variants/output/settings/VariantOutputSettings.h"

#include <QDir>

namespace korvane::test {
namespace {

// Checks how variant data gets into a schematic in the simulated Logic, by two routes. Part states
// become attribute lines in a temporary ECO file that the program reads in, while the variant list
// and its properties become design fields that share a prefix. The tests write, then read back
// from the schematic, and compare either the raw texts or what the parsers make of them. The
// schematic has to be opened before anything is written, and each expected message box is
// announced before the call that shows it.
const QString NI = QStringLiteral("-NI-");

NameValueRec NV(const QString& name, const QString& value)
{
    NameValueRec a;
    a.Name = name;
    a.Value = value;
    return a;
}

// V1 and V2 share their second text and differ by name alone. The order fixes the place of each
// variant in the attribute value.
QList<VariantRec> ThreeVariants()
{
    return {MakeVariant(QStringLiteral("V1"), QStringLiteral("A")), MakeVariant(QStringLiteral("V2"), QStringLiteral("A")),
            MakeVariant(QStringLiteral("V3"), QStringLiteral("B"))};
}

// The record with its code: the substitution's first attribute pair.
PartVarUpdate WithCode(PartVarUpdate u, int item, const QString& code)
{
    // Replaces the whole attribute list of that item. The record is passed by value, so the caller
    // has to use the returned one.
    u.Items[item].Attributes = {NV(QStringLiteral("Code"), code)};
    return u;
}

class VariantLogicWritersTest : public VisibilityTest {
protected:
    // The base comes first because it prepares what Pref writes to. These names match the ones
    // Update passes along, and VAR is the prefix the field tests rely on.
    void SetUp() override
    {
        VisibilityTest::SetUp();
        Pref(VarKey::AVAttrName, QStringLiteral("VARIANTS"));
        Pref(VarKey::VarDispAttr, QStringLiteral("VARIND"));
        Pref(VarKey::VarDispAttrText, QStringLiteral("*"));
        Pref(VarKey::VarAttrFieldPrefix, QStringLiteral("VAR"));
    }
    void TearDown() override
    {
        // One test puts a folder where the ECO file belongs and another leaves the file behind.
        // Removing a folder does nothing to a file and the other way round, so both calls are
        // needed to give the next test a free path.
        QDir(VariantEcoFilePath()).removeRecursively();
        QFile::remove(VariantEcoFilePath());
        VisibilityTest::TearDown();
    }
    // Old is the list of parts to be stripped of their variant attributes. An empty indicator
    // means that no indicator attribute is written. The returned string is the result line, empty
    // when a box has already told the user.
    QString Update(const QList<PartVarUpdate>& updates, const QStringList& old = {}, const QString& indicator = QStringLiteral("*"))
    {
        ProgressState progress;
        return UpdateVariantAttributes(*App(), updates, old, QStringLiteral("VARIANTS"), QStringLiteral("VARVIS"),
                                       QStringLiteral("VARIND"), indicator, &progress);
    }
    // Reads the fields anew from the schematic at each call. The map is a snapshot, so a test has
    // to call this again after every write.
    QMap<QString, QString> Fields()
    {
        QList<NameValueRec> list;
        ReadLogicDesignFields(list, *App());
        QMap<QString, QString> map;
        for (const NameValueRec& f : list)
            map.insert(f.Name, f.Value);
        return map;
    }
};

} // namespace

TEST_F(VariantLogicWritersTest, TheVariantAttributeFileIsTheGoldenOne)
{
    const QList<VariantRec> v = ThreeVariants();
    // R5 has two variants that differ, R6 has one, and U3 has a substitute with a code, so the
    // golden file covers lines with and without properties.
    const QList<PartVarUpdate> updates{MakeUpdate(QStringLiteral("R5"), v, {NI, {}, QStringLiteral("RES-0402-10K")}),
                                       MakeUpdate(QStringLiteral("R6"), v, {NI, {}, {}}),
                                       WithCode(MakeUpdate(QStringLiteral("U3"), v, {{}, QStringLiteral("74HC04"), {}}), 1,
                                                QStringLiteral("C-17"))};
    QStringList lines;
    ASSERT_TRUE(VariantAttrEcoLines(updates, QStringLiteral("VARIANTS"), QStringLiteral("VARIND"), QStringLiteral("*"), lines));
    const QString file = path(QStringLiteral("out.eco"));
    ASSERT_TRUE(WriteLinesToFile(lines, file));
    EXPECT_EQ(ReadBytes(file), ReadBytes(FixturePath(QStringLiteral("variants/variant-attrs.eco"))));
    // No indicator text: the information line alone.
    ASSERT_TRUE(VariantAttrEcoLines(updates.mid(1, 1), QStringLiteral("VARIANTS"), QStringLiteral("VARIND"), QString(), lines));
    // The value has one place for each variant, parted by semicolons. Only V1 differs for R6, so
    // its entry is followed by two empty places: V1:A:-NI-:;;
    EXPECT_EQ(lines, (QStringList{kEcoMilsHeader, QString(), QStringLiteral("*SET_ATTRIBUTE* PART R6"),
                                  QStringLiteral("\"VARIANTS\"  V1:A:-NI-:;;"), QString(), QStringLiteral("*END*")}));
}

TEST_F(VariantLogicWritersTest, TheSchematicGivesBackEveryPartsState)
{
    OpenSchematic();
    const QList<VariantRec> v = ThreeVariants();
    struct Case {
        const char* refDes;
        QStringList states;
        QString code;      // of the substituted item
    };
    // Together the rows cover a part not installed, a substitute with a code, and both in one
    // part, each beside variants fitted as drawn.
    const Case cases[] = {
        {"R1", {NI, {}, {}}, {}},
        {"U1", {{}, QStringLiteral("74HC04"), {}}, QStringLiteral("C-17")},
        {"R2", {QStringLiteral("RES-1K"), NI, {}}, QStringLiteral("LIB-9")},
    };
    QList<PartVarUpdate> updates;
    for (const Case& c : cases) {
        PartVarUpdate u = MakeUpdate(QString::fromLatin1(c.refDes), v, c.states);
        // The code goes to substituted items only; a variant fitted as drawn has no data, and one
        // not installed has no substitute to describe.
        for (qsizetype i = 0; i < u.Items.size(); ++i)
            if (u.Items[i].HasData && u.Items[i].PartType != NI)
                u = WithCode(u, static_cast<int>(i), c.code);
        updates << u;
    }
    EXPECT_EQ(Update(updates), QStringLiteral("3 parts updated."));
    // The temporary file is removed once the schematic has taken it.
    EXPECT_FALSE(QFile::exists(VariantEcoFilePath()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refDes);
        EXPECT_EQ(Value(QString::fromLatin1(c.refDes), QStringLiteral("VARIND")), QStringLiteral("*"));
        qsizetype count = 0;
        // The property has no name in the written value, so the reader is told to call it Code.
        const QList<PartVariantEntry> entries =
            VariantEntriesFrAttrValue(Value(QString::fromLatin1(c.refDes), QStringLiteral("VARIANTS")), count, QStringLiteral("Code"));
        for (qsizetype i = 0; i < v.size(); ++i) {
            // Entries are found by variant and not by position: variants fitted as drawn have no
            // entry, so the list may be shorter than the variant list.
            const auto e = std::find_if(entries.cbegin(), entries.cend(),
                                        [&](const PartVariantEntry& x) { return IsEntryOfVariant(x, v[i]); });
            const QString state = c.states.at(i);
            // Fitted as drawn is expressed by the absence of an entry. There is nothing further to
            // compare, and the end iterator must not be read.
            if (state.isEmpty()) {
                EXPECT_EQ(e, entries.cend()) << "fitted as drawn in " << i;
                continue;
            }
            // Stops the test before the iterator is dereferenced below.
            ASSERT_NE(e, entries.cend());
            EXPECT_EQ(e->Installed, state != NI);
            if (state != NI) {
                EXPECT_EQ(e->Substitute, state);
                ASSERT_FALSE(e->Properties.isEmpty());
                EXPECT_EQ(e->Properties.first().Content, c.code);
            }
        }
    }
}

TEST_F(VariantLogicWritersTest, OldPartsLoseTheirAttributesAndTheCountsAreReported)
{
    OpenSchematic();
    // Puts R1 into the state an earlier update would have left, with both the information and the
    // indicator attribute.
    Attr(QStringLiteral("R1"), QStringLiteral("VARIANTS"), QStringLiteral("V1:A:-NI-:"), {false});
    Attr(QStringLiteral("R1"), QStringLiteral("VARIND"), QStringLiteral("*"), {true});
    // With no updates and only old parts the line speaks of removal and gives no count. R77, which
    // was given no attributes, does not change that.
    EXPECT_EQ(Update({}, {QStringLiteral("R1"), QStringLiteral("R77")}), QStringLiteral("Variant attributes removed."));
    EXPECT_EQ(Value(QStringLiteral("R1"), QStringLiteral("VARIANTS")), QStringLiteral("<none>"));
    EXPECT_EQ(Value(QStringLiteral("R1"), QStringLiteral("VARIND")), QStringLiteral("<none>"));

    const QList<VariantRec> v = ThreeVariants();
    QList<PartVarUpdate> twelve{MakeUpdate(QStringLiteral("R1"), v, {NI, {}, {}}), MakeUpdate(QStringLiteral("U1"), v, {{}, NI, {}})};
    // Ten records without any items bring the list to twelve.
    for (int i = 0; i < 10; ++i) {
        PartVarUpdate empty;
        empty.RefDes = QStringLiteral("X%1").arg(i);
        twelve << empty;
    }
    // The count is that of the records handed in, 2 + 10, and not of the parts that received an
    // attribute.
    EXPECT_EQ(Update(twelve, {}, QString()), QStringLiteral("12 parts updated."));
    // V2 is the middle one of three, so an empty place stands on either side of its entry.
    EXPECT_EQ(Value(QStringLiteral("U1"), QStringLiteral("VARIANTS")), QStringLiteral(";V2:A:-NI-:;"));
    // An empty indicator text leaves the attribute out here. The separate indicator update in the
    // next test writes an empty value instead.
    EXPECT_EQ(Value(QStringLiteral("U1"), QStringLiteral("VARIND")), QStringLiteral("<none>"));
}

TEST_F(VariantLogicWritersTest, TheIndicatorUpdateWritesEveryRecordAndKeepsItsFile)
{
    OpenSchematic();
    const QList<VariantRec> v = ThreeVariants();
    const QList<PartVarUpdate> updates{MakeUpdate(QStringLiteral("R1"), v, {NI, {}, {}}),
                                       MakeUpdate(QStringLiteral("R2"), v, {{}, NI, {}})};
    ProgressState progress;
    // An empty list ends without creating a file.
    SetVarIndicatorByEco(*App(), {}, QStringLiteral("VARIND"), QStringLiteral("*"), &progress);
    EXPECT_FALSE(QFile::exists(VariantEcoFilePath()));
    SetVarIndicatorByEco(*App(), updates, QStringLiteral("VARIND"), QString(), &progress);
    // The file stays on disk after this call, unlike after the attribute update, so its lines can
    // be read. Both parts appear, each with the attribute name, two spaces and an empty value.
    EXPECT_EQ(ReadTextFileToArray(VariantEcoFilePath()),
              (QStringList{kEcoMilsHeader, QString(), QStringLiteral("*SET_ATTRIBUTE* PART R1"), QStringLiteral("\"VARIND\"  "),
                           QString(), QString(), QStringLiteral("*SET_ATTRIBUTE* PART R2"), QStringLiteral("\"VARIND\"  "),
                           QString(), QStringLiteral("*END*")}));
    // The progress display is set back to zero at the end.
    EXPECT_EQ(progress.Value(), 0);
}

TEST_F(VariantLogicWritersTest, ABusyOrRefusedFileIsNeverReportedAsDone)
{
    OpenSchematic();
    const QList<VariantRec> v = ThreeVariants();
    const QList<PartVarUpdate> updates{MakeUpdate(QStringLiteral("R1"), v, {NI, {}, {}})};
    // A folder in the file's place, with something in it: nothing deletes it.
    WriteBytes(VariantEcoFilePath() + QStringLiteral("/inside.txt"), "x");
    // The folder created above makes the path impossible to delete or write as a file, which
    // stands for a file held by another program.
    boxes.Expect(MsgAnswer::OK);
    EXPECT_EQ(Update(updates), QString());
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Temporary ECO file '%1' is busy. Please check and retry.").arg(VariantEcoFilePath()));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Could not write temp file"));
    // After the box nothing may have reached the schematic, and the empty result line keeps a
    // caller from showing success.
    EXPECT_EQ(Value(QStringLiteral("R1"), QStringLiteral("VARIANTS")), QStringLiteral("<none>"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("is busy"));
    // The indicator update has to report a busy file too. It returns no result line, and it
    // accepts a null progress pointer.
    SetVarIndicatorByEco(*App(), updates, QStringLiteral("VARIND"), QStringLiteral("*"), nullptr);
    EXPECT_EQ(Value(QStringLiteral("R1"), QStringLiteral("VARIND")), QStringLiteral("<none>"));
    // The folder must go before the next part of the test, which needs the file to be written.
    QDir(VariantEcoFilePath()).removeRecursively();

    // The schematic refuses a file that names a part it lacks: a failure line, not "".
    const QString result = Update({MakeUpdate(QStringLiteral("R99"), v, {NI, {}, {}})});
    EXPECT_TRUE(result.startsWith(QStringLiteral("Variant attributes not updated: "))) << result.toStdString();
    // Longer than the prefix alone, so a reason really follows it.
    EXPECT_GT(result.size(), QStringLiteral("Variant attributes not updated: ").size());

    // No components.
    ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, QString()).ok);
    // The document just opened has no parts. That is noticed and reported by a box, and the result
    // line is empty again.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No components in the current Logic schematic. Please load the master schematic and retry."));
    EXPECT_EQ(Update(updates), QString());
}

TEST_F(VariantLogicWritersTest, TheDesignFieldsHoldTheVariantsAndReadBack)
{
    OpenSchematic();
    QList<VariantRec> variants{MakeVariant(QStringLiteral("A"), QStringLiteral("1")), MakeVariant(QStringLiteral("B"), QStringLiteral("2"))};
    // Orders are set by hand because they are written into the variant list field and compared
    // below.
    variants[0].Order = 1;
    variants[1].Order = 2;
    variants[1].Released = true;
    // A alone gets a property, so only one property field is expected next to the list field.
    VariantPropertyRec cost;
    cost.Name = QStringLiteral("COST");
    cost.Value = QStringLiteral("12");
    cost.Visible = true;
    cost.LOrder = 3;
    variants[0].Properties = {cost};
    variants[0].PropertyCount = 1;
    // Leftovers of different kinds: VAR1 looks like a property field, VARIANT_NOTE merely begins
    // with the prefix, and PROJECT does not begin with it.
    for (const auto& [name, value] : {std::pair{"VAR1", "old"}, std::pair{"VARIANT_NOTE", "n"}, std::pair{"PROJECT", "p"}})
        ASSERT_TRUE(SetDesignFieldQuiet(*App(), QString::fromLatin1(name), QString::fromLatin1(value)));
    EXPECT_TRUE(WriteVariantFieldsToLogic(*App(), variants));
    QMap<QString, QString> fields = Fields();
    // Each entry holds the name, the second text, Y or N for released, and the order; entries are
    // parted by semicolons.
    EXPECT_EQ(fields.value(QStringLiteral("VARV")), QStringLiteral("A:1:N:1;B:2:Y:2"));
    // The number in the field name is the variant's position counted from 0. The value starts with
    // the variant and goes on with name, value, Y for visible and 3 for LOrder.
    EXPECT_EQ(fields.value(QStringLiteral("VAR0")), QStringLiteral("A:COST:12:Y:3:1"));
    // B is at position 1 but has no properties, so the old VAR1 is removed and not written again.
    EXPECT_FALSE(fields.contains(QStringLiteral("VAR1")));
    // The prefix alone decides what is removed, even for a field the program would not write
    // itself.
    EXPECT_FALSE(fields.contains(QStringLiteral("VARIANT_NOTE")));
    EXPECT_EQ(fields.value(QStringLiteral("PROJECT")), QStringLiteral("p"));
    EXPECT_EQ(fields.value(QStringLiteral("Title")), QStringLiteral("Amplifier"));

    QList<VariantRec> back;
    // Closes the circle: the parsers must get from the fields what was put in, with the released
    // flag and the order intact.
    ParseVariantListField(fields.value(QStringLiteral("VARV")), back);
    ASSERT_EQ(back.size(), 2);
    EXPECT_FALSE(back[0].Released);
    EXPECT_TRUE(back[1].Released);
    EXPECT_EQ(back[1].Order, 2);
    QList<VariantPropertyRec> rows;
    ParseVarPropertyField(rows, fields.value(QStringLiteral("VAR0")));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].Name, QStringLiteral("COST"));
    EXPECT_EQ(rows[0].Value, QStringLiteral("12"));
    EXPECT_TRUE(rows[0].Visible);

    // Only the second of three has properties.
    QList<VariantRec> three{MakeVariant(QStringLiteral("A")), variants[0], MakeVariant(QStringLiteral("C"))};
    // The middle variant is a copy of the first one above with its COST property; only the name is
    // changed.
    three[1].Name = QStringLiteral("B");
    EXPECT_TRUE(WriteVariantFieldsToLogic(*App(), three));
    fields = Fields();
    // The field number follows the position in the list and not a running count of variants with
    // properties, so it is VAR1. The VAR0 of the earlier write must disappear.
    EXPECT_TRUE(fields.contains(QStringLiteral("VAR1")));
    EXPECT_TRUE(fields.contains(QStringLiteral("VARV")));
    EXPECT_FALSE(fields.contains(QStringLiteral("VAR0")));
    EXPECT_FALSE(fields.contains(QStringLiteral("VAR2")));

    // No variants: every prefixed field goes, none is written.
    EXPECT_TRUE(WriteVariantFieldsToLogic(*App(), {}));
    fields = Fields();
    // Goes through every field, since a leftover could have any ending after the prefix.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        EXPECT_FALSE(it.key().startsWith(QStringLiteral("VAR"))) << it.key().toStdString();
    EXPECT_TRUE(fields.contains(QStringLiteral("PROJECT")));

    // An empty prefix touches nothing.
    Pref(VarKey::VarAttrFieldPrefix, QString());
    // Every name starts with an empty string, so clearing by an empty prefix would take all
    // fields, PROJECT and Title included. The call gives up with false instead.
    EXPECT_FALSE(WriteVariantFieldsToLogic(*App(), variants));
    // Compares with the snapshot taken before the call.
    EXPECT_EQ(Fields(), fields);
}

TEST_F(VariantLogicWritersTest, AFieldThatCannotBeWrittenStopsWithItsBox)
{
    OpenSchematic();
    // A line break cannot stand in a design field of the schematic: the variant-list field fails.
    QList<VariantRec> variants{MakeVariant(QStringLiteral("A\nB"))};
    // The failure is shown as a box and also returned as false, so the caller can stop.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not add a field to Logic."));
    EXPECT_FALSE(WriteVariantFieldsToLogic(*App(), variants));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Field add problem..."));
    // The failed field must not remain half written.
    EXPECT_FALSE(Fields().contains(QStringLiteral("VARV")));
}

TEST(VariantLogicChecks, OldPartsAndTextsThatCannotBeWritten)
{
    DesignPartRec upper;
    upper.RefDes = QStringLiteral("R1");
    upper.Attributes = {NV(QStringLiteral("VARIANTS"), QStringLiteral("x"))};
    upper.AttrCount = 1;
    DesignPartRec lower = upper;
    // The same attribute in small letters; the name is compared without regard to case, so R2
    // counts as old too.
    lower.RefDes = QStringLiteral("R2");
    lower.Attributes = {NV(QStringLiteral("variants"), QStringLiteral("x"))};
    DesignPartRec updated = upper;
    // R3 still has the attribute but is among the updates. It gets a new value and must not be
    // listed for removal.
    updated.RefDes = QStringLiteral("R3");
    DesignPartRec plain;
    plain.RefDes = QStringLiteral("R4");
    const QList<VariantRec> v{MakeVariant(QStringLiteral("A"))};
    EXPECT_EQ(GetOldRefs({upper, lower, updated, plain}, {MakeUpdate(QStringLiteral("R3"), v, {NI})}, QStringLiteral("VARIANTS")),
              (QStringList{QStringLiteral("R1"), QStringLiteral("R2")}));

    // Semicolon and colon part the entries and their members in the written values, and a line
    // break would end the line, so a text with one of them could not be read back.
    QList<VariantRec> variants{MakeVariant(QStringLiteral("A;B")), MakeVariant(QStringLiteral("C"), QStringLiteral("1\r\n2"))};
    VariantPropertyRec p;
    p.Name = QStringLiteral("Note");
    p.Value = QStringLiteral("a:b");
    variants[0].Properties = {p};
    variants[0].PropertyCount = 1;
    // Here only the substitute is bad; the variant C of this record has no line break, unlike the
    // one in the list above.
    PartVarUpdate u = MakeUpdate(QStringLiteral("R1"), {MakeVariant(QStringLiteral("C"))}, {QStringLiteral("RES\n1K")});
    // The quote matters for attribute names because the ECO line puts them in quotes. The second
    // name is harmless and must not be reported.
    const QStringList refused = CheckVariantTextsForLogic({u}, variants, {QStringLiteral("VAR\"S"), QStringLiteral("VARIND")});
    // The texts come back unchanged and in a fixed order: variant by variant with its properties,
    // then the updates, then the attribute names.
    EXPECT_EQ(refused, (QStringList{QStringLiteral("A;B"), QStringLiteral("a:b"), QStringLiteral("1\r\n2"), QStringLiteral("RES\n1K"),
                                    QStringLiteral("VAR\"S")}));
    // The hyphens of the not-installed mark are no separators, so an ordinary record gives an
    // empty list.
    EXPECT_TRUE(CheckVariantTextsForLogic({MakeUpdate(QStringLiteral("R1"), v, {NI})}, v, {QStringLiteral("VARIANTS")}).isEmpty());
}

} // namespace korvane::test
