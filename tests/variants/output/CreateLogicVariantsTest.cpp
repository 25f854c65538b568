// Create Logic Variants on the simulated PADS Logic: the file names and labels, the first question,
// the one-variant run (a copy of the master changed and saved, the master untouched), the
// all-variants run (one schematic per variant, the master open again, the working copy gone), the
// target files that cannot be cleared, and the master's unsaved edit asked about before a run.

#include "CreateLogicVariantsFixture.h"

#include "support/UsersHand.h"

#include <QDir>

namespace korvane::test {
namespace {

// Two naming schemes are pinned here. MakeVariantFileName drops what follows the colon, so "V1:B"
// and "V1" both give board_V1.sch, while the path helpers append the revision as a second suffix:
// V1 with B gives board_V1_B.sch, and V1 alone gives board_V1.sch.
TEST(CreateLogicVariantsNames, FilesAndLabels)
{
    EXPECT_EQ(MakeVariantFileName(QStringLiteral("V1:B"), QStringLiteral("board.sch")), QStringLiteral("board_V1.sch"));
    EXPECT_EQ(MakeVariantFileName(QStringLiteral("V1"), QStringLiteral("board.sch")), QStringLiteral("board_V1.sch"));
    const VariantRec vb = Variant(QStringLiteral("V1"), QStringLiteral("B"));
    const VariantRec v = Variant(QStringLiteral("V1"));
    EXPECT_EQ(VariantSchematicPath(QStringLiteral("/d/board.sch"), vb), QStringLiteral("/d/board_V1_B.sch"));
    EXPECT_EQ(VariantPdfPath(QStringLiteral("/d/board.sch"), vb), QStringLiteral("/d/board_V1_B.pdf"));
    EXPECT_EQ(VariantSchematicPath(QStringLiteral("/d/board.sch"), v), QStringLiteral("/d/board_V1.sch"));
    // The suffix goes before the extension. The other tests look for the run's own working copy
    // under this name, so a change here changes what they check for.
    EXPECT_EQ(WorkingCopyPath(QStringLiteral("/d/board.sch")), QStringLiteral("/d/board_$OF.sch"));
    EXPECT_EQ(VariantFieldLabel(QStringLiteral("V1"), QStringLiteral("B")), QStringLiteral("V1, B"));
    EXPECT_EQ(VariantFieldLabel(QStringLiteral("V1"), {}), QStringLiteral("V1"));
}

// The first question is asked before any work. Cancel there must end the command with that one box
// and leave the master's bytes alone.
TEST_F(CreateLogicVariantsTest, CancelAtTheFirstQuestionDoesNothing)
{
    // The whole file is compared byte for byte at the end, so even a rewrite with equivalent
    // content would fail the test.
    const QByteArray before = ReadBytes(master);
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Click \"Yes\" to process all variants or \"No\" just the selected variant."));
    CreateLogicVariantsCommand(host);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("All or just one"));
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(ReadBytes(master), before);
}

// The test makes two runs on the same fixture: one refused because the selection holds two
// variants, then one carried through with a single variant. The refused run comes first, so the
// second also shows that nothing of it stays behind.
TEST_F(CreateLogicVariantsTest, OneVariantIsACopyOfTheMasterChangedAndSaved)
{
    const QByteArray before = ReadBytes(master);
    // The selection is a comma-separated list of name:revision entries. This one holds two, and
    // the command finds that out only after "No" has chosen the one-variant run.
    host.selected = QStringLiteral("V1:A,V2:B");
    boxes.Expect(MsgAnswer::No).Expect(MsgAnswer::OK, QStringLiteral("More than one variant selected. Please select just one and retry."));
    CreateLogicVariantsCommand(host);

    host.selected = QStringLiteral("V1");
    // The listing is taken just before the run, so the later comparison shows exactly what the run
    // leaves in Logic's folder: the ECO file and nothing else.
    const QStringList logicFilesBefore = FilesIn(App()->DefaultFilePath());
    // The expected text is only a fragment of the box. The full text, with the path of the file
    // written, is compared below.
    boxes.Expect(MsgAnswer::No).Expect(MsgAnswer::OK, QStringLiteral("Logic Variant file is ready for printing."));
    CreateLogicVariantsCommand(host);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Completed."));
    EXPECT_EQ(FilesIn(App()->DefaultFilePath()), WithEcoFile(logicFilesBefore)) << "Logic's report went, the ECO file stays";
    const QString variant = path(QStringLiteral("master_V1.sch"));
    EXPECT_EQ(boxes.Last().text,
              QStringLiteral("Logic Variant file is ready for printing.\r\nWritten into \"") + variant + QStringLiteral("\"."));
    // A one-variant run ends with the variant open, not the master. The two part checks that
    // follow therefore look into the variant's schematic.
    EXPECT_EQ(QFileInfo(OpenFile()).fileName(), QStringLiteral("master_V1.sch"));
    EXPECT_FALSE(Part(QStringLiteral("R1"))) << "removed in mode 1";
    EXPECT_TRUE(Part(QStringLiteral("R2")));
    EXPECT_TRUE(QFile::exists(variant));
    EXPECT_EQ(ReadBytes(master), before) << "the master file is never written";
}

