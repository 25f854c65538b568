// The design loader on the PADS Logic road: the simulated session with small schematics, the
// header, the variants of the parts and of the design fields, and every way the load can fail.

#include "pads/load/DesignLoader.h"

#include "common/Clock.h"
#include "common/Files.h"
#include "common/RunState.h"
#include "common/UiServices.h"
#include "pads/DesignHeader.h"
#include "pads/PadsSessions.h"
#include "pads/load/LoaderTestSupport.h"
#include "support/TestFiles.h"

#include <QFileInfo>

#include <optional>

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// Runs the design loader against a simulated Logic session and checks what reaches the caller:
// parts, header, variants, result text and message boxes. A test sets its preferences, opens a
// schematic copied from the fixtures, then loads through a Loaded object or calls
// LoadDesignFromPads directly. Preferences go in before the load they affect, and an expected box
// is queued before the call that raises it. CurrentRun keeps some values between loads, so the
// order of loads inside a test counts.
QStringList RefDeses(const QList<DesignPartRec>& parts)
{
    QStringList names;
    for (const DesignPartRec& p : parts)
        names << p.RefDes;
    return names;
}

// The variant settings also apply to the plain amp.txt schematic, for which the loader still
// reports variantFields as false.
class DesignLoaderLogicTest : public LoaderFixture {
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        Pref("AVAttrName", QStringLiteral("Variants"));
        Pref("VarSubstAttr", QStringLiteral("Subst"));
        Pref("VarAttrFieldPrefix", QStringLiteral("VAR"));
        Pref("VarDisplayParttype", QStringLiteral("VT"));
    }
    // The schematic with the design fields Project, Rev, VARV and VAR1, a variant attribute on
    // R1 and the variant-table part T1.
    void OpenLoaderDesign()
    {
        // Both names must be set before a load: they tell the loader which design fields give
        // ProjectName and Version, here KV-7 and C2.
        Pref("ProjectNameField", QStringLiteral("Project"));
        Pref("RevField", QStringLiteral("Rev"));
        // The export-failure test expects the name ctrl.sch in its message box, so the copy's name
        // is part of that check.
        Open(PadsApp::Logic, CopyFixture(QStringLiteral("pads/logic-loader.txt"), QStringLiteral("ctrl.sch")));
    }
};

} // namespace

TEST_F(DesignLoaderLogicTest, TheFixtureSchematicLoadsWithItsHeader)
{
    const QString design = CopyFixture(QStringLiteral("pads/logic-design.txt"), QStringLiteral("amp.txt"));
    Open(PadsApp::Logic, design);
    // The clock stays fixed until the end of the test, so ImportDate can be compared exactly with
    // Now().
    const ScopedNow now(QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));
    Loaded l;
    // ID and Description are filled beforehand to show that the load leaves them alone while it
    // sets other header fields.
    l.header.ID = 17;
    l.header.Description = QStringLiteral("kept");
    l.Load(QStringLiteral("Logic"));

    EXPECT_EQ(l.result, QString());
    EXPECT_EQ(RefDeses(l.parts), (QStringList{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("U1")}));
    // U1 appears on two sheets yet gives one part record, which lists both sheet names.
    EXPECT_EQ(l.parts[2].SheetNames, (QStringList{QStringLiteral("Sheet 1"), QStringLiteral("Power")}));
    EXPECT_TRUE(l.fromApp);
    EXPECT_EQ(l.designFile, design);
    EXPECT_FALSE(l.variantFields);
    EXPECT_FALSE(l.progress.Visible());

    const ProjectHeaderRec& h = l.header;
    EXPECT_EQ(h.ID, 17);
    EXPECT_EQ(h.Description, QStringLiteral("kept"));
    EXPECT_EQ(h.DesignName, QStringLiteral("amp.txt"));
    EXPECT_EQ(h.FileDate, GetFileDateFso(design));
    EXPECT_TRUE(h.FileDate.isValid());
    EXPECT_EQ(h.FileDateText, DesignDateText(h.FileDate));
    EXPECT_EQ(h.ProjectName, QStringLiteral("amp")); // no ProjectNameField: the file name
    EXPECT_EQ(h.Version, QStringLiteral("1"));       // no RevField value, DefaultRev unset
    EXPECT_EQ(h.FullFileName, design);
    EXPECT_EQ(h.DesignPath, QFileInfo(design).absolutePath() + QLatin1Char('/'));
    EXPECT_EQ(h.ImportApp, QStringLiteral("Logic"));
    EXPECT_EQ(h.ImportDate, Now());
    EXPECT_TRUE(h.Active);
    // The load exports to this path on its way and must leave no file behind.
    EXPECT_FALSE(QFileInfo::exists(LogicDesignExportPath()));
}

