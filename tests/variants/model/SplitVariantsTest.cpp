/*
 * Tests how a board's variant list is split by the strings SMD and TH, and which item each board
 * part then gets in each variant. AddNewVariantData adds the plain split variants and one derived
 * variant for each source variant and split string. SplitBoardParts then walks the board parts,
 * looks up an install string for each in the loaded parts, the library or the SMT flag, and writes
 * one item per variant into that part's record. Items and variants match by index, so the variant
 * list has to be complete before the parts are split. Findings collect in a SplitReport, whose
 * Missing flag marks parts without a usable value.
 */
#include "variants/model/basSplitVariants.h"

#include "VariantLibrary.h"
#include "variants/model/basLayoutMerge.h"
#include "variants/model/basVariantUpdates.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// One name serves as the part attribute, the Parttypes column and the QX_Attributes row. Options()
// passes it to the split as AttrName, and SetUp repeats it literally in its SQL, so a change here
// must be made there too.
const QString PKG = QStringLiteral("PKG");

QStringList Names(const QList<VariantRec>& variants)
{
    QStringList out;
    for (const VariantRec& v : variants)
        out << v.Name;
    return out;
}

// A part with the split attribute when `pkg` is not null.
DesignPartRec Loaded(const QString& refDes, const QString& pkg, const QList<PartVariantEntry>& entries = {},
                     const QString& ptype = QStringLiteral("NOLIB"))
{
    DesignPartRec p = PartWith(refDes, entries, ptype);
    // Null and empty differ here: a null pkg leaves the part without the attribute, while an empty
    // one adds the attribute with an empty value. The cascade test needs both cases.
    if (!pkg.isNull()) {
        NameValueRec a;
        a.Name = PKG;
        a.Value = pkg;
        p.Attributes = {a};
        p.AttrCount = 1;
    }
    return p;
}

// A board part as the split sees it: ptype selects the library row that may supply the install
// string, and smt is the fallback when no source has one.
DesignPartRec Board(const QString& refDes, bool smt, const QString& ptype = QStringLiteral("NOLIB"),
                    const QList<PartVariantEntry>& entries = {})
{
    DesignPartRec p = PartWith(refDes, entries, ptype);
    p.SMT = smt;
    return p;
}

// "-" installed as drawn, "=" data without a part type, else the part type ("-NI-" not installed).
QString State(const VariantItem& item)
{
    // HasData is tested first, because an empty part type alone cannot tell "no entry" from an
    // entry that installs the part as drawn.
    if (!item.HasData)
        return QStringLiteral("-");
    return item.PartType.isEmpty() ? QStringLiteral("=") : item.PartType;
}

// Every field of a record the split sets, for comparing two runs.
QStringList Fields(const PartVarUpdate& u)
{
    QStringList out{u.RefDes, u.Source};
    // Each item becomes one bar-separated string, so an empty field still keeps its place and a
    // mismatch shows which item and field differ.
    for (const VariantItem& i : u.Items)
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                   .arg(i.VariantName, i.VariantRev, i.PartType)
                   .arg(i.HasData)
                   .arg(i.Source)
                   .arg(i.InBoth)
                   .arg(i.SourceIndex)
                   .arg(i.SourceVariantName);
    return out;
}

// The options shared by the tests; a test changes its own copy. The lower-case SmdString and
// ThroughString stand beside upper-case split strings, so a part marked "smd" has to land in the
// SMD variant. With UseIsSMD on, a part without an install string falls back to its SMT flag.
SplitOptions Options()
{
    SplitOptions o;
    o.SplitStrings = {QStringLiteral("SMD"), QStringLiteral("TH")};
    o.AttrName = PKG;
    o.SmdString = QStringLiteral("smd");
    o.ThroughString = QStringLiteral("th");
    o.InstallAlways = {QStringLiteral("MECH")};
    o.InstallNever = {QStringLiteral("FID")};
    o.UseIsSMD = true;
    return o;
}

// PKGCOL has the Parttypes column PKG = TH, PKGATTR a QX_Attributes row PKG = SMD.
class SplitVariantsTest : public ::testing::Test {
protected:
    TempBackend be;
    ScriptedMessageBox boxes;

