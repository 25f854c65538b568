// Main-table attributes: moving values between QX_Attributes rows and Parttypes columns in one
// transaction, and the numeric-value fields of the DxDatabook migration.

#include "GeneralSettingsFixture.h"

#include "conversions/UpdateLibIndex.h"
#include "database/ColumnLists.h"
#include "database/ServerBackend.h"
#include "library/formats/PtypeRecords.h"
#include "support/AttrNamePairs.h"
#include "support/TempServerMember.h"

#include <QScopeGuard>
#include "support/WriteLockProbe.h"

namespace korvane::test {
namespace {

// Drives the two lists that decide which part attributes live as columns of Parttypes and which as
// rows of QX_Attributes. Moving names between the lists changes the window only; cmdSet_Click then
// carries the choice into the back end, or, with the numeric check box ticked, stores the
// right-hand list as a preference and leaves the tables alone. The tests share three parts and
// four attribute rows, put in before the window opens so that its lists include them. Most of them
// compare three things after a Set: the columns, the remaining rows and what the lists show.
class MainTableTest : public GeneralSettingsFixture {
public:
    void SetUp() override
    {
        GeneralSettingsFixture::SetUp();
        for (int id : {1, 2, 3})
            Exec(QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName) VALUES (:id, :n)"),
                 {{QStringLiteral(":id"), id}, {QStringLiteral(":n"), QStringLiteral("P%1").arg(id)}});
        // Parts 1 and 2 have an A and part 3 has none, so a column made from A must come out with
        // one Null. The names qx_decal and tol belong to part 1 alone.
        AddAttr(1, "A", QStringLiteral("a1"));
        AddAttr(2, "A", QStringLiteral("a2"));
        AddAttr(1, "qx_decal", QStringLiteral("D"));
        AddAttr(1, "tol", QStringLiteral("5%"));
    }
    void AddAttr(int id, const char* name, const QVariant& value)
    {
        Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (:id, :n, :v)"),
             {{QStringLiteral(":id"), id}, {QStringLiteral(":n"), QString::fromLatin1(name)}, {QStringLiteral(":v"), value}});
    }
    QStringList Columns()
    {
        // The list leaves out built-in columns such as QX_ID and QX_PTypeName, so it is empty
        // until a test or a Set adds a column.
        QStringList names;
        GetParttypesUserFields(names, false);
        return names;
    }
    int Rows(const char* name)
    {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE AttributeName = :n"),
                      {{QStringLiteral(":n"), QString::fromLatin1(name)}})
            .toInt();
    }
    void MoveRight(const QStringList& names)
    {
        // The names are matched against the texts shown in the left list, which can differ from
        // the stored names. Nothing reaches the back end until cmdSet_Click.
        Select(form->lstAttributes, names);
        form->cmdAddSearchAttribute_Click();
    }
};

