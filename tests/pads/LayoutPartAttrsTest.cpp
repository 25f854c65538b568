/*
 * Checks the reading of parts and their attributes from a board's ASCII file, once directly from
 * files and once through a simulated session that exports the open board first. The direct tests
 * read a fixture, or a copy with one text replaced, and compare the records flattened to short
 * strings of names and attributes. Part records take missing values from their part type, while
 * decal records carry the attributes of each decal. Direct reads keep the order of the file;
 * session reads come back in natural order. The session tests share one fixed export path, which
 * must be empty again after every read, whether it succeeds or not.
 */
#include "pads/LayoutPartAttrs.h"

#include "pads/DesignPartLists.h"
#include "pads/PadsApplications.h"
#include "pads/sim/PadsSession.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedUiServices.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::Attrs;
using korvane::test::Find;
using korvane::test::FixturePath;
using korvane::test::kIgnoreCost;
using korvane::test::Metric;
using korvane::test::Names;
using korvane::test::ReadBytes;
using korvane::test::ScriptedMessageBox;
using korvane::test::WriteBytes;

namespace {

// Each test gets its own temporary folder, removed with the fixture object. All changed copies go
// to one name in it, so a second call of Changed overwrites the file of the first, and a test must
// finish reading one copy before it makes the next.
class LayoutPartAttrsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QString reader = FixturePath(QStringLiteral("pads/layout-reader.asc"));

    // A copy of the fixture with a text replaced.
    QString Changed(const QString& fixture, const QByteArray& from, const QByteArray& to)
    {
        // The text is looked for before it is replaced: if the fixture no longer held it, the copy
        // would equal the original and a test could pass without its change.
        QByteArray bytes = ReadBytes(fixture);
        EXPECT_TRUE(bytes.contains(from)) << from.constData();
        // Replaces every occurrence, so `from` has to be long enough to fit only the intended
        // place.
        bytes.replace(from, to);
        const QString path = dir.filePath(QStringLiteral("board.asc"));
        WriteBytes(path, bytes);
        return path;
    }
};

TEST_F(LayoutPartAttrsTest, PartAttributesCompletedByTheirPartType)
{
    // The ignore list drops attributes by name and the conversion takes the unit off measures. U1
    // shows both: Cost, CostEUR and "Cost centre" go while "cost" stays, and Height=2mm becomes 2.
    const QList<DesignPartRec> parts = ReadPartAttrsFrLayoutFile(reader, kIgnoreCost, Metric, nullptr);
    // File order: the parsers do not sort.
    EXPECT_EQ(Names(parts, u','), QStringLiteral("U10,U2,U1,R1,R3,R2,Q1"));
    struct Expected {
        const char* refDes;
        const char* partType;
        const char* decal;
        const char* family;
        const char* attrs;
    };
    const Expected expected[] = {
        // An empty part value is filled by the part type; "Cost*" goes in every block, "cost" stays.
        {"U1", "7400", "DIP14:SO14:TSSOP14", "TTL", "Value=7400;cost=9;Height=2;Description=QUAD NAND"},
        {"U2", "7400", "DIP14:SO14:TSSOP14", "TTL", "Value=7400;Description=QUAD NAND"},
        {"U10", "7400", "DIP14:SO14:TSSOP14", "TTL", "Value=7400;Description=QUAD NAND"},
        // The part's own value stays.
        {"R1", "RES-10K", "R0805", "RES", "Value=4k7;Tolerance=5%"},
        {"R2", "RES-10K", "R0805", "RES", "Value=10k;Tolerance=5%"},
        {"R3", "RES-10K", "R0805", "RES", "Value=10k;Tolerance=5%"},
        // A metric part type: the family after the units letter.
        {"Q1", "LM7805", "TO220", "REG", ""},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.refDes);
        const DesignPartRec* p = Find(parts, QString::fromLatin1(e.refDes));
        // Stops before the pointer is used, as Find gives null for a part that is not in the list.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Parttype, QString::fromLatin1(e.partType));
        EXPECT_EQ(p->Decal, QString::fromLatin1(e.decal));
        EXPECT_EQ(p->LogicFamily, QString::fromLatin1(e.family));
        EXPECT_EQ(Attrs(*p), QString::fromLatin1(e.attrs));
        // The count is a field of its own beside the list, so whatever adds or drops an attribute
        // has to keep the two in step.
        EXPECT_EQ(p->AttrCount, p->Attributes.size());
    }
    // Without the ignore list and the conversion.
    const QList<DesignPartRec> all = ReadPartAttrsFrLayoutFile(reader, {}, {}, nullptr);
    // All seven attributes are back: the three Cost entries the list had removed, and the height
    // with its unit.
    EXPECT_EQ(Attrs(*Find(all, QStringLiteral("U1"))),
              QStringLiteral("Value=7400;Cost=1.5;CostEUR=1.2;Cost centre=7;cost=9;Height=2mm;Description=QUAD NAND"));
}

