// One Logic variant made from the open schematic: the version number, the part-change ECO lines
// in both forms and their order, the report's deciding line, and runs on the simulated PADS Logic
// (a deletion and a part-type change accepted, a refused change, mode 2's renaming with the
// attributes hidden, nothing to modify).

#include "VisibilityFixture.h"

#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "variants/model/VariantLibrary.h"
#include "variants/output/logic/LogicVariantCreation.h"

namespace korvane::test {
namespace {

// Item1 is the reference designator, Item2 the present part type and Item3 the new one. Kind picks
// the ECO section: 1 deletes, 2 changes the part type, 3 renames to the name in parentheses, and 0
// writes nothing.
ItemTripleRec Change(const char* ref, const char* old, const char* neu, int kind)
{
    ItemTripleRec c;
    c.Item1 = QLatin1String(ref);
    c.Item2 = QLatin1String(old);
    c.Item3 = QLatin1String(neu);
    c.Kind = kind;
    return c;
}

TEST(LogicVariantCreationTest, TheVersionNumberIsTheSumOfTheFirstTwoFields)
{
    // "9.5" gives 9 + 5 = 14, and a third field adds nothing, so "9.5.2" is 14 too. A text without
    // a second field or with a field that is no number is refused.
    const struct {
        const char* text;
        bool ok;
        double number;
    } cases[] = {{"9.0", true, 9}, {"9.1", true, 10}, {"9.5", true, 14}, {"9.5.2", true, 14}, {"2007.0", true, 2007},
                 {"9", false, 0},  {"", false, 0},     {"9.x", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at a value that no case expects, so a call that reports success without setting
        // the number fails.
        double n = -1;
        EXPECT_EQ(GetLogicVersionNumber(QLatin1String(c.text), n), c.ok);
        if (c.ok) {
            EXPECT_EQ(n, c.number);
        }
    }
}

TEST(LogicVariantCreationTest, TheEcoLinesGroupTheChangesByKind)
{
    // The kinds are mixed on purpose. The lines come out as type changes, then deletions, then
    // renamings, each change under its own section header and in list order within its kind; R3
    // with kind 0 disappears.
    const QList<ItemTripleRec> changes{Change("R1", "RES", "", 1), Change("U1", "A", "B", 2), Change("R2", "RES", "", 1),
                                       Change("R3", "RES", "", 0), Change("R4", "RES", "", 3),
                                       Change("U2", "A", "A B", 2)};
    EXPECT_EQ(BuildPartChangeEco(changes),
              (QStringList{"*PADS-ECO-V2007.0-METRIC*", "*CHGPART*", "U1 A B", "*CHGPART*", "U2 A A B", "*DELPART*",
                           "R1 RES", "*DELPART*", "R2 RES", "*RENPART*", "R4  (R4)", "*END*"}));
    // Without changes the header and the end line are still written.
    EXPECT_EQ(BuildPartChangeEco({}), (QStringList{"*PADS-ECO-V2007.0-METRIC*", "*END*"}));
    EXPECT_TRUE(IsChangeListEmpty({}));
}

TEST(LogicVariantCreationTest, TheLastDecidingLineOfTheReport)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("eco.err"));
    // The last deciding line wins, so a "PROBLEMS" after "**NO ERRORS**" turns success into
    // failure. "NO ERRORS" without its asterisks and "problems" in lower case decide nothing: the
    // result is false and the message stays untouched.
    const struct {
        QStringList lines;
        bool result;
        const char* message;
    } cases[] = {
        {{"2 problems found", "**NO ERRORS**"}, true, "Schematic modifications successful."},
        {{"**NO ERRORS**", "1 PROBLEMS found"}, false, "Errors found. Schematic modifications rejected. Please check the logic log for the problem and retry."},
        {{"NO ERRORS", "done"}, false, "unchanged"},
        {{"problems: NO ERRORS"}, false, "unchanged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.join(QLatin1Char('|')).toStdString());
        ASSERT_TRUE(WriteArrayToFile(c.lines, path));
        // Reset for each case, so that a message left over from the case before cannot pass as
        // unchanged.
        QString message = QStringLiteral("unchanged");
        EXPECT_EQ(ReadEcoReport(path, message), c.result);
        EXPECT_EQ(message, QLatin1String(c.message));
    }
}

// Opens the schematic for each test and asks the application for its report path, which the tests
// hand to CreateLogicVariant to learn whether the import was accepted.
class CreateLogicVariantTest : public VisibilityTest {
protected:
    QString report;
    void SetUp() override
    {
        VisibilityTest::SetUp();
        OpenSchematic();
        ASSERT_TRUE(GetEcoErrPath(*App(), report));
        EXPECT_TRUE(report.endsWith(QStringLiteral("eco.err")));
    }
};

TEST_F(CreateLogicVariantTest, TheChangesOfOneVariantByNameAndRevision)
{
    // Only U1 and R1 should yield changes. R2 has V in revision 2 and is as drawn in W. R9 has the
    // same entry as R1, so what the part lookup answers is all that sets it apart.
    QList<DesignPartRec> parts{
        PartWith(QStringLiteral("U1"), {Substituted(QStringLiteral("V"), QStringLiteral("1"), QStringLiteral("B"))}, QStringLiteral("A")),
        PartWith(QStringLiteral("R1"), {NotInstalled(QStringLiteral("V"), QStringLiteral("1"))}),
        PartWith(QStringLiteral("R2"), {NotInstalled(QStringLiteral("V"), QStringLiteral("2")), AsDrawn(QStringLiteral("W"), QStringLiteral("1"))}),
        PartWith(QStringLiteral("R9"), {NotInstalled(QStringLiteral("V"), QStringLiteral("1"))}),
    };
    ProgressState progress;
    const auto lookup = [&](const QString& refDes) { return Part(refDes); };
    // The fourth argument decides the kind given to parts that are not installed: 1 here gives
    // kind 1, and 0 further down gives kind 0. Substituted parts keep kind 2 either way.
    QList<ItemTripleRec> changes = BuildVariantChanges(parts, QStringLiteral("V"), QStringLiteral("1"), 1, false, lookup, &progress);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0].Item3, QStringLiteral("B"));
    EXPECT_EQ(changes[0].Kind, 2);
    EXPECT_EQ(changes[1].Item1, QStringLiteral("R1"));
    EXPECT_EQ(changes[1].Kind, 1);
    EXPECT_EQ(progress.Value(), 4) << "every part advances the progress";

