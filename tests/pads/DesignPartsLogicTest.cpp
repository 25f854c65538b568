#include "pads/DesignPartsLogic.h"

#include "common/RunState.h"
#include "common/UiServices.h"
#include "pads/DesignPartLists.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedUiServices.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::Attrs;
using korvane::test::Find;
using korvane::test::FixturePath;
using korvane::test::kIgnoreCost;
using korvane::test::LogicLoadProblemText;
using korvane::test::Metric;
using korvane::test::Names;
using korvane::test::ReadBytes;
using korvane::test::ScriptedMessageBox;
using korvane::test::WriteBytes;

namespace {

class DesignPartsLogicTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QList<DesignPartRec> parts;
    QList<DesignPartRec> table;
    LogicReadSettings settings{QStringLiteral("NewPartType"), QStringLiteral("vt")};

    bool Read(const QString& path, const QStringList& ignored = kIgnoreCost)
    {
        return ReadAttrsFrLogicFile(path, {QStringLiteral("TTL")}, ignored, Metric, parts, table, nullptr, settings);
    }
    // A copy of the reader's fixture, named `name`, with `from` (which it must hold) replaced by `to`.
    QString Changed(const QByteArray& from, const QByteArray& to, const QString& name)
    {
        QByteArray bytes = ReadBytes(FixturePath(QStringLiteral("pads/logic-reader.txt")));
        EXPECT_TRUE(bytes.contains(from)) << from.constData();
        bytes.replace(from, to);
        const QString path = dir.filePath(name);
        WriteBytes(path, bytes);
        return path;
    }
    // A copy of the fixture with its first line replaced.
    QString WithHeader(const QString& fixture, const QByteArray& header)
    {
        QByteArray bytes = ReadBytes(FixturePath(fixture));
        bytes = header + bytes.mid(bytes.indexOf('\r'));
        const QString path = dir.filePath(QStringLiteral("design.txt"));
        WriteBytes(path, bytes);
        return path;
    }
};

TEST_F(DesignPartsLogicTest, OneRecordPerDesignatorInNaturalOrder)
{
    CurrentRun().blnUseRemapping = true;
    ASSERT_TRUE(Read(FixturePath(QStringLiteral("pads/logic-reader.txt"))));
    EXPECT_EQ(CurrentRun().strRemapAttribute, QStringLiteral("NewPartType"));
    EXPECT_EQ(Names(parts, u' '), QStringLiteral("C1 C2 J1 R2 R10 U2 U10"));
    EXPECT_EQ(Names(table, u' '), QStringLiteral("TBL1"));

    struct Expected {
        const char* refDes;
        const char* partType;
        double x, y;
        const char* decal;
        const char* gateDecals;
        const char* family;
        bool eco;
        bool remapped;
        const char* attrs;
        const char* sheets;
    };
    const Expected expected[] = {
        // The remap attribute in another letter case remaps; the family is of the part type as written.
        {"C1", "OLDCAP-NEW", 200, 300, "C0603", "", "CAP", false, true, "Value=100n;newparttype=OLDCAP-NEW", "Sheet 1"},
        // An empty remap value does not; the older "G:" gate form gives the gate decal.
        {"C2", "OLDCAP", 200, 600, "C0603", "CAP-H", "CAP", false, false, "Value=1u;NEWPARTTYPE=", "Sheet 1"},
        // A part type that merely begins with the table prefix stays a design part; "cost" is not "Cost*".
        {"J1", "VTX-1000", 9000, 100, "CONN2", "CONN2", "CON", true, false, "Value=VTX;cost=5", "Sheet 1"},
        // One attribute line: no attributes, its value is the decal. "," as the decimal mark.
        {"R2", "RES-10K", 1000.5, 3000, "R0805", "RES-H", "RES", true, false, "", "Sheet 1"},
        {"R10", "RES-10K", 1000, 2000, "R0603", "RES-H", "RES", true, false, "Value=10K", "Sheet 1"},
        // Two gates on two sheets: the record of the gate read first, carrying both sheets.
        {"U2", "74HC00", 3000, 2000, "SO14", "NAND2", "TTL", true, false, "Value=74HC00", "Sheet 1|Power"},
        {"U10", "LM358", 6000, 2000, "SO8", "OPAMP:PWR2", "LIN", true, false, "Value=LM358;Height=2", "Sheet 1"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.refDes);
        const DesignPartRec* p = Find(parts, QString::fromLatin1(e.refDes));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Parttype, QString::fromLatin1(e.partType));
        EXPECT_DOUBLE_EQ(p->Xloc, e.x);
        EXPECT_DOUBLE_EQ(p->Yloc, e.y);
        EXPECT_EQ(p->Decal, QString::fromLatin1(e.decal));
        EXPECT_EQ(p->GateDecals, QString::fromLatin1(e.gateDecals));
        EXPECT_EQ(p->LogicFamily, QString::fromLatin1(e.family));
        EXPECT_EQ(p->ECORegistered, e.eco);
        EXPECT_EQ(p->Remapped, e.remapped);
        EXPECT_EQ(Attrs(*p), QString::fromLatin1(e.attrs));
        EXPECT_EQ(p->AttrCount, p->Attributes.size());
        EXPECT_EQ(p->SheetNames.join(u'|'), QString::fromLatin1(e.sheets));
        EXPECT_EQ(p->SheetCount, p->SheetNames.size());
        EXPECT_TRUE(p->OnSheet);
        // Every other field stays empty.
        EXPECT_EQ(p->PartID, 0);
        EXPECT_EQ(p->SourceKind, 0);
        EXPECT_EQ(p->Layer, 0);
        EXPECT_EQ(p->AltDecalIndex, 0);
        EXPECT_DOUBLE_EQ(p->Rotation, 0.0);
        EXPECT_EQ(p->VariantCount, 0);
        EXPECT_TRUE(p->Variants.isEmpty());
        EXPECT_TRUE(p->CodeGroups.isEmpty());
        EXPECT_TRUE(p->LibPtypeName.isEmpty());
        EXPECT_FALSE(p->NeverInstall || p->NotInstalled || p->HasVariantData || p->HasOrigVisAttr || p->SMT);
    }
}