// A part with several decals gives one record for each, named by the part, a space and the decal's
// 0-based place in the part type's list: with DIP14:SO14:TSSOP14, "U1 1" is SO14. A part with a
// single decal keeps its plain name. The three 7400 parts and four others thus give 9 + 4 = 13
// records.
TEST_F(LayoutPartAttrsTest, DecalRecordsCarryTheirDecalsAttributes)
{
    const QList<DesignPartRec> parts = ReadDecalAttrsFrLayoutFile(reader, kIgnoreCost, Metric, nullptr);
    EXPECT_EQ(Names(parts, u','), QStringLiteral("U10 0,U10 1,U10 2,U2 0,U2 1,U2 2,U1 0,U1 1,U1 2,R1,R3,R2,Q1"));
    const DesignPartRec* so14 = Find(parts, QStringLiteral("U1 1"));
    ASSERT_NE(so14, nullptr);
    EXPECT_EQ(so14->Decal, QStringLiteral("SO14"));
    EXPECT_EQ(so14->Parttype, QStringLiteral("7400"));
    EXPECT_EQ(so14->LogicFamily, QStringLiteral("TTL"));
    // These are the decal's own attributes. The part's Value and Description do not appear, and
    // its Height=2 is not mixed with the decal's 1.75.
    EXPECT_EQ(Attrs(*so14), QStringLiteral("Height=1.75;cost=4"));
    EXPECT_EQ(Attrs(*Find(parts, QStringLiteral("U1 0"))), QString());
    EXPECT_EQ(Find(parts, QStringLiteral("U1 2"))->Decal, QStringLiteral("TSSOP14"));
    EXPECT_EQ(Attrs(*Find(parts, QStringLiteral("R2"))), QStringLiteral("Height=0.9"));
    EXPECT_EQ(Attrs(*Find(parts, QStringLiteral("Q1"))), QString());

    // "PCB DEFAULT" where the first DECAL block stands ends the decal attributes.
    const QString early = Changed(reader, "PART X99\r\n{\r\nValue 1\r\n}\r\n",
                                  "PART X99\r\n{\r\nValue 1\r\n}\r\nPCB DEFAULT\r\n{\r\nProject KV-1\r\n}\r\n");
    // Not even "U1 1" and R2, whose decals gave a height in the unchanged file, may have
    // attributes here.
    for (const DesignPartRec& p : ReadDecalAttrsFrLayoutFile(early, kIgnoreCost, Metric, nullptr))
        EXPECT_TRUE(p.Attributes.isEmpty()) << p.RefDes.toStdString();
}