    // With the fifth argument true the new type is "A B", the old type and the substitute
    // together, instead of "B" alone. The progress may be null.
    changes = BuildVariantChanges(parts, QStringLiteral("V"), QStringLiteral("1"), 0, true, lookup, nullptr);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0].Item3, QStringLiteral("A B"));
    EXPECT_EQ(changes[1].Kind, 0);
    // R2 is the only part with an entry for W, and as drawn means no change.
    EXPECT_TRUE(BuildVariantChanges(parts, QStringLiteral("W"), QStringLiteral("1"), 1, true, lookup, nullptr).isEmpty());
}

TEST_F(CreateLogicVariantTest, AnAcceptedChangeMakesTheSchematicTheVariant)
{
    const QList<DesignPartRec> parts{
        PartWith(QStringLiteral("R1"), {Substituted(QStringLiteral("V"), {}, QStringLiteral("RES-22K"))}, QStringLiteral("RES-10K")),
        PartWith(QStringLiteral("R2"), {NotInstalled(QStringLiteral("V"))}, QStringLiteral("RES-10K")),
    };
    ProgressState progress;
    QString message;
    // Mode 1 deletes parts that are not installed, so R2 is gone afterwards while R1 takes its new
    // type.
    EXPECT_TRUE(CreateLogicVariant(*App(), parts, QStringLiteral("V"), {}, 1, message, report, &progress)) << message.toStdString();
    EXPECT_EQ(message, QStringLiteral("Schematic modifications successful."));
    EXPECT_EQ(Part(QStringLiteral("R1"))->Parttype(), QStringLiteral("RES-22K"));
    EXPECT_FALSE(Part(QStringLiteral("R2")));
    // Back at zero when the run ends, although the parts advanced it on the way.
    EXPECT_EQ(progress.Value(), 0);
    EXPECT_TRUE(QFile::exists(App()->DefaultFilePath() + QStringLiteral("/") + kPartChangeEcoName));
}