// A schematic whose CAE decals have neither time stamp nor font lines (one of them in the V5.2 form)
// loads with every part and its gate decal, as a schematic of the usual form does.
TEST_F(DesignLoaderLogicTest, ASchematicWhoseDecalsHaveNoTimeStampOrFontLinesLoadsWhole)
{
    Open(PadsApp::Logic, CopyFixture(QStringLiteral("pads/logic-decals-bare.txt"), QStringLiteral("sensor.txt")));
    Loaded l;
    l.Load(QStringLiteral("Logic"));
    EXPECT_EQ(l.result, QString());
    QStringList parts;
    for (const DesignPartRec& p : l.parts)
        parts << p.RefDes + u' ' + p.Parttype + u' ' + p.GateDecals + u' ' + p.Decal;
    EXPECT_EQ(parts, (QStringList{"R1 SENSE-RES BARE-RES R0603", "R2 SENSE-RES BARE-RES R0603",
                                  "U1 SENSE-NAND BARE-NAND SO8"}));
}

// Two sources are checked separately: the parts' attribute fills the list inside R1, while the
// design fields fill the design-wide list and its properties.
TEST_F(DesignLoaderLogicTest, VariantsComeFromThePartsAttributeAndTheDesignFields)
{
    OpenLoaderDesign();
    Loaded l;
    l.Load(QStringLiteral("Logic"));
    ASSERT_EQ(l.result, QString());

    // T1 is the variant table's part: not a design part.
    EXPECT_EQ(RefDeses(l.parts), (QStringList{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("U1")}));
    const DesignPartRec& r1 = l.parts[0];
    ASSERT_EQ(r1.Variants.size(), 2);
    EXPECT_EQ(r1.VariantCount, 2);
    EXPECT_EQ(r1.Variants[0].VariantName, QStringLiteral("PROTO"));
    EXPECT_EQ(r1.Variants[0].VariantRev, QStringLiteral("A"));
    EXPECT_TRUE(r1.Variants[0].Installed);
    EXPECT_EQ(r1.Variants[1].VariantName, QStringLiteral("LITE"));
    EXPECT_FALSE(r1.Variants[1].Installed);
    EXPECT_TRUE(l.parts[1].Variants.isEmpty());

    EXPECT_TRUE(l.variantFields);
    ASSERT_EQ(l.variants.size(), 2);
    EXPECT_EQ(l.variants[0].Name, QStringLiteral("PROTO"));
    EXPECT_EQ(l.variants[0].Rev, QStringLiteral("A"));
    EXPECT_EQ(l.variants[1].Name, QStringLiteral("LITE"));
    ASSERT_EQ(l.variants[0].Properties.size(), 1);
    EXPECT_EQ(l.variants[0].Properties[0].Name, QStringLiteral("Cost"));
    EXPECT_EQ(l.variants[0].Properties[0].Value, QStringLiteral("120"));
    ASSERT_EQ(l.properties.size(), 1);

    EXPECT_EQ(l.header.ProjectName, QStringLiteral("KV-7"));
    EXPECT_EQ(l.header.Version, QStringLiteral("C2"));
}

// Three loads share the run state. The first stores Rev in strRevField and finds C2; the second
// ignores the changed setting because that name is already filled. The third needs the stored name
// overwritten directly, and as the field does not exist the version becomes X9.
TEST_F(DesignLoaderLogicTest, TheRevisionFieldReadFirstIsKeptAndDefaultRevStandsIn)
{
    OpenLoaderDesign();
    Loaded first;
    first.Load(QStringLiteral("Logic"));
    EXPECT_EQ(first.header.Version, QStringLiteral("C2"));

    // A changed setting is not read again while the kept name is not empty.
    Pref("RevField", QStringLiteral("Revision"));
    Loaded second;
    second.Load(QStringLiteral("Logic"));
    EXPECT_EQ(CurrentRun().strRevField, QStringLiteral("Rev"));
    EXPECT_EQ(second.header.Version, QStringLiteral("C2"));

    // A field the schematic lacks: DefaultRev.
    CurrentRun().strRevField = QStringLiteral("NoSuchField");
    Pref("DefaultRev", QStringLiteral("X9"));
    Loaded third;
    third.Load(QStringLiteral("Logic"));
    EXPECT_EQ(third.header.Version, QStringLiteral("X9"));
}

