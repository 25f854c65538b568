// The name checks before the migration writes: legal table names, the reserved attribute
// "Part Number", the character scan of attribute names and the attribute listing; driven through
// the migration window's handlers where the boxes are the behaviour.

#include "dxmigration/DxNameChecks.h"

#include "DxFixture.h"
#include "support/RefusingTrigger.h"

#include "common/Folders.h"
#include "dxmigration/IllegalChars.h"
#include "dxmigration/frmDxSettings.h"
#include "library/formats/PtypeRecords.h"
#include "support/AttrNamePairs.h"
#include "support/CodePageScope.h"
#include "support/ForeignKeyChecks.h"
#include "support/RoundTripCount.h"

#include <QFile>

#include <iostream>

namespace korvane {
namespace {

TEST(DxTableNames, MakeLegalNameAndFoldNordicLetters)
{
    // A blank becomes an underscore, and the accented letters here become a plain small a, even
    // the capital one, so "ÄLPHA" gives "aLPHA". Signs such as & and - are dropped, while square
    // brackets stay. A name made only of dropped signs ends up empty. Folding is logged with a
    // sentence of its own, other changes as old > new, and an unchanged name is not logged.
    const struct {
        QString name;
        QString legal;
        QStringList log;
    } cases[] = {
        {QStringLiteral("Op Amps"), QStringLiteral("Op_Amps"), {QStringLiteral("Op Amps > Op_Amps")}},
        {QStringLiteral("K\u00E4rn\u00E4"), QStringLiteral("Karna"),
         {QStringLiteral("Illegal characters found in table name: K\u00E4rn\u00E4. Fixed.")}},
        {QStringLiteral("\u00C4LPHA"), QStringLiteral("aLPHA"), {QStringLiteral("Illegal characters found in table name: \u00C4LPHA. Fixed.")}},
        {QStringLiteral("R&D-Parts"), QStringLiteral("RDParts"), {QStringLiteral("R&D-Parts > RDParts")}},
        {QStringLiteral("[Old]"), QStringLiteral("[Old]"), {}},
        {QStringLiteral("-.-"), QString(), {QStringLiteral("-.- > ")}},
        {QStringLiteral("A\u03A9B"), QStringLiteral("AB"), {QStringLiteral("A\u03A9B > AB")}},
        {QStringLiteral("A\u20ACB"), QStringLiteral("AB"), {QStringLiteral("A\u20ACB > AB")}},
    };
    for (const auto& c : cases) {
        // A new log for each case, since a change already in the log is not added again, as the
        // lines after the loop show.
        QStringList log;
        QStringList newNames;
        CheckLegalTableNames({c.name}, log, newNames);
        EXPECT_EQ(newNames, QStringList{c.legal}) << c.name.toStdString();
        EXPECT_EQ(log, c.log) << c.name.toStdString();
    }
    QStringList log;
    MakeLegalName(QStringLiteral("a b"), log);
    MakeLegalName(QStringLiteral("a b"), log);
    EXPECT_EQ(log.size(), 1) << "the same change once";
}

// Each character is judged by its code in the page the names are written in: a letter the page
// holds in one byte from 192 up stays, one it lacks or holds only in two bytes is dropped.
TEST(DxTableNames, CharactersAreJudgedByTheirCodeInTheCodePage)
{
    // In windows-1250 the letter Č is the single byte 0xC8, or 200, so it stays; windows-1252
    // lacks it, so only "idla" is left of the word. The two letters marked with 0x9C and 0xB3 have
    // one byte each but lie below 192. The GBK characters take two bytes, which leaves A1, and the
    // emoji, two units in a QString, must go as a whole.
    const struct {
        const char* page;
        QString name;
        QString legal;
    } cases[] = {
        {"windows-1252", QStringLiteral("\u010Cidla \u00E9"), QStringLiteral("idla_\u00E9")},
        {"windows-1250", QStringLiteral("\u010Cidla \u00E9"), QStringLiteral("\u010Cidla_\u00E9")},
        {"windows-1250", QStringLiteral("\u015Bwiat\u0142o"), QStringLiteral("wiato")}, // 0x9C, 0xB3
        {"windows-1251", QStringLiteral("\u0414\u0430\u0442\u0447\u0438\u043A"),
         QStringLiteral("\u0414\u0430\u0442\u0447\u0438\u043A")},
        {"windows-1253", QStringLiteral("A\u03A9B"), QStringLiteral("A\u03A9B")},
        {"windows-1252", QStringLiteral("A\u03A9B"), QStringLiteral("AB")},
        {"GBK", QStringLiteral("\u4F20\u611F\u5668A1"), QStringLiteral("A1")},
        {"GBK", QStringLiteral("R\U0001F600"), QStringLiteral("R")},
    };
    for (const auto& c : cases) {
        QStringList log;
        EXPECT_EQ(MakeLegalName(c.name, log, QString::fromLatin1(c.page)), c.legal) << c.page << " " << c.name.toStdString();
        // The log has an entry exactly when the name was changed.
        EXPECT_EQ(log.isEmpty(), c.legal == c.name) << c.page;
    }
    // Without a page named, the user's.
    test::CodePageScope scope(QStringLiteral("windows-1250"));
    QStringList log;
    // The page argument is left out, so the page set by the scope above decides. Windows-1250
    // holds Č in one byte, so the name stays as it is.
    EXPECT_EQ(MakeLegalName(QStringLiteral("\u010Cidla"), log), QStringLiteral("\u010Cidla"));
    EXPECT_TRUE(log.isEmpty());
}

// The order of the character list decides, not the position in the name: in "a!b[c" the
// exclamation mark comes first, but the bracket is reported because it stands earlier in the list.
TEST(DxTableNames, TheFirstIllegalCharacterOfTheListIsReported)
{
    const struct {
        const char* name;
        const char* found;
    } cases[] = {{"a!b", "!"}, {"a!b[c", "["}, {"x.y", "."}, {"q\"r", "\""}, {"plain", nullptr}};
    for (const auto& c : cases) {
        QString found;
        EXPECT_EQ(FindIllegalAttrChar(QString::fromLatin1(c.name), AttrCharList(), found), c.found != nullptr) << c.name;
        // The found character is compared only when one is expected; "plain" must merely return
        // false.
        if (c.found)
            EXPECT_EQ(found, QString::fromLatin1(c.found)) << c.name;
    }
}

class DxNameChecksWindow : public test::DxFixture {
protected:
    frmDxSettings* form = nullptr;
    // Logic is not started, so loading the form raises one box, which has to be scripted before
    // Form_Load. A test that needs Logic starts it later itself.
    void SetUp() override
    {
        DxFixture::SetUp();
        boxes.Expect(MsgAnswer::OK, QStringLiteral("You need Logic"));
        form = new frmDxSettings(services, state);
        registry.Load(form);
        form->Form_Load();
    }
    // Returns the largest id as that of the row just inserted, which holds as long as ids grow
    // with each insert. The column name has a blank in it and needs its quotes.
    qint64 PartType(const QString& name, const QString& library)
    {
        Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, \"QX_LIBRARY NAME\") VALUES (:n, :l)"),
             {{QStringLiteral(":n"), name}, {QStringLiteral(":l"), library}});
        return QueryScalar(be.Db(), QStringLiteral("SELECT MAX(QX_ID) FROM Parttypes")).toLongLong();
    }
    // The part type has to exist already, since the back end checks the foreign key; the character
    // scan test turns that check off to store a row without one. The value does not matter to the
    // name checks, so it is a fixed letter.
    void Attr(qint64 id, const QString& name)
    {
        Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (:i, :n, 'v')"),
             {{QStringLiteral(":i"), id}, {QStringLiteral(":n"), name}});
    }
    // Reads the table column for all families. The two other results of the call are not needed
    // here.
    QStringList Tables() const
    {
        QStringList names, missing;
        bool all = true;
        ReadMapTableNames(names, missing, all);
        return names;
    }
    // Ordered by row id, that is in the order the attributes were added, so the tests can compare
    // plain lists.
    QStringList AttrNames(qint64 id) const
    {
        QSqlQuery q(be.Db());
        RunQuery(q, QStringLiteral("SELECT AttributeName FROM QX_Attributes WHERE ID_Parttype = :i ORDER BY ID"), {{QStringLiteral(":i"), id}});
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
};

