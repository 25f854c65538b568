// "Update Now (databook)": the checks before it, the rows of the worked examples, a second update
// in place, the questions, and a failed update that leaves the databook as it was.

#include "dxmigration/DxDatabookUpdate.h"

#include "DxFixture.h"
#include "dxmigration/DxNames.h"

#include "common/MainWindowApi.h"
#include "database/Preferences.h"
#include "dxmigration/frmDxSettings.h"

namespace korvane {
namespace {

// Drives the databook update through the form's button against a back end and a target file on
// disk, then reads that file back. SetUp fills the back end with part types, gives them legal
// names in the state's maps, makes a databook without part tables and loads the form. A test then
// changes some of these inputs, scripts the message boxes it expects, calls cmdUpdateNow_Click and
// compares the databook through Rows, Ids or Dump, which open and close connections of their own.
// Capacitors is handled before Resistors, and the tests of a failed update rely on that order.
class DxDatabookUpdateTest : public test::DxFixture {
protected:
    frmDxSettings* form = nullptr;
    QString targetPath;
    // Back-end id of R0805_10K, kept because tests change its value, decals and attributes before
    // an update.
    qint64 r1 = 0;

    void SetUp() override
    {
        // The base must come first: it puts up the services and the window registry that the form
        // is made with and loaded into.
        DxFixture::SetUp();
        // ALTER TABLE fails on a column that is already there, so these three must not be in the
        // table the schema script makes.
        for (const char* column : {"Value", "Geometry__Height", "Rules__X"})
            Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN %1 TEXT").arg(QString::fromLatin1(column)));
        AddMapRow(QStringLiteral("CAP"), QStringLiteral("Capacitors"), true);
        AddMapRow(QStringLiteral("RES"), QStringLiteral("Resistors"), true);
        // Value counts as an absolute attribute, so its text is converted and stored as a number:
        // '10k' becomes 10000.
        ASSERT_TRUE(SetPrefList(QStringLiteral("dxAbsAttrs"), {QStringLiteral("Value")}));
        r1 = Part(QStringLiteral("R0805_10K"), QStringLiteral("RES"), QStringLiteral("10k"), QStringLiteral("R0805:R0603"));
        Gates(r1, {QStringLiteral("GATE 1 2 0"), QStringLiteral("RES"), QStringLiteral("1 0 U"), QStringLiteral("2 0 U")});
        Attr(r1, QStringLiteral("Tolerance"), QStringLiteral("5%"));
        const qint64 c1 = Part(QStringLiteral("C1"), QStringLiteral("CAP"), QStringLiteral("100"), QStringLiteral("C0805"));
        Gates(c1, {QStringLiteral("GATE 1 2 0"), QStringLiteral("CAP"), QStringLiteral("1 0 U"), QStringLiteral("2 0 U")});
        Attr(c1, QStringLiteral("Note"), QStringLiteral("O'Neil"));
        // Without gate decal names: no row, but its height makes the column resident.
        const qint64 rx = Part(QStringLiteral("RX"), QStringLiteral("RES"), QStringLiteral("1"), QStringLiteral("R0402"));
        Exec(QStringLiteral("UPDATE Parttypes SET Geometry__Height = '2mm' WHERE QX_ID = :id"), {{QStringLiteral(":id"), rx}});
        Map(state.PtypeMap, QStringLiteral("RX"), QStringLiteral("RX"));
        // NOGATE has a legal name but no part type yet; the test of unreadable numbers adds one.
        for (const char* name : {"R0805_10K", "C1", "NOGATE"})
            Map(state.PtypeMap, QString::fromLatin1(name), QString::fromLatin1(name));
        // RES keeps its name while CAP becomes CAP_G, so the Symbol cell of C1 shows whether the
        // new name or the old one was written.
        Map(state.GateMap, QStringLiteral("RES"), QStringLiteral("RES"));
        Map(state.GateMap, QStringLiteral("CAP"), QStringLiteral("CAP_G"));
        // R0603 and C0805 have no entry here; the rows are expected to carry such decal names
        // unchanged.
        Map(state.DecalMap, QStringLiteral("R0805"), QStringLiteral("R0805"));

        targetPath = dir.filePath(QStringLiteral("book.mdb"));
        QSqlDatabase made = CreateBackendFile(targetPath);
        ASSERT_TRUE(made.isOpen());
        // Closed at once, so that the update opens the file itself and has to create Capacitors
        // and Resistors in it.
        CloseDBConn(made);
        ASSERT_TRUE(SetPrefValue(QStringLiteral("DxDBFilename"), targetPath));
        // The second library is in small letters while the map row says 'Resistors'; the updates
        // that succeed therefore also show that the library check ignores letter case.
        StartLogic({QStringLiteral("Capacitors"), QStringLiteral("resistors")});
        WriteMapFiles();
        // The target preference is stored and Logic is running before the form is made and loaded.
        // The plain update tests never set state.sDxDBFile themselves, so they depend on the form
        // picking up the path from the preference.
        form = new frmDxSettings(services, state);
        registry.Load(form);
        form->Form_Load();
    }
    void WriteMapFiles()
    {
        QDir().mkpath(MapFolder());
        test::WriteBytes(MapFolder() + QStringLiteral("$$$gatestbl.txt"), "lib*RES*RES**0\r\n");
    }
    static void Map(DxNameMap& map, const QString& oldName, const QString& newName)
    {
        RenameRec rec;
        rec.OldName = oldName;
        rec.NewName = newName;
        map.Append(rec);
    }
    // Inserts a part type and returns its id, taken as the highest QX_ID, which holds as long as
    // ids rise with each insert. The height is set to '---', which an update writes as an empty
    // text and not as a height. The decal text may hold several names parted by colons.
    qint64 Part(const QString& name, const QString& family, const QString& value, const QString& decal)
    {
        Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_LogicFamily, QX_DECAL, Value, Geometry__Height) "
                            "VALUES (:n, :f, :d, :v, '---')"),
             {{QStringLiteral(":n"), name}, {QStringLiteral(":f"), family}, {QStringLiteral(":d"), decal}, {QStringLiteral(":v"), value}});
        return QueryScalar(be.Db(), QStringLiteral("SELECT MAX(QX_ID) FROM Parttypes")).toLongLong();
    }
    void Attr(qint64 id, const QString& name, const QString& value)
    {
        Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (:i, :n, :v)"),
             {{QStringLiteral(":i"), id}, {QStringLiteral(":n"), name}, {QStringLiteral(":v"), value}});
    }
    // Stores one row per line in the order given. The second line is the gate decal name that
    // GateMap translates into the Symbol cell; a part type for which this is never called, such as
    // RX, gets no databook row.
    void Gates(qint64 id, const QStringList& lines)
    {
        for (const QString& l : lines)
            Exec(QStringLiteral("INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (:i, :l)"),
                 {{QStringLiteral(":i"), id}, {QStringLiteral(":l"), l}});
    }
    // Every row of a databook table as "column=value(type)" texts.
    QStringList Rows(const QString& table) const
    {
        QSqlDatabase db = OpenBackendFile(targetPath);
        QStringList out;
        {
            // The inner block destroys the query before CloseDBConn runs, because Qt wants no
            // query left on a connection that is being removed. The column names serve as labels
            // for the values by position, so both must follow the table's own column order.
            QStringList columns;
            ColumnNames(db, table, columns);
            QSqlQuery q(db);
            RunQuery(q, QStringLiteral("SELECT * FROM %1 ORDER BY aID").arg(QuoteIdent(table)));
            while (q.next()) {
                QStringList cells;
                // Starts at 1 to leave out aID, which Ids reads instead. A NULL cell is dropped
                // while an empty text stays, so 'Height=' means an empty string and a missing
                // 'Value' means NULL or no such column. '(n)' marks a value stored as a
                // floating-point number, which tells 10000 from the text '10000'.
                for (int c = 1; c < columns.size(); ++c)
                    if (!q.value(c).isNull())
                        cells << columns[c] + u'=' + q.value(c).toString() + (q.value(c).typeId() == QMetaType::Double ? QStringLiteral("(n)") : QString());
                out << cells.join(u'|');
            }
        }
        CloseDBConn(db);
        return out;
    }
    // The aID of every row of a databook table, in aID order.
    QList<qint64> Ids(const QString& table) const
    {
        QSqlDatabase db = OpenBackendFile(targetPath);
        QList<qint64> out;
        {
            QSqlQuery q(db);
            RunQuery(q, QStringLiteral("SELECT aID FROM %1 ORDER BY aID").arg(QuoteIdent(table)));
            while (q.next())
                out << q.value(0).toLongLong();
        }
        CloseDBConn(db);
        return out;
    }
    // Joins the stored SQL of the schema objects with the rows of both part tables, so a leftover
    // column, trigger or table changes the result just as a changed cell does. aIDs are not
    // included. It also works before the tables exist, since a query that failed yields no rows.
    QByteArray Dump() const
    {
        QSqlDatabase db = OpenBackendFile(targetPath);
        QByteArray out;
        {
            QSqlQuery q(db);
            RunQuery(q, QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name"));
            while (q.next())
                out += q.value(0).toString().toUtf8() + '\n';
        }
        CloseDBConn(db);
        return out + Rows(QStringLiteral("Capacitors")).join(u'\n').toUtf8() + Rows(QStringLiteral("Resistors")).join(u'\n').toUtf8();
    }
};