// V1 has no revision and V2 has revision B, so the two files made are master_V1.sch and
// master_V2_B.sch. Unlike the one-variant run, this one must end with the master open.
TEST_F(CreateLogicVariantsTest, AllVariantsGiveOneSchematicEachAndTheMasterOpenAgain)
{
    const QByteArray before = ReadBytes(master);
    // Only the first question has a scripted answer. Every later box gets OK, so the loop over the
    // titles further down is what catches a box that should not have appeared.
    boxes.Expect(MsgAnswer::Yes);
    boxes.AnswerAll(MsgAnswer::OK); // a PDF the simulation cannot print is passed over
    CreateLogicVariantsCommand(host);
    // Logic's reports went; the ECO file and the print macro stay, as they do after one variant.
    EXPECT_FALSE(FilesIn(App()->DefaultFilePath()).contains(QStringLiteral("eco.err")));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("master_V1.sch"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("master_V2_B.sch"))));
    // The working copy exists only for the length of a run. One that finishes must remove it,
    // whereas a stopped run leaves it and says so.
    EXPECT_FALSE(QFile::exists(WorkingCopyPath(master)));
    EXPECT_EQ(QFileInfo(OpenFile()).fileName(), QStringLiteral("master.sch"));
    EXPECT_EQ(ReadBytes(master), before);
    for (const auto& b : boxes.Shown())
        EXPECT_TRUE(b.title == QLatin1String("All or just one") || b.title == QLatin1String("Problem:") ||
                    b.title == QLatin1String("Completed."))
            << b.title.toStdString() << ": " << b.text.toStdString();
    // The closing box names every schematic made.
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Completed."));
    // Each schematic gets its own "Written into" line, in the order of the variants, and the
    // plural wording replaces the one-variant text.
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Logic Variant files are ready for printing.\r\nWritten into \"") +
                                     path(QStringLiteral("master_V1.sch")) + QStringLiteral("\".\r\nWritten into \"") +
                                     path(QStringLiteral("master_V2_B.sch")) + QStringLiteral("\"."));

    // Each variant's schematic holds that variant.
    ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, path(QStringLiteral("master_V2_B.sch"))).ok);
    // This is the reverse of V1, which loses R1 and keeps R2. Finding R1 here and no R2 shows that
    // V2 was built from the master and not on top of V1's changes.
    EXPECT_TRUE(Part(QStringLiteral("R1")));
    EXPECT_FALSE(Part(QStringLiteral("R2")));
}