TEST_F(LayoutPartAttrsTest, TheVersionHeaderIsNotChecked)
{
    // The records of the unchanged version 9.0 file are the measure for all the headers below.
    const QString reference = Names(ReadPartAttrsFrLayoutFile(reader, kIgnoreCost, Metric, nullptr), u',');
    const QByteArray headers[] = {"!PADS-POWERPCB-V2007.0-BASIC!", "!PADS-POWERPCB-V9.5-MILS!",
                                  "!PADS-POWERPCB-V2005.0-MILS!"};
    for (const QByteArray& header : headers) {
        // Changed starts from the fixture on each pass, so the header it looks for is there every
        // time, although the copy from the pass before is overwritten.
        const QString path = Changed(reader, "!PADS-POWERPCB-V9.0-MILS!", header);
        const QList<DesignPartRec> parts = ReadPartAttrsFrLayoutFile(path, kIgnoreCost, Metric, nullptr);
        EXPECT_EQ(Names(parts, u','), reference) << header.constData();
        EXPECT_EQ(Attrs(*Find(parts, QStringLiteral("U1"))),
                  QStringLiteral("Value=7400;cost=9;Height=2;Description=QUAD NAND"));
        EXPECT_EQ(Names(ReadDecalAttrsFrLayoutFile(path, kIgnoreCost, Metric, nullptr), u','),
                  QStringLiteral("U10 0,U10 1,U10 2,U2 0,U2 1,U2 2,U1 0,U1 1,U1 2,R1,R3,R2,Q1"));
    }
}

TEST_F(LayoutPartAttrsTest, FaultsNameTheFileAndLineAndKeepTheRecordsSoFar)
{
    // `refDes` lists the records read before the fault and `line` is the 1-based line the message
    // must name.
    struct Case {
        const char* from;
        const char* to;
        const char* refDes;
        int line;
    };
    // The first fault hits R3's own part line, so R3 and the parts after it are missing. The
    // second lies in the attribute section, which comes after the parts, so all seven are kept
    // although the read fails.
    const Case cases[] = {
        // A label count that is not a number, on the part line of R3 (line 53).
        {"R3              RES-10K 1500 900 0.000 U N 0 -1 0 -1 0", "R3              RES-10K 1500 900 0.000 U N 0 -1 0 -1 x",
         "U10,U2,U1,R1", 53},
        // A block that never closes runs past the end of the file.
        {"Project KV-1\r\n}\r\n}\r\n", "Project KV-1\r\n", "U10,U2,U1,R1,R3,R2,Q1", 104},
    };
    for (const Case& c : cases) {
        const QString path = Changed(reader, c.from, c.to);
        ScriptedMessageBox boxes;
        // The answer has to be set before the read, because the box comes up while the file is
        // being parsed.
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Error in reading attributes from PCB file."));
        test::RecordingProgress progress;
        const QList<DesignPartRec> parts = ReadPartAttrsFrLayoutFile(path, {}, {}, &progress);
        EXPECT_EQ(Names(parts, u','), QString::fromLatin1(c.refDes));
        // Compares the whole text, as the expected answer above gives only its beginning. The
        // file's path and the line stand on a second line after the general message.
        EXPECT_EQ(boxes.Last().text.toStdString(),
                  (QStringLiteral("Error in reading attributes from PCB file.\r\nFile: ") + path
                   + QStringLiteral(", line %1").arg(c.line))
                      .toStdString());
        // A failed read must leave the progress at 0 and not at the point where it stopped.
        EXPECT_EQ(progress.Value(), 0);
    }

    // The decal records need the part type: one the file does not hold ends the parse at its part.
    {
        const QString path = Changed(reader, "Q1              LM7805", "Q1              LM7806");
        ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::OK, QStringLiteral(", line 55"));
        EXPECT_EQ(Names(ReadDecalAttrsFrLayoutFile(path, {}, {}, nullptr), u','),
                  QStringLiteral("U10 0,U10 1,U10 2,U2 0,U2 1,U2 2,U1 0,U1 1,U1 2,R1,R3,R2"));
        // The part parser keeps such a part, without decal and family.
        const QList<DesignPartRec> parts = ReadPartAttrsFrLayoutFile(path, {}, {}, nullptr);
        EXPECT_EQ(Find(parts, QStringLiteral("Q1"))->Decal, QString());
        EXPECT_EQ(Find(parts, QStringLiteral("Q1"))->LogicFamily, QString());
    }

    // Without the attribute section: parts without attributes, and no box.
    QByteArray bytes = ReadBytes(reader);
    // Cuts the file where the attribute section starts, with the part lines left whole in front of
    // it.
    bytes.truncate(bytes.indexOf("ATTRIBUTE VALUES"));
    // Puts the end line back, so that the file is complete except for the attributes and a missing
    // end cannot be the reason for a fault.
    bytes += "*END*     OF ASCII OUTPUT FILE\r\n";
    const QString cut = dir.filePath(QStringLiteral("cut.asc"));
    WriteBytes(cut, bytes);
    const QList<DesignPartRec> parts = ReadPartAttrsFrLayoutFile(cut, {}, {}, nullptr);
    EXPECT_EQ(parts.size(), 7);
    for (const DesignPartRec& p : parts)
        EXPECT_TRUE(p.Attributes.isEmpty());
}