// Follows one part type per family from back end to databook. For R0805_10K, '10k' becomes the
// number 10000, the '---' height an empty text, and both decals stay in Cell Name. RX has no gates
// and so adds no second row.
TEST_F(DxDatabookUpdateTest, TheResistorsRowIsWrittenAsTheWorkedExampleSays)
{
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Update completed."));
    form->cmdUpdateNow_Click();
    EXPECT_TRUE(form->cmdUpdateNow.Italic);
    EXPECT_EQ(Rows(QStringLiteral("Resistors")),
              QStringList{QStringLiteral("Part Number=R0805_10K|Value=10000(n)|Height=|Tolerance=5%|Symbol=RES|Cell Name=R0805:R0603")});
    // No Height cell here, because '---' is the only height in the CAP family; in RES the '2mm' of
    // RX brings in the column.
    EXPECT_EQ(Rows(QStringLiteral("Capacitors")),
              QStringList{QStringLiteral("Part Number=C1|Value=100(n)|Note=O'Neil|Symbol=CAP_G|Cell Name=C0805")})
        << "the gate's new name, an apostrophe intact";
}

TEST_F(DxDatabookUpdateTest, APartTypeWhoseNameDiffersOnlyInCaseGetsARowOfItsOwn)
{
    const qint64 lower = Part(QStringLiteral("r0805_10k"), QStringLiteral("RES"), QStringLiteral("1k"), QStringLiteral("R0603"));
    Gates(lower, {QStringLiteral("GATE 1 2 0"), QStringLiteral("RES"), QStringLiteral("1 0 U"), QStringLiteral("2 0 U")});
    // Named as the availability check names a part type it meets after the others.
    state.PtypeMap.Append(RenameRec{QStringLiteral("r0805_10k")});
    // The new entry meets R0805_10K when letter case is ignored, so its underscore is doubled.
    // Nothing else in this test gives the entry a new name, and the row expected below carries the
    // one found here.
    EXPECT_EQ(FindLegalNameSingle(state.PtypeMap, state.PtypeMap.Count() - 1, QStringLiteral("r0805_10k"), {}),
              QStringLiteral("r0805__10k"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Update completed."));
    form->cmdUpdateNow_Click();
    const QStringList rows = Rows(QStringLiteral("Resistors"));
    ASSERT_EQ(rows.size(), 2) << rows.join(u'\n').toStdString();
    EXPECT_EQ(rows[0], QStringLiteral("Part Number=R0805_10K|Value=10000(n)|Height=|Tolerance=5%|Symbol=RES|Cell Name=R0805:R0603"))
        << "the first part type keeps its row and its values";
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("Part Number=r0805__10k|Value=1000(n)|"))) << rows[1].toStdString();
}