    // The backend must have the PKG column before the PKGCOL row can fill it. PKGATTR leaves that
    // column null, so its value can come only from the attribute row. A failed ASSERT here keeps
    // the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
        ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN PKG VARCHAR(50) COLLATE NOCASE")));
        ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, PKG) VALUES ('PKGCOL', 'TH')")));
        ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName) VALUES ('PKGATTR')")));
        AddAttrRow(be, QStringLiteral("PKGATTR"), PKG, QStringLiteral("SMD"));
    }
};

} // namespace

// Runs without the fixture, since the variant names come from the lists passed in and need no
// library.
TEST(SplitNamesTest, SplitAndDerivedVariantsFollowTheVariantsInOrder)
{
    QList<VariantRec> vm{Variant(QStringLiteral("PROTO"), QStringLiteral("1"), QStringLiteral("Logic")),
                         Variant(QStringLiteral("SERIES"), {}, QStringLiteral("Logic"))};
    QList<VariantRec> board{Variant(QStringLiteral("BOARD"), {}, QStringLiteral("Layout"))};
    qsizetype counter = 0;
    ASSERT_TRUE(AddNewVariantData({QStringLiteral("SMD"), QStringLiteral("TH")}, board, vm, counter,
                                  QStringLiteral("_"), false));
    const QStringList expected{QStringLiteral("PROTO"),     QStringLiteral("SERIES"),    QStringLiteral("SMD"),
                               QStringLiteral("TH"),        QStringLiteral("PROTO_SMD"), QStringLiteral("PROTO_TH"),
                               QStringLiteral("SERIES_SMD"), QStringLiteral("SERIES_TH")};
    // The manager list keeps its two variants and gets the new ones appended. The board list
    // started with BOARD alone and ends up with the whole manager list in front of it.
    EXPECT_EQ(Names(vm), expected);
    EXPECT_EQ(Names(board), expected + QStringList{QStringLiteral("BOARD")});
    // Two plain split variants plus two source variants times two split strings: 2 + 2 * 2 = 6.
    EXPECT_EQ(counter, 6);
    // Indexes 2 and 3 are the plain SMD and TH, 4 to 7 the derived ones. For i = 5, PROTO_TH, the
    // split index is (5 - 2) % 2 = 1, the string is TH and the source is PROTO at index 0.
    for (qsizetype i = 2; i < vm.size(); ++i) {
        const VariantRec& v = vm[i];
        SCOPED_TRACE(v.Name.toStdString());
        EXPECT_TRUE(v.Rev.isEmpty());
        EXPECT_TRUE(v.SplitCreated);
        EXPECT_EQ(v.Source, QStringLiteral("Split"));
        EXPECT_TRUE(v.Properties.isEmpty());
        const bool derived = i >= 4;
        EXPECT_EQ(v.SplitMarker, derived ? QStringLiteral("VariantSplit") : QString());
        EXPECT_EQ(v.SplitIndex, (i - 2) % 2);
        EXPECT_EQ(v.SplitString, (i % 2 == 0) ? QStringLiteral("SMD") : QStringLiteral("TH"));
        EXPECT_EQ(v.SourceVariantName, derived ? (i < 6 ? QStringLiteral("PROTO") : QStringLiteral("SERIES")) : QString());
        // A plain split variant has no source variant, so its SourceIndex is left unchecked.
        if (derived) {
            EXPECT_EQ(v.SourceIndex, i < 6 ? 0 : 1);
        }
    }

    // The BOM number: the first property named "..._SMD" with a value.
    QList<VariantRec> bom{Variant(QStringLiteral("PROTO"))};
    // X_SMD comes first but has no value, so the search has to go on to BOM_SMD. Its 1234 is added
    // to PROTO_SMD; no property ends in _TH, so PROTO_TH stays without a number.
    VariantPropertyRec empty, filled;
    empty.Name = QStringLiteral("X_SMD");
    filled.Name = QStringLiteral("BOM_SMD");
    filled.Value = QStringLiteral("1234");
    bom[0].Properties = {empty, filled};
    bom[0].PropertyCount = 2;
    QList<VariantRec> none;
    ASSERT_TRUE(AddNewVariantData({QStringLiteral("SMD"), QStringLiteral("TH")}, none, bom, counter, QStringLiteral("_"), true));
    EXPECT_EQ(Names(bom), (QStringList{QStringLiteral("PROTO"), QStringLiteral("SMD"), QStringLiteral("TH"),
                                       QStringLiteral("PROTO_SMD_1234"), QStringLiteral("PROTO_TH")}));

    // No Variant Manager variants: SMD and TH only.
    QList<VariantRec> noVm;
    QList<VariantRec> noBoard;
    ASSERT_TRUE(AddNewVariantData({QStringLiteral("SMD"), QStringLiteral("TH")}, noBoard, noVm, counter, QStringLiteral("_"), true));
    EXPECT_EQ(Names(noVm), (QStringList{QStringLiteral("SMD"), QStringLiteral("TH")}));
    EXPECT_EQ(Names(noBoard), Names(noVm));
}

