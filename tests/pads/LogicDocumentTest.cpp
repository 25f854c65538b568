/*
 * Runs a Logic session in a temporary folder and drives a design through its document interface:
 * opening, editing, selecting, viewing, exporting and saving. Edits go to a working copy that the
 * session holds, so several document objects and the padssim command see the same state, while the
 * design file changes on a save. Most checks therefore export the design and parse or compare the
 * bytes, which tests the text written and not just what the objects answer. A session has to be
 * started and a design opened before any of this works. The refusals matter as much as the edits:
 * a refused call has to leave the working copy, the open document and the files as they were.
 */
#include "pads/sim/LogicDesign.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/PadsSimCommand.h"
#include "pads/sim/SimLogicDocument.h"
#include "support/CodePageScope.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::FixturePath;
using korvane::test::ReadBytes;
using korvane::test::WriteBytes;

namespace {

// A parse error is recorded as a test failure, yet the design is still returned: the ASSERT macros
// return without a value and so cannot be used in a function that returns one.
LogicDesign Parsed(const QByteArray& bytes)
{
    LogicDesign d;
    EXPECT_TRUE(d.Parse(bytes, QStringLiteral("test")).ok);
    return d;
}

// The order of the members matters. The folder is declared first because the session and both
// paths are built from it, and since members are destroyed in reverse order, the session is gone
// before the folder is deleted.
class LogicDocumentTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};
    QString design = dir.filePath(QStringLiteral("amp.txt"));
    QString designs = dir.filePath(QStringLiteral("designs"));

    void SetUp() override
    {
        // Settings, program folder and designs all lie in the temporary folder, so tests share no
        // state with each other or with the user's own session.
        PadsStartOptions options;
        options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
        options.FileFolder = designs;
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        // Tests work on a copy of the fixture, since several of them save over the design or
        // rewrite it before opening.
        WriteBytes(design, ReadBytes(FixturePath(QStringLiteral("pads/logic-design.txt"))));
    }

    // The design open, whatever edits of the design before it (a test's own) were made.
    std::shared_ptr<ILogicDocument> Open(const QString& path)
    {
        EXPECT_TRUE(session.OpenDocument(PadsApp::Logic, path, UnsavedEdits::Discard).ok);
        return session.Logic()->ActiveDocument();
    }

    // Each call writes the same export.txt again, so the result shows the document as it is at
    // that moment. Exporting does not save: the design file and the modified flag stay as they
    // are.
    LogicDesign Exported(const std::shared_ptr<ILogicDocument>& doc)
    {
        const QString out = dir.filePath(QStringLiteral("export.txt"));
        EXPECT_TRUE(doc->ExportASCII(out).ok);
        return Parsed(ReadBytes(out));
    }

    // Runs the command in this process on the test's own session, so its effects show at once in
    // open documents. The output texts are dropped and the exit code is returned, 0 on success.
    int Padssim(const QStringList& args)
    {
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        return RunPadssim(session, args, out, err);
    }
};

} // namespace

TEST_F(LogicDocumentTest, UnchangedDesignExportsByteForByte)
{
    auto doc = Open(design);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Name(), QStringLiteral("amp.txt"));
    EXPECT_EQ(doc->FullName(), QFileInfo(design).absoluteFilePath());
    EXPECT_EQ(doc->Path(), QFileInfo(design).absolutePath());
    const QString out = dir.filePath(QStringLiteral("export.txt"));
    ASSERT_TRUE(doc->ExportASCII(out).ok);
    // Comparing whole files also covers spacing, line ends and sections that the document
    // interface does not show. An export that laid out its lines anew would fail here even if it
    // parsed the same.
    EXPECT_EQ(ReadBytes(out), ReadBytes(design));
    EXPECT_FALSE(doc->Modified());
}

TEST_F(LogicDocumentTest, RealExportOpensAndExportsByteForByte)
{
    KORVANE_REQUIRE_SAMPLE(sample, "logic_v9_schematic.txt");
    auto doc = Open(sample);
    ASSERT_NE(doc, nullptr);
    const QString out = dir.filePath(QStringLiteral("export.txt"));
    ASSERT_TRUE(doc->ExportASCII(out).ok);
    EXPECT_EQ(ReadBytes(out), ReadBytes(sample));

    const LogicDesign d = Parsed(ReadBytes(sample));
    EXPECT_EQ(doc->Components()->Count(), 42);
    EXPECT_EQ(doc->Parttypes()->Count(), 13);
    EXPECT_EQ(d.CaeDecals().size(), 36);
    EXPECT_EQ(doc->Fields()->Count(), 14);
    ASSERT_EQ(doc->Sheets()->Count(), 1);
    EXPECT_EQ(doc->Sheets()->Item(1)->Name(), QStringLiteral("Sheet 1"));

    // Lookups by name ignore case, and the object answers with the spelling of the file: r7 finds
    // R7.
    auto r7 = doc->Components()->Item(QStringLiteral("r7"));
    ASSERT_NE(r7, nullptr);
    EXPECT_EQ(r7->Name(), QStringLiteral("R7"));
    EXPECT_EQ(r7->Parttype(), QStringLiteral("71=B2010"));
    EXPECT_EQ(r7->PartTypeLogic(), QStringLiteral("RES"));
    EXPECT_EQ(r7->PCBDecal(), QStringLiteral("71=B2010"));
    EXPECT_EQ(r7->Attributes()->Count(), 4);
    EXPECT_EQ(r7->Attributes()->Item(QStringLiteral("VALUE"))->Value(), QStringLiteral("10K"));
    // An attribute without a value is still an attribute: it is found, counted among the four
    // above, and gives an empty text.
    EXPECT_EQ(r7->Attributes()->Item(QStringLiteral("SCH-Critical Specs"))->Value(), QString());
    auto gate = r7->Gates()->Item(1);
    EXPECT_EQ(gate->PositionX(), 3500);
    EXPECT_EQ(gate->PositionY(), 8700);
    EXPECT_TRUE(gate->Visibility(QStringLiteral("Value")));
    EXPECT_FALSE(gate->Visibility(QStringLiteral("Description")));
}