// PADS and the back end take a part type's name in any letter case: a part type remapped by a value
// typed in another case takes the gate decals of its listing all the same, and its family stays the
// one of the part type as written on the part.
TEST_F(DesignPartsLogicTest, ARemappedPartTypeInAnotherLetterCaseTakesItsListing)
{
    CurrentRun().blnUseRemapping = true;
    ASSERT_TRUE(Read(Changed("\"newparttype\" OLDCAP-NEW", "\"newparttype\" res-10k", QStringLiteral("design.txt"))));
    const DesignPartRec* c1 = Find(parts, QStringLiteral("C1"));
    ASSERT_NE(c1, nullptr);
    EXPECT_TRUE(c1->Remapped);
    EXPECT_EQ(c1->Parttype, QStringLiteral("res-10k"));
    EXPECT_EQ(c1->GateDecals, QStringLiteral("RES-H"));
    EXPECT_EQ(c1->LogicFamily, QStringLiteral("CAP"));
}

TEST_F(DesignPartsLogicTest, IgnoreListAndRemappingRules)
{
    const QString path = FixturePath(QStringLiteral("pads/logic-reader.txt"));
    // Remapping off: no part type changes.
    ASSERT_TRUE(Read(path, {}));
    EXPECT_EQ(Find(parts, QStringLiteral("C1"))->Parttype, QStringLiteral("OLDCAP"));
    EXPECT_EQ(Attrs(*Find(parts, QStringLiteral("R10"))), QStringLiteral("Value=10K;Cost=0.01"));
    EXPECT_EQ(Attrs(*Find(parts, QStringLiteral("U2"))), QStringLiteral("Value=74HC00;Cost centre=12"));

    // An ignored remap attribute does not remap.
    CurrentRun().blnUseRemapping = true;
    ASSERT_TRUE(Read(path, {QStringLiteral("newparttype")}));
    EXPECT_EQ(Find(parts, QStringLiteral("C1"))->Parttype, QStringLiteral("OLDCAP"));
    EXPECT_FALSE(Find(parts, QStringLiteral("C1"))->Remapped);
}

TEST_F(DesignPartsLogicTest, VariantTablePartsOnlyOfTheGeneratedForm)
{
    const QString path = FixturePath(QStringLiteral("pads/logic-reader.txt"));
    ASSERT_TRUE(Read(path));
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(table.first().Parttype, QStringLiteral("VT20261212193000_00"));
    EXPECT_EQ(table.first().SheetNames, QStringList{QStringLiteral("Sheet 1")});

    // An empty prefix sets nothing apart; the table list is cleared at every call.
    settings.VarDisplayParttype.clear();
    ASSERT_TRUE(Read(path));
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(Names(parts, u' '), QStringLiteral("C1 C2 J1 R2 R10 TBL1 U2 U10"));
}