// Traces the aIDs. If the first update gives the row aID 1, the duplicates take 2 and 3 and GONE
// takes 4. The second update keeps 3 for R0805_10K, removes 1 and 2, and leaves 4 alone.
TEST_F(DxDatabookUpdateTest, ASecondUpdateRewritesRowsInPlaceAndKeepsTheHighestOfDuplicates)
{
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Update completed."));
    form->cmdUpdateNow_Click();
    const QList<qint64> first = Ids(QStringLiteral("Resistors"));
    ASSERT_EQ(first.size(), 1);
    QSqlDatabase db = OpenBackendFile(targetPath);
    // Symbols OLD0 and OLD1 are made up so that a kept duplicate that was not rewritten would
    // show.
    for (int i = 0; i < 2; ++i)
        RunStatement(db, QStringLiteral("INSERT INTO Resistors (`Part Number`, Symbol) VALUES ('R0805_10K', 'OLD%1')").arg(i));
    RunStatement(db, QStringLiteral("INSERT INTO Resistors (`Part Number`, Symbol) VALUES ('GONE', 'X')"));
    CloseDBConn(db);
    Exec(QStringLiteral("UPDATE Parttypes SET Value = '4k7' WHERE QX_ID = :id"), {{QStringLiteral(":id"), r1}});
    // With this flag set, 'R0805:R0603' is cut to its first name, R0805.
    state.blnPro = true;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Update completed."));
    form->cmdUpdateNow_Click();
    const QStringList rows = Rows(QStringLiteral("Resistors"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], QStringLiteral("Part Number=R0805_10K|Value=4700(n)|Height=|Tolerance=5%|Symbol=RES|Cell Name=R0805"))
        << "the row of the highest aID kept and rewritten; Pro keeps the first decal";
    // The first row and the two duplicates took the next aIDs: the last of them is the one kept.
    EXPECT_EQ(Ids(QStringLiteral("Resistors")), (QList<qint64>{first[0] + 2, first[0] + 3}));
    EXPECT_EQ(rows[1], QStringLiteral("Part Number=GONE|Symbol=X")) << "a part type no longer in the back end stays";
}