// Runs the whole chain on ten parts, one for each way an item can be decided, and checks the
// resulting grid, the records' sources and the report. It also checks that splitting part by part
// gives the same result as splitting the whole board.
TEST_F(SplitVariantsTest, EveryBoardPartGetsTheItemTheRulesDecide)
{
    const QString P = QStringLiteral("PROTO"), S = QStringLiteral("SERIES");
    PartVariantEntry asDrawn = Substituted(P, {}, QString());   // the readers' "PROTO::" item
    // The schematic side. U6, U7 and U10 have no PKG attribute, so they must fall through to the
    // library or the SMT flag. U9 is left out on purpose to show what a part found only on the
    // board gets.
    const QList<DesignPartRec> loaded{
        Loaded(QStringLiteral("U1"), QStringLiteral("SMD"), {NotInstalled(P)}),
        Loaded(QStringLiteral("U2"), QStringLiteral("smd")),
        Loaded(QStringLiteral("U3"), QStringLiteral("TH"), {Substituted(S, {}, QStringLiteral("ALT"))}),
        Loaded(QStringLiteral("U4"), QStringLiteral("FID")),
        Loaded(QStringLiteral("U5"), QStringLiteral("MECH"), {NotInstalled(P)}),
        Loaded(QStringLiteral("U6"), QString()),
        Loaded(QStringLiteral("U7"), QString()),
        Loaded(QStringLiteral("U8"), QStringLiteral("TH"), {asDrawn}),
        Loaded(QStringLiteral("U10"), QString()),
    };
    // The SMT flags of U6 and U7 contradict their library values: U6 is flagged SMT but PKGCOL
    // says TH, U7 is not but PKGATTR says SMD. Their rows in the table therefore show that the
    // library goes before the flag.
    const QList<DesignPartRec> boardParts{
        Board(QStringLiteral("U1"), true, QStringLiteral("NOLIB"), {NotInstalled(QStringLiteral("BOARD"))}),
        Board(QStringLiteral("U2"), true),
        Board(QStringLiteral("U3"), false),
        Board(QStringLiteral("U4"), true),
        Board(QStringLiteral("U5"), false),
        Board(QStringLiteral("U6"), true, QStringLiteral("PKGCOL")),
        Board(QStringLiteral("U7"), false, QStringLiteral("PKGATTR")),
        Board(QStringLiteral("U8"), false),
        Board(QStringLiteral("U9"), true),
        Board(QStringLiteral("U10"), true),
    };

    // Save to Layout's steps: the part updates of both sides, the merge, the split variants.
    QList<VariantRec> vm{Variant(P, {}, QStringLiteral("Logic")), Variant(S, {}, QStringLiteral("Logic"))};
    QList<VariantRec> boardVariants{Variant(QStringLiteral("BOARD"), {}, QStringLiteral("Layout"))};
    // Order matters here: each side's entries are extracted against its own variants, then the
    // variant lists are merged, and the part records are merged against that combined list. The
    // split variants come last, since they are derived from the merged result.
    QList<PartVarUpdate> boardList, managerList;
    ASSERT_TRUE(ExtractVariantsFrPartlist(boardParts, boardList, boardVariants, false, true, QStringLiteral("Layout")));
    ASSERT_TRUE(ExtractVariantsFrPartlist(loaded, managerList, vm, false, true, QStringLiteral("Logic")));
    VariantSumData(boardVariants, vm);
    ASSERT_TRUE(VariantPartAdderN(boardList, managerList, boardVariants));
    qsizetype counter = 0;
    // The call appends the split variants to the manager list as well, so it gets a copy and vm
    // keeps just the schematic's variants.
    QList<VariantRec> vmCopy = vm;
    ASSERT_TRUE(AddNewVariantData(Options().SplitStrings, boardVariants, vmCopy, counter, QStringLiteral("_"), false));
    ASSERT_EQ(Names(boardVariants),
              (QStringList{P, S, QStringLiteral("SMD"), QStringLiteral("TH"), QStringLiteral("PROTO_SMD"),
                           QStringLiteral("PROTO_TH"), QStringLiteral("SERIES_SMD"), QStringLiteral("SERIES_TH"),
                           QStringLiteral("BOARD")}));

    // The split one part at a time, each aligning every record first, for comparison below.
    QList<PartVarUpdate> onePartAtATime = boardList;
    SplitReport single;
    for (const DesignPartRec& part : boardParts)
        ASSERT_TRUE(CreateAddnewVariants(part, onePartAtATime, loaded, boardVariants, Options(), single));

    SplitReport report;
    ASSERT_TRUE(SplitBoardParts(boardParts, boardList, loaded, boardVariants, Options(), report));
    EXPECT_FALSE(report.Missing);
    EXPECT_EQ(single.Lines, report.Lines);
    ASSERT_EQ(onePartAtATime.size(), boardList.size());
    for (qsizetype r = 0; r < boardList.size(); ++r) {
        EXPECT_EQ(Fields(onePartAtATime[r]), Fields(boardList[r])) << boardList[r].RefDes.toStdString();
    }

    //                       PROTO   SERIES  SMD     TH      P_SMD   P_TH    S_SMD   S_TH    BOARD
    const QString N = QStringLiteral("-NI-"), D = QStringLiteral("-");
    // Take U3, a TH part with ALT in SERIES: it is out of SMD, PROTO_SMD and SERIES_SMD, and
    // SERIES_TH inherits ALT. U1 is an SMD part, yet PROTO_SMD leaves it out because PROTO does.
    // The split does not touch the BOARD column: U1's "-NI-" there is the board's own entry.
    const QList<std::pair<QString, QStringList>> table{
        {QStringLiteral("U1"), {N, D, D, N, N, N, D, N, N}},    // SMD; not installed in PROTO
        {QStringLiteral("U2"), {D, D, D, N, D, N, D, N, D}},    // "smd" is SMD
        {QStringLiteral("U3"), {D, QStringLiteral("ALT"), N, D, N, D, N, QStringLiteral("ALT"), D}},
        {QStringLiteral("U4"), {N, N, N, N, N, N, N, N, D}},    // never
        {QStringLiteral("U5"), {N, D, D, D, D, D, D, D, D}},    // always, even where PROTO leaves it out
        {QStringLiteral("U6"), {D, D, N, D, N, D, N, D, D}},    // TH from the Parttypes column
        {QStringLiteral("U7"), {D, D, D, N, D, N, D, N, D}},    // SMD from QX_Attributes
        {QStringLiteral("U8"), {QStringLiteral("="), D, N, D, N, D, N, D, D}},   // installed as drawn explicitly
        {QStringLiteral("U9"), {N, N, N, N, N, N, N, N, D}},    // not on the schematic
        {QStringLiteral("U10"), {D, D, D, N, D, N, D, N, D}},   // no install string: the SMD flag
    };
    ASSERT_EQ(boardList.size(), table.size());
    for (const auto& [refDes, states] : table) {
        SCOPED_TRACE(refDes.toStdString());
        qsizetype idx = -1;
        ASSERT_TRUE(FindRdesFrLVars(refDes, boardList, idx));
        const PartVarUpdate& u = boardList[idx];
        ASSERT_EQ(u.Items.size(), states.size());
        QStringList got;
        for (const VariantItem& item : u.Items)
            got << State(item);
        EXPECT_EQ(got, states);
        // Items carry no order of their own: item v must belong to variant v, or a state would be
        // read for the wrong variant.
        for (qsizetype v = 0; v < u.Items.size(); ++v)
            EXPECT_EQ(u.Items[v].VariantName, boardVariants[v].Name);
    }
    qsizetype u9 = -1, u2 = -1;
    ASSERT_TRUE(FindRdesFrLVars(QStringLiteral("U9"), boardList, u9));
    EXPECT_EQ(boardList[u9].Source, QStringLiteral("Not in Logic"));
    ASSERT_TRUE(FindRdesFrLVars(QStringLiteral("U2"), boardList, u2));
    EXPECT_EQ(boardList[u2].Source, QStringLiteral("splitfunc"));
    // Item 4 is PROTO_SMD, so its source must name PROTO.
    EXPECT_EQ(boardList[u2].Items[4].SourceVariantName, P);

    // One line per part, in board order, naming the source that decided. The attribute is quoted
    // as written, hence "smd" for U2. A value from the library column is not quoted, one from an
    // attribute row is.
    EXPECT_EQ(report.Lines, (QStringList{
                                QStringLiteral("U1\tLogic attribute used: SMD"),
                                QStringLiteral("U2\tLogic attribute used: smd"),
                                QStringLiteral("U3\tLogic attribute used: TH"),
                                QStringLiteral("U4\tLogic attribute used: FID"),
                                QStringLiteral("U5\tLogic attribute used: MECH"),
                                QStringLiteral("U6\tLibrary's data used"),
                                QStringLiteral("U7\tLibrary's data used: SMD"),
                                QStringLiteral("U8\tLogic attribute used: TH"),
                                QStringLiteral("U9\tNot exist in schematic"),
                                QStringLiteral("U10\tNo attr, 'IsSMT' used= True"),
                            }));
}