TEST_F(MainTableTest, MovingAToTheMainTableAndBack)
{
    Open();
    form->SelectMainTableAttributesTab();
    EXPECT_EQ(Texts(form->lstAttributes), (QStringList{"A", "qx_decal", "tol"}));
    MoveRight({QStringLiteral("A")});
    EXPECT_EQ(form->MainTableList, QStringList{QStringLiteral("A")});
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Attributes rearranged."));
    form->cmdSet_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Set completed"));
    EXPECT_EQ(Columns(), QStringList{QStringLiteral("A")});
    // Both rows are gone because their values now stand in the column: a2 for part 2, and Null for
    // part 3, which never had the attribute.
    EXPECT_EQ(Rows("A"), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT A FROM Parttypes WHERE QX_ID = 2")).toString(), QStringLiteral("a2"));
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT A FROM Parttypes WHERE QX_ID = 3")).isNull());
    EXPECT_FALSE(form->prgbar.Visible());

    // Back: "---" and Null stay behind, an empty text moves.
    Exec(QStringLiteral("UPDATE Parttypes SET A = '---' WHERE QX_ID = 1"));
    Exec(QStringLiteral("UPDATE Parttypes SET A = '' WHERE QX_ID = 3"));
    Select(form->lstSearchAttributes, {QStringLiteral("A")});
    form->cmdRemoveSearchAttribute_Click();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Attributes rearranged."));
    form->cmdSet_Click();
    EXPECT_TRUE(Columns().isEmpty());
    // The column held '---' for part 1, a2 for part 2 and an empty text for part 3. Part 1 gives
    // no row, the other two give one each, and one of those two has the empty value.
    EXPECT_EQ(Rows("A"), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE AttributeName = 'A' AND AttributeValue = ''")).toInt(), 1);
}

TEST_F(MainTableTest, FailedColumnDropLeavesEverythingAsBeforeAndItsBoxWaitsForTheRollback)
{
    // B starts as a column with the values b1, b2 and b3, so that one Set has to work in both
    // directions: A into the table and B out of it.
    Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN B TEXT COLLATE NOCASE"));
    Exec(QStringLiteral("UPDATE Parttypes SET B = 'b' || QX_ID"));
    // A view that names the column makes its drop fail after the values were copied.
    Exec(QStringLiteral("CREATE VIEW vB AS SELECT B FROM Parttypes"));
    Open();
    form->SelectMainTableAttributesTab();
    MoveRight({QStringLiteral("A")});
    Select(form->lstSearchAttributes, {QStringLiteral("B")});
    form->cmdRemoveSearchAttribute_Click();
    // Two boxes are expected in this order, first the one about the column and then the general
    // error box of the handler.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to remove a column in table 'Parttypes'."));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'cmdSet_Click'."));
    // Every box finds the back end free: another user is never locked out while one waits.
    WriteLockProbeBox probe(backEnd);
    form->cmdSet_Click();
    EXPECT_EQ(probe.Boxes(), 2);
    EXPECT_EQ(boxes.Shown().first().title, QStringLiteral("Problem in removing column"));
    // The rollback has to undo both directions: A is no column and has its two rows again, and the
    // values of B copied to QX_Attributes are gone while the column stays.
    EXPECT_EQ(Columns(), QStringList{QStringLiteral("B")});
    EXPECT_EQ(Rows("A"), 2);
    EXPECT_EQ(Rows("B"), 0);
    EXPECT_EQ(boxes.Count(), 2) << "no \"Attributes rearranged.\"";
    // The lists show what the back end holds, not the moves that were rolled back.
    EXPECT_EQ(Texts(form->lstSearchAttributes), QStringList{QStringLiteral("B")});
    EXPECT_TRUE(Texts(form->lstAttributes).contains(QStringLiteral("A")));
}

// A member of a team on a server (the README's grants: rows, no schema) may not change the columns
// of Parttypes: Set says so in one box naming the role that owns the table and the member's login,
// with no error box after it; nothing is changed, and the lists show what the back end holds.
TEST_F(MainTableTest, AMembersSetOnAServerSaysOnlyTheOwnerMayChangeTheTable)
{
    if (TempServerDatabase::AdminAddress().isEmpty())
        GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
    if (IsServerAddress(backEnd))
        GTEST_SKIP() << "the back end is copied from a file";
    TempServerDatabase server;
    ASSERT_FALSE(server.Address().isEmpty()) << server.ErrorText().toStdString();
    DbError err;
    // The server gets a copy of the prepared file, so the parts and attributes from SetUp are
    // there as well.
    ASSERT_TRUE(CopyBackEndToServer(backEnd, server.Address(), {}, nullptr, &err)) << err.description.toStdString();
    TempServerMember member(server.Address());
    ASSERT_FALSE(member.Address().isEmpty()) << member.ErrorText().toStdString();
    // Locals are destroyed in reverse order, so the guard declared after this one runs first and
    // closes the connections, and only then do the member and the server go. Moving the guard
    // above the member would leave connections open while the role is removed.
    QSqlDatabase owner;
    // Every connection goes before the member's role and the database.
    const auto closeAll = qScopeGuard([&owner] {
        ReleaseSharedConnection();
        CloseDBConn(owner);
    });
    // From here the program works under the member's login, which is why the window is opened only
    // afterwards. The second connection, under the owner's login, supplies the role name for the
    // expected text and later counts the rows independently of the member.
    ASSERT_TRUE(SetCurrentBackEnd(member.Address()));
    owner = OpenBackendFile(server.Address(), &err);
    ASSERT_TRUE(owner.isOpen()) << err.description.toStdString();
    const QString ownerRole = QueryScalar(owner, QStringLiteral("SELECT current_user")).toString();

    Open();
    form->SelectMainTableAttributesTab();
    MoveRight({QStringLiteral("A")});
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Only the role '") + ownerRole +
                                    QStringLiteral("', which owns the table 'Parttypes' of the back end '") +
                                    member.Address() + QStringLiteral("', can change its columns; the login '") +
                                    member.Role() + QStringLiteral("' reads and writes its rows only."));
    form->cmdSet_Click();
    // Asserted rather than expected, because the checks below read the last box and mean something
    // only if it is the only one.
    ASSERT_EQ(boxes.Count(), 1) << boxes.Last().text.toStdString();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane: back-end rights"));
    EXPECT_TRUE(boxes.Last().text.endsWith(QStringLiteral("Nothing has been changed.")));
    EXPECT_EQ(Columns(), QStringList());
    EXPECT_EQ(QueryScalar(owner, QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE AttributeName = 'A'")).toInt(), 2);
    EXPECT_EQ(Texts(form->lstSearchAttributes), QStringList());
    EXPECT_EQ(Texts(form->lstAttributes), (QStringList{"A", "qx_decal", "tol"}));
}

TEST_F(MainTableTest, FixedColumnNamesAreRefusedAndCaseIsIgnored)
{
    // This column differs from the attribute tol in case only, so choosing tol asks for a column
    // that already exists.
    Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Tol TEXT COLLATE NOCASE"));
    Open();
    form->SelectMainTableAttributesTab();
    MoveRight({QStringLiteral("qx_decal"), QStringLiteral("tol")});
    // The first box names qx_decal, which clashes with the fixed column QX_DECAL. Once it is
    // refused, tol is the only choice left and has its column already, so the second box reports
    // that there is nothing to do.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("qx_decal"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Fields found already as defined. Nothing to modify."));
    form->cmdSet_Click();
    EXPECT_EQ(Columns(), QStringList{QStringLiteral("Tol")}) << "\"Tol\" is neither added again nor moved out";
    EXPECT_EQ(Rows("qx_decal"), 1);
    // The refused attribute keeps its row, and its value D must not have slipped into the fixed
    // column of the same name.
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT QX_DECAL FROM Parttypes WHERE QX_ID = 1")).isNull());
}

// Stands in for the library update window: a form under the name frmUpdateLib that also offers the
// index interface and only counts the calls. The settings window is never handed this object, so
// it has to find it among the loaded forms.
class FakeUpdateLib : public Form, public IUpdateLibIndex {
public:
    FakeUpdateLib() : Form(QStringLiteral("frmUpdateLib")) {}
    int calls = 0;
    void SetIndexFrAttrs() override { ++calls; }
};

TEST_F(MainTableTest, OpenedFromTheIndexSelectorSetEndsByRefreshingTheIndexChoice)
{
    auto* updateLib = new FakeUpdateLib;
    registry->Load(updateLib);
    auto* selector = new Form(QStringLiteral("frmIndexSelector"));
    registry->Load(selector);
    form = Instance();
    // Both forms are loaded before this call. The way the window is opened matters here, since the
    // refresh is tied to coming from the index selector.
    form->ShowFromIndexSelector(selector);
    Settle();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Nothing to modify"));
    form->cmdSet_Click();
    // The refresh comes exactly once, even though the Set found nothing to modify.
    EXPECT_EQ(updateLib->calls, 1);
}

TEST_F(MainTableTest, NoPartsGivesNoPartsMessage)
{
    // The attribute rows go before the parts, because they refer to them through ID_Parttype.
    Exec(QStringLiteral("DELETE FROM QX_Attributes"));
    Exec(QStringLiteral("DELETE FROM Parttypes"));
    Open();
    form->SelectMainTableAttributesTab();
    // The message about missing parts does not end the Set; the second box still follows.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No parts loaded in the database. Please load parts first and retry."));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Nothing to modify"));
    form->cmdSet_Click();
    EXPECT_EQ(boxes.Shown().first().title, QStringLiteral("No parts?"));
}

TEST_F(MainTableTest, NumericModeStoresTheListInItsOrder)
{
    Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN C TEXT COLLATE NOCASE"));
    Open();
    form->SetCheck(form->chkShowAbsValFields, true);
    EXPECT_EQ(form->Label5, QStringLiteral("Fields for numerical values"));
    // In this mode the left list offers the main-table column C too, ahead of the attribute names,
    // so the list as a whole is not in alphabetical order.
    EXPECT_EQ(Texts(form->lstAttributes), (QStringList{"C", "A", "qx_decal", "tol"}));
    MoveRight({QStringLiteral("C")});
    // The right-hand list keeps the order of the moves and is not sorted: C, then A and tol. With
    // tol taken out again and qx_decal added, it reads C, A, qx_decal.
    MoveRight({QStringLiteral("A"), QStringLiteral("tol")});
    Select(form->lstSearchAttributes, {QStringLiteral("tol")});
    form->cmdRemoveSearchAttribute_Click();
    EXPECT_EQ(Texts(form->lstSearchAttributes), (QStringList{"C", "A"}));
    MoveRight({QStringLiteral("qx_decal")});
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Saved."));
    form->cmdSet_Click();
    EXPECT_EQ(GetPrefList(QStringLiteral("dxAbsAttrs")), (QStringList{"C", "A", "qx_decal"}));
    // MOrder counts from 1, so the third name of the list is stored with 3.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT MOrder FROM QX_Preferences WHERE Setting = 'dxAbsAttrs' AND Value = 'qx_decal'")).toInt(), 3);
    EXPECT_EQ(Columns(), QStringList{QStringLiteral("C")}) << "no table changes in the numeric mode";

    // Leaving the numeric mode brings back the table's own columns, so the right-hand list shows C
    // alone and not the three stored names.
    form->SetCheck(form->chkShowAbsValFields, false);
    EXPECT_EQ(form->Label5, QStringLiteral("Main table attributes"));
    EXPECT_EQ(Texts(form->lstSearchAttributes), QStringList{QStringLiteral("C")});
}

// Moves between the two lists that were never Set are gone when the window opens again: its lists
// show what is stored, in either mode, and nothing was written.
TEST_F(MainTableTest, MovesNeverSetAreNotKeptAcrossClose)
{
    for (const bool numeric : {false, true}) {
        SCOPED_TRACE(numeric ? "numeric-value fields" : "main table attributes");
        Open();
        form->SelectMainTableAttributesTab();
        form->SetCheck(form->chkShowAbsValFields, numeric);
        // Both lists are noted after the mode is set and before the move, so they are what the
        // reopened window has to show again.
        const QStringList left = Texts(form->lstAttributes);
        const QStringList right = Texts(form->lstSearchAttributes);
        MoveRight({QStringLiteral("A")});
        // Without a real change here, the comparisons after reopening would pass without proving
        // anything.
        ASSERT_NE(Texts(form->lstSearchAttributes), right);
        form->cmdClose_Click();
        Open();
        // No tab is chosen after the second opening, so the window itself has to come back on the
        // attributes tab.
        EXPECT_EQ(form->VisibleFrame, 2);
        EXPECT_EQ(Texts(form->lstAttributes), left);
        EXPECT_EQ(Texts(form->lstSearchAttributes), right);
        EXPECT_TRUE(form->MainTableList.isEmpty());
        EXPECT_TRUE(form->NumericList.isEmpty());
        EXPECT_TRUE(Columns().isEmpty());
        EXPECT_TRUE(GetPrefList(QStringLiteral("dxAbsAttrs")).isEmpty());
        form->cmdClose_Click();
    }
}

// The lists showed the stored form of a name holding a full stop ("Geometry__Height"); they show
// the name PADS gives it and move and store the stored one.
TEST_F(MainTableTest, NamesShowAsPadsWritesThemAndMoveInTheirStoredForm)
{
    // One dotted name starts as a column and the other as an attribute row, so both lists have to
    // translate: a double underscore in the stored name is shown as a full stop.
    Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Geometry__Height TEXT COLLATE NOCASE"));
    AddAttr(2, "Pitch__Row", QStringLiteral("2.54"));
    Open();
    form->SelectMainTableAttributesTab();
    EXPECT_EQ(Texts(form->lstAttributes), (QStringList{"A", "Pitch.Row", "qx_decal", "tol"}));
    EXPECT_EQ(Texts(form->lstSearchAttributes), QStringList{QStringLiteral("Geometry.Height")});
    // Selected by the text on screen, while MainTableList below must hold the stored form
    // Pitch__Row, which is also the name the new column gets.
    MoveRight({QStringLiteral("Pitch.Row")});
    EXPECT_EQ(form->MainTableList, (QStringList{"Geometry__Height", "Pitch__Row"}));
    EXPECT_EQ(Texts(form->lstSearchAttributes), (QStringList{"Geometry.Height", "Pitch.Row"}));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Attributes rearranged."));
    form->cmdSet_Click();
    EXPECT_EQ(Columns(), (QStringList{"Geometry__Height", "Pitch__Row"}));
    EXPECT_EQ(Rows("Pitch__Row"), 0);

    form->SetCheck(form->chkShowAbsValFields, true);
    // The numeric list follows the same rule: it shows Geometry.Height, and the preference holds
    // Geometry__Height.
    MoveRight({QStringLiteral("Geometry.Height")});
    EXPECT_EQ(Texts(form->lstSearchAttributes), QStringList{QStringLiteral("Geometry.Height")});
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Saved."));
    form->cmdSet_Click();
    EXPECT_EQ(GetPrefList(QStringLiteral("dxAbsAttrs")), QStringList{QStringLiteral("Geometry__Height")});
}

// The list offers each attribute name as the back end tells names apart, the same on a server as
// on a file: "Rating" and "RATING" once, in the spelling first stored, "HÖHE" and "Höhe" twice; and
// "HÖHE" moves into the main table alone, "Höhe" staying a row.
TEST_F(MainTableTest, TheListOffersEachNameAsTheBackEndTellsNamesApart)
{
    // Each pair puts its first spelling on part 1 and its second on part 2, so the list has to
    // merge or separate them across parts.
    for (const AttrNamePair& pair : AttrNamePairs())
        for (const auto& [id, name] : {std::pair{1, pair.stored}, std::pair{2, EncodeAttrName(pair.given)}})
            Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (:id, :n, 'v')"),
                 {{QStringLiteral(":id"), id}, {QStringLiteral(":n"), name}});
    Open();
    form->SelectMainTableAttributesTab();
    QStringList offered = Texts(form->lstAttributes);
    for (const AttrNamePair& pair : AttrNamePairs()) {
        SCOPED_TRACE(pair.what);
        EXPECT_EQ(offered.count(DecodeAttrName(pair.stored)), 1) << offered.join(u',').toStdString();
        // When the back end takes the two spellings for one name, the second must be absent and
        // only the first offered; otherwise each appears once.
        EXPECT_EQ(offered.count(DecodeAttrName(EncodeAttrName(pair.given))), pair.same ? 0 : 1) << offered.join(u',').toStdString();
    }
    // Three names come from SetUp (A, qx_decal, tol) and six from the pairs.
    EXPECT_EQ(offered.size(), 3 + 6);

    MoveRight({QStringLiteral("HÖHE")});
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Attributes rearranged."));
    form->cmdSet_Click();
    EXPECT_EQ(Columns(), QStringList{QStringLiteral("HÖHE")});
    // Of the two rows only the one for "Höhe" is left; the other became the value in the new
    // column.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE AttributeName IN ('HÖHE', 'Höhe')")).toInt(), 1);
    // The earlier copy of the texts does not follow the window, so the list is read again after
    // the Set.
    offered = Texts(form->lstAttributes);
    EXPECT_TRUE(offered.contains(QStringLiteral("Höhe"))) << offered.join(u',').toStdString();
    EXPECT_FALSE(offered.contains(QStringLiteral("HÖHE"))) << offered.join(u',').toStdString();
}

} // namespace
} // namespace korvane::test