// The variants of one schematic were made out of whatever schematic PADS Logic had open.
TEST_F(CreateLogicVariantsTest, VariantsComeOutOfTheManagersSchematicOnly)
{
    // Both snapshots are taken once, before the loop. No case may write anything, so the same
    // bytes and the same listing hold after every one of them.
    const QByteArray before = ReadBytes(master);
    const QStringList files = FilesIn(dir.path());
    const QString other = path(QStringLiteral("other.sch"));
    const QString lite = path(QStringLiteral("lite.pcb"));
    // A case names the design the Variant Manager claims to come from, the selection, and the
    // boxes expected in order. The title is that of the last box.
    struct Case {
        const char* what;
        QString file;
        QString app;
        QString selected;
        QList<QPair<MsgAnswer, QString>> steps;
        const char* title;
    };
    // The two kinds of mismatch end differently. When the Manager's design is another Logic
    // schematic, the run is refused outright and the box only takes OK. When it is a Layout board
    // of another name, the user may go on, so these cases answer Cancel to stop it. Each kind is
    // tried with all variants and with one.
    const QList<Case> cases = {
        {"all variants, another schematic of the Manager", other, QStringLiteral("Logic"), QString(),
         {{MsgAnswer::Yes, QString()},
          {MsgAnswer::OK, QStringLiteral("The variants in the Variant Manager are those of \"") + other +
                              QStringLiteral("\", but PADS Logic has \"") + master +
                              QStringLiteral("\" open. Nothing was written. Please open it in PADS Logic and retry.")}},
         "Another design open?"},
        {"one variant, another schematic of the Manager", other, QStringLiteral("Logic"), QStringLiteral("V1"),
         {{MsgAnswer::No, QString()},
          {MsgAnswer::OK, QStringLiteral("The variants in the Variant Manager are those of \"") + other +
                              QStringLiteral("\", but PADS Logic has \"") + master +
                              QStringLiteral("\" open. Nothing was written. Please open it in PADS Logic and retry.")}},
         "Another design open?"},
        {"all variants, a board of another name", lite, QStringLiteral("Layout"), QString(),
         {{MsgAnswer::Yes, QString()},
          {MsgAnswer::Cancel, QStringLiteral("The variants in the Variant Manager are those of \"") + lite +
                                  QStringLiteral("\", and PADS Logic has \"") + master + QStringLiteral("\" open.")}},
         "Another design open?"},
        {"one variant, a board of another name", lite, QStringLiteral("Layout"), QStringLiteral("V1"),
         {{MsgAnswer::No, QString()}, {MsgAnswer::Cancel, QStringLiteral("Click OK to write them into \"") + master}},
         "Another design open?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the header is changed. PADS Logic keeps the master open throughout, which is what
        // makes the Manager's design and the open one differ.
        host.design.vmHeader.FullFileName = c.file;
        host.design.vmHeader.ImportApp = c.app;
        host.selected = c.selected;
        // The box record grows over all cases, so the boxes of one case are counted as a
        // difference from this value.
        const int shown = boxes.Count();
        for (const auto& [answer, text] : c.steps)
            boxes.Expect(answer, text);
        CreateLogicVariantsCommand(host);
        // The count must match exactly. With two steps, a third box would mean the run went on
        // after it was refused or cancelled.
        EXPECT_EQ(boxes.Count() - shown, static_cast<int>(c.steps.size()));
        EXPECT_EQ(boxes.Last().title, QLatin1String(c.title));
        // The whole folder listing is compared, so a stray file under any name is noticed, not
        // just the expected variant names.
        EXPECT_EQ(FilesIn(dir.path()), files) << "no variant, no working copy";
        EXPECT_EQ(OpenFile(), master);
        EXPECT_EQ(ReadBytes(master), before);
        EXPECT_TRUE(Part(QStringLiteral("R1")) && Part(QStringLiteral("R2"))) << "the open master is as it was";
    }
}

// ClearVariantTargetFiles is called directly, without the command around it, to show that it
// reports failure by its return value as well as by the box.
TEST_F(CreateLogicVariantsTest, ATargetThatCannotBeClearedStopsBeforeAnythingIsSaved)
{
    // Writing a file below master_V2_B.pdf turns that name into a folder with content, which
    // cannot be deleted the way a file is. The obstacle belongs to the second variant's print, so
    // the check has to reach past the first variant and past the schematics.
    WriteBytes(path(QStringLiteral("master_V2_B.pdf")) + QStringLiteral("/held"), "x");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not overwrite file \""));
    EXPECT_FALSE(ClearVariantTargetFiles(master, host.design.vmVariants));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("File reserved..."));
    EXPECT_FALSE(QFile::exists(WorkingCopyPath(master)));
    QDir(path(QStringLiteral("master_V2_B.pdf"))).removeRecursively();
}

} // namespace
} // namespace korvane::test