// Shows that both tables are updated as one unit. Capacitors succeeds first, with a new row and a
// new column, then Resistors is refused, and the databook must end up without the changes to
// Capacitors too.
TEST_F(DxDatabookUpdateTest, AGivenUpTableLeavesTheDatabookExactlyAsBefore)
{
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Update completed."));
    form->cmdUpdateNow_Click();
    QSqlDatabase db = OpenBackendFile(targetPath);
    // Makes SQLite itself refuse the row: '4k7' set below is converted to 4700, which meets the
    // WHEN condition. The first update wrote 10000 and was over before the trigger existed. Dump
    // is taken afterwards, so the trigger is part of the expected state.
    ASSERT_TRUE(RunStatement(db, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF Value ON Resistors "
                                                 "WHEN NEW.Value = 4700 BEGIN SELECT RAISE(ABORT, 'refused row'); END")));
    CloseDBConn(db);
    const QByteArray before = Dump();
    // The first update set the italic mark; it is cleared so that the check at the end can tell
    // whether the failed one sets it again.
    form->cmdUpdateNow.Italic = false;
    const qint64 c2 = Part(QStringLiteral("C2"), QStringLiteral("CAP"), QStringLiteral("1u"), QStringLiteral("C0603"));
    Gates(c2, {QStringLiteral("GATE 1 0 0"), QStringLiteral("CAP")});
    Map(state.PtypeMap, QStringLiteral("C2"), QStringLiteral("C2"));
    // An attribute no other capacitor has, so Capacitors needs a new column as well as a new row,
    // and undoing has to cover the schema too.
    Attr(c2, QStringLiteral("NewAttr"), QStringLiteral("n"));
    Exec(QStringLiteral("UPDATE Parttypes SET Value = '4k7' WHERE QX_ID = :id"), {{QStringLiteral(":id"), r1}});
    // Cancel gives up the table after the refused row; the second box then names the table that
    // failed.
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("in function 'UpdateTargetTablebyMainTableAttributes'."));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed in updating the table 'Resistors'."));
    form->cmdUpdateNow_Click();
    EXPECT_EQ(Dump(), before) << "the first table's new column and row went with the rest";
    EXPECT_FALSE(form->cmdUpdateNow.Italic);
    EXPECT_TRUE(QSqlDatabase::connectionNames().filter(QStringLiteral("korvane")).size() <= 1) << "the target connection is closed";
}

// With empty maps in memory the names have to come from the map files. One damaged file must stop
// the update as a whole, since going on would mean a question for each part type without a name.
TEST_F(DxDatabookUpdateTest, AMapFileCutOffInTheMiddleStopsTheUpdateBeforeTheDatabookChanges)
{
    const QByteArray before = Dump();
    state.PtypeMap.Assign({});
    state.GateMap.Assign({});
    state.DecalMap.Assign({});
    state.sGateMapFile = MapFolder() + QStringLiteral("$$$gatestbl.txt");
    // No decal map file is named, so the damage lies in the part type file alone.
    state.sDecalMapFile.clear();
    state.sPtypeMapFile = MapFolder() + QStringLiteral("$$$ptypestbl.txt");
    // The first line is complete. The second breaks off in its third field, so the closing number
    // that the first line has as '0' is missing and reading fails with a type mismatch.
    test::WriteBytes(state.sPtypeMapFile, "lib*R0805_10K*R0805_10K**0\r\nlib*C1*C");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error 13 Type mismatch in function 'ReadFourColAndIntegerFromfile'"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The map file '") + state.sPtypeMapFile + QStringLiteral("' could not be read."));
    form->cmdUpdateNow_Click();
    EXPECT_EQ(boxes.Count(), 2) << "no question per part type, no closing box";
    EXPECT_FALSE(form->cmdUpdateNow.Italic);
    EXPECT_EQ(Dump(), before);
    // The gate file itself is whole, yet its entries must not stay either: a later click would
    // otherwise work with one map filled and another empty.
    EXPECT_EQ(state.GateMapCount(), 0) << "no part of a map is left in memory";
    EXPECT_EQ(state.PtypeMapCount(), 0);
}