// The settings must land in the run state and also change the part types: R1 takes its attribute's
// value, 10K, and is marked Remapped, while R2 keeps RES-10K.
TEST_F(DesignLoaderLogicTest, RemappingSettingsAreReadBeforeTheLoad)
{
    OpenLoaderDesign();
    ASSERT_TRUE(SetPrefBool(QStringLiteral("UseRemapping"), true));
    Pref("RemapAttribute", QStringLiteral("value"));
    Pref("RemapIdxAttribute", QStringLiteral("Index"));
    Loaded l;
    l.Load(QStringLiteral("Logic"));
    EXPECT_TRUE(CurrentRun().blnUseRemapping);
    EXPECT_EQ(CurrentRun().strRemapIdxAttribute, QStringLiteral("Index"));
    ASSERT_EQ(l.parts.size(), 3);
    EXPECT_EQ(l.parts[0].Parttype, QStringLiteral("10K")); // the reader remaps ignoring case
    EXPECT_TRUE(l.parts[0].Remapped);
    EXPECT_EQ(l.parts[1].Parttype, QStringLiteral("RES-10K")); // R2 has no Value
}

// A missing session and an empty schematic end differently. Without a session the user sees a box
// but the result text is empty, so an empty result alone does not prove that parts were loaded; an
// empty schematic gives kLoadNoComponents.
TEST_F(DesignLoaderLogicTest, NoSessionAndAnEmptySchematic)
{
    Loaded none;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Logic detected. Please load a file to Logic and retry."));
    none.Load(QStringLiteral("Logic"));
    EXPECT_EQ(none.result, QString());
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Logic?"));
    EXPECT_TRUE(none.parts.isEmpty());

    Open(PadsApp::Logic, QString());
    Loaded empty;
    boxes.Expect(MsgAnswer::OK,
                 QStringLiteral("No components in the current Logic schematic. Please load the master schematic and retry."));
    empty.Load(QStringLiteral("Logic"));
    EXPECT_EQ(empty.result, kLoadNoComponents);
    EXPECT_EQ(boxes.Count(), 2);

    Loaded quiet;
    // The second argument silences the box: the result is unchanged and the count stays at 2.
    quiet.Load(QStringLiteral("Logic"), true);
    EXPECT_EQ(quiet.result, kLoadNoComponents);
    EXPECT_EQ(boxes.Count(), 2);
}

// An export that fails, or that writes no file, is a failed load: the box, no parts and
// "Components not loaded", and a file of an earlier export is never read in its place.
TEST_F(DesignLoaderLogicTest, AFailedExportIsAFailedLoad)
{
    // The loader takes its export from this path, so a file left there could be mistaken for a new
    // export.
    const QString exportPath = LogicDesignExportPath();
    const QString stale = path(QStringLiteral("stale.txt"));
    // The first pass makes the export itself fail; the second reports success but writes nothing,
    // so the returned status alone is not enough to go by.
    for (const bool demo : {true, false}) {
        SCOPED_TRACE(demo ? "demonstration mode" : "no file written");
        OpenLoaderDesign();
        // A complete export of this very schematic, as an earlier load might have left it.
        ASSERT_TRUE(session.Logic()->ActiveDocument()->ExportASCII(stale).ok);
        // The planted file is complete and readable, so parts would show up below if the loader
        // used it.
        WriteBytes(exportPath, ReadBytes(stale));
        std::optional<ScriptedLogicSession> writesNothing;
        if (demo)
            SetDemo(PadsApp::Logic);
        else
            writesNothing.emplace([](const QString&) { return PadsStatus::Success(); });

        Loaded l;
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not export parts from file \r\nctrl.sch\r\nby Logic. Please try "
                                                   "with full license."));
        l.Load(QStringLiteral("Logic"));
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Export failed."));
        EXPECT_EQ(l.result, kLoadComponentsNotLoaded);
        EXPECT_TRUE(l.parts.isEmpty());
        // The design fields are read all the same.
        EXPECT_EQ(l.variants.size(), 2);
        // The planted file is gone too, so a later load cannot pick it up.
        EXPECT_FALSE(QFileInfo::exists(exportPath));
        EXPECT_EQ(boxes.Pending(), 0);
        writesNothing.reset();
        ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
        Reset();
    }
}