TEST_F(LayoutPartAttrsTest, SearchAndMergeHelpers)
{
    EXPECT_EQ(StripFromAtSign(QStringLiteral("7400@SO14")), QStringLiteral("7400"));
    EXPECT_EQ(StripFromAtSign(QStringLiteral("7400")), QStringLiteral("7400"));

    // Records 0 and 1 share a name to show which one a search gives, record 2 differs from them
    // only in letter case, and record 0 lists SO14 as its second decal.
    QList<DesignPartRec> records(3);
    records[0].RefDes = QStringLiteral("U1");
    records[0].Decal = QStringLiteral("DIP14:SO14");
    records[0].Parttype = QStringLiteral("7400");
    records[1].RefDes = QStringLiteral("U1");
    records[1].Decal = QStringLiteral("SO14");
    records[2].RefDes = QStringLiteral("u1");
    records[2].Parttype = QStringLiteral("7400");
    // Of two records with the same name the first is given, and "u1" is not taken for "U1".
    EXPECT_EQ(FindPartByRefDes(records, QStringLiteral("U1")), 0);
    EXPECT_FALSE(FindPartByRefDes(records, QStringLiteral("U2")).has_value());
    // Only the first name of a decal list counts: record 0 is found by DIP14 but not by SO14,
    // which finds record 1 alone.
    EXPECT_EQ(FindPartsByDecal(records, QStringLiteral("SO14")), QList<qsizetype>{1});
    EXPECT_EQ(FindPartsByDecal(records, QStringLiteral("DIP14")), QList<qsizetype>{0});
    // An empty name finds nothing, although record 2 has no decal and would equal it.
    EXPECT_TRUE(FindPartsByDecal(records, QString()).isEmpty());
    EXPECT_EQ(FindPartsByPtype(records, QStringLiteral("7400")), (QList<qsizetype>{0, 2}));

    auto attr = [](const char* name, const char* value) {
        NameValueRec a;
        a.Name = QString::fromLatin1(name);
        a.Value = QString::fromLatin1(value);
        return a;
    };
    // The order of the calls matters. "10k" fills the empty value, "4k7" comes too late to replace
    // it, and "value" is another name because letter case counts, so four calls leave two
    // attributes.
    AddAttrToPart(records, 0, attr("Value", ""));
    AddAttrToPart(records, 0, attr("Value", "10k"));
    AddAttrToPart(records, 0, attr("Value", "4k7"));
    AddAttrToPart(records, 0, attr("value", "1"));
    EXPECT_EQ(Attrs(records[0]), QStringLiteral("Value=10k;value=1"));
    EXPECT_EQ(records[0].AttrCount, 2);

    // Both strings are filled beforehand, so the test can tell "left alone" from "cleared": for a
    // part type that is not in the table the caller's values must survive.
    QString decals = QStringLiteral("kept");
    QString family = QStringLiteral("kept");
    GetPtypeDecalsFrTable({{QStringLiteral("7400"), QStringLiteral("DIP14"), QStringLiteral("TTL")}},
                          QStringLiteral("7401"), decals, family);
    EXPECT_EQ(decals + family, QStringLiteral("keptkept"));
}

