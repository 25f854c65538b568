// New names of what a part type names: the look-up with its caller tags, the part-type records'
// names, decal lists and gate lines, and the report lines in their order.

#include "dxmigration/DxNameFix.h"

#include "dxmigration/DxLogicLibraries.h"
#include "dxmigration/DxNames.h"
#include "dxmigration/IllegalChars.h"

#include "DxFixture.h"

#include "common/MainWindowApi.h"

namespace korvane {
namespace {

// Sets just the two names; the other fields of the record keep their defaults. Calls append, so
// their order in a test is the order in which a look-up meets the entries.
void Add(DxNameMap& map, const QString& oldName, const QString& newName)
{
    RenameRec rec;
    rec.OldName = oldName;
    rec.NewName = newName;
    map.Append(rec);
}

// Each test starts with empty maps and the default character lists. The lists matter even for
// plain look-ups: a decal or gate missing from its map is given a legal name by them and appended,
// so a look-up can change the state for the ones after it.
class DxNameFixTest : public ::testing::Test {
protected:
    DxMigrationState state;
    test::ScriptedMessageBox boxes;
    void SetUp() override
    {
        state.DecalChars = DecalCharDefaults();
        state.GateChars = GateCharDefaults();
        state.PtypeChars = PtypeCharDefaults();
    }
    PtypeItemRec Item(const QString& name, const QString& decals, const QStringList& gates = {})
    {
        PtypeItemRec item;
        item.Name = name;
        item.DecalList = decals;
        item.GateLines = gates;
        return item;
    }
};

TEST_F(DxNameFixTest, LookUpsTrimBlanksCompareExactlyAndTakeTheFirstEntry)
{
    Add(state.PtypeMap, QStringLiteral(" abc "), QStringLiteral(" NEW "));
    Add(state.PtypeMap, QStringLiteral("abc"), QStringLiteral("SECOND"));
    QStringList messages;
    // The entry was stored as " abc " and " NEW ", so blanks are trimmed from the stored old name
    // and from the result. The second "abc" entry is hidden by the first.
    EXPECT_EQ(FindNewName(QStringLiteral("abc"), state.PtypeMap, state, messages, kTagPtypenames), QStringLiteral("NEW"));
    EXPECT_EQ(FindNewName(QStringLiteral("ABC"), state.PtypeMap, state, messages, kTagPtypenames), QString());
    Add(state.PtypeMap, QStringLiteral("P1"), QStringLiteral("NP1"));
    // The text is split at the colon and each part is looked up alone. P1 gives NP1, P2 is unknown
    // and gives an empty part, and the colon stays, hence "NP1:".
    EXPECT_EQ(FindNewName(QStringLiteral("P1:P2"), state.PtypeMap, state, messages, kTagPtypenames), QStringLiteral("NP1:"));
    // The three entries are the ones added above. The misses for "ABC" and "P2" leave the map
    // alone under the part-type tag, unlike under the decal and gate tags.
    EXPECT_EQ(state.PtypeMapCount(), 3) << "nothing added under another tag";
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DxNameFixTest, MissingDecalsAndGatesGetNewEntriesAndLines)
{
    Add(state.DecalMap, QStringLiteral("D1"), QStringLiteral("N1"));
    QStringList messages;
    // D1 is found and becomes N1. D(2) is missing, so both parentheses turn into underscores and
    // the pair D(2), D_2_ is appended at index 1.
    EXPECT_EQ(FindNewName(QStringLiteral("D1:D(2)"), state.DecalMap, state, messages, kTagDecals), QStringLiteral("N1:D_2_"));
    ASSERT_EQ(state.DecalMapCount(), 2);
    EXPECT_EQ(state.DecalMap.At(1).OldName, QStringLiteral("D(2)"));
    EXPECT_EQ(state.DecalMap.At(1).NewName, QStringLiteral("D_2_"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("New decal from Parttype data:\tD(2) > D_2_\tnot found in decal libraries.")});
    // A missing name that is already legal still gets an entry, but its line shows the name once,
    // without the "old > new" pair.
    EXPECT_EQ(FindNewName(QStringLiteral("D3"), state.DecalMap, state, messages, kTagDecals), QStringLiteral("D3"));
    EXPECT_EQ(messages.last(), QStringLiteral("New decal from Parttype data:\tD3\tnot found in decal libraries."));
    EXPECT_EQ(FindNewName(QStringLiteral("D(2)"), state.DecalMap, state, messages, kTagDecals), QStringLiteral("D_2_"))
        << "the new entry serves the next look-up";
    // An empty text must not count as a missing decal, or a part type without decals would add an
    // entry with an empty name. The count stays at three: D1, D(2) and D3.
    EXPECT_EQ(FindNewName(QString(), state.DecalMap, state, messages, kTagDecals), QString()) << "no decal list";
    EXPECT_EQ(state.DecalMapCount(), 3);

    // The tag selects the wording and the character list, so it has to fit the map passed with it.
    EXPECT_EQ(FindNewName(QStringLiteral("G 1"), state.GateMap, state, messages, kTagGates), QStringLiteral("G_1"));
    EXPECT_EQ(messages.last(), QStringLiteral("New Gate from Parttype data:\tG 1 > G_1\tnot found in gate libraries."));
}

TEST_F(DxNameFixTest, PartTypeRecordsTakeTheirNewNamesAndReportInOrder)
{
    Add(state.PtypeMap, QStringLiteral("CAP.1"), QStringLiteral("CAP_1"));
    Add(state.DecalMap, QStringLiteral("C0805"), QStringLiteral("C0805"));
    Add(state.DecalMap, QStringLiteral("C(0603)"), QStringLiteral("C_0603_"));
    Add(state.GateMap, QStringLiteral("CAP"), QStringLiteral("CAP"));
    Add(state.GateMap, QStringLiteral("RES 2"), QStringLiteral("RES_2"));
    // The first number of a GATE header is the count of name lines below it. Here two names
    // follow, then the pin lines, which must not be taken for names.
    QList<PtypeItemRec> items{
        Item(QStringLiteral("CAP.1"), QStringLiteral("C0805:C(0603)"),
             {QStringLiteral("GATE 2 2 0"), QStringLiteral("CAP"), QStringLiteral("RES 2"), QStringLiteral("1 0 U"), QStringLiteral("2 0 U")}),
        Item(QStringLiteral("LOST"), QStringLiteral("NEWDEC"))};
    QStringList report{QStringLiteral("earlier line")};
    // The report is appended to, so the earlier line stays first. Names and decals are reported
    // record by record, and gate changes come after those of all records: the GateFix line of
    // CAP.1 stands behind both lines of LOST.
    CheckandfixNamesInPtypeItems(items, state, report, true);
    EXPECT_EQ(items[0].Name, QStringLiteral("CAP_1"));
    EXPECT_EQ(items[0].DecalList, QStringLiteral("C0805:C_0603_"));
    EXPECT_EQ(items[0].GateLines[2], QStringLiteral("RES_2"));
    EXPECT_EQ(items[0].GateLines[3], QStringLiteral("1 0 U")) << "pin lines untouched";
    // A part type without an entry keeps its name and is reported as missing; no entry or new name
    // is made for it as for a decal.
    EXPECT_EQ(items[1].Name, QStringLiteral("LOST"));
    // Unchanged names leave no fix line: the gate CAP maps to itself and NEWDEC is already legal,
    // so neither has a GateFix or DecalFix line.
    EXPECT_EQ(report, (QStringList{QStringLiteral("earlier line"), QStringLiteral("PtypeNmFix: CAP.1 > CAP_1"),
                                   QStringLiteral("DecalFix: C0805:C(0603) > C0805:C_0603_"),
                                   QStringLiteral("Name 'LOST' missing from legalizedlist."),
                                   QStringLiteral("New decal from Parttype data:\tNEWDEC\tnot found in decal libraries."),
                                   QStringLiteral("GateFix RES 2 > RES_2")}));
}

TEST_F(DxNameFixTest, WithoutLegalizeOnlyDecalsAndGatesChange)
{
    Add(state.DecalMap, QStringLiteral("C(0603)"), QStringLiteral("C_0603_"));
    QList<PtypeItemRec> items{Item(QStringLiteral("P.1"), QStringLiteral("C(0603)"), {QStringLiteral("GATE 1 0"), QStringLiteral("OP AMP")})};
    QStringList report;
    // With false, the part-type map is not consulted: P.1 keeps its dot, and no "missing from
    // legalizedlist" line appears although that map is empty.
    CheckandfixNamesInPtypeItems(items, state, report, false);
    EXPECT_EQ(items[0].Name, QStringLiteral("P.1"));
    EXPECT_EQ(items[0].DecalList, QStringLiteral("C_0603_"));
    EXPECT_EQ(items[0].GateLines[1], QStringLiteral("OP_AMP"));
    // The gate has two lines because two steps report it. The look-up first tells of the new
    // entry, then the fix tells that the gate line was changed.
    EXPECT_EQ(report, (QStringList{QStringLiteral("DecalFix: C(0603) > C_0603_"),
                                   QStringLiteral("New Gate from Parttype data:\tOP AMP > OP_AMP\tnot found in gate libraries."),
                                   QStringLiteral("GateFix OP AMP > OP_AMP")}));
}

TEST_F(DxNameFixTest, ConnectorPartTypesKeepTheFieldsAfterTheDecalName)
{
    Add(state.GateMap, QStringLiteral("HDR(2)"), QStringLiteral("HDR_2_"));
    Add(state.GateMap, QStringLiteral("OP"), QStringLiteral("OPX"));
    QStringList conn{QStringLiteral("CONN 1 1"), QStringLiteral("HDR(2)  A   B"), QStringLiteral("1 0 U")};
    QStringList messages;
    // In a part type that starts with CONN, only the first word of the name line is looked up. The
    // rest is put back with single blanks, so "HDR(2)  A   B" becomes "HDR_2_ A B".
    EXPECT_TRUE(CheckandFixGateNamesInPtypeItem(conn, QStringLiteral("J1"), state, messages));
    EXPECT_EQ(conn[1], QStringLiteral("HDR_2_ A B"));
    // The first header decides the form for the whole record. The line under the later CONN header
    // is therefore looked up whole; "HDR(2) A" has no entry, and its parentheses and its blank
    // each become an underscore: "HDR_2__A".
    QStringList gateFirst{QStringLiteral("GATE 1 0"), QStringLiteral("OP"), QStringLiteral("CONN 1 0"), QStringLiteral("HDR(2) A")};
    EXPECT_TRUE(CheckandFixGateNamesInPtypeItem(gateFirst, QStringLiteral("J2"), state, messages));
    EXPECT_EQ(gateFirst[1], QStringLiteral("OPX"));
    EXPECT_EQ(gateFirst[3], QStringLiteral("HDR_2__A")) << "replaced whole in a part type of GATE form";
}

TEST_F(DxNameFixTest, AHeaderPromisingMissingLinesEndsInItsBox)
{
    test::ExitRecorder main;
    // The main window is a global pointer and the recorder lives on this stack frame, so the
    // previous window must be put back before the test returns.
    MainWindowApi* previous = SetMainWindow(&main);
    Add(state.GateMap, QStringLiteral("A"), QStringLiteral("NA"));
    for (const MsgAnswer answer : {MsgAnswer::OK, MsgAnswer::Cancel}) {
        // The second header promises three names but only one line follows, so reading runs past
        // the end of the list. The first gate is complete and must still get its new name.
        QStringList lines{QStringLiteral("GATE 1 0"), QStringLiteral("A"), QStringLiteral("GATE 3 0"), QStringLiteral("B")};
        QStringList messages;
        boxes.Expect(answer, QStringLiteral("in function 'CheckandFixGateNamesInPtypeItem', processing 'U1A'. Click 'Ok' to continue or 'Cancel' to abort."));
        // The call returns true for either answer. The recorder only counts the exit, so even
        // after Cancel control comes back here and the lines can be checked.
        EXPECT_TRUE(CheckandFixGateNamesInPtypeItem(lines, QStringLiteral("U1"), state, messages));
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Error:"));
        EXPECT_EQ(boxes.Last().buttons, MsgButtons::OKCancel);
        EXPECT_EQ(lines[1], QStringLiteral("NA"));
        EXPECT_EQ(lines[3], QStringLiteral("B"));
    }
    // The counter covers both rounds of the loop, so one exit also shows that OK did not end the
    // program.
    EXPECT_EQ(main.exits, 1) << "Cancel ends the program through the main window";
    SetMainWindow(previous);
}

class DxLogicLibrariesTest : public test::DxFixture {};

TEST_F(DxLogicLibrariesTest, ALibraryIsFoundByItsNameOnly)
{
    StartLogic();
    const auto logic = session.Logic();
    // This has to be an ASSERT, since the pointer is dereferenced in the calls below.
    ASSERT_TRUE(logic);
    std::shared_ptr<IPadsLibrary> library;
    ASSERT_TRUE(GetLogicLibrary(*logic, QStringLiteral("conn"), library));
    EXPECT_EQ(library->Name(), QStringLiteral("conn"));
    // A fresh pointer is used, as the one above already holds the found library and could not show
    // that a failed search yields null.
    std::shared_ptr<IPadsLibrary> none;
    EXPECT_FALSE(GetLogicLibrary(*logic, QStringLiteral("nosuch"), none));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace
} // namespace korvane