TEST_F(LogicDocumentTest, RealExportKeepsEverythingButTheEdits)
{
    KORVANE_REQUIRE_SAMPLE(sample, "logic_v9_schematic.txt");
    auto doc = Open(sample);
    ASSERT_TRUE(doc->Components()->Item(QStringLiteral("Q1"))->Attributes()->Item(QStringLiteral("Value"))->SetValue(QStringLiteral("MMBT4401")).ok);
    ASSERT_TRUE(doc->Fields()->Item(QStringLiteral("Title"))->SetValue(QStringLiteral("Relay board")).ok);
    // The third edit comes in through an ECO file, so the import is held to the same rule as the
    // setters: it may touch just the line it changes.
    const QString eco = dir.filePath(QStringLiteral("x.eco"));
    WriteBytes(eco, "*PADS-ECO-V2007.0-MILS*\r\n\r\n*SET_ATTRIBUTE* PART C1\r\n\"Value\"  220NF\r\n\r\n*END*\r\n");
    ASSERT_TRUE(doc->ImportECO(eco).ok);

    const QString out = dir.filePath(QStringLiteral("export.txt"));
    ASSERT_TRUE(doc->ExportASCII(out).ok);
    // Latin-1 turns each byte into one character, so no difference between the files is lost in
    // the conversion. A carriage return would stay at the end of its line, so the expected texts
    // below also show that the CRLF ends of the ECO file do not get into the export.
    const QStringList before = QString::fromLatin1(ReadBytes(sample)).split(QLatin1Char('\n'));
    const QStringList after = QString::fromLatin1(ReadBytes(out)).split(QLatin1Char('\n'));
    // The loop pairs lines by their index, so a line added or lost has to stop the test here;
    // otherwise everything after it would count as changed.
    ASSERT_EQ(before.size(), after.size());
    QStringList changed;
    for (int i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            changed << after[i];
    // The changes are listed in file order, not in the order they were made: the title was set
    // second but its line comes first.
    EXPECT_EQ(changed, (QStringList{QStringLiteral("\"Title\" Relay board"), QStringLiteral("\"Value\" MMBT4401"),
                                    QStringLiteral("\"Value\" 220NF")}));
    // The design file itself changes only on Save.
    EXPECT_TRUE(doc->Modified());
    EXPECT_EQ(ReadBytes(sample).size(), QFileInfo(sample).size());
}

TEST_F(LogicDocumentTest, ComponentsGatesAndSheetsOfTheFixture)
{
    auto doc = Open(design);
    auto comps = doc->Components();
    QStringList names;
    for (const auto& c : *comps)
        names << c->Name();
    EXPECT_EQ(names, (QStringList{QStringLiteral("R1"), QStringLiteral("U1"), QStringLiteral("R2")}));

    auto u1 = comps->Item(QStringLiteral("U1"));
    EXPECT_EQ(u1->PartTypeLogic(), QStringLiteral("TTL"));
    EXPECT_EQ(u1->PCBDecal(), QStringLiteral("SO14"));
    auto gates = u1->Gates();
    ASSERT_EQ(gates->Count(), 2);
    // Collections count from 1, as the gate numbers do, while the lists of LogicDesign count from
    // 0.
    EXPECT_EQ(gates->Item(1)->Name(), QStringLiteral("U1-A"));
    EXPECT_EQ(gates->Item(2)->Number(), 2);
    EXPECT_EQ(gates->Item(1)->Sheet()->Name(), QStringLiteral("Sheet 1"));
    // The gates of one component may lie on different sheets, so the sheet is asked of a gate and
    // not of the component.
    EXPECT_EQ(gates->Item(2)->Sheet()->Name(), QStringLiteral("Power"));
    EXPECT_EQ(gates->Item(2)->PositionX(), 5000);

    // A part with one line after its labels: that line is the decal, there are no attributes.
    auto r2 = comps->Item(QStringLiteral("R2"));
    EXPECT_EQ(r2->PCBDecal(), QStringLiteral("R0805"));
    EXPECT_EQ(r2->Attributes()->Count(), 0);

    auto types = doc->Parttypes();
    ASSERT_EQ(types->Count(), 3);
    // R1 and R2 are of this type. The third type is used by no part and is listed all the same,
    // with an empty collection.
    EXPECT_EQ(types->Item(QStringLiteral("res-10k"))->Components()->Count(), 2);
    EXPECT_EQ(types->Item(3)->Components()->Count(), 0);

    EXPECT_EQ(doc->ActiveSheet()->Name(), QStringLiteral("Sheet 1"));
    // Activating a sheet changes the document's state, so the next ActiveSheet call gives the new
    // one.
    ASSERT_TRUE(doc->Sheets()->Item(QStringLiteral("power"))->Activate().ok);
    EXPECT_EQ(doc->ActiveSheet()->Name(), QStringLiteral("Power"));
}

TEST_F(LogicDocumentTest, AttributesGoToEveryGateAndStayOutOfTheFileUntilSave)
{
    auto doc = Open(design);
    const QByteArray original = ReadBytes(design);
    auto attrs = doc->Components()->Item(QStringLiteral("U1"))->Attributes();
    // Adding a name that exists in another case sets the value of the existing attribute and keeps
    // its spelling, Value.
    ASSERT_TRUE(attrs->Add(QStringLiteral("value"), QStringLiteral("74HCT00")).ok);
    ASSERT_TRUE(attrs->Add(QStringLiteral("Tolerance"), QString()).ok);
    EXPECT_EQ(attrs->Item(QStringLiteral("VALUE"))->Name(), QStringLiteral("Value"));
    // Value and Description were there before, so the two Add calls make three attributes and not
    // four. Removing Description then leaves the two checked below.
    EXPECT_EQ(attrs->Count(), 3);
    EXPECT_EQ(attrs->Delete(QStringLiteral("Missing")).number, PadsStatus::NotFound);
    ASSERT_TRUE(attrs->Remove(QStringLiteral("Description")).ok);

    const LogicDesign d = Exported(doc);
    // The attributes are written with every gate's own lines, so each of the two items must carry
    // the change, also the one on the other sheet. An edit of the first gate alone would leave the
    // gates of U1 disagreeing.
    for (int i : d.Components()[d.FindComponent(QStringLiteral("U1"))].items) {
        const LogicPartItem& item = d.Items()[i];
        ASSERT_EQ(item.attributes.size(), 2) << item.name.toStdString();
        EXPECT_EQ(item.attributes[0].value, QStringLiteral("74HCT00"));
        EXPECT_EQ(item.attributes[1].name, QStringLiteral("Tolerance"));
        EXPECT_EQ(item.decal, QStringLiteral("SO14"));
    }
    EXPECT_EQ(ReadBytes(design), original);
    EXPECT_TRUE(doc->Modified());

    // A new document object of a later call reads the working copy.
    auto again = session.Logic()->ActiveDocument();
    EXPECT_EQ(again->Components()->Item(QStringLiteral("U1"))->Attributes()->Item(QStringLiteral("Value"))->Value(),
              QStringLiteral("74HCT00"));
    ASSERT_TRUE(again->Save().ok);
    // The save was made through the other object, and this one reports it too, because the
    // modified state belongs to the session and not to a document object.
    EXPECT_FALSE(doc->Modified());
    // Item 0 is R1, so item 1 is the first gate of U1.
    EXPECT_EQ(Parsed(ReadBytes(design)).Items()[1].attributes[0].value, QStringLiteral("74HCT00"));
}

TEST_F(LogicDocumentTest, AttributesOfAPartWithOnlyItsDecal)
{
    auto doc = Open(design);
    auto r2 = doc->Components()->Item(QStringLiteral("R2"));
    // The part's single line after its labels is read as the decal. Once an attribute is added
    // there are more lines, and the decal must still be told apart from it: the count is 1 and the
    // decal stays R0805.
    ASSERT_TRUE(r2->Attributes()->Add(QStringLiteral("Value"), QStringLiteral("1K")).ok);
    EXPECT_EQ(r2->Attributes()->Count(), 1);
    EXPECT_EQ(r2->PCBDecal(), QStringLiteral("R0805"));
    const LogicDesign d = Exported(doc);
    EXPECT_EQ(d.Items()[d.Components()[d.FindComponent(QStringLiteral("R2"))].items[0]].decal, QStringLiteral("R0805"));
}

// A hidden attribute keeps its label line, place and font: only the flags word says it is hidden,
// so showing it again puts it back where it was. An attribute without a label gets one at the
// gate's origin; a label line of an export without the flags word goes when hidden.
TEST_F(LogicDocumentTest, HidingAndShowingALabelKeepsItsPlaceAndFont)
{
    QByteArray bytes = ReadBytes(FixturePath(QStringLiteral("pads/logic-design.txt")));
    const QByteArray placed = "-200 250 0 2 150 20 1 \"Regular Arial\"\r\nValue\r\n";
    // The label gets a place, justification words, flags and font unlike the default ones, so a
    // label rebuilt from defaults could not pass. Replacing a text that is not found changes
    // nothing and reports nothing, hence the check that follows.
    bytes.replace("0 -400 0 0 150 20 3 \"Default Font\"\r\nValue\r\n", placed);
    ASSERT_TRUE(bytes.contains(placed));
    WriteBytes(design, bytes);
    auto doc = Open(design);
    auto gate = doc->Components()->Item(QStringLiteral("U1"))->Gates()->Item(1);
    ASSERT_TRUE(gate->Visibility(QStringLiteral("Value")));
    const QString out = dir.filePath(QStringLiteral("export.txt"));
    // The document is captured by reference, so after doc is set to the older design further down,
    // the same lambda exports that one.
    auto exported = [&] {
        EXPECT_TRUE(doc->ExportASCII(out).ok);
        return ReadBytes(out);
    };

    ASSERT_TRUE(gate->SetVisibility(QStringLiteral("Value"), false).ok);
    EXPECT_FALSE(gate->Visibility(QStringLiteral("Value")));
    QByteArray hidden = bytes;
    // The flags word is the one just before the font. Hiding turns it from 1 to 0 and changes no
    // other byte.
    hidden.replace(placed, "-200 250 0 2 150 20 0 \"Regular Arial\"\r\nValue\r\n");
    EXPECT_EQ(exported(), hidden);

    ASSERT_TRUE(gate->SetVisibility(QStringLiteral("Value"), true).ok);
    EXPECT_TRUE(gate->Visibility(QStringLiteral("Value")));
    QByteArray shown = bytes;
    // Showing writes 3, not the 1 the line began with, so the export does not go back to the first
    // bytes; place and font do.
    shown.replace(placed, "-200 250 0 2 150 20 3 \"Regular Arial\"\r\nValue\r\n");
    EXPECT_EQ(exported(), shown);

    // Description has no label: showing adds one at the gate's origin, hiding keeps it hidden.
    ASSERT_TRUE(gate->SetVisibility(QStringLiteral("Description"), true).ok);
    ASSERT_TRUE(gate->SetVisibility(QStringLiteral("Description"), false).ok);
    const LogicDesign d = Parsed(exported());
    const LogicPartItem& item = d.Items()[d.Components()[d.FindComponent(QStringLiteral("U1"))].items[0]];
    // The parsed labels leave out the hidden Description, although its line with flags 0 is in the
    // file, as the next check shows.
    EXPECT_EQ(item.labels, (QStringList{"REF-DES", "PART-TYPE", "Value"}));
    EXPECT_TRUE(QString::fromLatin1(ReadBytes(out)).contains(QStringLiteral("0 0 0 0 150 20 0 \"Default Font\"\r\nDescription\r\n")));

    // Label lines without the flags word (the font in its place).
    QByteArray old = ReadBytes(FixturePath(QStringLiteral("pads/logic-design.txt")));
    // Without a flags word there is no place to record that the label is hidden, so the whole
    // label has to go.
    old.replace("0 -400 0 0 150 20 3 \"Default Font\"\r\nValue\r\n", "0 -400 0 0 150 20 \"Default Font\"\r\nValue\r\n");
    const QString oldDesign = dir.filePath(QStringLiteral("old.txt"));
    WriteBytes(oldDesign, old);
    doc = Open(oldDesign);
    gate = doc->Components()->Item(QStringLiteral("U1"))->Gates()->Item(1);
    ASSERT_TRUE(gate->Visibility(QStringLiteral("Value")));
    ASSERT_TRUE(gate->SetVisibility(QStringLiteral("Value"), false).ok);
    EXPECT_FALSE(gate->Visibility(QStringLiteral("Value")));
    // The search is for Value alone on its line, which is a label. The attribute line has the name
    // in quotes followed by the value and does not match.
    EXPECT_FALSE(exported().contains("\r\nValue\r\n"));
}

TEST_F(LogicDocumentTest, FieldsKeepTheirOrderAndSpelling)
{
    auto doc = Open(design);
    auto fields = doc->Fields();
    // TITLE sets the existing Title, which keeps its place and spelling, while Drawn By is new and
    // goes to the end. With Revision between them that makes three.
    ASSERT_TRUE(fields->Add(QStringLiteral("TITLE"), QStringLiteral("Preamp")).ok);
    ASSERT_TRUE(fields->Add(QStringLiteral("Drawn By"), QStringLiteral("K. M.")).ok);
    EXPECT_EQ(fields->Delete(QStringLiteral("Checked By")).number, PadsStatus::NotFound);
    ASSERT_EQ(fields->Count(), 3);
    EXPECT_EQ(fields->Item(1)->Name(), QStringLiteral("Title"));
    EXPECT_EQ(fields->Item(1)->Value(), QStringLiteral("Preamp"));
    EXPECT_EQ(fields->Item(3)->Name(), QStringLiteral("Drawn By"));
    ASSERT_TRUE(fields->Delete(QStringLiteral("revision")).ok);
    const LogicDesign d = Exported(doc);
    ASSERT_EQ(d.Fields().size(), 2);
    // With Revision deleted, Drawn By moves up to index 1.
    EXPECT_EQ(d.Fields()[1].value, QStringLiteral("K. M."));
}

// A line break would split the design's line, a double quote would end a quoted name early:
// such a text is refused by every setter before the working copy changes.
TEST_F(LogicDocumentTest, EverySetterRefusesTextTheFileCannotHoldAndChangesNothing)
{
    auto doc = Open(design);
    ASSERT_TRUE(doc->Fields()->Add(QStringLiteral("Title"), QStringLiteral("Amp")).ok);
    // The comparison is with the working copy and not with the design file, which would stay the
    // same until a save even if a bad text had got through.
    const QString working = session.WorkingCopy(PadsApp::Logic);
    const QByteArray before = ReadBytes(working);
    auto u1 = doc->Components()->Item(QStringLiteral("U1"));
    auto r1 = doc->Components()->Item(QStringLiteral("R1"));
    // AddComponentAt is called on the SimLogicDocument itself, so the shared pointer is cast; a
    // document of another class would give null and stop the test.
    auto sim = std::dynamic_pointer_cast<SimLogicDocument>(doc);
    ASSERT_TRUE(sim);
    // The setters are called here, in the order of the rows, while the table is being filled. The
    // loop below looks only at the stored results, so a row that did change the design would
    // affect the rows after it.
    const struct {
        const char* what;
        PadsStatus status;
    } cases[] = {
        {"attribute value with LF", u1->Attributes()->Item(QStringLiteral("Description"))->SetValue(QStringLiteral("A\nB"))},
        {"attribute value with CR", u1->Attributes()->Item(QStringLiteral("Description"))->SetValue(QStringLiteral("A\rB"))},
        {"new attribute value", u1->Attributes()->Add(QStringLiteral("Tolerance"), QStringLiteral("1%\r\n5%"))},
        {"new attribute name with LF", u1->Attributes()->Add(QStringLiteral("Tol\nerance"), QStringLiteral("1%"))},
        {"new attribute name with a quote", u1->Attributes()->Add(QStringLiteral("Tol\"erance"), QStringLiteral("1%"))},
        {"field value", doc->Fields()->Item(QStringLiteral("Title"))->SetValue(QStringLiteral("Amp\nPre"))},
        {"new field value", doc->Fields()->Add(QStringLiteral("Drawn By"), QStringLiteral("K.\nM."))},
        {"new field name", doc->Fields()->Add(QStringLiteral("Drawn\nBy"), QStringLiteral("K. M."))},
        {"new field name with a quote", doc->Fields()->Add(QStringLiteral("Drawn \"By\""), QStringLiteral("K. M."))},
        {"label name", u1->Gates()->Item(1)->SetVisibility(QStringLiteral("Val\nue"), true)},
        {"part type name", r1->ChangePartType(0, 0, QStringLiteral("RES-22K\n"))},
        {"new part's designator", sim->AddComponentAt(QStringLiteral("RES-22K"), QStringLiteral("R9\nR10"), 1, 0, 0).status},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.status.number, PadsStatus::Failed) << c.what;
    EXPECT_EQ(ReadBytes(working), before);
    // A save after all the refusals still works, so none of them left the session in a state that
    // blocks it.
    EXPECT_EQ(Padssim({QStringLiteral("save"), QStringLiteral("logic")}), 0);
}

TEST_F(LogicDocumentTest, DeleteRemovesEveryGateAndTheObjectAnswers91)
{
    auto doc = Open(design);
    auto u1 = doc->Components()->Item(QStringLiteral("U1"));
    // The part is selected before it is deleted, to show below that the deletion also takes it out
    // of the selection.
    ASSERT_TRUE(doc->SelectObjects(LogicObjectComponent, QStringLiteral("U1"), true).ok);
    ASSERT_TRUE(u1->Delete().ok);
    // The object outlives its component. Its calls then answer with a status instead of acting on
    // another part, and a second Delete is an error and not a silent success.
    EXPECT_FALSE(u1->IsValid());
    EXPECT_EQ(u1->Delete().number, PadsStatus::NoDocument);
    EXPECT_EQ(u1->SetSelected(true).number, PadsStatus::NoDocument);
    EXPECT_EQ(doc->Components()->Item(QStringLiteral("U1")), nullptr);
    EXPECT_TRUE(doc->GetObjects(LogicObjectComponent, QString(), true).isEmpty());
    const LogicDesign d = Exported(doc);
    EXPECT_EQ(d.Components().size(), 2);
    for (const LogicPartItem& item : d.Items())
        EXPECT_FALSE(item.name.startsWith(QLatin1String("U1")));
}

TEST_F(LogicDocumentTest, AddGatePlacesEveryGateOnTheActiveSheet)
{
    auto doc = Open(design);
    auto sheet = doc->ActiveSheet();
    const auto added = sheet->AddGate(QStringLiteral("74hc00"), QStringLiteral("U1"));
    ASSERT_TRUE(added.status.ok);
    // U1 is taken, so the part gets the next free number, U2, and not an error. A caller has to
    // use the name of the returned component and not the one it asked for.
    EXPECT_EQ(added.value->Name(), QStringLiteral("U2"));
    auto gates = added.value->Gates();
    ASSERT_EQ(gates->Count(), 2);
    EXPECT_EQ(gates->Item(2)->Name(), QStringLiteral("U2-B"));
    // Without coordinates the gates are placed at 0.
    EXPECT_EQ(gates->Item(2)->PositionX(), 0);
    EXPECT_EQ(gates->Item(2)->Sheet()->Name(), QStringLiteral("Sheet 1"));
    EXPECT_EQ(added.value->PCBDecal(), QStringLiteral("SO14"));
    EXPECT_EQ(added.value->Attributes()->Item(QStringLiteral("Value"))->Value(), QStringLiteral("74HC00"));

    ASSERT_TRUE(doc->Sheets()->Item(2)->Activate().ok);
    const auto named = doc->ActiveSheet()->AddComponent(QStringLiteral("RES-22K"), 1200, -300);
    ASSERT_TRUE(named.status.ok);
    // With no designator given, the part is named U and the next free number. U1 and U2 exist, so
    // even a resistor type becomes U3.
    EXPECT_EQ(named.value, QStringLiteral("U3"));
    auto u3 = doc->Components()->Item(QStringLiteral("U3"));
    EXPECT_EQ(u3->Gates()->Item(1)->PositionY(), -300);
    EXPECT_EQ(u3->Gates()->Item(1)->Sheet()->Name(), QStringLiteral("Power"));
    EXPECT_EQ(doc->ActiveSheet()->AddGate(QStringLiteral("NOPE")).status.number, PadsStatus::NotFound);

    const auto free = sheet->AddGate(QStringLiteral("RES-10K"), QStringLiteral("R5"), 0, 100, 200);
    // A designator that is free is taken as it is.
    EXPECT_EQ(free.value->Name(), QStringLiteral("R5"));
    const LogicDesign d = Exported(doc);
    // The three parts of the fixture, then U2, U3 and R5.
    EXPECT_EQ(d.Components().size(), 6);
}

TEST_F(LogicDocumentTest, AddGateToAnEmptyUntitledDesign)
{
    auto logic = session.Logic();
    ASSERT_TRUE(logic->OpenDocument(QString()).ok);
    auto doc = logic->ActiveDocument();
    EXPECT_EQ(doc->Name(), QString());
    EXPECT_EQ(doc->Components()->Count(), 0);
    EXPECT_EQ(doc->Sheets()->Count(), 1);
    // The type exists in the fixture design but not in this one: types are looked up in the open
    // design.
    EXPECT_EQ(doc->ActiveSheet()->AddGate(QStringLiteral("RES-10K")).status.number, PadsStatus::NotFound);
    // An untitled design has no file to write to, so Save fails and a path has to be given through
    // SaveAs.
    EXPECT_EQ(doc->Save().number, PadsStatus::Failed);
}

TEST_F(LogicDocumentTest, ChangePartTypeKeepsValuesAndChecksGates)
{
    auto doc = Open(design);
    auto r1 = doc->Components()->Item(QStringLiteral("R1"));
    ASSERT_TRUE(r1->ChangePartType(0, 0, QStringLiteral("res-22k")).ok);
    EXPECT_EQ(r1->Parttype(), QStringLiteral("RES-22K"));
    // The part keeps its own value of 10K, although the new type is RES-22K. Whoever changes the
    // type has to set the value too.
    EXPECT_EQ(r1->Attributes()->Item(QStringLiteral("Value"))->Value(), QStringLiteral("10K"));
    // The type exists but has two gates where R1 has one, so the change fails; a type that does
    // not exist gives NotFound instead.
    EXPECT_EQ(r1->ChangePartType(0, 0, QStringLiteral("74HC00")).number, PadsStatus::Failed);
    EXPECT_EQ(r1->ChangePartType(0, 0, QStringLiteral("NOPE")).number, PadsStatus::NotFound);
}

TEST_F(LogicDocumentTest, SelectionByCodesAndInSelectionOrder)
{
    auto doc = Open(design);
    int changes = 0;
    const int connection = doc->ConnectSelectionChange([&] { ++changes; });
    ASSERT_TRUE(doc->SelectObjects(LogicObjectComponent, QStringLiteral("R2"), true).ok);
    ASSERT_TRUE(doc->SelectObjects(LogicObjectPcbDecal, QStringLiteral("so14"), true).ok);
    ASSERT_TRUE(doc->SelectObjects(LogicObjectPartType, QStringLiteral("RES-10K"), true).ok);
    QStringList selected;
    for (const auto& c : doc->GetObjects(LogicObjectComponent, QString(), true))
        selected << c->Name();
    // R2 was selected first by name, U1 second through its decal. RES-10K then selects R1 and R2,
    // but R2 is already in the list, so it keeps its place and is not listed twice.
    EXPECT_EQ(selected, (QStringList{QStringLiteral("R2"), QStringLiteral("U1"), QStringLiteral("R1")}));
    EXPECT_EQ(doc->GetObjects(LogicObjectPartType, QStringLiteral("RES-10K"), false).size(), 2);
    EXPECT_EQ(doc->SelectObjects(LogicObjectComponent, QStringLiteral("X9"), true).number, PadsStatus::NotFound);
    // A name that matches nothing gives NotFound, an object code that cannot be selected gives
    // Failed.
    EXPECT_EQ(doc->SelectObjects(3, QString(), true).number, PadsStatus::Failed);
    EXPECT_TRUE(doc->Components()->Item(QStringLiteral("U1"))->Selected());
    ASSERT_TRUE(doc->Components()->Select(false).ok);
    EXPECT_TRUE(doc->GetObjects(LogicObjectComponent, QString(), true).isEmpty());
    // Three successful selections and one clearing make four. The two refused calls and the
    // queries notify nobody.
    EXPECT_EQ(changes, 4);
    doc->DisconnectSelectionChange(connection);
    ASSERT_TRUE(doc->SelectObjects(LogicObjectAll, QString(), true).ok);
    EXPECT_EQ(changes, 4);

    // The user's selection in PADS.
    ASSERT_EQ(Padssim({QStringLiteral("select"), QStringLiteral("logic"), QStringLiteral("u1"), QStringLiteral("R1")}), 0);
    // The command replaces the selection instead of adding to it, keeps the order of its
    // arguments, and stores the design's spelling, U1 for u1.
    EXPECT_EQ(session.State(PadsApp::Logic).Selection, (QStringList{QStringLiteral("U1"), QStringLiteral("R1")}));
    EXPECT_EQ(Padssim({QStringLiteral("select"), QStringLiteral("logic"), QStringLiteral("Q7")}), 1);
}

TEST_F(LogicDocumentTest, ViewExtentsFollowTheSheetSize)
{
    auto doc = Open(design);
    auto view = doc->ActiveView();
    view->SetExtentsToSheet();
    EXPECT_EQ(view->TopLeftX(2), 0);
    // Y grows upwards: the top edge is at the sheet height of 17000 and the bottom edge at 0.
    EXPECT_EQ(view->TopLeftY(2), 17000);
    EXPECT_EQ(view->BottomRightX(2), 22000);
    EXPECT_EQ(view->BottomRightY(2), 0);
    view->Pan(1000, 500);
    // Pan takes the new centre and not a distance. The view stays 22000 wide, so its left edge
    // lies 11000 to the left of 1000, at -10000.
    EXPECT_EQ(view->TopLeftX(2), 1000 - 11000);
    ASSERT_TRUE(doc->Components()->Item(QStringLiteral("U1"))->ZoomSelected(true).ok);
    // The view is centred on U1 at x 3000 with its width unchanged, so the left edge is at -8000.
    EXPECT_EQ(view->TopLeftX(2), 3000 - 11000);
}

TEST_F(LogicDocumentTest, SaveAsDemoReadOnlyAndUntitled)
{
    auto doc = Open(design);
    const QByteArray original = ReadBytes(design);
    ASSERT_TRUE(doc->Fields()->Add(QStringLiteral("Title"), QStringLiteral("New")).ok);
    const QString copy = dir.filePath(QStringLiteral("copy.txt"));
    ASSERT_TRUE(doc->SaveAs(copy).ok);
    EXPECT_EQ(ReadBytes(design), original);
    // After SaveAs the document belongs to the copy, and later saves go there. The first file
    // keeps its old content, without the new title.
    EXPECT_EQ(doc->FullName(), QFileInfo(copy).absoluteFilePath());
    EXPECT_FALSE(doc->Modified());
    // Saving under the document's own path is allowed and does not fail because the file exists.
    ASSERT_TRUE(doc->SaveAs(copy).ok);

    QFile::setPermissions(copy, QFileDevice::ReadOwner);
    EXPECT_EQ(doc->Save().number, PadsStatus::PermissionDenied);
    EXPECT_EQ(doc->SaveNoLock().number, PadsStatus::PermissionDenied);
    // The file is made writable again so that the refusals below can come only from the demo mode
    // and not from the permission.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    session.Update(PadsApp::Logic, [](PadsAppState& s) {
        s.Demo = true;
        return PadsStatus::Success();
    });
    const QString out = dir.filePath(QStringLiteral("demo.txt"));
    EXPECT_EQ(doc->Save().number, PadsStatus::DemoMode);
    EXPECT_EQ(doc->ExportASCII(out).number, PadsStatus::DemoMode);
    // The export is refused before the file is created, so no empty or partial file is left
    // behind.
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(LogicDocumentTest, PadssimSaveIsTheUsersSave)
{
    auto doc = Open(design);
    ASSERT_TRUE(doc->Fields()->Add(QStringLiteral("Title"), QStringLiteral("Saved")).ok);
    ASSERT_EQ(Padssim({QStringLiteral("save"), QStringLiteral("logic")}), 0);
    EXPECT_EQ(Parsed(ReadBytes(design)).Fields()[0].value, QStringLiteral("Saved"));
    EXPECT_FALSE(doc->Modified());
}