namespace korvane::test {
namespace {

// A variant's name becomes part of a file name, so a path separator or ".." in it could lead
// outside the master's folder. All names are checked before the first file is touched.
TEST_F(CreateLogicVariantsTest, NamesThatWouldLeaveTheFolderAreRefusedBeforeAnyFileIsTouched)
{
    // V1 is a legal variant and this is its target file. It must survive, since one illegal name
    // elsewhere in the list stops the whole run before V1's turn.
    WriteBytes(path(QStringLiteral("master_V1.sch")), "kept");
    // One bad name and one bad revision are added. The box must list both together, in the same
    // "name, revision" form that VariantFieldLabel gives, so the second reads "A, b/c".
    host.design.vmVariants << Variant(QStringLiteral("../x")) << Variant(QStringLiteral("A"), QStringLiteral("b/c"));
    boxes.Expect(MsgAnswer::Yes).Expect(MsgAnswer::OK, QStringLiteral("Please change:\r\n../x\r\nA, b/c"));
    CreateLogicVariantsCommand(host);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Illegal character..."));
    EXPECT_EQ(ReadBytes(path(QStringLiteral("master_V1.sch"))), QByteArray("kept"));
    EXPECT_FALSE(QFile::exists(WorkingCopyPath(master)));

    // The one-variant run takes its name from the selection, not from the variant list, so it
    // needs the check as well. ".." is refused although it contains no separator.
    host.selected = QStringLiteral("..");
    boxes.Expect(MsgAnswer::No).Expect(MsgAnswer::OK, QStringLiteral("Please change:\r\n.."));
    CreateLogicVariantsCommand(host);
}

// Each case stops the one-variant run at a different check after the first question. Whatever the
// reason, the master must still be open and unchanged.
TEST_F(CreateLogicVariantsTest, TheStopsOfTheOneVariantRun)
{
    const QByteArray before = ReadBytes(master);
    // The arrange step runs after the fixture is set up again and changes only what the case
    // needs. The steps are the answers and text fragments of the boxes in order.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QList<std::pair<MsgAnswer, const char*>> steps;
    };
    const QList<Case> cases = {
        {"nothing selected", [this] { host.selected.clear(); },
         {{MsgAnswer::No, ""}, {MsgAnswer::OK, "Please select an Assembly Variant first."}}},
        {"a missing substitute, Cancel",
         [this] {
             // NOSUCH is not added to the Parttypes table, so the run asks about it before
             // changing anything. The failure tests below insert their part type first, precisely
             // to get past this question.
             host.selected = QStringLiteral("V1");
             host.design.vmParts[0].Variants = {Substituted(QStringLiteral("V1"), {}, QStringLiteral("NOSUCH"))};
         },
         {{MsgAnswer::No, ""},
          {MsgAnswer::Cancel, "Following substituted parttypes were not found in current DB:\r\nNOSUCH\r\n"}}},
        {"another design file of the Manager",
         [this] {
             // The selection is valid here, so the stop comes from the header alone: it names a
             // schematic other than the one open in Logic.
             host.selected = QStringLiteral("V1");
             host.design.vmHeader.DesignName = QStringLiteral("other.sch");
             host.design.vmHeader.FullFileName = path(QStringLiteral("other.sch"));
         },
         {{MsgAnswer::No, ""}, {MsgAnswer::OK, "open. Nothing was written. Please open it in PADS Logic and retry."}}},
        {"an existing target, No",
         [this] {
             // The overwrite question appears only when the target exists, hence the file written
             // here. Answering No ends the run.
             host.selected = QStringLiteral("V1");
             WriteBytes(path(QStringLiteral("master_V1.sch")), "old");
         },
         {{MsgAnswer::No, ""}, {MsgAnswer::No, "There is already Logic variant file for assembly option 'V1'. Overwrite ?"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Setting up again gives every case a fresh fixture, so no file or open document of the
        // case before can influence it.
        SetUp();
        c.arrange();
        for (const auto& [answer, text] : c.steps)
            boxes.Expect(answer, QString::fromUtf8(text));
        CreateLogicVariantsCommand(host);
        // No scripted box may be left over. Without this check, a run that stopped too early would
        // still pass the two checks on the master.
        EXPECT_EQ(boxes.Pending(), 0);
        EXPECT_EQ(QFileInfo(OpenFile()).fileName(), QStringLiteral("master.sch"));
        EXPECT_EQ(ReadBytes(master), before);
        // The host is replaced so that the selection and design changes made by the arrange step
        // do not reach the next case.
        host = VariantsHost();
    }
}

// Two failing runs follow each other. The first has no earlier variant file and accepts the
// report. The second has one to put back and declines the report.
TEST_F(CreateLogicVariantsTest, AFailedChangeOpensTheMasterAgainAndOffersTheReport)
{
    host.selected = QStringLiteral("V1");
    host.design.vmParts[0].Variants = {Substituted(QStringLiteral("V1"), {}, QStringLiteral("NO-SUCH"))};
    // With the part type in the table, the check for missing substitutes passes and the failure
    // comes later, when Logic is to make the change. That is the path under test.
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName) VALUES ('NO-SUCH')")));
    const QString logicFolder = App()->DefaultFilePath();
    const QStringList logicFilesBefore = FilesIn(logicFolder);
    // The fragment begins in the middle of a sentence because only the stable end of the text is
    // compared.
    boxes.Expect(MsgAnswer::No).Expect(MsgAnswer::OK, QStringLiteral("' in creating Logic variant.\r\nOriginal file open in Logic."));
    CreateLogicVariantsCommand(host);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Error..."));
    EXPECT_EQ(QFileInfo(OpenFile()).fileName(), QStringLiteral("master.sch"));
    // OK on the error box opens the report, and the desktop double records the path. The list is
    // checked first because taking the last entry of an empty list is not allowed.
    ASSERT_FALSE(desktop.Opened().isEmpty());
    EXPECT_TRUE(desktop.Opened().constLast().endsWith(QStringLiteral("eco.err")));
    // The report shown stays for its viewer, beside the ECO file.
    QStringList withReport = WithEcoFile(logicFilesBefore);
    // A report that has been opened must not be deleted while its viewer may still need it, so the
    // expected listing is the usual one plus eco.err, sorted to match the order FilesIn gives.
    withReport << QStringLiteral("eco.err");
    withReport.sort();
    EXPECT_EQ(FilesIn(logicFolder), withReport);
    const QString variant = path(QStringLiteral("master_V1.sch"));
    EXPECT_FALSE(QFile::exists(variant)) << "no copy of the master under the variant's name";

    // A variant file the run was to replace is put back as it was.
    WriteBytes(variant, "the earlier variant");
    // The existing file adds the overwrite question, so this run shows three boxes instead of two.
    // Yes allows the replacement, which makes the later restoring necessary.
    boxes.Expect(MsgAnswer::No).Expect(MsgAnswer::Yes, QStringLiteral("Overwrite ?"));
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Original file open in Logic."));
    CreateLogicVariantsCommand(host);
    EXPECT_EQ(ReadBytes(variant), QByteArray("the earlier variant"));
    // The first run left eco.err behind. The second declines its report, and the folder is back to
    // the ECO file alone.
    EXPECT_EQ(FilesIn(logicFolder), WithEcoFile(logicFilesBefore)) << "a report declined goes";
}

// The variant's field set, the change fails: opening the master again, PADS asks about the half-made
// variant's changes. Kept open (Cancel), its file stays as PADS has it and the box says so; the
// master is neither open nor written.
TEST_F(CreateLogicVariantsTest, AFailedVariantPadsKeepsOpenIsLeftAsPadsHasIt)
{
    const QByteArray before = ReadBytes(master);
    // This preference makes the run write the variant's name into a field before the parts change.
    // That leaves unsaved changes in the half-made variant, and PADS therefore asks before it
    // opens the master again.
    Pref(QStringLiteral("AVFieldNameForLogic"), QStringLiteral("Title"));
    host.selected = QStringLiteral("V1");
    host.design.vmParts[0].Variants = {Substituted(QStringLiteral("V1"), {}, QStringLiteral("NO-SUCH"))};
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName) VALUES ('NO-SUCH')")));
    const QString variant = path(QStringLiteral("master_V1.sch"));
    // Cancel answers PADS's own save question, not one of the command's. It prevents the switch
    // back to the master, so the variant stays open.
    boxes.Expect(MsgAnswer::No).Expect(MsgAnswer::Cancel, QStringLiteral("Save changes to master_V1.sch?"));
    boxes.AnswerAll(MsgAnswer::OK);
    CreateLogicVariantsCommand(host);
    EXPECT_EQ(QFileInfo(OpenFile()).fileName(), QStringLiteral("master_V1.sch"));
    // The unsaved changes must still be there: the command may neither save nor drop them after
    // the user has cancelled.
    EXPECT_TRUE(session.State(PadsApp::Logic).Modified);
    EXPECT_TRUE(QFile::exists(variant)) << "the file PADS has open is not deleted under it";
    // The sentence may stand in any of the boxes, so all of them are searched and the result is
    // collected in one flag.
    bool said = false;
    for (const auto& box : boxes.Shown())
        said = said || box.text.contains(QStringLiteral("The file '") + variant +
                                         QStringLiteral("' is left open in PADS Logic with its unsaved changes."));
    EXPECT_TRUE(said);
    EXPECT_EQ(ReadBytes(master), before);
}

// Quits PADS Logic when the change sets its progress range.
class QuittingProgress : public ProgressState {
public:
    // The quitting is armed by setting this pointer. While it is null, the class behaves like a
    // plain ProgressState.
    PadsSession* session = nullptr;
    void SetMax(int max) override
    {
        ProgressState::SetMax(max);
        if (session)
            session->Quit(PadsApp::Logic);
        // Clearing the pointer makes this happen once only. Later calls, such as those after an
        // attempt to recover, do not quit Logic again.
        session = nullptr;
    }
};

// The command gets its progress object from the host, so overriding Progress is enough to act in
// the middle of a run without any hook in the command itself.
class QuittingHost : public VariantsHost {
public:
    QuittingProgress quitting;
    IProgress* Progress() override { return &quitting; }
};

// Logic disappears while the variant is being changed, so the master cannot be opened again. The
// error box must say that and must not use its usual closing sentence.
TEST_F(CreateLogicVariantsTest, LogicGoneDuringTheChangeIsNeverCalledTheOriginalOpen)
{
    const QByteArray before = ReadBytes(master);
    QuittingHost gone;
    // A separate host is used, so the fixture's design has to be copied into it. Without variants
    // and parts the run would stop at the start checks.
    gone.design = host.design;
    gone.selected = QStringLiteral("V1");
    gone.quitting.session = &session;
    boxes.Expect(MsgAnswer::No);
    // Everything after the first question is cancelled, including the offer to show a report, so
    // no viewer is started.
    boxes.AnswerAll(MsgAnswer::Cancel);
    CreateLogicVariantsCommand(gone);
    ASSERT_GE(boxes.Count(), 2);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Error..."));
    EXPECT_FALSE(boxes.Last().text.contains(QStringLiteral("Original file open in Logic."))) << boxes.Last().text.toStdString();
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("The original file could not be opened in Logic again.")));
    // The variant starts as a copy of the master. After the failure that copy has to go, or an
    // unchanged master would pass for variant V1.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("master_V1.sch"))));
    EXPECT_EQ(ReadBytes(master), before);
}

