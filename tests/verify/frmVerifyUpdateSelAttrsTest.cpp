// The ECO update window on the fixture design open in the simulated PADS Logic: the lists of
// library names, the choice, the status line, "Update" with its refusals and question, the ECO file
// byte for byte, and the refused values, a rejected import and a busy file.

#include "verify/frmVerifyUpdateSelAttrs.h"

#include "VerifyWindowFixture.h"
#include "pads/PadsSessions.h"
#include "pads/sim/SimApplications.h"
#include "pads/sim/SimLogicDocument.h"

#include <QDir>
#include <QFileInfo>

namespace korvane {
namespace {

using namespace test;

// PADS Logic of the simulated session whose document keeps a copy of every ECO file it imports
// and, when told, rejects it.
struct EcoCapture {
    // Holds the bytes of the latest import alone, since each import overwrites them; a test that
    // clicks Update twice reads the second file here.
    QByteArray file;
    int imports = 0;
    // Read at the moment of each import, so a test may set it after the session is in place, as
    // long as it does so before the click.
    bool reject = false;
};

// Keeps only a reference to the capture, which must therefore outlive each document handed out.
class CaptureDocument : public SimLogicDocument {
public:
    CaptureDocument(const QString& sessionFile, EcoCapture& capture) : SimLogicDocument(sessionFile), m_capture(capture) {}
    PadsStatus ImportECO(const QString& path) override
    {
        // Counting and copying come before the rejection, so a rejected import still shows as one
        // import with its bytes. The copy has to be taken here because the window removes the ECO
        // file by the end of Update.
        ++m_capture.imports;
        m_capture.file = ReadBytes(path);
        if (m_capture.reject)
            return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("ECO rejected"));
        // Passing the call on lets the simulated document really take the values, so the tests can
        // read them back through Design().
        return SimLogicDocument::ImportECO(path);
    }

private:
    EcoCapture& m_capture;
};

class CaptureApplication : public SimLogicApplication {
public:
    explicit CaptureApplication(EcoCapture& capture)
        : SimLogicApplication(PadsSession::DefaultSessionFile()), m_capture(capture)
    {
    }
    std::shared_ptr<ILogicDocument> ActiveDocument() override
    {
        // Each call makes a new document object over the same session file. The counter and the
        // bytes therefore live in the shared EcoCapture; kept in the document they would be lost
        // between two calls.
        return std::make_shared<CaptureDocument>(m_session.SessionFile(), m_capture);
    }

private:
    EcoCapture& m_capture;
};

// Puts itself in place as the PADS session for as long as it lives: the constructor stores the
// session it replaces and the destructor puts that one back. Declared as a local in a test body,
// it must stand before the click whose import is to be captured.
class CaptureSession : public IPadsSession {
public:
    explicit CaptureSession(EcoCapture& capture) : m_capture(capture) { m_previous = SetPadsSession(this); }
    ~CaptureSession() override { SetPadsSession(m_previous); }
    std::shared_ptr<ILogicApplication> Logic() override
    {
        // The machine's session still decides whether PADS Logic is running. Only a running one is
        // replaced by the capturing application; otherwise the caller gets null.
        return MachinePadsSession().Logic() ? std::make_shared<CaptureApplication>(m_capture) : nullptr;
    }
    std::shared_ptr<ILayoutApplication> Layout() override { return MachinePadsSession().Layout(); }
    // Neither start function starts anything, so a test has to open its design itself.
    bool StartLogic() override { return false; }
    bool StartProgram(const QString&) override { return false; }
    QStringList WindowTitles() override { return {}; }

private:
    EcoCapture& m_capture;
    IPadsSession* m_previous = nullptr;
};

// The capture is a member of the fixture while each CaptureSession is a local of a test body, so
// the references held by session, application and document stay valid until the session is gone.
class frmVerifyUpdateSelAttrsTest : public VerifyWindowFixture {
protected:
    EcoCapture capture;
    frmVerifyUpdateSelAttrs* form = nullptr;