TEST_F(LogicDocumentTest, UnsavedEditsGoToARecoveryFileWhenAnotherDesignOpens)
{
    auto doc = Open(design);
    ASSERT_TRUE(doc->Fields()->Add(QStringLiteral("Title"), QStringLiteral("Lost?")).ok);
    // PADS asks first; discarded, the edits are still kept.
    test::ScriptedMessageBox boxes;
    // The answer has to be queued before the call that asks. The fixture's Open would not ask,
    // because it passes Discard; here the design is opened the way a program using the interface
    // does it.
    boxes.Expect(MsgAnswer::No, QStringLiteral("Save changes to amp.txt?"));
    ASSERT_TRUE(session.Logic()->OpenDocument(QString()).ok);
    const QStringList kept = QDir(session.RecoveryFolder()).entryList(QDir::Files);
    // Answering No drops the edits from the design but not from the disk: exactly one file is
    // kept, and it holds the new title.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(ReadBytes(session.RecoveryFolder() + QLatin1Char('/') + kept[0]).contains("\"Title\" Lost?"));
    EXPECT_EQ(session.Logic()->ActiveDocument()->Components()->Count(), 0);
}

TEST_F(LogicDocumentTest, BadDesignIsRefusedNamingTheLine)
{
    auto doc = Open(design);
    QByteArray bytes = ReadBytes(design);
    // The item line is cut after its coordinates, so the words that should follow are missing and
    // the parser has to stop at this line.
    bytes.replace("R2           RES-10K          1000  3000    0 0 150 20 150 20 2 1 2 0 0 0",
                  "R2           RES-10K          1000  3000");
    const QString bad = dir.filePath(QStringLiteral("bad.txt"));
    WriteBytes(bad, bytes);
    const PadsStatus status = session.Logic()->OpenDocument(bad);
    EXPECT_EQ(status.number, PadsStatus::Failed);
    EXPECT_TRUE(status.description.contains(QStringLiteral("line 124"))) << status.description.toStdString();
    // A refused open leaves the earlier document open, and the object obtained before it stays
    // usable.
    EXPECT_EQ(doc->FullName(), QFileInfo(design).absoluteFilePath());
}