TEST_F(CreateLogicVariantTest, ARefusedChangeIsReportedAndModeTwoHidesTheAttributes)
{
    // The unknown type in R1's line makes Logic refuse the import, and R2's renaming in the same
    // file is not carried out either.
    const QList<DesignPartRec> parts{
        PartWith(QStringLiteral("R1"), {Substituted(QStringLiteral("V"), {}, QStringLiteral("NO-SUCH"))}, QStringLiteral("RES-10K")),
        PartWith(QStringLiteral("R2"), {NotInstalled(QStringLiteral("V"))}, QStringLiteral("RES-10K")),
    };
    // Made visible first, so that finding it hidden later proves that mode 2 did it.
    Attr(QStringLiteral("R2"), QStringLiteral("Value"), QStringLiteral("10K"), {true});
    QString message;
    EXPECT_FALSE(CreateLogicVariant(*App(), parts, QStringLiteral("V"), {}, 2, message, report, nullptr));
    EXPECT_EQ(message, QStringLiteral("Errors found. Schematic modifications rejected. Please check the logic log for the problem and retry."));
    EXPECT_EQ(Part(QStringLiteral("R1"))->Parttype(), QStringLiteral("RES-10K"));
    // The attributes were hidden before the import.
    const auto gate = Part(QStringLiteral("R2"))->Gates()->Item(1);
    ASSERT_TRUE(gate);
    EXPECT_FALSE(gate->Visibility(QStringLiteral("Value")));

    message = QStringLiteral("kept");
    ProgressState progress;
    // Preset to a value other than zero, so that the reset is visible even in a run with nothing
    // to do.
    progress.SetValue(4);
    EXPECT_FALSE(CreateLogicVariant(*App(), {}, QStringLiteral("V"), {}, 1, message, report, &progress));
    EXPECT_EQ(message, QStringLiteral("Nothing to modify..."));
    EXPECT_EQ(progress.Value(), 0);
}

} // namespace
} // namespace korvane::test

namespace korvane::test {
namespace {

TEST_F(CreateLogicVariantTest, ModeTwoRenamesAndAMissingReportIsAFailure)
{
    const QList<DesignPartRec> parts{PartWith(QStringLiteral("R2"), {NotInstalled(QStringLiteral("V"))}, QStringLiteral("RES-10K"))};
    QString message;
    EXPECT_TRUE(CreateLogicVariant(*App(), parts, QStringLiteral("V"), {}, 2, message, report, nullptr)) << message.toStdString();
    EXPECT_FALSE(Part(QStringLiteral("R2")));
    EXPECT_TRUE(Part(QStringLiteral("(R2)")));
    // Mode 2 writes a renaming in place of a deletion. The two spaces between the names are part
    // of the line's form.
    EXPECT_EQ(ReadTextFileToArray(App()->DefaultFilePath() + QStringLiteral("/") + kPartChangeEcoName),
              (QStringList{"*PADS-ECO-V2007.0-METRIC*", "*RENPART*", "R2  (R2)", "*END*"}));

    // A report looked for where Logic does not write it.
    const QString elsewhere = path(QStringLiteral("nowhere/eco.err"));
    message = QStringLiteral("kept");
    // Two boxes are expected in turn: the missing report with its path, then a second one of which
    // only the title is checked.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No eco report file found '") + elsewhere +
                                    QStringLiteral("'. Please check if the current schematic is the variant or the original."))
        .Expect(MsgAnswer::OK);
    // R1 has no variant entry, yet the run gets as far as reading the report. The empty part list
    // in the test before ended with "Nothing to modify..." instead.
    EXPECT_FALSE(CreateLogicVariant(*App(), {PartWith(QStringLiteral("R1"), {})}, QStringLiteral("V"), {}, 1, message, elsewhere, nullptr));
    // Counted from the end: the report box is the last but one shown.
    EXPECT_EQ(boxes.Shown().at(boxes.Count() - 2).title, QStringLiteral("ECO report file?"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane:"));
    EXPECT_EQ(message, QStringLiteral("kept"));
}

} // namespace
} // namespace korvane::test