TEST_F(LayoutPartAttrsTest, TheRealVersion5Export)
{
    KORVANE_REQUIRE_SAMPLE(sample, "layout_v5_partsandattr.asc");
    ScriptedMessageBox boxes; // any box fails the test
    // A wrong number of lines per label would skip part lines or take label lines for parts, and
    // either would change the total.
    const QList<DesignPartRec> parts = ReadPartAttrsFrLayoutFile(sample, {}, {}, nullptr);
    // Two lines per label: every part line is found, 253 parts.
    EXPECT_EQ(parts.size(), 253);
    EXPECT_EQ(boxes.Count(), 0);
    const DesignPartRec* j1 = Find(parts, QStringLiteral("J1"));
    ASSERT_NE(j1, nullptr);
    EXPECT_EQ(j1->Parttype, QStringLiteral("104130-6"));
    EXPECT_EQ(j1->Decal, QStringLiteral("104130-6"));
    // The family, not the units letter.
    EXPECT_EQ(j1->LogicFamily, QStringLiteral("CON"));
    const DesignPartRec* r1 = Find(parts, QStringLiteral("R1"));
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(Attrs(*r1), QStringLiteral("Tolerance=5%;Value=4.7K"));
    // Every part line read is a part of the file: the next J part follows J1.
    EXPECT_EQ(parts.at(1).RefDes, QStringLiteral("J2"));
    for (const DesignPartRec& p : parts)
        EXPECT_FALSE(p.Decal.isEmpty()) << p.RefDes.toStdString();
}

// Through the simulated PADS Layout session, with the board open.
class LayoutPartAttrsSessionTest : public LayoutPartAttrsTest {
protected:
    // The settings file lies in the test's own folder, away from any real settings. The folder
    // belongs to the base class, so it exists before the session is made and is removed only after
    // the session is gone.
    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};

    // Starts the simulated program and opens a fresh copy of the board. The checks in here do not
    // stop the test, and the result can be null, so each caller asserts it before use.
    std::shared_ptr<ILayoutApplication> Start(bool demo = false)
    {
        PadsStartOptions options;
        options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
        if (demo)
            options.Demo = true;
        EXPECT_TRUE(session.Start(PadsApp::Layout, options).ok);
        const QString board = dir.filePath(QStringLiteral("board.pcb"));
        // QFile::copy does not overwrite, so a board left by an earlier call would make the copy
        // fail.
        QFile::remove(board);
        EXPECT_TRUE(QFile::copy(FixturePath(QStringLiteral("pads/layout-board-variants.asc")), board));
        // The copy takes over the permissions of its source, so a read-only fixture would
        // otherwise give a read-only board.
        QFile::setPermissions(board, QFile::ReadOwner | QFile::WriteOwner);
        const std::shared_ptr<ILayoutApplication> app = session.Layout();
        EXPECT_TRUE(app && app->OpenDocument(board).ok);
        return app;
    }
    // The export lies outside the test's own folder and is not removed with it. Without this, a
    // failing test could leave its export for the next one to find.
    void TearDown() override { QFile::remove(LayoutVerifyExportPath()); }
};