// The export succeeds here but its R2 line is damaged. The reader reports the fault itself, and
// the load ends without adding the export-failure box.
TEST_F(DesignLoaderLogicTest, AnExportTheReaderCannotTakeShowsOnlyTheReadersBox)
{
    OpenLoaderDesign();
    const QString good = path(QStringLiteral("good.txt"));
    ASSERT_TRUE(session.Logic()->ActiveDocument()->ExportASCII(good).ok);
    QByteArray bytes = ReadBytes(good);
    const qsizetype at = bytes.indexOf("R2           RES-10K");
    ASSERT_GE(at, 0);
    // The replaced span stops before the line feed and takes in a carriage return ahead of it, so
    // the new text brings its own to keep the CRLF ending.
    bytes.replace(at, bytes.indexOf('\n', at) - at, "R2 RES-10K 1000 3000\r");
    ScriptedLogicSession malformed([&](const QString& target) {
        WriteBytes(target, bytes);
        return PadsStatus::Success();
    });

    Loaded l;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error in parsing Logic ascii file."));
    l.Load(QStringLiteral("Logic"));
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Load problem..."));
    EXPECT_TRUE(CurrentRun().blnLogicParseProblem);
    EXPECT_EQ(l.result, kLoadComponentsNotLoaded);
    EXPECT_TRUE(l.parts.isEmpty());
    // Design fields are still read after a parse failure, so variants can be present although the
    // parts list is empty.
    EXPECT_TRUE(l.variantFields);
    EXPECT_EQ(l.variants.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(LogicDesignExportPath()));
}

// One failure is seen at two levels. Called directly, LoadDesignFromPads shows its own box and
// returns false; through Loaded the box names CallLoadDataGeneral and the result text stays empty.
TEST_F(DesignLoaderLogicTest, AFailureInsideTheLoaderShowsItsBoxes)
{
    OpenLoaderDesign();
    ScriptedLogicSession noDocument([](const QString&) { return PadsStatus::Success(); }, true);
    // Starts with one blank record, so an empty list afterwards shows that the loader cleared it
    // even though it failed.
    QList<DesignPartRec> parts{DesignPartRec()};
    ProjectHeaderRec header;
    QList<VariantRec> variants;
    QList<VariantPropertyRec> properties;
    QList<DesignPartRec> table;
    bool fromApp = false;
    QString file;
    ProgressState progress;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Loading data from application failed. Make sure that the job file "
                                               "passes ascii export/import."));
    EXPECT_FALSE(LoadDesignFromPads(parts, header, variants, properties, fromApp, QStringLiteral("Logic"), file, table,
                                    &progress));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV:"));
    EXPECT_TRUE(parts.isEmpty());
    EXPECT_FALSE(progress.Visible());

    Loaded l;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error in module 'CallLoadDataGeneral' from Logic."));
    l.Load(QStringLiteral("Logic"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Error:"));
    EXPECT_EQ(l.result, QString());
}

// The source word is matched exactly: lower-case logic is refused just like DB or an empty word,
// even with a schematic open. The lists are filled once, before the loop, so the first word
// exercises the clearing and the later ones show that nothing is added.
TEST_F(DesignLoaderLogicTest, OtherSourceWordsLoadNothing)
{
    OpenLoaderDesign();
    QList<DesignPartRec> parts{DesignPartRec()};
    ProjectHeaderRec header;
    QList<VariantRec> variants{VariantRec()};
    QList<VariantPropertyRec> properties{VariantPropertyRec()};
    QList<DesignPartRec> table{DesignPartRec()};
    bool fromApp = false;
    QString file;
    for (const QString& word : {QStringLiteral("DB"), QStringLiteral("logic"), QString()}) {
        SCOPED_TRACE(word.toStdString());
        EXPECT_FALSE(LoadDesignFromPads(parts, header, variants, properties, fromApp, word, file, table, nullptr));
        EXPECT_TRUE(parts.isEmpty());
        EXPECT_TRUE(variants.isEmpty());
        EXPECT_TRUE(properties.isEmpty());
        EXPECT_TRUE(table.isEmpty());
        EXPECT_FALSE(fromApp);
        EXPECT_TRUE(file.isEmpty());
    }
}

// The direct call hands back variant-table parts in a list of their own: T1 goes to table, and the
// 3 design parts stay in parts.
TEST_F(DesignLoaderLogicTest, TheVariantTablePartsComeBackFromLoadDesignFromPads)
{
    OpenLoaderDesign();
    QList<DesignPartRec> parts;
    ProjectHeaderRec header;
    QList<VariantRec> variants;
    QList<VariantPropertyRec> properties;
    QList<DesignPartRec> table;
    bool fromApp = false;
    QString file;
    ASSERT_TRUE(LoadDesignFromPads(parts, header, variants, properties, fromApp, QStringLiteral("Logic"), file, table,
                                   nullptr));
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(table[0].RefDes, QStringLiteral("T1"));
    EXPECT_EQ(parts.size(), 3);
    EXPECT_TRUE(variants.isEmpty()); // the design fields are CallLoadDataGeneral's
}