    // Loads the window in a fixed order: registered first, then Form_Load, then shown. A test that
    // checks the lists or the status line opens its design before calling this. A second call
    // makes a new window and points form at it.
    void Make()
    {
        form = new frmVerifyUpdateSelAttrs(AppServices());
        registry.Load(form);
        form->Form_Load();
        form->Show();
    }
    // Sets the state of every row, so a selection left from an earlier call is dropped. Names are
    // compared with letter case, and a name listed twice has both rows selected. Add extends the
    // choice and does not replace it: {"Value", "Power"} followed by {"Value"} still leaves both.
    void Choose(const QStringList& names)
    {
        for (int row = 0; row < form->lstLibAttributes.Count(); ++row)
            form->lstLibAttributes.SetSelected(row, names.contains(form->lstLibAttributes.Item(row).Text));
        form->cmdAdd_Click();
    }
    QString Design(const QString& refDes, const QString& name)
    {
        std::shared_ptr<ILogicApplication> app;
        EXPECT_TRUE(GetLogicAppObject(app));
        const auto attr = app->ActiveDocument()->Components()->Item(refDes)->Attributes()->Item(name);
        return attr ? attr->Value() : QStringLiteral("<none>");
    }
};

TEST_F(frmVerifyUpdateSelAttrsTest, TheListsAndTheChoice)
{
    // Adds a "Value" to the attribute table although Parttypes has a column of that name, so the
    // list offers the name twice.
    be.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (2, 'Value', 'x')"));
    OpenLogicDesign();
    Make();
    // The first three names stand in their own order and the rest are sorted from "Function" to
    // "Voltage". The row inserted above shows up as the second "Value", between "Power" and
    // "Voltage".
    EXPECT_EQ(Texts(form->lstLibAttributes),
              (QStringList{"Value", "Tolerance", "Part.No", "Function", "Height", "Internal", "MFG_PN", "Note", "Pins",
                           "Pitch.Row", "Power", "Value", "Voltage"}));
    for (const ListViewItem& item : form->lstLibAttributes.Items())
        EXPECT_FALSE(item.Selected);
    EXPECT_EQ(form->lblStat, "Current schematic file: \"verify.sch\", 7 parts.");

    // Selects three rows, the two called "Value" and "Power", yet the choice takes each name once.
    // The second call adds nothing, because "Value" is already chosen.
    Choose({"Value", "Power"});
    Choose({"Value"});
    EXPECT_EQ(form->ChosenAttrs, (QStringList{"Value", "Power"}));
    EXPECT_EQ(Texts(form->lstSelectedAttrs), form->ChosenAttrs);

    // The remap attribute is refused while remapping is on, in any letter case.
    CurrentRun().blnUseRemapping = true;
    CurrentRun().strRemapAttribute = "PINS";
    Choose({"Pins", "Note"});
    EXPECT_EQ(form->ChosenAttrs, (QStringList{"Value", "Power", "Note"}));

    // Row 1 of the choice is "Power", so removing it leaves "Value" and "Note" in their order.
    form->lstSelectedAttrs.SetSelected(1, true);
    form->cmdRemove_Click();
    EXPECT_EQ(form->ChosenAttrs, (QStringList{"Value", "Note"}));
    EXPECT_EQ(Texts(form->lstSelectedAttrs), form->ChosenAttrs);

    form->cmdRefresh_Click();
    EXPECT_TRUE(form->ChosenAttrs.isEmpty());
    EXPECT_EQ(form->lstSelectedAttrs.Count(), 0);

    // Asked for 8000 by 3000, the window takes 8500 by 4000. The progress bar at 3200 would lie
    // outside a height of 3000, so the controls have to be placed by the size taken, not the one
    // asked for.
    form->ResizeControls(8000, 3000);
    EXPECT_EQ(form->Width, 8500);
    EXPECT_EQ(form->Height, 4000);
    EXPECT_EQ(form->ListHeight, 2100);
    EXPECT_EQ(form->prgTop, 3200);
}

TEST_F(frmVerifyUpdateSelAttrsTest, TheRefusalsOfUpdate)
{
    boxes.AnswerAll(MsgAnswer::OK);
    // The window is opened before PADS Logic runs. Each refusal is then cleared by the next step,
    // in the order session, parts, selection, and no Refresh is needed between the clicks because
    // Update looks at the session anew.
    Make();
    form->cmdUpdate_Click();
    EXPECT_EQ(boxes.Last().text, "No Logic session detected. Please check and retry.");
    EXPECT_EQ(boxes.Last().title, "No Logic?");
    // PADS Logic now runs but has no parts, which gets past the first refusal and reaches the
    // second.
    Open(PadsApp::Logic, QString());
    form->cmdUpdate_Click();
    EXPECT_EQ(boxes.Last().text, "No Parts in current Logic session. Please check and retry.");
    EXPECT_EQ(boxes.Last().title, "No Parts?");
    OpenLogicDesign();
    form->cmdUpdate_Click();
    EXPECT_EQ(boxes.Last().text, "Nothing selected to update.");
    EXPECT_EQ(boxes.Last().title, "No selections...");
}

TEST_F(frmVerifyUpdateSelAttrsTest, UpdateWritesTheEcoFileAndTheDesignTakesIt)
{
    OpenLogicDesign();
    CaptureSession pads(capture);
    Make();
    Choose({"Value", "Power"});
    // NEW-IC is used in the schematic and absent from the library. This is the whole text of the
    // box; other tests expect only a part of it, such as its first line.
    const QString question = "Following parttypes were not found:\r\n\r\nNEW-IC\r\nClick \"OK\" to continue.";
    boxes.Expect(MsgAnswer::Cancel, question);
    form->cmdUpdate_Click();
    EXPECT_EQ(boxes.Last().title, "Local parttypes:");
    EXPECT_EQ(capture.imports, 0) << "Cancel writes nothing";

    boxes.Expect(MsgAnswer::OK, question);
    std::shared_ptr<ILogicApplication> app;
    ASSERT_TRUE(GetLogicAppObject(app));
    // Taken just before the click that imports, so that comparing the folder afterwards shows a
    // report file left behind.
    const QStringList logicFiles = FilesIn(app->DefaultFilePath());
    form->cmdUpdate_Click();
    EXPECT_EQ(capture.imports, 1);
    // Compared byte for byte, so a change in line ends, in the order of parts or in spacing fails
    // here even if the import would still accept it.
    EXPECT_EQ(capture.file, ReadBytes(FixturePath("verify/expected-update.eco")));
    EXPECT_EQ(form->lblStat, "Update attributes completed. Written into \"" + path("verify.sch") + "\".");
    EXPECT_EQ(FilesIn(app->DefaultFilePath()), logicFiles) << "PADS Logic's report \"eco.err\" is gone";
    // R1 has no "Power" before the update, as the tests of the rejected import and the busy file
    // show, so this value proves that an attribute can be added and not just changed.
    EXPECT_EQ(Design("R1", "Power"), "0.125W");
    EXPECT_EQ(Design("R3", "Value"), "10k");
    EXPECT_EQ(Design("R7", "Power"), "0.1W");
    EXPECT_FALSE(QFileInfo::exists(frmVerifyUpdateSelAttrs::EcoFilePath()));
    EXPECT_EQ(form->ChosenAttrs, (QStringList{"Value", "Power"})) << "the choice survives Update";
}

// With nothing to update the window said "Update attributes completed." and imported an empty ECO file.
TEST_F(frmVerifyUpdateSelAttrsTest, NothingToUpdateSaysWhyAndImportsNothing)
{
    // Each case gives a statement that changes the library, the names to choose and the boxes
    // expected in order. The first case passes the question about missing part types and then
    // finds no value; the second finds no part type at all and shows a single box.
    const struct {
        const char* what;
        const char* library;  // the library as it stands for the case
        QStringList chosen;
        QList<QPair<MsgAnswer, QString>> steps;
    } cases[] = {
        {"no value of the chosen names", "UPDATE Parttypes SET Tolerance = NULL", {"Tolerance"},
         {{MsgAnswer::OK, "Following parttypes were not found:"},
          {MsgAnswer::OK, "The library holds no value of the selected attributes for the parttypes of \"" +
                              path("verify.sch") + "\".\r\nNothing was updated."}}},
        {"no part type of the schematic in the library", "DELETE FROM Parttypes", {"Value", "Power"},
         {{MsgAnswer::OK, "None of the parttypes of \"" + path("verify.sch") + "\" was found in the library:\r\n\r\n"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so the cleared Tolerance column is still there in the
        // second case. That does no harm, because the second case deletes every row.
        ASSERT_TRUE(be.Exec(QString::fromLatin1(c.library)));
        OpenLogicDesign();
        // Lives for one pass of the loop, so the previous session is back before the next case
        // opens its design.
        CaptureSession pads(capture);
        Make();
        Choose(c.chosen);
        std::shared_ptr<ILogicApplication> app;
        ASSERT_TRUE(GetLogicAppObject(app));
        const QStringList logicFiles = FilesIn(app->DefaultFilePath());
        const QByteArray design = ReadBytes(path("verify.sch"));
        // The box count runs on through the cases, so each case compares the difference with its
        // own number of steps.
        const int shown = boxes.Count();
        for (const auto& [answer, text] : c.steps)
            boxes.Expect(answer, text);
        form->cmdUpdate_Click();
        EXPECT_EQ(boxes.Count() - shown, static_cast<int>(c.steps.size()));
        EXPECT_EQ(boxes.Last().title, "Nothing to update");
        EXPECT_TRUE(boxes.Last().text.endsWith("Nothing was updated.")) << boxes.Last().text.toStdString();
        EXPECT_EQ(form->lblStat, "Nothing updated.");
        EXPECT_EQ(capture.imports, 0);
        EXPECT_FALSE(QFileInfo::exists(frmVerifyUpdateSelAttrs::EcoFilePath()));
        EXPECT_EQ(FilesIn(app->DefaultFilePath()), logicFiles);
        EXPECT_EQ(ReadBytes(path("verify.sch")), design);
        // The file on disk is compared above; this also rules out a change that the session holds
        // without having saved it.
        EXPECT_FALSE(session.State(PadsApp::Logic).Modified);
        // Takes the window out of the registry before the next case makes its own.
        registry.Unload(form);
    }
}

// The values went into whichever schematic PADS Logic had open when Update was clicked.
TEST_F(frmVerifyUpdateSelAttrsTest, UpdateWritesIntoTheSchematicOfTheStatusLineOnly)
{
    OpenLogicDesign();
    CaptureSession pads(capture);
    Make();
    Choose({"Power"});
    // A copy of the same fixture has the same parts and part types, so every value would fit it.
    // Only the path tells the two schematics apart.
    const QString other = CopyFixture(QStringLiteral("verify/design-logic.txt"), QStringLiteral("other.sch"));
    ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, other).ok);
    boxes.Expect(MsgAnswer::OK, "This window shows \"" + path("verify.sch") + "\", but PADS Logic has \"" + other +
                                    "\" open. Nothing was written. Please click 'Refresh' and retry.");
    form->cmdUpdate_Click();
    EXPECT_EQ(boxes.Last().title, "Another design open?");
    EXPECT_EQ(capture.imports, 0);
    // Design() reads the active document, here other.sch, which is the one that would have been
    // written to by mistake.
    EXPECT_EQ(Design("R1", "Power"), "<none>");
    EXPECT_FALSE(session.State(PadsApp::Logic).Modified);

    // Refreshed, the window names the schematic open and writes into it.
    form->cmdRefresh_Click();
    // Refresh empties the choice, so "Power" has to be chosen again.
    Choose({"Power"});
    boxes.AnswerAll(MsgAnswer::OK);
    form->cmdUpdate_Click();
    // One import in all: the refused click added none to the count.
    EXPECT_EQ(capture.imports, 1);
    EXPECT_EQ(Design("R1", "Power"), "0.125W");
    EXPECT_EQ(form->lblStat, "Update attributes completed. Written into \"" + other + "\".");
}

// "HÖHE" and "Höhe" are two attributes for the library and one for PADS: both chosen, the value of
// the one written last stood in both, and R1's right 5MM became the row's 6MM.
TEST_F(frmVerifyUpdateSelAttrsTest, TwoNamesThatPadsTakesForOneAreRefusedBeforeAnythingIsWritten)
{
    OpenDesignWithOneHeightTwoSpellings();
    CaptureSession pads(capture);
    Make();
    // The choice accepts both spellings, since the lists tell letter case apart. The clash is
    // found only when Update is clicked.
    Choose({"HÖHE", "Höhe"});
    ASSERT_EQ(form->ChosenAttrs, (QStringList{"HÖHE", "Höhe"}));
    boxes.Expect(MsgAnswer::OK, "PADS takes the attribute names \"HÖHE\" and \"Höhe\" for one attribute (it does not "
                                "tell letter case apart).\r\nPlease select only one of them and retry. Nothing was "
                                "written.");
    form->cmdUpdate_Click();
    // A single box means that this check comes before the question about missing part types, which
    // this design would also raise.
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, "One attribute in PADS");
    EXPECT_EQ(capture.imports, 0);
    EXPECT_FALSE(session.State(PadsApp::Logic).Modified);
    EXPECT_EQ(SavedAttrLines("R1"), (QStringList{"\"Value\" 10k", "\"PCB DECAL\" R0805", "\"HÖHE\" 5MM"}));
    EXPECT_TRUE(SavedAttrLines("R2").contains("\"HÖHE\" 9MM"));
    EXPECT_FALSE(SavedAttrLines("R3").join(' ').contains("HÖHE", Qt::CaseInsensitive));
}

// "Höhe" alone went into the "HÖHE" that R1 and R2 hold: their own attribute stays as it is, the
// others get the row's value, and the status line says what was left.
TEST_F(frmVerifyUpdateSelAttrsTest, AValueNeverGoesIntoAnotherAttributeThatPadsTakesForItsName)
{
    OpenDesignWithOneHeightTwoSpellings();
    CaptureSession pads(capture);
    Make();
    Choose({"Höhe"});
    // Names each part with the attribute it holds and, in brackets, the chosen name that would
    // have landed in it. It comes after the question about missing part types, and Cancel must
    // still stop everything at this second question.
    const QString question =
        "PADS takes these attributes of the parts for the selected ones (it does not tell letter case apart); their "
        "values are left as they are:\r\n\r\nR1: \"HÖHE\" (for \"Höhe\")\r\nR2: \"HÖHE\" (for \"Höhe\")\r\n\r\n"
        "Click \"OK\" to update the others.";
    boxes.Expect(MsgAnswer::OK, "Following parttypes were not found:");
    boxes.Expect(MsgAnswer::Cancel, question);
    form->cmdUpdate_Click();
    EXPECT_EQ(boxes.Last().title, "One attribute in PADS");
    EXPECT_EQ(capture.imports, 0) << "Cancel writes nothing";

    boxes.Expect(MsgAnswer::OK, "Following parttypes were not found:");
    boxes.Expect(MsgAnswer::OK, question);
    form->cmdUpdate_Click();
    EXPECT_EQ(capture.imports, 1);
    // "Höhe" is the only name chosen, so a part whose value is held back has nothing left to write
    // and gets no entry. The line end in the search text keeps "PART R1" from matching a longer
    // name such as R10.
    EXPECT_FALSE(capture.file.contains("PART R1\r\n")) << capture.file.toStdString();
    EXPECT_FALSE(capture.file.contains("PART R2\r\n"));
    // The two values left are those of R1 and R2, one for each line of the question.
    EXPECT_EQ(form->lblStat, "Attributes written into \"" + path("verify.sch") + "\", 2 values left as they were.");
    EXPECT_EQ(SavedAttrLines("R1"), (QStringList{"\"Value\" 10k", "\"PCB DECAL\" R0805", "\"HÖHE\" 5MM"}));
    EXPECT_TRUE(SavedAttrLines("R2").contains("\"HÖHE\" 9MM"));
    EXPECT_TRUE(SavedAttrLines("R3").contains("\"Höhe\" 6MM"));
    EXPECT_TRUE(SavedAttrLines("R5").contains("\"Höhe\" 6MM"));

    // The column's own spelling lands in the parts' "HÖHE": R2 is put right; R3 and R5, which now
    // hold "Höhe", keep it.
    form->cmdRefresh_Click();
    Choose({"HÖHE"});
    boxes.Expect(MsgAnswer::OK, "Following parttypes were not found:");
    // The roles are now reversed: R3 and R5 received "Höhe" in the first update, so the chosen
    // "HÖHE" clashes with them and no longer with R1 and R2.
    boxes.Expect(MsgAnswer::OK, "R3: \"Höhe\" (for \"HÖHE\")\r\nR5: \"Höhe\" (for \"HÖHE\")\r\n\r\nClick");
    form->cmdUpdate_Click();
    EXPECT_EQ(form->lblStat, "Attributes written into \"" + path("verify.sch") + "\", 2 values left as they were.");
    EXPECT_TRUE(SavedAttrLines("R1").contains("\"HÖHE\" 5MM"));
    // R2 goes from 9MM to 5MM, while R1 had 5MM already and shows no difference.
    EXPECT_TRUE(SavedAttrLines("R2").contains("\"HÖHE\" 5MM"));
    EXPECT_TRUE(SavedAttrLines("R3").contains("\"Höhe\" 6MM"));

    // Every value lands where chosen: all is done.
    Choose({"Power"});
    // Choose() only adds, so the choice is "HÖHE" followed by "Power"; row 0 is the one to take
    // out.
    form->lstSelectedAttrs.SetSelected(0, true);
    form->cmdRemove_Click();
    ASSERT_EQ(form->ChosenAttrs, QStringList{"Power"});
    boxes.Expect(MsgAnswer::OK, "Following parttypes were not found:");
    form->cmdUpdate_Click();
    EXPECT_EQ(form->lblStat, "Update attributes completed. Written into \"" + path("verify.sch") + "\".");
}

TEST_F(frmVerifyUpdateSelAttrsTest, ValuesThatWouldBreakTheFileAreRefused)
{
    // The ECO file is made of lines, so a value with a line break would split its own line in two.
    be.Exec(QStringLiteral("UPDATE Parttypes SET Value = :v WHERE QX_ID = 1"), {{QStringLiteral(":v"), QStringLiteral("a\nb")}});
    OpenLogicDesign();
    CaptureSession pads(capture);
    Make();
    Choose({"Value", "Tolerance"});
    boxes.AnswerAll(MsgAnswer::OK);
    form->cmdUpdate_Click();
    ASSERT_GE(boxes.Count(), 2);
    // The box before the last names the part type and the attribute at fault; the last one reports
    // the failure as a whole. Counting from the end keeps the check independent of questions shown
    // earlier.
    EXPECT_TRUE(boxes.Shown()[boxes.Count() - 2].text.contains("RES-0805: Value"));
    EXPECT_EQ(boxes.Last().text, "Failed to write data to Logic.");
    EXPECT_EQ(boxes.Last().title, "Fail...");
    EXPECT_EQ(form->lblStat, "Failed to write data to Logic.");
    EXPECT_EQ(capture.imports, 0);
    // "Tolerance" was chosen as well and is not the value refused, yet it isn't written either:
    // one bad value stops the whole update.
    EXPECT_EQ(Design("R7", "Tolerance"), "<none>") << "nothing at all is written";
}

TEST_F(frmVerifyUpdateSelAttrsTest, ARejectedImportIsAFailureAndTheFileGoes)
{
    OpenLogicDesign();
    CaptureSession pads(capture);
    capture.reject = true;
    Make();
    Choose({"Power"});
    boxes.AnswerAll(MsgAnswer::OK);
    form->cmdUpdate_Click();
    // The file was written and handed over, so the failure comes from PADS. Its message is added
    // to the box on a second line, and the temporary file must be removed on this path too.
    EXPECT_EQ(capture.imports, 1);
    EXPECT_EQ(boxes.Last().text, "Failed to write data to Logic.\r\nECO rejected");
    EXPECT_EQ(form->lblStat, "Failed to write data to Logic.");
    EXPECT_FALSE(QFileInfo::exists(frmVerifyUpdateSelAttrs::EcoFilePath()));
    EXPECT_EQ(Design("R1", "Power"), "<none>");
}

TEST_F(frmVerifyUpdateSelAttrsTest, ABusyFileIsReportedAndNothingChanges)
{
    OpenLogicDesign();
    Make();
    Choose({"Power"});
    // A folder with the name of the ECO file can't be opened for writing as a file, which stands
    // in for a file that is in use.
    ASSERT_TRUE(QDir().mkpath(frmVerifyUpdateSelAttrs::EcoFilePath()));
    boxes.AnswerAll(MsgAnswer::OK);
    form->cmdUpdate_Click();
    // Removed right after the click and before the first ASSERT, which could end the test early
    // and leave the folder in the way of other tests.
    QDir(frmVerifyUpdateSelAttrs::EcoFilePath()).removeRecursively();
    ASSERT_GE(boxes.Count(), 2);
    EXPECT_EQ(boxes.Shown()[boxes.Count() - 2].text,
              "Temporary ECO file '" + frmVerifyUpdateSelAttrs::EcoFilePath() + "' is busy. Please check and retry.");
    EXPECT_EQ(boxes.Shown()[boxes.Count() - 2].title, "Could not write temp file");
    EXPECT_EQ(boxes.Last().text, "Failed to write data to Logic.");
    EXPECT_EQ(Design("R1", "Power"), "<none>");
}

TEST_F(frmVerifyUpdateSelAttrsTest, CloseReturnsToTheCaller)
{
    Make();
    auto* caller = new StandInWindow(QStringLiteral("frmDesignVerifyAttrs"));
    registry.Load(caller);
    // With a caller set, Close shows that window again; without one, as in the second half, it
    // shows the main window.
    form->frmCaller = caller;
    form->cmdClose_Click();
    EXPECT_TRUE(caller->Visible());
    EXPECT_FALSE(registry.RunEnded());
    Make();
    // Hidden first, so that finding it visible afterwards proves that Close showed it.
    main->Hide();
    form->cmdClose_Click();
    EXPECT_TRUE(main->Visible());
}

} // namespace
} // namespace korvane