TEST_F(LayoutPartAttrsSessionTest, PartsWithAttributesInNaturalOrder)
{
    const auto app = Start();
    ASSERT_TRUE(app);
    QList<DesignPartRec> parts;
    PadsStatus status;
    // The reader has the program export the board, parses that file, sorts the records and deletes
    // the file. The two calls that follow check the outcome and the deletion.
    ASSERT_TRUE(ReadLayoutPartsWithAttrs(*app, parts, {}, {}, nullptr, &status));
    EXPECT_TRUE(status.ok);
    // The export holds the whole board: it goes once it has been read.
    EXPECT_FALSE(QFileInfo::exists(LayoutVerifyExportPath()));
    EXPECT_EQ(Names(parts, u','), QStringLiteral("H1,Q1,R1,R2,U1,U2"));
    const DesignPartRec* u2 = Find(parts, QStringLiteral("U2"));
    EXPECT_EQ(u2->Parttype, QStringLiteral("7400"));
    EXPECT_EQ(u2->Decal, QStringLiteral("DIP14:SO14:TSSOP14"));
    EXPECT_EQ(u2->LogicFamily, QStringLiteral("TTL"));
    // R1 has two attributes here, not three: the second semicolon belongs to the value of
    // ASSEMBLY_OPTIONS, though it looks like the separator between attributes.
    EXPECT_EQ(Attrs(*Find(parts, QStringLiteral("R1"))),
              QStringLiteral("Value=10K;ASSEMBLY_OPTIONS=Var1__A,I;Var2__A,S,RES-1K"));
    EXPECT_EQ(Attrs(*Find(parts, QStringLiteral("R2"))),
              QStringLiteral("Value=10K;Part Number=RC0805-10K;ASSEMBLY_OPTIONS=Var1__A,U;Var2__A,I"));
    EXPECT_EQ(Find(parts, QStringLiteral("Q1"))->LogicFamily, QStringLiteral("REG"));

    // The first read has deleted its export, so this one must make a new export of the same board.
    const QList<DesignPartRec> decals = ReadLayoutPartsWithDecalAttrs(*app, {}, {}, nullptr);
    EXPECT_EQ(Names(decals, u','), QStringLiteral("H1,Q1,R1,R2,U1 0,U1 1,U1 2,U2 0,U2 1,U2 2"));
    // The height keeps its unit because no conversion is passed.
    EXPECT_EQ(Attrs(*Find(decals, QStringLiteral("R1"))), QStringLiteral("Height=0.9mm"));
    EXPECT_EQ(Find(decals, QStringLiteral("U2 1"))->Decal, QStringLiteral("SO14"));
    EXPECT_FALSE(QFileInfo::exists(LayoutVerifyExportPath()));
}

TEST_F(LayoutPartAttrsSessionTest, AStaleExportIsNeverRead)
{
    // An earlier export of another board lies in the temporary folder.
    WriteBytes(LayoutVerifyExportPath(), ReadBytes(reader));
    // In demo mode the program refuses the export, so the only file at the export path is the old
    // one written above.
    const auto app = Start(/*demo=*/true);
    ASSERT_TRUE(app);
    // Starts with one record, to show that a refused read leaves the caller's list as it was.
    QList<DesignPartRec> parts(1);
    PadsStatus status;
    EXPECT_FALSE(ReadLayoutPartsWithAttrs(*app, parts, {}, {}, nullptr, &status));
    EXPECT_EQ(status.number, PadsStatus::DemoMode);
    EXPECT_EQ(parts.size(), 1);
    // The old file is gone although no new one took its place, so no later read can take it for
    // this board.
    EXPECT_FALSE(QFileInfo::exists(LayoutVerifyExportPath()));

    // Written again because the read before has removed it; the decal reader has to pass the same
    // trial by itself.
    WriteBytes(LayoutVerifyExportPath(), ReadBytes(reader));
    // This reader returns the list itself, so a failure shows as an empty list together with the
    // status.
    EXPECT_TRUE(ReadLayoutPartsWithDecalAttrs(*app, {}, {}, nullptr, &status).isEmpty());
    EXPECT_FALSE(status.ok);
    EXPECT_FALSE(QFileInfo::exists(LayoutVerifyExportPath())) << "a refused export leaves nothing behind either";
}

// A board whose export the reader refuses (a board without parts reads none) leaves no export
// behind: the whole board is no file for the temporary folder to keep.
TEST_F(LayoutPartAttrsSessionTest, AReadThatGivesNoPartsLeavesNoExportBehind)
{
    const auto app = Start();
    ASSERT_TRUE(app);
    // Start has opened a board with parts; this call puts one without parts in its place, so the
    // session runs normally and only the reading yields nothing.
    ASSERT_TRUE(app->OpenDocument(QString()).ok);
    QList<DesignPartRec> parts;
    PadsStatus status;
    EXPECT_FALSE(ReadLayoutPartsWithAttrs(*app, parts, {}, {}, nullptr, &status));
    EXPECT_FALSE(QFileInfo::exists(LayoutVerifyExportPath()));
    // The decal reader runs its own export and has to clean up after it in the same way.
    EXPECT_TRUE(ReadLayoutPartsWithDecalAttrs(*app, {}, {}, nullptr, &status).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(LayoutVerifyExportPath()));
}

} // namespace