TEST_F(DxNameChecksWindow, TableNamesAreMadeLegalAndFamiliesWithoutATableReported)
{
    // A1 and A2 share a table: both rows are changed but the change is listed once. B has a Null
    // table and is reported as missing, while C has an empty text and is not. D loses every
    // character and ends with an empty name.
    AddMapRow(QStringLiteral("A1"), QStringLiteral("Op Amps"));
    AddMapRow(QStringLiteral("A2"), QStringLiteral("Op Amps"));
    AddMapRow(QStringLiteral("B"), QVariant());
    AddMapRow(QStringLiteral("C"), QStringLiteral(""));
    AddMapRow(QStringLiteral("D"), QStringLiteral("-.-"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Changed names: \r\nOp Amps > Op_Amps\r\n-.- > \r\nName syntax not recommded for table name."));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Missing table name for following Logic Families:\r\nB\r\nParts for those Logic famlies will be ignored."));
    form->mnuCheckNames_Click();
    // Tables gives plain text, so the Null of B looks the same as the empty names of C and D.
    EXPECT_EQ(Tables(), (QStringList{QStringLiteral("Op_Amps"), QStringLiteral("Op_Amps"), QString(), QString(), QString()}));
    EXPECT_EQ(form->DGWidth, form->Width - 2700) << "the window laid out afresh";

    // The names are legal after the first run, so the second has no changes to show and raises
    // only the box about missing tables.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Missing table name"));
    form->mnuCheckNames_Click();
    EXPECT_EQ(boxes.Pending(), 0) << "no changed names: only the missing family";
}