// The conditions add up from run to run, which also fixes the order of the checks. The second run
// lacks variants and parts, yet reports the parts. The third lacks Logic too and reports only
// that. Logic is therefore checked first, then parts, then variants.
TEST_F(CreateLogicVariantsTest, TheStartChecks)
{
    host.design.vmVariants.clear();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Variant definitions found."));
    CreateLogicVariantsCommand(host);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Variant definitions..."));
    host.design.vmParts.clear();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No parts in the current project. Please reload and retry."));
    CreateLogicVariantsCommand(host);
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Logic Active. Please launch with the schematic file and retry."));
    CreateLogicVariantsCommand(host);
}

} // namespace
} // namespace korvane::test

namespace korvane::test {
namespace {

TEST_F(CreateLogicVariantsTest, ADemonstrationSessionEndsWithTheDemoMessage)
{
    const QByteArray before = ReadBytes(master);
    // The demo flag is set in the session's state and nothing else changes, so the run begins as
    // usual and meets the refusal when it saves.
    ASSERT_TRUE(session.Update(PadsApp::Logic, [](PadsAppState& s) {
        s.Demo = true;
        return PadsStatus::Success();
    }).ok);
    boxes.Expect(MsgAnswer::Yes);
    boxes.AnswerAll(MsgAnswer::OK);
    CreateLogicVariantsCommand(host);
    // Other boxes may come before or after the message, so the whole record is searched for its
    // exact text.
    EXPECT_TRUE(std::any_of(boxes.Shown().cbegin(), boxes.Shown().cend(), [](const auto& b) {
        return b.text == QLatin1String("Could not save Schematic variant. Make sure that Logic is not in demo mode and retry.");
    }));
    EXPECT_EQ(ReadBytes(master), before);
}

} // namespace
} // namespace korvane::test