TEST_F(DesignPartsLogicTest, OneRecordPerDesignatorWhateverItsLeadingZeros)
{
    // "U02" stands in the file between the two gates of U2, with the same number.
    ASSERT_TRUE(Read(Changed("C2           OLDCAP", "U02          OLDCAP", QStringLiteral("zeros.txt"))));
    EXPECT_EQ(Names(parts, u' '), QStringLiteral("C1 J1 R2 R10 U2 U02 U10"));
    EXPECT_EQ(Find(parts, QStringLiteral("U2"))->SheetNames.join(u'|'), QStringLiteral("Sheet 1|Power"));
    EXPECT_EQ(Find(parts, QStringLiteral("U02"))->Parttype, QStringLiteral("OLDCAP"));
}

TEST_F(DesignPartsLogicTest, TheVersionHeaderIsNotChecked)
{
    ASSERT_TRUE(Read(FixturePath(QStringLiteral("pads/logic-reader.txt"))));
    const QString reference = Names(parts, u' ');
    const QByteArray headers[] = {"*PADS-LOGIC-V9.0*", "*PADS-POWERLOGIC-V2007.0*", "*PADS-POWERLOGIC-V5.0*"};
    for (const QByteArray& header : headers) {
        parts.clear();
        ASSERT_TRUE(Read(WithHeader(QStringLiteral("pads/logic-reader.txt"), header))) << header.constData();
        EXPECT_EQ(Names(parts, u' '), reference);
        EXPECT_EQ(Attrs(*Find(parts, QStringLiteral("U10"))), QStringLiteral("Value=LM358;Height=2"));
    }
}

TEST_F(DesignPartsLogicTest, AShortPartLineIsALoadProblem)
{
    const DesignPartRec kept;
    parts = {kept};
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error in parsing Logic ascii file."));
    const QString path = FixturePath(QStringLiteral("pads/logic-bad.txt"));
    EXPECT_FALSE(Read(path));
    EXPECT_TRUE(CurrentRun().blnLogicParseProblem);
    EXPECT_EQ(parts.size(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Load problem..."));
    EXPECT_EQ(boxes.Last().text, LogicLoadProblemText(path, 103));
}

TEST_F(DesignPartsLogicTest, OtherFaultsNameThePartTypeFileAndLine)
{
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    const Case cases[] = {
        // A count that is not a number.
        {"150 20 150 20 0 4 2 0 0 0", "150 20 150 20 0 4 x 0 0 0", "Error '13', 'Type mismatch' in function 'ReadAttrsFrLogicFile', 'LM358'."},
        // Counts that run past the end of the part section.
        {"150 20 150 20 0 2 0 0 0 0", "150 20 150 20 0 90 0 0 0 0", "Error '9', 'Subscript out of range' in function 'ReadAttrsFrLogicFile', 'VT20261212193000_00'."},
    };
    for (const Case& c : cases) {
        const QString path = Changed(c.from, c.to, QStringLiteral("faulty.txt"));
        parts = {DesignPartRec()};
        ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::OK, QString::fromLatin1(c.message));
        EXPECT_FALSE(Read(path));
        EXPECT_EQ(parts.size(), 1);
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Error..."));
        EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("File: ") + path + QStringLiteral(", line ")));
        EXPECT_FALSE(CurrentRun().blnLogicParseProblem);
    }
}

TEST_F(DesignPartsLogicTest, AMissingFileIsAnError)
{
    const QString path = dir.filePath(QStringLiteral("missing.txt"));
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error '53', 'File not found' in function 'ReadAttrsFrLogicFile', ''."));
    EXPECT_FALSE(Read(path));
    EXPECT_TRUE(boxes.Last().text.endsWith(QStringLiteral("File: ") + path));
}

