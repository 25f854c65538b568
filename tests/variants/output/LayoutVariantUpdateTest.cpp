// Replacing the assembly variants of the board open in the simulated PADS Layout: the board's
// options and component states afterwards, read back through the Layout export reader; the
// result texts and boxes of every failure; the removal that keeps base options in place.

#include "variants/output/layout/LayoutVariantUpdate.h"

#include "common/Folders.h"
#include "common/TextFiles.h"
#include "pads/DesignPartLists.h"
#include "pads/PadsSessionService.h"
#include "pads/sim/SimApplications.h"
#include "pads/sim/SimLayoutDocument.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/SimSessionFixture.h"
#include "support/TestFiles.h"
#include "support/VariantBuilders.h"
#include "variants/output/layout/LayoutVariantFile.h"
#include "pads/PadsSessions.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// Stands for a part that is not installed in a variant. In the update lists below an empty string
// leaves the part as drawn, and other text names the substitute part type.
const QString NI = QStringLiteral("-NI-");
// Joins a variant's name and revision into the option name on the board: "Var1" and "A" give
// "Var1__A". A variant without a revision gets its bare name, as in "Var3".
const QString kDelimiter = QStringLiteral("__");

// The board of the simulated session whose import answers what the test says, or the session's
// own answer after `before` ran.
class ScriptedImportBoard : public SimLayoutDocument {
public:
    using Import = std::function<PadsStatus(const QString& path)>;
    ScriptedImportBoard(const QString& sessionFile, Import import)
        : SimLayoutDocument(sessionFile), m_import(std::move(import))
    {
    }
    PadsStatus ImportNetList(const QString& path) override
    {
        // An empty function falls through to the simulated import, so the same class serves
        // scripted and plain boards.
        return m_import ? m_import(path) : SimLayoutDocument::ImportNetList(path);
    }

private:
    Import m_import;
};

class ScriptedImportLayout : public SimLayoutApplication {
public:
    ScriptedImportLayout(const QString& sessionFile, ScriptedImportBoard::Import import)
        : SimLayoutApplication(sessionFile), m_import(std::move(import))
    {
    }
    std::shared_ptr<ILayoutDocument> ActiveDocument() override
    {
        // Each call builds a new board on the same session file, so nothing kept in a board object
        // lasts between calls. Counters that a test's import needs must be captured by reference,
        // since every board gets its own copy of the function.
        return std::make_shared<ScriptedImportBoard>(m_session.SessionFile(), m_import);
    }

private:
    ScriptedImportBoard::Import m_import;
};

// The machine's session, whose Layout board imports as the test says.
class ScriptedImportSession : public MachinePadsSession {
public:
    explicit ScriptedImportSession(ScriptedImportBoard::Import import) : m_import(std::move(import))
    {
        // Takes the place of the current session for as long as this object lives, and keeps the
        // former one for the destructor. The tests put it in an inner block so that the plain
        // simulated import is back once the block ends.
        m_previous = SetPadsSession(this);
    }
    ~ScriptedImportSession() override { SetPadsSession(m_previous); }
    std::shared_ptr<ILayoutApplication> Layout() override
    {
        // With no Layout running this answers null as the base class does, so the scripted session
        // does not make an application appear.
        if (!MachinePadsSession::Layout())
            return nullptr;
        return std::make_shared<ScriptedImportLayout>(PadsSession::DefaultSessionFile(), m_import);
    }

private:
    ScriptedImportBoard::Import m_import;
    IPadsSession* m_previous = nullptr;
};

class LayoutVariantUpdateTest : public SimSessionFixture {
protected:
    ScriptedMessageBox boxes;
    // Declared before the parts because their initializers read this list, and members are
    // initialized in order of declaration. Var1-SMD is the split variant.
    QList<VariantRec> variants{MakeVariant(QStringLiteral("Var1"), QStringLiteral("A")),
                               MakeVariant(QStringLiteral("Var3")),
                               MakeVariant(QStringLiteral("Var1-SMD"), QString(), true)};
    // The three texts of a part match the variants by position: R1 is not installed in Var1, is
    // replaced by RES-1K in Var3 and is not installed in Var1-SMD. Every part is NI in Var1-SMD,
    // which is what makes that variant empty.
    QList<PartVarUpdate> parts{MakeUpdate(QStringLiteral("R1"), variants, {NI, QStringLiteral("RES-1K"), NI}),
                               MakeUpdate(QStringLiteral("R2"), variants, {QString(), NI, NI}),
                               MakeUpdate(QStringLiteral("Q1"), variants, {QString(), QString(), NI})};