// Calls the lookup directly, one case per source. The order shown is the part's attribute, the
// same name in another case, the library column, the library row, then the two SMT options.
TEST_F(SplitVariantsTest, TheInstallStringCascadeStopsAtTheFirstSource)
{
    // One call and its outcome: the two parts, three option switches, then the expected return
    // value, install string, report line and Missing flag.
    struct Case {
        const char* name;
        DesignPartRec loaded;
        DesignPartRec board;
        bool fromLayout;
        bool useIsSmd;
        bool use1pin;
        bool found;
        QString install;
        QString line;
        bool missing;
    };
    // Starts without attributes and then gets one named "pkg" in lower case, so an exact match on
    // PKG fails and the match in any case has to find it.
    DesignPartRec otherCase = Loaded(QStringLiteral("R1"), QString());
    NameValueRec lower;
    lower.Name = QStringLiteral("pkg");
    lower.Value = QStringLiteral("TH");
    otherCase.Attributes = {lower};
    otherCase.AttrCount = 1;
    // In the first case the attribute says SMD and PKGCOL says TH, so SMD proves the attribute
    // wins. In the "any case" case both say TH, and just the report line tells which source
    // answered. The IsSMT case turns on both switches to show that IsSMT goes before pin 1.
    // Falling back to a flag returns false with an empty string, but sets Missing only when
    // neither switch is on.
    const QList<Case> cases{
        {"Logic attribute", Loaded(QStringLiteral("R1"), QStringLiteral("SMD")), Board(QStringLiteral("R1"), true, QStringLiteral("PKGCOL")),
         false, false, false, true, QStringLiteral("SMD"), QStringLiteral("R1\tLogic attribute used: SMD"), false},
        {"Layout attribute", Loaded(QStringLiteral("R1"), QStringLiteral("SMD")), Board(QStringLiteral("R1"), true),
         true, false, false, true, QStringLiteral("SMD"), QStringLiteral("R1\tLayout attribute used: SMD"), false},
        {"any case", otherCase, Board(QStringLiteral("R1"), true, QStringLiteral("PKGCOL")), false, false, false, true,
         QStringLiteral("TH"), QStringLiteral("R1\tLogic's data used:   TH"), false},
        {"empty attribute, library column", Loaded(QStringLiteral("R1"), QString(QLatin1String(""))),
         Board(QStringLiteral("R1"), true, QStringLiteral("PKGCOL")), false, false, false, true, QStringLiteral("TH"),
         QStringLiteral("R1\tLibrary's data used"), false},
        {"library row", Loaded(QStringLiteral("R1"), QString()), Board(QStringLiteral("R1"), true, QStringLiteral("PKGATTR")),
         false, false, false, true, QStringLiteral("SMD"), QStringLiteral("R1\tLibrary's data used: SMD"), false},
        {"IsSMT", Loaded(QStringLiteral("R1"), QString()), Board(QStringLiteral("R1"), false), false, true, true, false,
         QString(), QStringLiteral("R1\tNo attr, 'IsSMT' used= False"), false},
        {"IsSMT by pin 1", Loaded(QStringLiteral("R1"), QString()), Board(QStringLiteral("R1"), true), false, false, true,
         false, QString(), QStringLiteral("R1\tNo attr, 'IsSMT by pin 1' used= True"), false},
        {"nothing", Loaded(QStringLiteral("R1"), QString()), Board(QStringLiteral("R1"), true), false, false, false,
         false, QString(), QStringLiteral("R1\tNo attr, no 'IsSMT' or 'IsSMT by pin 1' enabled."), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplitOptions o = Options();
        o.VariantsFromLayout = c.fromLayout;
        o.UseIsSMD = c.useIsSmd;
        o.Use1pinSmd = c.use1pin;
        SplitReport report;
        // Starts with a leftover value, so the cases that find nothing also prove that the
        // function clears the output string.
        QString install = QStringLiteral("stale");
        EXPECT_EQ(GetSplitVarInstallString(c.board, {c.loaded}, 0, o, report, install), c.found);
        EXPECT_EQ(install, c.install);
        EXPECT_EQ(report.Lines, QStringList{c.line});
        EXPECT_EQ(report.Missing, c.missing);
    }
}

// C1234 is the beginning of C12345, so a check for already reported parts that compared by prefix
// would drop lines of one of them. Each part must keep both of its findings.
TEST_F(SplitVariantsTest, FindingsOfPartsWithTheSameFirstCharactersAreAllReported)
{
    SplitOptions o = Options();
    o.UseIsSMD = false;
    QList<VariantRec> variants{Variant(QStringLiteral("SMD"))};
    variants[0].SplitCreated = true;
    variants[0].SplitString = QStringLiteral("SMD");
    QList<PartVarUpdate> board;
    SplitReport report;
    const QList<DesignPartRec> loaded{Loaded(QStringLiteral("C1234"), QString()), Loaded(QStringLiteral("C12345"), QString())};
    // A part without any value does not stop the split: the call succeeds, and just the Missing
    // flag tells the caller.
    EXPECT_TRUE(SplitBoardParts({Board(QStringLiteral("C1234"), true), Board(QStringLiteral("C12345"), true)}, board,
                                loaded, variants, o, report));
    EXPECT_TRUE(report.Missing);
    EXPECT_EQ(report.Lines,
              (QStringList{QStringLiteral("C1234\tNo attr, no 'IsSMT' or 'IsSMT by pin 1' enabled."),
                           QStringLiteral("C1234\tNo attribute value (IsSMD disabled)."),
                           QStringLiteral("C12345\tNo attr, no 'IsSMT' or 'IsSMT by pin 1' enabled."),
                           QStringLiteral("C12345\tNo attribute value (IsSMD disabled).")}));
}

TEST_F(SplitVariantsTest, AWholeBoardSplitFindsTheFirstPartAndRecordOfARefDesInExactCase)
{
    QList<VariantRec> variants{Variant(QStringLiteral("SMD"))};
    variants[0].SplitCreated = true;
    variants[0].SplitString = QStringLiteral("SMD");
    // The second R1 and the lower-case r2 carry a value that would stop the split if they were used.
    const QList<DesignPartRec> loaded{Loaded(QStringLiteral("R1"), QStringLiteral("smd")),
                                      Loaded(QStringLiteral("R1"), QStringLiteral("BOGUS")),
                                      Loaded(QStringLiteral("r2"), QStringLiteral("BOGUS"))};
    QList<PartVarUpdate> board;
    SplitReport report;
    // Three board parts go in, but the repeated R1 adds neither a second record nor a second
    // report line. R2 finds no exact match, since r2 differs in case, and is treated as absent
    // from the schematic.
    ASSERT_TRUE(SplitBoardParts({Board(QStringLiteral("R1"), true), Board(QStringLiteral("R2"), true),
                                 Board(QStringLiteral("R1"), true)},
                                board, loaded, variants, Options(), report));
    ASSERT_EQ(board.size(), 2);   // the second R1 wrote into the first R1's record
    EXPECT_EQ(board[0].RefDes, QStringLiteral("R1"));
    EXPECT_EQ(State(board[0].Items[0]), QStringLiteral("-"));
    EXPECT_EQ(board[1].RefDes, QStringLiteral("R2"));
    EXPECT_EQ(board[1].Source, QStringLiteral("Not in Logic"));
    EXPECT_EQ(State(board[1].Items[0]), QStringLiteral("-NI-"));
    EXPECT_EQ(report.Lines, (QStringList{QStringLiteral("R1\tLogic attribute used: smd"),
                                         QStringLiteral("R2\tNot exist in schematic")}));
}

// BOGUS is neither a split string, an SMD or TH string, nor in the always or never list. R1 before
// it and R3 after it are valid, which shows where the split stops and what it leaves behind.
TEST_F(SplitVariantsTest, AnUnrecognizedInstallStringStopsTheSplitWithTheMissingFlag)
{
    QList<VariantRec> variants{Variant(QStringLiteral("SMD"))};
    variants[0].SplitCreated = true;
    variants[0].SplitString = QStringLiteral("SMD");
    QList<PartVarUpdate> board;
    SplitReport report;
    // The expected answer has to be queued before the call, because the box comes up while R2 is
    // being split.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Illegal parameter found in 'R2' attribute. Please check and retry."));
    EXPECT_FALSE(SplitBoardParts({Board(QStringLiteral("R1"), true), Board(QStringLiteral("R2"), true),
                                  Board(QStringLiteral("R3"), true)},
                                 board,
                                 {Loaded(QStringLiteral("R1"), QStringLiteral("smd")), Loaded(QStringLiteral("R2"), QStringLiteral("BOGUS")),
                                  Loaded(QStringLiteral("R3"), QStringLiteral("SMD"))},
                                 variants, Options(), report));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Parameter check ..."));
    EXPECT_TRUE(report.Missing);
    // R2 is reported twice: the lookup did find a value, and only the later check rejects it. The
    // closing line names the part that ended the run.
    EXPECT_EQ(report.Lines, (QStringList{QStringLiteral("R1\tLogic attribute used: smd"),
                                         QStringLiteral("R2\tLogic attribute used: BOGUS"),
                                         QStringLiteral("R2\tUnrecognized value: BOGUS"),
                                         QStringLiteral("Failed when processing R2.")}));
    EXPECT_EQ(board.size(), 1);   // R3 was not reached
}

// Neither part has an install string, so the SMT flag alone decides. The third string X matches
// neither meaning of the flag, so both parts must be left out of it.
TEST_F(SplitVariantsTest, TheSmdFlagDecidesBySplitStringAndAFailureSetsTheMissingFlag)
{
    SplitOptions o = Options();
    o.SplitStrings = {QStringLiteral("SMD"), QStringLiteral("TH"), QStringLiteral("X")};
    QList<VariantRec> variants;
    // SplitIndex is the position of the variant's string in SplitStrings. The second half of the
    // test breaks this link on purpose.
    for (qsizetype s = 0; s < o.SplitStrings.size(); ++s) {
        VariantRec v = Variant(o.SplitStrings[s]);
        v.SplitCreated = true;
        v.SplitIndex = s;
        v.SplitString = o.SplitStrings[s];
        variants << v;
    }
    const QList<DesignPartRec> loaded{Loaded(QStringLiteral("U1"), QString()), Loaded(QStringLiteral("U2"), QString())};
    QList<PartVarUpdate> board;
    SplitReport report;
    ASSERT_TRUE(SplitBoardParts({Board(QStringLiteral("U1"), true), Board(QStringLiteral("U2"), false)}, board, loaded,
                                variants, o, report));
    ASSERT_EQ(board.size(), 2);
    EXPECT_EQ((QStringList{State(board[0].Items[0]), State(board[0].Items[1]), State(board[0].Items[2])}),
              (QStringList{QStringLiteral("-"), QStringLiteral("-NI-"), QStringLiteral("-NI-")}));
    EXPECT_EQ((QStringList{State(board[1].Items[0]), State(board[1].Items[1]), State(board[1].Items[2])}),
              (QStringList{QStringLiteral("-NI-"), QStringLiteral("-"), QStringLiteral("-NI-")}));

    // A split variant whose split string is not in the list: the part fails, with the flag.
    variants[2].SplitIndex = 7;
    QList<PartVarUpdate> board2;
    SplitReport report2;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error in function 'VariantSetVN', error: 9 "));
    EXPECT_FALSE(SplitBoardParts({Board(QStringLiteral("U1"), true)}, board2, loaded, variants, o, report2));
    // The queued text covers the start of the message; the part being processed is named at its
    // end and checked here.
    EXPECT_TRUE(boxes.Last().text.endsWith(QStringLiteral(", processing U1")));
    EXPECT_TRUE(report2.Missing);
    EXPECT_EQ(report2.Lines.last(), QStringLiteral("Failed when processing U1."));
}

// Saving again must not split the split variants: PROTO_SMD read back from the board may not yield
// names such as PROTO_SMD_TH, and SMD and TH may not appear twice.
TEST_F(SplitVariantsTest, ASecondSaveOverEarlierSplitVariantsHoldsEachOnce)
{
    // The board of an earlier save: PROTO, PROTO_SMD, SMD and TH, all read back with Source "Layout".
    QList<VariantRec> boardVariants;
    for (const char* name : {"PROTO", "PROTO_SMD", "SMD", "TH"})
        boardVariants << Variant(QString::fromLatin1(name), {}, QStringLiteral("Layout"));
    // The board's old entries describe an SMD part: out of TH and PROTO_SMD, with the SMT flag
    // set. The schematic now says TH, so the entry for TH has to be overwritten.
    const QList<DesignPartRec> boardParts{Board(QStringLiteral("U1"), true, QStringLiteral("NOLIB"),
                                                {NotInstalled(QStringLiteral("TH")), NotInstalled(QStringLiteral("PROTO_SMD"))})};
    const QList<DesignPartRec> loaded{Loaded(QStringLiteral("U1"), QStringLiteral("TH"))};
    QList<VariantRec> vm{Variant(QStringLiteral("PROTO"), {}, QStringLiteral("Logic"))};
    QList<PartVarUpdate> boardList, managerList;
    ASSERT_TRUE(ExtractVariantsFrPartlist(boardParts, boardList, boardVariants, false, true, QStringLiteral("Layout")));
    ExtractVariantsFrPartlist(loaded, managerList, vm, false, true, QStringLiteral("Logic"));
    VariantSumData(boardVariants, vm);
    VariantPartAdderN(boardList, managerList, boardVariants);
    qsizetype counter = 0;
    ASSERT_TRUE(AddNewVariantData({QStringLiteral("SMD"), QStringLiteral("TH")}, boardVariants, vm, counter,
                                  QStringLiteral("_"), false));
    // Five variants remain, in the order a first save gives: the source variant, the plain split
    // variants, then the derived ones. The order the board was read in is not kept.
    EXPECT_EQ(Names(boardVariants), (QStringList{QStringLiteral("PROTO"), QStringLiteral("SMD"), QStringLiteral("TH"),
                                                 QStringLiteral("PROTO_SMD"), QStringLiteral("PROTO_TH")}));
    SplitReport report;
    ASSERT_TRUE(SplitBoardParts(boardParts, boardList, loaded, boardVariants, Options(), report));
    ASSERT_EQ(boardList.size(), 1);
    QStringList got;
    for (const VariantItem& item : boardList[0].Items)
        got << State(item);
    // A TH part: out of SMD and PROTO_SMD, in TH and PROTO_TH, whatever the earlier board said.
    EXPECT_EQ(got, (QStringList{QStringLiteral("-"), QStringLiteral("-NI-"), QStringLiteral("-"), QStringLiteral("-NI-"),
                                QStringLiteral("-")}));
}