// LOST has gates but no entry in PtypeMap, so its legal name is empty. Yes lets the update go on
// without that part type, which leaves the row of R0805_10K alone in the table.
TEST_F(DxDatabookUpdateTest, AnEmptyLegalNameIsAskedAboutBeforeAnythingIsWritten)
{
    const qint64 lost = Part(QStringLiteral("LOST"), QStringLiteral("RES"), QStringLiteral("1k"), QStringLiteral("R0603"));
    Gates(lost, {QStringLiteral("GATE 1 0 0"), QStringLiteral("RES")});
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Legalized parttypename string is empty for Part id '%1'").arg(lost));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Update completed."));
    form->cmdUpdateNow_Click();
    EXPECT_EQ(Rows(QStringLiteral("Resistors")).size(), 1) << "no row under an empty key";
}

// NOGATE fails twice: 'abc' cannot become an absolute value, and its attribute 'value' holds
// 'wide', which is no number. Answering No to both still writes the row, with the numbers left
// NULL, and the report lists each of the two texts.
TEST_F(DxDatabookUpdateTest, UnreadableNumbersAreAskedAboutListedAndReported)
{
    const qint64 bad = Part(QStringLiteral("NOGATE"), QStringLiteral("RES"), QStringLiteral("abc"), QStringLiteral("R0603"));
    Gates(bad, {QStringLiteral("GATE 1 0 0"), QStringLiteral("RES")});
    Attr(bad, QStringLiteral("value"), QStringLiteral("wide"));
    boxes.Expect(MsgAnswer::No, QStringLiteral("Failed to convert attribute value 'abc' to absolute value."));
    boxes.Expect(MsgAnswer::No, QStringLiteral("Failed to find Floating point value from one or more attributes."));
    desktop.Expect(QStringLiteral("$attributecompilereport.txt"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Update completed."));
    form->cmdUpdateNow_Click();
    EXPECT_EQ(boxes.Shown()[1].title, QStringLiteral("Please check original attribute value:"));
    EXPECT_TRUE(state.blnFloatAnsweredNo);
    // The part type was inserted after R0805_10K, so its row is the last. Rows drops NULL cells,
    // which is why no Value shows.
    EXPECT_EQ(Rows(QStringLiteral("Resistors")).last(), QStringLiteral("Part Number=NOGATE|Height=|Symbol=RES|Cell Name=R0603"))
        << "NULL for both unreadable numbers; the side value 'value' is numeric like 'Value'";
    const QString report = test::ReadBytes(desktop.Opened().first());
    EXPECT_TRUE(report.contains(QStringLiteral("abc parttype: NOGATE")));
    EXPECT_TRUE(report.contains(QStringLiteral("NOGATE, Attr:'value':'wide  floating value not detected.")));

    // The floating-value question is not asked again in this run.
    boxes.Expect(MsgAnswer::No, QStringLiteral("Failed to convert attribute value 'abc'"));
    desktop.Expect();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Update completed."));
    form->cmdUpdateNow_Click();
}

// With 'SO8(W):SO8W' the first decal is renamed through DecalMap to SO8_W_ and the second, which
// has no entry, stays as it is. Rules names are skipped in any letter case, both as main-table
// column and as attribute.
TEST_F(DxDatabookUpdateTest, RulesColumnsNetlistFlowAndNewDecalNames)
{
    // A main-table "Rules__X" with a value is resident but never a column: the rows still land.
    Exec(QStringLiteral("UPDATE Parttypes SET Rules__X = 'keep out', QX_DECAL = 'SO8(W):SO8W' WHERE QX_ID = :id"), {{QStringLiteral(":id"), r1}});
    Map(state.DecalMap, QStringLiteral("SO8(W)"), QStringLiteral("SO8_W_"));
    Attr(r1, QStringLiteral("rules__clearance"), QStringLiteral("1"));
    Attr(r1, QStringLiteral("PKG_TYPE"), QStringLiteral("ignored"));
    // In the netlist flow the decals go to PKG_TYPE instead of Cell Name. The part type's own
    // PKG_TYPE attribute must give way, so 'ignored' does not appear.
    form->chkNetlistFlow_Click(true);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Update completed."));
    form->cmdUpdateNow_Click();
    EXPECT_EQ(Rows(QStringLiteral("Resistors")),
              QStringList{QStringLiteral("Part Number=R0805_10K|Value=10000(n)|Height=|Tolerance=5%|Symbol=RES|PKG_TYPE=SO8_W_:SO8W")});
}

// Covers two failures outside the data: a target file SQLite cannot read, which must keep its
// bytes, and a Logic that is no longer running.
TEST_F(DxDatabookUpdateTest, ATargetThatIsNoDatabaseAndNoLogic)
{
    test::WriteBytes(targetPath + QStringLiteral("x"), "not a database");
    state.sDxDBFile = targetPath + QStringLiteral("x");
    SetPrefValue(QStringLiteral("DxDBFilename"), state.sDxDBFile);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error in function 'UpdateDxDB': "));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Opening data base '") + state.sDxDBFile + QStringLiteral("'."));
    form->cmdUpdateNow_Click();
    EXPECT_EQ(test::ReadBytes(state.sDxDBFile), QByteArray("not a database"));

    // The good target is put back first, so the next box can only be due to Logic having quit.
    state.sDxDBFile = targetPath;
    SetPrefValue(QStringLiteral("DxDBFilename"), targetPath);
    session.Quit(PadsApp::Logic);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not connect to Logic for checking Libraries."));
    form->cmdUpdateNow_Click();
}