    void TearDown() override
    {
        // Removed here as well, so that a test which stops halfway does not leave its file for the
        // next test's existence checks.
        QFile::remove(LayoutVariantFilePath());
        SimSessionFixture::TearDown();
    }
    // PADS Layout running with the variant board, its board default options replaced when given.
    void OpenBoard(const QByteArray& boardOptions = QByteArray())
    {
        const QString board = path(QStringLiteral("board.pcb"));
        QByteArray bytes = ReadBytes(FixturePath(QStringLiteral("pads/layout-board-variants.asc")));
        // The searched text must match the fixture file exactly. If that line of the fixture
        // changes, the replacement does nothing and the board silently keeps its default options.
        if (!boardOptions.isEmpty())
            bytes.replace("ASSEMBLY_OPTIONS BaseOption:1,I;Var1__A,I;Var2__A,I", "ASSEMBLY_OPTIONS " + boardOptions);
        writeFile(board, bytes);
        OpenDesign(board);
    }
    void OpenDesign(const QString& design)
    {
        // A failed ASSERT in this helper leaves only the helper; the calling test runs on. An
        // empty design name is also passed here, for a Layout that runs without a real board.
        PadsStartOptions options;
        options.ProgramFolder = path(QStringLiteral("pads"));
        ASSERT_TRUE(session.Start(PadsApp::Layout, options).ok);
        const PadsStatus opened = session.OpenDocument(PadsApp::Layout, design, UnsavedEdits::Discard);
        ASSERT_TRUE(opened.ok) << opened.description.toStdString();
        // Named for the writes as Save to Layout names it.
        writes = DesignWrites(PadsDesignApp::Layout, design);
    }
    // A member rather than a local, so that it outlives OpenDesign and is still there when the
    // test saves.
    DesignWrites writes;
    std::shared_ptr<ILayoutDocument> Board() const
    {
        // Asked anew on each call, so the answer follows the session's present state. It is null
        // when no Layout runs.
        const auto app = session.Layout();
        return app ? app->ActiveDocument() : nullptr;
    }
    QStringList OptionNames() const
    {
        QStringList names;
        // The collection counts from 1, so the loop includes Count() itself. The names come in
        // board order, which the tests compare too, and a missing board gives an empty list.
        if (const auto board = Board())
            for (int i = 1; i <= board->AssemblyOptions()->Count(); ++i)
                names << board->AssemblyOptions()->Item(i)->Name();
        return names;
    }
    // The board as PADS Layout exports it.
    QByteArray Export() const
    {
        const QString file = path(QStringLiteral("export.asc"));
        // The former export goes first; otherwise a failed export would hand back the old bytes
        // and a comparison could pass on them.
        QFile::remove(file);
        EXPECT_TRUE(Board()->ExportASCII(file, 0).ok);
        return ReadBytes(file);
    }
    // The flag is set through the session file, so it also reaches boards created after this call.
    void SetBusy(bool busy) { ASSERT_TRUE(SetLayoutBusy(session.SessionFile(), busy).ok); }
};

// One variant entry expected for one part after reading back. The substitute is empty where the
// part is as drawn or not installed.
struct State {
    const char* refDes;
    const char* variant;
    const char* rev;
    bool installed;
    const char* substitute;
};

} // namespace