namespace korvane::test {
namespace {

// Quits PADS Logic at the first change of a run: before the import (when the change sets its
// progress range) or after it (when the change sets its progress back to 0).
class QuitAtTheChange : public ProgressState {
public:
    PadsSession* session = nullptr;
    // This selects the moment of quitting. False uses the call to SetMax, before the import. True
    // waits for SetValue(0), after it.
    bool afterImport = false;
    void SetMax(int max) override
    {
        ProgressState::SetMax(max);
        if (!afterImport)
            Quit();
    }
    void SetValue(int value) override
    {
        ProgressState::SetValue(value);
        // Progress values other than 0 are passed on without effect, because only the reset to 0
        // marks the end of the import.
        if (afterImport && value == 0)
            Quit();
    }

private:
    void Quit()
    {
        if (session)
            session->Quit(PadsApp::Logic);
        // As above, the pointer is cleared so that Logic is quit once per run, even if the
        // progress is reset again later.
        session = nullptr;
    }
};

class QuitAtTheChangeHost : public VariantsHost {
public:
    QuitAtTheChange quitting;
    IProgress* Progress() override { return &quitting; }
};

// An all-variants run that stops at a variant: the variants made before it stay, the stopped one
// leaves no file under its name, the master keeps its bytes, and the last box says what is left.
TEST_F(CreateLogicVariantsTest, AVariantTheRunCannotFinishLeavesNoFileUnderItsNameAndTheBoxSaysWhatIsLeft)
{
    const QByteArray before = ReadBytes(master);
    const QString v1 = path(QStringLiteral("master_V1.sch"));
    const QString v2 = path(QStringLiteral("master_V2_B.sch"));
    // Never means that Logic stays up and the run is stopped by a refused change instead. The
    // other two name the moment Logic goes away.
    enum class Quit { Never, BeforeTheChange, AfterTheChange };
    // A case lists the schematics that must remain, the one variant whose file must not, and a
    // sentence the closing box has to contain. When Logic goes at the first change, V1 is the
    // stopped variant and nothing has been made.
    const struct {
        const char* what;
        Quit quit;
        QStringList made;
        QString stopped;
        QString said;
    } cases[] = {
        {"the second variant's change refused", Quit::Never, {v1}, v2,
         QStringLiteral("Original file open in Logic.\r\nVariant schematics made before the stop: ") + v1 + QLatin1Char('.')},
        {"Logic gone before the first change", Quit::BeforeTheChange, {}, v1,
         QStringLiteral("The original file could not be opened in Logic again.")},
        {"Logic gone after the first change", Quit::AfterTheChange, {}, v1, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // No variant's file of an earlier case: each case starts where the run has made nothing.
        QFile::remove(v1);
        QFile::remove(v2);
        QuitAtTheChangeHost run;
        // The design is copied, so the substitute put in below affects this run only and not the
        // fixture's host.
        run.design = host.design;
        if (c.quit == Quit::Never) {
            // The second part gets a substitute for V2 with revision B only. V1 is therefore
            // finished normally and the stop comes at the second variant.
            run.design.vmParts[1].Variants = {Substituted(QStringLiteral("V2"), QStringLiteral("B"), QStringLiteral("NO-SUCH"))};
            ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName) VALUES ('NO-SUCH')")));
        } else {
            run.quitting.session = &session;
            // Only the moment differs between the two quitting cases. In the first the variant has
            // not been changed yet, in the second the change is already in.
            run.quitting.afterImport = c.quit == Quit::AfterTheChange;
        }
        boxes.Expect(MsgAnswer::Yes);
        boxes.AnswerAll(MsgAnswer::OK);
        // Boxes of earlier cases stay in the record. This count lets StopBoxText look only at
        // those of the present run.
        const int shownBefore = boxes.Count();
        CreateLogicVariantsCommand(run);
        const QString text = StopBoxText(shownBefore);
        EXPECT_TRUE(text.contains(c.said)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("No file of the failed variant is left ('") + c.stopped + QStringLiteral("')")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("The working copy '") + WorkingCopyPath(master) + QStringLiteral("' is left.")))
            << text.toStdString();
        // A stopped run leaves the working copy in place and names it in the box, so the text and
        // the folder have to agree.
        EXPECT_TRUE(QFile::exists(WorkingCopyPath(master)));
        EXPECT_FALSE(QFile::exists(c.stopped));
        for (const QString& made : c.made)
            EXPECT_TRUE(QFile::exists(made)) << made.toStdString();
        // When nothing was made, V2 must have no file either: the run stops at V1 and may not go
        // on to the next variant.
        EXPECT_FALSE(c.made.isEmpty() && QFile::exists(v2));
        EXPECT_EQ(ReadBytes(master), before);
    }
}

// The files of an earlier all-variants run stay until the run makes each variant's own: a stop
// puts the stopped variant's earlier schematic back byte for byte and leaves the later variant's
// files as they were, a read-only earlier schematic is replaced like any other, and the earlier
// print of a variant made goes when its own could not be printed.
TEST_F(CreateLogicVariantsTest, TheFilesOfAnEarlierRunStayUntilTheRunMakesTheirVariant)
{
    const QString v1 = path(QStringLiteral("master_V1.sch"));
    const QString v2 = path(QStringLiteral("master_V2_B.sch"));
    const QString pdf1 = path(QStringLiteral("master_V1.pdf"));
    const QString pdf2 = path(QStringLiteral("master_V2_B.pdf"));
    // With the second variant refused, V1 is new and V2 is restored. With Logic gone at once, V1
    // is restored and V2 was never reached.
    const struct {
        const char* what;
        bool logicGone;        // else the second variant's change is refused
        bool firstMade;
    } cases[] = {
        {"the second variant's change refused", false, true},
        {"Logic gone before the first change", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        WriteBytes(v1, "earlier V1");
        // The read-only mark would make a plain overwrite fail, so the run must be able to replace
        // such a file and, in the other case, put it back.
        ASSERT_TRUE(QFile::setPermissions(v1, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        WriteBytes(pdf1, "earlier V1 print");
        // No print can be made: every name of the print macro is taken by a folder.
        for (int n = 0; n <= 9; ++n)
            WriteBytes(App()->DefaultFilePath() + QStringLiteral("/$$var%1.mcr/held").arg(n), "x");
        WriteBytes(v2, "earlier V2");
        WriteBytes(pdf2, "earlier V2 print");
        QuitAtTheChangeHost run;
        run.design = host.design;
        if (c.logicGone) {
            // The moment of quitting is left at its default, so Logic goes before the import of
            // the first variant.
            run.quitting.session = &session;
        } else {
            run.design.vmParts[1].Variants = {Substituted(QStringLiteral("V2"), QStringLiteral("B"), QStringLiteral("NO-SUCH"))};
            ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName) VALUES ('NO-SUCH')")));
        }
        boxes.Expect(MsgAnswer::Yes);
        boxes.AnswerAll(MsgAnswer::OK);
        const int shownBefore = boxes.Count();
        CreateLogicVariantsCommand(run);
        const QString text = StopBoxText(shownBefore);
        const QString stopped = c.firstMade ? v2 : v1;
        EXPECT_TRUE(text.contains(QStringLiteral("The file '") + stopped +
                                  QStringLiteral("' of the failed variant is left as it was before the run.")))
            << text.toStdString();
        if (c.firstMade) {
            // The earlier file held only plain words, so the header of a Logic file proves that a
            // real schematic has replaced it.
            EXPECT_TRUE(ReadBytes(v1).startsWith("*PADS-LOGIC")) << "the first variant made over the read-only one";
            EXPECT_TRUE(text.contains(QStringLiteral("Variant schematics made before the stop: ") + v1)) << text.toStdString();
            EXPECT_FALSE(QFile::exists(pdf1)) << "no print of the schematic replaced";
        } else {
            // V1 was not made, so its schematic and its print still belong together and both must
            // be the earlier ones.
            EXPECT_EQ(ReadBytes(v1), QByteArray("earlier V1"));
            EXPECT_EQ(ReadBytes(pdf1), QByteArray("earlier V1 print"));
        }
        // This holds in both cases for different reasons: V2's schematic is put back after the
        // refused change, or the run never came to it.
        EXPECT_EQ(ReadBytes(v2), QByteArray("earlier V2"));
        EXPECT_EQ(ReadBytes(pdf2), QByteArray("earlier V2 print"));
        // The next case writes this file again, which the read-only mark would prevent.
        QFile::setPermissions(v1, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

} // namespace
} // namespace korvane::test

namespace korvane::test {
namespace {

// A master with an unsaved edit (a value set by hand in PADS Logic, the design marked modified):
// before the run reads the master from its file, PADS asks about the edit. Save keeps it in the
// master and in every variant; Don't save drops it (a copy in the recovery folder) and the
// variants come from the master as saved; Cancel runs nothing and leaves the design changed.
TEST_F(CreateLogicVariantsTest, AMastersUnsavedEditIsAskedAboutBeforeTheRun)
{
    // Every answer to the save question is tried with both kinds of run, which gives six cases.
    const struct {
        const char* what;
        bool all;
        MsgAnswer answer;
    } cases[] = {
        {"all variants, Save", true, MsgAnswer::Yes},   {"all variants, Don't save", true, MsgAnswer::No},
        {"all variants, Cancel", true, MsgAnswer::Cancel}, {"one variant, Save", false, MsgAnswer::Yes},
        {"one variant, Don't save", false, MsgAnswer::No}, {"one variant, Cancel", false, MsgAnswer::Cancel},
    };
    // The value is chosen to be easy to find in the raw bytes of a schematic. Whether a file
    // contains it tells whether the edit got there.
    const QByteArray mark = "EDITED-74HC00";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The recovery folder is emptied so that the number of files found in it afterwards
        // belongs to this case alone.
        QDir(session.RecoveryFolder()).removeRecursively();
        for (const QString& made : QDir(dir.path()).entryList({QStringLiteral("master_*")}, QDir::Files))
            QFile::remove(path(made)); // the variants of the case before
        host.selected = c.all ? QString() : QStringLiteral("V1");
        // The master is read anew for each case, after the set-up and before the edit, since a
        // Save case does change the file.
        const QByteArray before = ReadBytes(master);
        const QStringList files = FilesIn(dir.path());
        // The value is set as the user would do it in PADS Logic, outside any run, so the design
        // is modified while its file on disk is not.
        ASSERT_TRUE(ByHand([&] {
                        return Part(QStringLiteral("U1"))->Attributes()->Item(QStringLiteral("Value"))->SetValue(
                            QString::fromLatin1(mark));
                    }).ok);
        ASSERT_TRUE(session.State(PadsApp::Logic).Modified);
        // This is the session's own copy of the open design, which holds the unsaved edit. It is
        // not the working copy that the run makes beside the master.
        const QByteArray edited = ReadBytes(session.WorkingCopy(PadsApp::Logic));

        const int shown = boxes.Count();
        boxes.Expect(c.all ? MsgAnswer::Yes : MsgAnswer::No, QStringLiteral("Click \"Yes\" to process all variants"));
        boxes.Expect(c.answer, QStringLiteral("Save changes to master.sch?"));
        boxes.AnswerAll(MsgAnswer::OK);
        CreateLogicVariantsCommand(host);
        ASSERT_GE(boxes.Count(), shown + 2);
        // The second box must carry PADS Logic's title: the question comes from the program that
        // holds the edit, right after the command's first question.
        EXPECT_EQ(boxes.Shown().at(shown + 1).title, QStringLiteral("PADS Logic"));
        const QStringList recovered = QDir(session.RecoveryFolder()).entryList(QDir::Files);

        if (c.answer == MsgAnswer::Cancel) {
            EXPECT_EQ(boxes.Count(), shown + 2) << "nothing more is asked or said";
            EXPECT_EQ(OpenFile(), master);
            EXPECT_TRUE(session.State(PadsApp::Logic).Modified);
            // Cancel must leave the edit itself, not just the modified mark, so the bytes of the
            // open design are compared too.
            EXPECT_EQ(ReadBytes(session.WorkingCopy(PadsApp::Logic)), edited);
            EXPECT_EQ(ReadBytes(master), before);
            EXPECT_EQ(FilesIn(dir.path()), files) << "no variant, no working copy";
            EXPECT_TRUE(recovered.isEmpty());
            continue;
        }
        const bool saved = c.answer == MsgAnswer::Yes;
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Completed."));
        // Both directions are checked at once: the mark has to be in the master after Save and
        // must be missing after Don't save.
        EXPECT_EQ(ReadBytes(master).contains(mark), saved);
        if (!saved) {
            EXPECT_EQ(ReadBytes(master), before);
        }
        QStringList variants = {path(QStringLiteral("master_V1.sch"))};
        if (c.all)
            variants << path(QStringLiteral("master_V2_B.sch"));
        for (const QString& variant : variants) {
            ASSERT_TRUE(QFile::exists(variant)) << variant.toStdString();
            // The variants follow the master. A dropped edit that still turned up in one would
            // mean it was made from the open design instead of the file.
            EXPECT_EQ(ReadBytes(variant).contains(mark), saved) << variant.toStdString();
        }
        EXPECT_FALSE(QFile::exists(WorkingCopyPath(master)));
        // Save needs no recovery copy. Don't save must leave exactly one, and its bytes are those
        // of the design with the edit.
        ASSERT_EQ(recovered.size(), saved ? 0 : 1);
        if (!saved) {
            EXPECT_EQ(ReadBytes(session.RecoveryFolder() + QLatin1Char('/') + recovered.first()), edited);
        }
        // The all-variants run ends with the master open again, the one-variant run with its variant.
        EXPECT_EQ(OpenFile(), c.all ? master : variants.first());
        EXPECT_FALSE(session.State(PadsApp::Logic).Modified);
    }
}

} // namespace
} // namespace korvane::test