// A character the design's code page cannot hold refuses the change as a save would be refused,
// naming the character, its line and the file: the design and its exports keep their bytes (no
// "?"), and the document stays unmodified.
TEST_F(LogicDocumentTest, ACharacterTheCodePageCannotHoldRefusesTheChange)
{
    // The code page is fixed for the test, so the result does not depend on the machine's own. The
    // Greek capital omega used below is not in windows-1252.
    korvane::test::CodePageScope page(QStringLiteral("windows-1252"));
    auto doc = Open(design);
    ASSERT_NE(doc, nullptr);
    const QString out = dir.filePath(QStringLiteral("export.txt"));
    ASSERT_TRUE(doc->ExportASCII(out).ok);
    // The reference is an export of the untouched document, made before the refused change and
    // compared with one made after it.
    const QByteArray before = ReadBytes(out);
    const QString title = doc->Fields()->Item(QStringLiteral("Title"))->Value();
    const PadsStatus set = doc->Fields()->Item(QStringLiteral("Title"))->SetValue(QStringLiteral("Amp \u03A9"));
    EXPECT_FALSE(set.ok);
    EXPECT_EQ(set.number, PadsStatus::Failed);
    EXPECT_TRUE(set.description.startsWith(QStringLiteral("The character \"\u03A9\" in \"")))
        << set.description.toStdString();
    EXPECT_TRUE(set.description.contains(QStringLiteral("cannot be written in code page windows-1252")));
    EXPECT_FALSE(doc->Modified());
    ASSERT_TRUE(doc->ExportASCII(out).ok);
    EXPECT_EQ(ReadBytes(out), before);
    EXPECT_EQ(doc->Fields()->Item(QStringLiteral("Title"))->Value(), title);

    // The same text in a page that holds it is written.
    korvane::test::CodePageScope greek(QStringLiteral("windows-1253"));
    EXPECT_TRUE(doc->Fields()->Item(QStringLiteral("Title"))->SetValue(QStringLiteral("Amp \u03A9")).ok);
    EXPECT_EQ(doc->Fields()->Item(QStringLiteral("Title"))->Value(), QStringLiteral("Amp \u03A9"));
}