TEST_F(LayoutVariantUpdateTest, TheBoardTakesTheWrittenVariants)
{
    OpenBoard();
    const QList<VariantRec> before = variants;
    EXPECT_EQ(SaveVariantsToLayout(parts, variants, kDelimiter), QStringLiteral("Update completed"));
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_FALSE(QFile::exists(LayoutVariantFilePath())) << "the file goes once the board took it";
    for (qsizetype i = 0; i < variants.size(); ++i)
        EXPECT_FALSE(variants[i].HasContent) << "the caller's list is never marked";

    // The base option stays; the empty split variant is not written.
    EXPECT_EQ(OptionNames(), (QStringList{QStringLiteral("BaseOption:1"), QStringLiteral("Var1__A"), QStringLiteral("Var3")}));
    const auto options = Board()->AssemblyOptions();
    const auto var1 = options->Item(QStringLiteral("Var1__A"));
    const auto var3 = options->Item(QStringLiteral("Var3"));
    ASSERT_TRUE(var1 && var3);
    // R1 carries NI for Var1 and RES-1K for Var3, so the two options must disagree about the same
    // part.
    EXPECT_FALSE(var1->Components(QStringLiteral("R1"))->Installed());
    EXPECT_TRUE(var3->Components(QStringLiteral("R1"))->Substituted());
    EXPECT_EQ(var3->Components(QStringLiteral("R1"))->SubstitutePartType(), QStringLiteral("RES-1K"));
    EXPECT_FALSE(var3->Components(QStringLiteral("R2"))->Installed());
    EXPECT_TRUE(var1->Components(QStringLiteral("Q1"))->Installed());
    EXPECT_FALSE(var1->Components(QStringLiteral("Q1"))->Substituted());

    // What the design loader reads back from a new export.
    const QByteArray first = Export();
    // Reading with the delimiter used for writing splits "Var1__A" back into name Var1 and
    // revision A, which is the form the table below expects.
    const QList<DesignPartRec> read = test::ExportParts(SplitFileLines(QString::fromLatin1(first)), kDelimiter);
    const State expected[] = {
        {"R1", "Var1", "A", false, ""}, {"R1", "Var3", "", true, "RES-1K"}, {"R2", "Var1", "A", true, ""},
        {"R2", "Var3", "", false, ""},  {"Q1", "Var1", "A", true, ""},      {"Q1", "Var3", "", true, ""},
    };
    for (const State& s : expected) {
        SCOPED_TRACE(std::string(s.refDes) + " in " + s.variant);
        const auto part = std::find_if(read.cbegin(), read.cend(),
                                       [&](const DesignPartRec& p) { return p.RefDes == QLatin1String(s.refDes); });
        // Must stop the test here, because the end iterator would be dereferenced in the next
        // step.
        ASSERT_NE(part, read.cend());
        const auto entry = std::find_if(part->Variants.cbegin(), part->Variants.cend(), [&](const PartVariantEntry& e) {
            return e.VariantName == QLatin1String(s.variant) && e.VariantRev == QLatin1String(s.rev);
        });
        ASSERT_NE(entry, part->Variants.cend());
        EXPECT_EQ(entry->Installed, s.installed);
        EXPECT_EQ(entry->Substitute, QLatin1String(s.substitute));
    }

    // The same data again gives the same board.
    EXPECT_EQ(SaveVariantsToLayout(parts, variants, kDelimiter), QStringLiteral("Update completed"));
    // Compared byte for byte: the second run removes the options of the first and imports them
    // again, so duplicates or a changed order would show.
    EXPECT_EQ(Export(), first);
    EXPECT_EQ(before.size(), variants.size());
}

TEST_F(LayoutVariantUpdateTest, RemovalKeepsEveryBaseOptionWhereItStands)
{
    // The second board has a variant before the first base option and another between the two. A
    // removal by position that skipped the neighbour of a deleted option, or stopped at the first
    // base option, would fail on it.
    const QByteArray boards[] = {"BaseOption:1,I;Var1__A,I;Var2__A,I",
                                 "Var1__A,I;BaseOption:1,I;Var2__A,I;BaseOption:2,I"};
    const QStringList kept[] = {{QStringLiteral("BaseOption:1")},
                                {QStringLiteral("BaseOption:1"), QStringLiteral("BaseOption:2")}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(boards[i].toStdString());
        // Opening discards unsaved edits, so the second round starts from its own board and not
        // from the one just stripped.
        OpenBoard(boards[i]);
        const auto app = session.Layout();
        ASSERT_TRUE(app);
        EXPECT_TRUE(RemoveLayoutVariants(*app));
        EXPECT_EQ(OptionNames(), kept[i]);
    }
}