TEST_F(DesignPartsLogicTest, NoPartTypeSectionOrNoPartsGivesFalse)
{
    // Without a part-type section: false, no box, the caller's list as it was.
    const QString noTypes = dir.filePath(QStringLiteral("notypes.txt"));
    WriteBytes(noTypes, "*PADS-LOGIC-V9.0*\r\n*SHT*   1 Main -1 $$$NONE\r\n*PART*       ITEMS\r\n\r\n\r\n"
                        "R1 RES 0 0 0 0 150 20 150 20 0 1 0 0 0 0\r\n\"Default Font\"\r\n\"Default Font\"\r\n"
                        "\"PCB DECAL\" R0603\r\n\r\n\r\n*BUSSES*\r\n*END*\r\n");
    parts = {DesignPartRec()};
    EXPECT_FALSE(Read(noTypes));
    EXPECT_EQ(parts.size(), 1);

    // A part section of non-part items only: false, and no design part.
    const QString onlyItems = dir.filePath(QStringLiteral("onlyitems.txt"));
    WriteBytes(onlyItems, "*PADS-LOGIC-V9.0*\r\n*PARTTYPE*   ITEMS\r\n\r\nRES RES 1 0 0 0\r\n\r\n*PART*       ITEMS\r\n"
                          "\r\n\r\n\r\n@@@X1 MARK 0 0 0 0 150 20 150 20 0 0 0 1 0 0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
                          "\r\n*BUSSES*\r\n*END*\r\n");
    EXPECT_FALSE(Read(onlyItems));
    EXPECT_TRUE(parts.isEmpty());
}

TEST_F(DesignPartsLogicTest, TheHelpers)
{
    EXPECT_TRUE(IsMultiGate(QStringLiteral("U1-A")));
    EXPECT_FALSE(IsMultiGate(QStringLiteral("U1-")));
    EXPECT_FALSE(IsMultiGate(QStringLiteral("U1")));

    const QStringList lines{QStringLiteral("A FAM 1 0 4 0"), QStringLiteral("GATE 1 2 0"), QStringLiteral("D1"),
                            QString(), QStringLiteral("B FAM2 1 0 0 0"), QStringLiteral("GATE 1 2 0"),
                            QStringLiteral("D2")};
    QList<bool> eco;
    const QList<LogicFamilyRow> families = ReadLogicFamiliesFrAscii(lines, eco);
    EXPECT_EQ(eco, (QList<bool>{false, true}));
    bool flag = true;
    EXPECT_EQ(GetLogicFamilyFrTable(families, QStringLiteral("A"), eco, flag), QStringLiteral("FAM"));
    EXPECT_FALSE(flag);
    EXPECT_EQ(GetLogicFamilyFrTable(families, QStringLiteral("a"), eco, flag), QString());
    EXPECT_FALSE(flag);
    // A "GATE" line right before the last part-type line ends the table: that block's decals stay empty.
    const QList<LogicGateDecalRow> decals = ReadLogicDecalsFrAscii(lines);
    EXPECT_EQ(GetGateDecalsOfPtype(decals, QStringLiteral("A")), QStringLiteral("D1"));
    EXPECT_EQ(GetGateDecalsOfPtype(decals, QStringLiteral("B")), QString());
    EXPECT_EQ(decals.size(), 2);
}

TEST_F(DesignPartsLogicTest, ReadsTheRealExport)
{
    KORVANE_REQUIRE_SAMPLE(sample, "logic_v9_schematic.txt");
    test::RecordingProgress progress;
    ASSERT_TRUE(ReadAttrsFrLogicFile(sample, {}, {}, {}, parts, table, &progress, settings));
    EXPECT_EQ(progress.Value(), 0);
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(parts.size(), 42);
    for (const DesignPartRec& p : parts) {
        EXPECT_FALSE(p.RefDes.isEmpty());
        EXPECT_FALSE(p.Parttype.isEmpty()) << p.RefDes.toStdString();
        EXPECT_EQ(p.SheetCount, 1) << p.RefDes.toStdString();
        EXPECT_EQ(p.AttrCount, p.Attributes.size());
    }
    const DesignPartRec* cn1 = Find(parts, QStringLiteral("CN1"));
    ASSERT_NE(cn1, nullptr);
    EXPECT_EQ(cn1->Parttype, QStringLiteral("91-HDSKT10DH"));
    EXPECT_EQ(cn1->Decal, QStringLiteral("HDSCKT10P"));
    EXPECT_EQ(cn1->GateDecals, QStringLiteral("CONNECTOR-10P"));
    EXPECT_EQ(cn1->LogicFamily, QStringLiteral("CN"));
    EXPECT_EQ(Attrs(*cn1), QStringLiteral("Value=M20-9880522;Description=HEADER SOCKET 10 PIN DOUBLE;"
                                          "COMPANY P/N=91-HDSKT10DH;SCH-Critical Specs="));
}

} // namespace