TEST_F(DxNameChecksWindow, AFailedUpdateLeavesEveryTableName)
{
    AddMapRow(QStringLiteral("A"), QStringLiteral("Op Amps"));
    AddMapRow(QStringLiteral("B"), QStringLiteral("R&D"));
    // The trigger refuses the value RD, the legal form of R&D, while Op_Amps would be accepted.
    // Both names must stay as they were, so the renames succeed or fail together.
    ASSERT_TRUE(test::AddRefusingTrigger(be.Db(), {QStringLiteral("refuse_rd"), QStringLiteral("UPDATE OF Value"), QStringLiteral("QX_Preferences"),
                                             QStringLiteral("refused"), QStringLiteral("Value"), QStringLiteral("RD")}));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to update table names"));
    form->mnuCheckNames_Click();
    EXPECT_EQ(Tables(), (QStringList{QStringLiteral("Op Amps"), QStringLiteral("R&D")}));
}

// Ten times the families make the same round trips to a server in the check of table names: the
// renames go a chunk of map rows per statement. Two families share each table, and a table spelt
// in another letter case is the same table.
TEST_F(DxNameChecksWindow, TenTimesTheFamiliesMakeTheSameRoundTripsInTheCheckOfTableNames)
{
    // Round trips are measured only against a server. On another back end the test still checks
    // the resulting names for both sizes.
    const bool server = test::CurrentBackEndOnServer();
    const int sizes[2] = {10, 100};
    long long roundTrips[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        // Clears the map of the smaller round, so that the second round measures its own families
        // alone.
        Exec(QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = 'dxdb'"));
        QStringList expected;
        for (int i = 0; i < sizes[s]; ++i) {
            // Dividing by 2 gives neighbours the same table, and every fourth family from F001 on
            // is spelt in capitals. F000 has "Op Amps 0" and F001 "OP AMPS 0", and both must
            // become Op_Amps_0, the name made from the first spelling. F002 and F003 share "Op
            // Amps 1".
            const QString table = (i % 4 == 1 ? QStringLiteral("OP AMPS %1") : QStringLiteral("Op Amps %1")).arg(i / 2);
            AddMapRow(QStringLiteral("F%1").arg(i, 3, 10, QLatin1Char('0')), table);
            expected << QStringLiteral("Op_Amps_%1").arg(i / 2);
        }
        // A table that is legal already, to show that the renames leave other rows alone.
        AddMapRow(QStringLiteral("G"), QStringLiteral("Kept"));
        expected << QStringLiteral("Kept");
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Changed names: \r\nOp Amps 0 > Op_Amps_0\r\n"));
        // The click is kept in one place, so the measured run and the plain run do exactly the
        // same.
        const auto run = [&] { form->mnuCheckNames_Click(); };
        if (server)
            roundTrips[s] = test::RoundTripsOf(run);
        else
            run();
        EXPECT_EQ(Tables(), expected);
        EXPECT_EQ(boxes.Pending(), 0);
    }
    if (!server)
        return;
    std::cout << "[ round trips ] the check of table names: " << sizes[0] << " families " << roundTrips[0] << ", " << sizes[1]
              << " families " << roundTrips[1] << std::endl;
    // Without this check, a counter that measured nothing would pass the comparison below with 0
    // against 0.
    EXPECT_GT(roundTrips[0], 0);
    EXPECT_EQ(roundTrips[1], roundTrips[0]);
}

TEST_F(DxNameChecksWindow, PartNumberInTheMainTableIsReportedWithItsLibraries)
{
    // Adds the attribute as a column of the main table, in capitals, so it must be found without
    // regard to letter case.
    Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN \"PART NUMBER\" TEXT"));
    PartType(QStringLiteral("P1"), QStringLiteral("libA"));
    PartType(QStringLiteral("P2"), QStringLiteral("libB"));
    // Three dashes count as no value, so P2 does not bring libB into the status text; only P1 with
    // X1 does.
    Exec(QStringLiteral("UPDATE Parttypes SET \"PART NUMBER\" = '---' WHERE QX_PTypeName = 'P2'"));
    Exec(QStringLiteral("UPDATE Parttypes SET \"PART NUMBER\" = 'X1' WHERE QX_PTypeName = 'P1'"));
    bool inMain = false;
    ASSERT_TRUE(HasPartNumberAttribute(inMain));
    EXPECT_TRUE(inMain);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The reserved attribute 'Part Number' (name not case-sensitive) detected in the kRV main table."));
    form->cmdCheckLegalSideattrs_Click();
    EXPECT_EQ(form->lblStatus.Caption, QStringLiteral("Libraries with 'Part Number' attribute: libA"));
    // The rename handles rows of the side table only. With the attribute in the main table it
    // stops and says so, whatever new name is given.
    const PnumRename rename = RenamePnumAttribute(QStringLiteral("MPN"));
    EXPECT_FALSE(rename.done);
    EXPECT_TRUE(rename.message.startsWith(QStringLiteral("'Part Number' attibute is in default table.")));
}