TEST_F(LayoutVariantUpdateTest, OnlyEmptySplitVariantsEraseTheBoardsVariants)
{
    OpenBoard();
    // The only variant is a split one whose single part is not installed, so nothing is left to
    // write. The old variants are still removed, and the result text says so in place of "Update
    // completed".
    const QList<VariantRec> split{MakeVariant(QStringLiteral("S"), QString(), true)};
    const QList<PartVarUpdate> none{MakeUpdate(QStringLiteral("R1"), split, {NI})};
    EXPECT_EQ(SaveVariantsToLayout(none, split, kDelimiter), QStringLiteral("No data in variants. Layout variants erased."));
    EXPECT_EQ(OptionNames(), QStringList{QStringLiteral("BaseOption:1")});
    EXPECT_FALSE(QFile::exists(LayoutVariantFilePath()));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(LayoutVariantUpdateTest, FailuresBeforeTheRemovalLeaveTheBoardAsItWas)
{
    // arrange breaks one precondition in the fixture or the environment, and undo restores it so
    // that the next case fails for its own reason only.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> undo;
        const char* box;
        const char* title;
    };
    // In the last case TEMP points to a folder that was not created. Its undo takes the value back
    // from TMP, which the case leaves alone.
    const Case cases[] = {
        {"a label that would not read back",
         [this] { variants[0].Rev = QStringLiteral("2"); },
         [this] { variants[0].Rev = QStringLiteral("A"); }, "Var1 revision 2",
         "Illegal character..."},
        {"a name holding a comma",
         [this] { variants[1].Name = QStringLiteral("Var,3"); },
         [this] { variants[1].Name = QStringLiteral("Var3"); }, "Var,3",
         "Illegal character..."},
        {"a temporary folder that cannot take the file",
         [this] { qputenv("TEMP", path(QStringLiteral("gone")).toLocal8Bit()); },
         [] { qputenv("TEMP", qgetenv("TMP")); }, "Error in writing temp file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenBoard();
        // Taken before the fault is arranged, and compared once it is undone, so a difference can
        // only come from the save.
        const QByteArray before = Export();
        c.arrange();
        // The label case runs with no delimiter, where "Var1" and "2" would come back as "Var12".
        const QString delimiter = std::string(c.what).find("read back") != std::string::npos ? QString() : kDelimiter;
        boxes.Expect(MsgAnswer::OK, QString::fromUtf8(c.box));
        EXPECT_EQ(SaveVariantsToLayout(parts, variants, delimiter), QString());
        c.undo();
        EXPECT_EQ(boxes.Last().title, QString::fromUtf8(c.title));
        EXPECT_EQ(Export(), before);
        // Nothing pending means that the expected box was really shown.
        EXPECT_EQ(boxes.Pending(), 0);
    }
}

TEST_F(LayoutVariantUpdateTest, NoLayoutOrAnEmptyBoardShowItsBox)
{
    // No board has been opened yet, so no Layout runs at this point; this check has to come before
    // OpenDesign.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Layout application?"));
    EXPECT_EQ(SaveVariantsToLayout(parts, variants, kDelimiter), QString());
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV:"));

    // Layout now runs with an empty job, which gets past the first check and stops at the missing
    // components.
    OpenDesign(QString());
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No components in current Layout job?"));
    EXPECT_EQ(SaveVariantsToLayout(parts, variants, kDelimiter), QString());
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV:"));
}

TEST_F(LayoutVariantUpdateTest, ABusyBoardDuringTheRemovalKeepsItsVariants)
{
    OpenBoard();
    // Busy before the save starts, so the removal itself fails and no import is tried. The next
    // test covers the board that refuses only after its options are gone.
    SetBusy(true);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to remove current variants from Layout."));
    EXPECT_EQ(SaveVariantsToLayout(parts, variants, kDelimiter), QString());
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV Variant Manager:"));
    SetBusy(false);
    EXPECT_EQ(OptionNames(), (QStringList{QStringLiteral("BaseOption:1"), QStringLiteral("Var1__A"), QStringLiteral("Var2__A")}));
}

TEST_F(LayoutVariantUpdateTest, AFailedImportIsNeverReportedCompleted)
{
    OpenBoard();
    const QByteArray before = Export();
    {
        // Busy once the options are gone: no box; the former options go back.
        int imports = 0;
        ScriptedImportSession busy([this, &imports](const QString& file) {
            // Busy during the first import only: the counter is 1 for the update and 2 when the
            // former options are put back, so the second import succeeds.
            SetBusy(++imports == 1);
            // A plain simulated document on the same session file, so the call reaches the real
            // simulated import and not this function again.
            const PadsStatus status = SimLayoutDocument(session.SessionFile()).ImportNetList(file);
            SetBusy(false);
            return status;
        });
        EXPECT_EQ(SaveVariantsToLayout(parts, variants, kDelimiter), QStringLiteral("Update not completed."));
        EXPECT_EQ(boxes.Count(), 0);
        EXPECT_EQ(OptionNames(), (QStringList{QStringLiteral("BaseOption:1"), QStringLiteral("Var1__A"), QStringLiteral("Var2__A")}));
    }
    {
        // The update refused, the former options taken back.
        int imports = 0;
        // The first import, the update, is refused with code 5; the second one, which restores the
        // former options, goes to the simulated board.
        ScriptedImportSession refused([this, &imports](const QString& file) {
            if (++imports == 1)
                return PadsStatus::Error(5, QStringLiteral("line 3: unknown part"));
            return SimLayoutDocument(session.SessionFile()).ImportNetList(file);
        });
        boxes.Expect(MsgAnswer::OK);
        EXPECT_EQ(SaveVariantsToLayout(parts, variants, kDelimiter), QStringLiteral("Update not completed."));
        EXPECT_EQ(boxes.Last().text, QStringLiteral("Update variants in Layout, error: 5 line 3: unknown part"));
        EXPECT_EQ(imports, 2);
        EXPECT_FALSE(QFile::exists(LayoutVariantFilePath())) << "a refused file goes too";
    }
    EXPECT_EQ(OptionNames(), (QStringList{QStringLiteral("BaseOption:1"), QStringLiteral("Var1__A"), QStringLiteral("Var2__A")}));
    const auto options = Board()->AssemblyOptions();
    // These states belong to the former board and contradict the update, which has R2 installed in
    // Var1 and R1 replaced in Var3. An update that had partly landed would therefore show here.
    EXPECT_FALSE(options->Item(QStringLiteral("Var1__A"))->Components(QStringLiteral("R2"))->Installed());
    EXPECT_EQ(options->Item(QStringLiteral("Var2__A"))->Components(QStringLiteral("R1"))->SubstitutePartType(),
              QStringLiteral("RES-1K"));
    const QList<DesignPartRec> back = test::ExportParts(SplitFileLines(QString::fromLatin1(Export())), kDelimiter);
    const QList<DesignPartRec> was = test::ExportParts(SplitFileLines(QString::fromLatin1(before)), kDelimiter);
    // Both counts must agree before the loops, which index the restored list by the sizes of the
    // former one.
    ASSERT_EQ(back.size(), was.size());
    for (qsizetype i = 0; i < was.size(); ++i) {
        SCOPED_TRACE(was[i].RefDes.toStdString());
        ASSERT_EQ(back[i].VariantCount, was[i].VariantCount);
        for (qsizetype v = 0; v < was[i].VariantCount; ++v) {
            EXPECT_EQ(back[i].Variants[v].VariantName, was[i].Variants[v].VariantName);
            EXPECT_EQ(back[i].Variants[v].Installed, was[i].Variants[v].Installed);
            EXPECT_EQ(back[i].Variants[v].Substitute, was[i].Variants[v].Substitute);
        }
    }
    {
        // Layout refusing even the former options: the box names what the board has lost.
        ScriptedImportSession refused([](const QString&) { return PadsStatus::Error(5, QStringLiteral("gone")); });
        // Two boxes in this order: the refused update first, then the refused restoration. The
        // options were removed before either import, so only the base option is left, and the
        // second box lists the lost ones by their full option names.
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Update variants in Layout, error: 5 gone"));
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Removed from Layout: Var1__A, Var2__A"));
        EXPECT_EQ(SaveVariantsToLayout(parts, variants, kDelimiter), QStringLiteral("Update not completed."));
        EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV Variant Manager:"));
        EXPECT_EQ(OptionNames(), QStringList{QStringLiteral("BaseOption:1")});
    }
    // A part the board lacks makes the simulated board refuse the whole file.
    parts << MakeUpdate(QStringLiteral("R99"), variants, {NI, NI, NI});
    // The scripted session has ended, so the simulated board itself refuses R99. The block before
    // left only BaseOption:1, so there are no variants to lose and no second box is expected.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Update variants in Layout, error: "));
    EXPECT_EQ(SaveVariantsToLayout(parts, variants, kDelimiter), QStringLiteral("Update not completed."));
}