// Walks through the checks in one test. Each step mends the cause of the box before it and leaves
// the next one, and the update never gets as far as writing.
TEST_F(DxDatabookUpdateTest, TheChecksBeforeTheUpdate)
{
    state.sDxDBFile.clear();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No target database selected. Please select and retry."));
    form->cmdUpdateNow_Click();
    state.sDxDBFile = dir.filePath(QStringLiteral("missing.mdb"));
    boxes.Expect(MsgAnswer::OK, state.sDxDBFile + QStringLiteral(" not found.  Please check and retry."));
    form->cmdUpdateNow_Click();
    state.sDxDBFile = targetPath;

    // Starts Logic again with a shorter library list, so that Resistors has a map row but no
    // library.
    StartLogic({QStringLiteral("Capacitors")});
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Libraries missing from Logic:\r\nResistors\r\nPlease operate 'Organize Logic Libraries' and retry."));
    form->cmdUpdateNow_Click();
    EXPECT_EQ(boxes.Pending(), 0) << "the library check's box only";

    // Part Number is the key column of the databook, so an attribute of that name in any letter
    // case is refused. Logic still lacks Resistors here, yet no library box is expected: this
    // check comes before that one.
    Attr(r1, QStringLiteral("PART NUMBER"), QStringLiteral("x"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Attribute 'Part Number' detected in one or more of the loaded libraries."));
    form->cmdUpdateNow_Click();
}

TEST_F(DxDatabookUpdateTest, TheBackEndItselfIsNeverTheTargetOnAFileBackEnd)
{
    // Only the state is changed while the preference still names book.mdb, so the refusal shows
    // that the click goes by the path in the state.
    state.sDxDBFile = be.Path();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The back-end database cannot be the target database."));
    form->cmdUpdateNow_Click();
    EXPECT_EQ(boxes.Pending(), 0);
}

// Yes accepts the missing gate names for Capacitors, No refuses them for Resistors. That refusal
// fails the whole update, so the Capacitors table made a moment earlier must be gone as well.
TEST_F(DxDatabookUpdateTest, WithoutAGateMapTheQuestionComesPerTable)
{
    state.GateMap.Clear();
    state.DecalMap.Clear();
    state.PtypeMap.Clear();
    // Part type names are put back, since without them the question about empty legal names would
    // come too.
    Map(state.PtypeMap, QStringLiteral("R0805_10K"), QStringLiteral("R0805_10K"));
    Map(state.PtypeMap, QStringLiteral("C1"), QStringLiteral("C1"));
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("No legalized gatenamelist was found."));
    boxes.Expect(MsgAnswer::No, QStringLiteral("No legalized gatenamelist was found."));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed in updating the table 'Resistors'."));
    form->cmdUpdateNow_Click();
    QSqlDatabase db = OpenBackendFile(targetPath);
    EXPECT_EQ(SchemaObjectType(db, QStringLiteral("Capacitors")), QString()) << "the first table went with the failed update";
    CloseDBConn(db);
}

} // namespace
} // namespace korvane