TEST_F(DxNameChecksWindow, PartNumberRowsAreRenamedUnlessTheNewNameIsTaken)
{
    const qint64 p1 = PartType(QStringLiteral("P1"), QStringLiteral("libA"));
    const qint64 p2 = PartType(QStringLiteral("P2"), QStringLiteral("libB"));
    Attr(p1, QStringLiteral("Part Number"));
    Attr(p2, QStringLiteral("PART NUMBER"));
    Attr(p1, QStringLiteral("Mfr PN"));

    // The reserved name is refused as its own replacement in either letter case, with a box. An
    // empty answer ends the command without one. In all three rounds the attribute stays, so the
    // next click asks again.
    for (const QString& answer : {QStringLiteral("Part Number"), QStringLiteral("PART NUMBER"), QString()}) {
        input.Expect(answer, QStringLiteral("'Part Number' attribute exists. It is reserved in Databook."));
        if (!answer.isEmpty())
            boxes.Expect(MsgAnswer::OK, QStringLiteral("Please enter a NEW name and retry."));
        form->cmdCheckLegalSideattrs_Click();
        EXPECT_EQ(input.Calls().last().title, QStringLiteral("Enter new attribute name:"));
        EXPECT_EQ(input.Calls().last().defaultText, QStringLiteral("Part Number"));
        EXPECT_EQ(form->lblStatus.Caption, QStringLiteral("Libraries with 'Part Number' attribute: libA, libB"));
    }

    // Only P1 has an attribute "Mfr PN", but P2's row stays unrenamed as well: one clash stops the
    // whole rename. Letter case does not matter for the clash.
    input.Expect(QStringLiteral("mfr pn"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("'mfr pn' is already in use"));
    form->cmdCheckLegalSideattrs_Click();
    EXPECT_EQ(AttrNames(p1), (QStringList{QStringLiteral("Part Number"), QStringLiteral("Mfr PN")}));
    EXPECT_EQ(AttrNames(p2), QStringList{QStringLiteral("PART NUMBER")});

    input.Expect(QStringLiteral("PartNo"));
    // The rename goes through and the character scan follows. The 3 counts the two renamed rows
    // and "Mfr PN".
    boxes.Expect(MsgAnswer::OK, QStringLiteral("3 side table attributes checked."));
    form->cmdCheckLegalSideattrs_Click();
    EXPECT_EQ(AttrNames(p1), (QStringList{QStringLiteral("PartNo"), QStringLiteral("Mfr PN")}));
    EXPECT_EQ(AttrNames(p2), QStringList{QStringLiteral("PartNo")});
}

// The new name is taken when the part type holds a row the back end takes for it (letter case of A
// to Z aside, "." as "__"): "HÖHE" may stand beside "Höhe".
TEST_F(DxNameChecksWindow, TheRenameFindsTheNewNameTakenByTheOneRule)
{
    const qint64 p1 = PartType(QStringLiteral("P1"), QStringLiteral("libA"));
    for (const test::AttrNamePair& pair : test::AttrNamePairs()) {
        SCOPED_TRACE(pair.what);
        // The part type holds the reserved name and one stored name. If the back end takes the
        // given name for the stored one, the rename is refused and the first row keeps "Part
        // Number".
        Attr(p1, QStringLiteral("Part Number"));
        Attr(p1, pair.stored);
        // The given name is brought into its stored form first, the form in which the rows below
        // are compared.
        const QString given = EncodeAttrName(pair.given);
        const PnumRename rename = RenamePnumAttribute(given);
        EXPECT_EQ(rename.done, !pair.same) << rename.message.toStdString();
        EXPECT_EQ(AttrNames(p1), (QStringList{pair.same ? QStringLiteral("Part Number") : given, pair.stored}));
        // Each pair starts with an empty attribute table, or the stored name of one pair could
        // clash with the next.
        Exec(QStringLiteral("DELETE FROM QX_Attributes"));
    }
}

// The listing and the character scan take each name of a part type as the back end tells names
// apart, on both engines: "HÖHE" and "Höhe" are two names, "Rating" and "RATING" one.
TEST_F(DxNameChecksWindow, TheListingAndTheScanTellNamesApartAsTheBackEnd)
{
    const qint64 p1 = PartType(QStringLiteral("P1"), QStringLiteral("libA"));
    // All pairs are put on the same part type together, so names are told apart among all of them
    // and not only within a pair.
    for (const test::AttrNamePair& pair : test::AttrNamePairs()) {
        Attr(p1, pair.stored);
        Attr(p1, EncodeAttrName(pair.given));
    }
    QStringList lines;
    ASSERT_TRUE(ListAttributeNames(lines));
    QStringList report;
    qint64 checked = 0;
    // The scan is run here for its count alone. The 6 is the number of different names over all
    // pairs, so it changes when a pair is added to the shared list.
    ASSERT_TRUE(ScanAttributeNames({QStringLiteral("#")}, report, checked));
    EXPECT_EQ(checked, 6);
    for (const test::AttrNamePair& pair : test::AttrNamePairs()) {
        SCOPED_TRACE(pair.what);
        // Where both spellings are one name, the one stored first is listed and the other is left
        // out. Where they are two names, each has a line of its own.
        EXPECT_EQ(lines.count(pair.stored + u'='), 1) << lines.join(u',').toStdString();
        EXPECT_EQ(lines.count(EncodeAttrName(pair.given) + u'='), pair.same ? 0 : 1) << lines.join(u',').toStdString();
    }
}

TEST_F(DxNameChecksWindow, TheCharacterScanReportsNamesWithIllegalCharacters)
{
    const qint64 p1 = PartType(QStringLiteral("P1"), QStringLiteral("libA"));
    Attr(p1, QStringLiteral("a!b[c"));
    Attr(p1, QStringLiteral("fine"));
    {
        // An attribute whose part type does not exist can be stored only while foreign key checks
        // are off. The block limits that to this one insert.
        test::ForeignKeyChecksOff orphans(be.Db());
        Attr(999, QStringLiteral("x.y"));
    }
    form->chkNetlistFlow_Click(true);
    // The list is declined here, and the flow flag is still off afterwards: the finding itself
    // matters, not the answer to the box.
    boxes.Expect(MsgAnswer::No, QStringLiteral("Illegal characters found, see list?"));
    form->cmdCheckLegalSideattrs_Click();
    EXPECT_FALSE(state.blnIntegratedFlow);
    const QString report = UserDataFolder() + QStringLiteral("/$illegalcharactersreport.txt");
    // Removes a report that may be left in the user's folder, so the bytes compared below come
    // from this run.
    QFile::remove(report);
    boxes.Expect(MsgAnswer::Yes);
    desktop.Expect(QStringLiteral("$illegalcharactersreport.txt"));
    form->cmdCheckLegalSideattrs_Click();
    // The name "fine" is left out, and for "a!b[c" the bracket is given, as it comes first in the
    // character list. The attribute without a part type has an empty library and its id in place
    // of a name.
    EXPECT_EQ(test::ReadBytes(report),
              QByteArray("Illegal characters found in attribute names (first one shown).\r\n"
                         "Library:\tParttype\tAttributeName\tCharacter\r\n"
                         "libA: \tP1\ta!b[c\t[\r\n"
                         ": \t(ID 999)\tx.y\t.\r\n"
                         "\r\n"
                         "Use Logic Library manager to rename the attributes, reload to kRV and retry.\r\n"));
}

TEST_F(DxNameChecksWindow, TheListingWritesEveryAttributeNameSorted)
{
    // The checks come in order: without Logic the command stops at once, and only with Logic
    // running does it find that there are no attributes.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Logic? Please activate and retry."));
    form->cmdListAttributenames_Click();
    StartLogic();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No attributes found.  Nothing loaded in Korvane?"));
    form->cmdListAttributenames_Click();

    // Columns added to the main table count as attributes beside the side table's rows, while the
    // table's own QX_ columns do not appear in the list.
    Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Description TEXT"));
    Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Geometry__Height TEXT"));
    const qint64 p1 = PartType(QStringLiteral("P1"), QStringLiteral("libA"));
    // Differs from the column Description only in letter case, yet both are listed, which gives 4
    // names. The sorting ignores case: by character code, Geometry__Height would come before
    // "description".
    Attr(p1, QStringLiteral("description"));
    Attr(p1, QStringLiteral("Voltage"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("written. Click Ok to open"));
    desktop.Expect(QStringLiteral("$$$Attributenames.txt"));
    form->cmdListAttributenames_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("4 attributes found."));
    EXPECT_EQ(test::ReadBytes(MapFolder() + QStringLiteral("$$$Attributenames.txt")),
              QByteArray("Description=\r\ndescription=\r\nGeometry__Height=\r\nVoltage=\r\n"));

    // A listing that cannot be written says so and asks nothing.
    QDir(MapFolder()).removeRecursively();
    // The listing above created the folder, so it had to be removed before a plain file could take
    // its place. The listing can then neither create the folder nor write into it.
    test::WriteBytes(ProjectFolder() + QStringLiteral("/DXlibs"), "a file where the folder should be");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not write the file '") + MapFolder() + QStringLiteral("$$$Attributenames.txt'."));
    form->cmdListAttributenames_Click();
    EXPECT_EQ(boxes.Pending(), 0);
}

} // namespace
} // namespace korvane
