// The databook's table definitions: which tables, which columns in which order and of which type,
// an existing table brought in line, and the gate decal names of a part type.

#include "dxmigration/DxTableDefs.h"

#include "DxFixture.h"

#include "database/Preferences.h"

namespace korvane {
namespace {

// Derives databook table definitions from map rows and part types and applies them to a SQLite
// file, then compares the columns that result. SetUp maps two families to one table, gives them
// columns and attributes that cover the naming rules, and creates the databook file. Tests usually
// take a definition from Capacitors or build one by hand, pass it to Fix, which collects the
// fields and creates or alters the table, and read the outcome with Columns. Back end and databook
// are separate databases, so a test can change the source and run Fix again on the same table.
class DxTableDefsTest : public test::DxFixture {
protected:
    QSqlDatabase target;
    QString targetPath;

    void SetUp() override
    {
        DxFixture::SetUp();
        for (const char* column : {"Description", "Geometry__Height", "Voltage", "Rules__X"})
            Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN %1 TEXT").arg(QString::fromLatin1(column)));
        // Two families share one table and differ in the flag, so the definition has to merge both
        // rows.
        AddMapRow(QStringLiteral("CAP"), QStringLiteral("Capacitors"), true);
        AddMapRow(QStringLiteral("RES"), QStringLiteral("Capacitors"), false);
        // Attributes named here become DOUBLE columns while the definition's AbsValue is set, and
        // varchar(255) otherwise.
        ASSERT_TRUE(SetPrefList(QStringLiteral("dxAbsAttrs"), {QStringLiteral("Value"), QStringLiteral("Tolerance")}));
        const qint64 c1 = Part(QStringLiteral("C1"), QStringLiteral("CAP"), QStringLiteral("100nF cap"), QStringLiteral("1.2"));
        const qint64 r1 = Part(QStringLiteral("R1"), QStringLiteral("RES"), QStringLiteral("---"), QStringLiteral("0.5"));
        // One real value is enough to make Rules__X a resident field, though it must not become a
        // databook column.
        Exec(QStringLiteral("UPDATE Parttypes SET Rules__X = 'r' WHERE QX_ID = :id"), {{QStringLiteral(":id"), c1}});
        // PKG_TYPE and Rules__Clearance are here to be left out of the side attributes; the other
        // three are to stay.
        for (const char* name : {"Manufacturer", "PKG_TYPE", "Rules__Clearance", "Tolerance", "Value"})
            Attr(c1, QString::fromLatin1(name), QStringLiteral("x"));
        // The lower-case spelling must fall together with C1's "Value" and give no second column.
        Attr(r1, QStringLiteral("value"), QStringLiteral("10k"));
        targetPath = dir.filePath(QStringLiteral("book.mdb"));
        DbError err;
        target = CreateBackendFile(targetPath, &err);
        ASSERT_TRUE(target.isOpen()) << err.description.toStdString();
    }
    void TearDown() override
    {
        // Closed before the base fixture is torn down, as the file lies in the fixture's
        // directory.
        CloseDBConn(target);
        DxFixture::TearDown();
    }
    // Voltage is '---' for each part added here, which counts as no value, so the column stays out
    // until a test sets a real one. The key returned is the highest QX_ID, which is the new row's
    // as long as keys rise and nothing else inserts.
    qint64 Part(const QString& name, const QString& family, const QString& description, const QString& height)
    {
        Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_LogicFamily, Description, Geometry__Height, Voltage) "
                            "VALUES (:n, :f, :d, :h, '---')"),
             {{QStringLiteral(":n"), name}, {QStringLiteral(":f"), family}, {QStringLiteral(":d"), description}, {QStringLiteral(":h"), height}});
        return QueryScalar(be.Db(), QStringLiteral("SELECT MAX(QX_ID) FROM Parttypes")).toLongLong();
    }
    void Attr(qint64 id, const QString& name, const QString& value)
    {
        Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (:i, :n, :v)"),
             {{QStringLiteral(":i"), id}, {QStringLiteral(":n"), name}, {QStringLiteral(":v"), value}});
    }
    // name:TYPE of every column of the databook table.
    QStringList Columns(const QString& table) const
    {
        QSqlQuery q(target);
        EXPECT_TRUE(RunQuery(q, QStringLiteral("SELECT name, type FROM pragma_table_info(:t)"), {{QStringLiteral(":t"), table}}));
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + u':' + q.value(1).toString();
        return out;
    }
    DxTableDefRec Capacitors()
    {
        QList<DxTableDefRec> defs;
        QStringList messages;
        EXPECT_TRUE(IsTabledefinitionsFound(defs, messages));
        EXPECT_EQ(defs.size(), 1);
        // value(0) gives a default definition when the list is empty, so a failed expectation
        // above does not turn into an out-of-range access.
        return defs.value(0);
    }
    // Takes the definition by value: the side attributes filled in here stay in the copy, and a
    // caller can pass the same definition again after changing the back end.
    bool Fix(DxTableDefRec def)
    {
        // The resident fields come first because both the side attributes and the source field
        // list are built from them.
        const QStringList resident = CollectMainTblResidentAttributes(def.LogicFamilies);
        def.SideAttrs = CollectSideTblAttributes(def.LogicFamilies, resident);
        QString message;
        const bool ok = CheckandFixDxTableNN(target, SourceFieldList(resident, def.SideAttrs), def,
                                             GetPrefList(QStringLiteral("dxAbsAttrs")), false, message);
        EXPECT_TRUE(ok) << message.toStdString();
        return ok;
    }
};

TEST_F(DxTableDefsTest, TheCapacitorsTableGetsItsColumnsInOrderAndTypes)
{
    const DxTableDefRec def = Capacitors();
    EXPECT_EQ(def.DxTable, QStringLiteral("Capacitors"));
    EXPECT_EQ(def.LogicFamilies, (QStringList{QStringLiteral("CAP"), QStringLiteral("RES")}));
    EXPECT_TRUE(def.AbsValue) << "one row with Abs value is enough";
    const QStringList resident = CollectMainTblResidentAttributes(def.LogicFamilies);
    // Voltage is missing because both parts hold '---'. Description is present although R1 has
    // '---', since C1 has a text.
    EXPECT_EQ(resident, (QStringList{QStringLiteral("ID_Parttype"), QStringLiteral("Description"), QStringLiteral("Geometry__Height"),
                                     QStringLiteral("Rules__X")}));
    EXPECT_EQ(CollectSideTblAttributes(def.LogicFamilies, resident),
              (QStringList{QStringLiteral("Manufacturer"), QStringLiteral("Tolerance"), QStringLiteral("Value")}));
    ASSERT_TRUE(Fix(def));
    // Geometry__Height becomes Height, while ID_Parttype and Rules__X give no column. Tolerance
    // and Value are DOUBLE as they are in dxAbsAttrs and the flag is set. Symbol and Cell Name
    // close a newly created table.
    const QStringList expected{QStringLiteral("aID:INTEGER"),          QStringLiteral("Part Number:varchar(255)"),
                               QStringLiteral("Description:varchar(255)"), QStringLiteral("Height:varchar(255)"),
                               QStringLiteral("Manufacturer:varchar(255)"), QStringLiteral("Tolerance:DOUBLE"),
                               QStringLiteral("Value:DOUBLE"),          QStringLiteral("Symbol:varchar(255)"),
                               QStringLiteral("Cell Name:varchar(255)")};
    EXPECT_EQ(Columns(QStringLiteral("Capacitors")), expected);

    ASSERT_TRUE(Fix(def));
    EXPECT_EQ(Columns(QStringLiteral("Capacitors")), expected) << "a second run changes nothing";
    // A real voltage makes the field resident. The table exists by now, so the column is appended
    // after Cell Name instead of being placed before Symbol.
    Exec(QStringLiteral("UPDATE Parttypes SET Voltage = '16V' WHERE QX_PTypeName = 'C1'"));
    ASSERT_TRUE(Fix(def));
    EXPECT_EQ(Columns(QStringLiteral("Capacitors")), expected + QStringList{QStringLiteral("Voltage:varchar(255)")});
}

TEST_F(DxTableDefsTest, TheAbsValueFlagSwitchesNumericColumnsBothWays)
{
    DxTableDefRec def = Capacitors();
    ASSERT_TRUE(Fix(def));
    // A row with numbers shows that the change of type carries the data over.
    ASSERT_TRUE(RunStatement(target, QStringLiteral("INSERT INTO Capacitors (`Part Number`, Value, Tolerance) VALUES ('C1', 10000, 0.5)")));
    def.AbsValue = false;
    ASSERT_TRUE(Fix(def));
    EXPECT_TRUE(Columns(QStringLiteral("Capacitors")).contains(QStringLiteral("Value:varchar(255)")));
    // A plain SQLite cast of the real 10000 to text would give 10000.0, so this also holds the
    // conversion to text without the decimal part.
    EXPECT_EQ(QueryScalar(target, QStringLiteral("SELECT Value FROM Capacitors")).toString(), QStringLiteral("10000"));
    EXPECT_EQ(QueryScalar(target, QStringLiteral("SELECT Tolerance FROM Capacitors")).toString(), QStringLiteral("0.5"));
    def.AbsValue = true;
    ASSERT_TRUE(Fix(def));
    const QStringList columns = Columns(QStringLiteral("Capacitors"));
    EXPECT_EQ(columns.mid(columns.size() - 2), (QStringList{QStringLiteral("Tolerance:DOUBLE"), QStringLiteral("Value:DOUBLE")}))
        << "dropped and added again at the end";
}

TEST_F(DxTableDefsTest, NamesOfColumnsFollowTheirRules)
{
    QStringList names;
    // The input mixes case variants, a name that is already mapped and an empty one. Mapping
    // ignores case: GEOMETRY__HEIGHT gives Height and qx_ptypename gives Part Number.
    MapFieldsToDxNames({QStringLiteral("ID_Parttype"), QStringLiteral("GEOMETRY__HEIGHT"), QStringLiteral("Height"),
                        QStringLiteral("Rules__X"), QStringLiteral("rules__x"), QStringLiteral("qx_ptypename"), QStringLiteral("PKG_TYPE"),
                        QString()},
                       names);
    RemoveRulesAndDupFields(names);
    // Eight names leave five: the second Height, Rules__X and the empty name are gone. rules__x
    // stays, so the Rules__ prefix is matched with case.
    EXPECT_EQ(names, (QStringList{QStringLiteral("ID_Parttype"), QStringLiteral("Height"), QStringLiteral("rules__x"),
                                  QStringLiteral("Part Number"), QStringLiteral("Cell Name")}));
    OrderFieldsForCreate(names);
    // Part Number moves to the front, Cell Name and ID_Parttype to the end; Height and rules__x
    // keep their order between them.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Part Number"), QStringLiteral("Height"), QStringLiteral("rules__x"),
                                  QStringLiteral("Cell Name"), QStringLiteral("ID_Parttype")}));
    // The list still holds the five names from above, so the single name expected next also shows
    // that the output is replaced, not appended to.
    MapFieldsToDxNames({QStringLiteral("PKG_TYPE")}, names, true);
    EXPECT_EQ(names, QStringList{QStringLiteral("PKG_TYPE")}) << "the netlist flow keeps its decal column";
}

TEST_F(DxTableDefsTest, FamiliesAreNoPatternsAndAnExistingTableGetsOnlyWhatItLacks)
{
    Exec(QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = 'dxdb'"));
    AddMapRow(QStringLiteral("CAP_SMD"), QStringLiteral("Smd"));
    // In a LIKE pattern the underscore stands for any one character, so CAP_SMD would match
    // CAPxSMD and pick up its description.
    Part(QStringLiteral("X1"), QStringLiteral("CAPxSMD"), QStringLiteral("leak"), QStringLiteral("---"));
    EXPECT_FALSE(IsResident(QStringLiteral("CAP_SMD"), QStringLiteral("Description")));
    // As a pattern, CAP% would reach C1 of family CAP and return its attributes; compared as a
    // plain name it matches no family.
    EXPECT_TRUE(CollectSideTblAttributes({QStringLiteral("CAP%")}, {}).isEmpty());

    // Made by hand with the columns a definition without fields of its own needs, so Fix meets an
    // existing table with nothing to add.
    ASSERT_TRUE(RunStatement(target, QStringLiteral("CREATE TABLE Smd (aID INTEGER PRIMARY KEY AUTOINCREMENT, `Part Number` varchar(255), "
                                                    "Symbol varchar(255), `Cell Name` varchar(255))")));
    DxTableDefRec def{QStringLiteral("Smd"), {QStringLiteral("CAP_SMD")}, false, {}};
    ASSERT_TRUE(Fix(def)) << "only ID_Parttype is lacking: nothing to add";
    EXPECT_EQ(Columns(QStringLiteral("Smd")).size(), 4);
}

TEST_F(DxTableDefsTest, EveryTableIsFoundByPartNumberThroughAnIndex)
{
    // The update's row statements find their row by part number: a new table and one made before
    // the index existed both get it, and a lookup searches it instead of scanning the table.
    ASSERT_TRUE(RunStatement(target, QStringLiteral("CREATE TABLE Smd (aID INTEGER PRIMARY KEY AUTOINCREMENT, `Part Number` varchar(255), "
                                                    "Symbol varchar(255), `Cell Name` varchar(255))")));
    // No part type has this family, so the run is about the index alone, on a table created
    // without one.
    ASSERT_TRUE(Fix(DxTableDefRec{QStringLiteral("Smd"), {QStringLiteral("CAP_SMD")}, false, {}}));
    ASSERT_TRUE(Fix(Capacitors()));
    ASSERT_TRUE(Fix(Capacitors())) << "a second run keeps the one index";
    for (const QString& table : {QStringLiteral("Smd"), QStringLiteral("Capacitors")}) {
        QSqlQuery plan(target);
        // SQLite only plans the statement here and updates no row. Its fourth result column,
        // value(3), holds the readable text of the step.
        ASSERT_TRUE(RunQuery(plan, QStringLiteral("EXPLAIN QUERY PLAN UPDATE %1 SET Symbol = 'x' WHERE `Part Number` = :pn").arg(QuoteIdent(table)),
                             {{QStringLiteral(":pn"), QStringLiteral("C1")}}));
        QStringList steps;
        while (plan.next())
            steps << plan.value(3).toString();
        // A table scan would read SCAN instead of SEARCH. The text also fixes the index name,
        // which is the table name followed by _Part Number.
        EXPECT_EQ(steps.join(u';'), QStringLiteral("SEARCH %1 USING INDEX %1_Part Number (Part Number=?)").arg(table)) << table.toStdString();
    }
}

TEST_F(DxTableDefsTest, NoTableNamesAndOddTableNames)
{
    QList<DxTableDefRec> defs;
    QStringList messages;
    // The map rows stay but their Value is blank: that yields no definitions and is not reported
    // as an error.
    Exec(QStringLiteral("UPDATE QX_Preferences SET Value = '' WHERE Setting = 'dxdb'"));
    EXPECT_FALSE(IsTabledefinitionsFound(defs, messages));
    EXPECT_TRUE(messages.isEmpty());
    // A blank, a quote and a closing bracket each break a statement that does not quote the table
    // name properly.
    for (const QString& name : {QStringLiteral("Op Amps"), QStringLiteral("O'Brien"), QStringLiteral("Parts]")}) {
        DxTableDefRec def{name, {QStringLiteral("CAP")}, true, {}};
        ASSERT_TRUE(Fix(def)) << name.toStdString();
        EXPECT_EQ(Columns(name).first(), QStringLiteral("aID:INTEGER"));
    }
}

TEST_F(DxTableDefsTest, GateDecalNamesComeOnceInOrderAndConnectorsGiveTheirFirstField)
{
    const qint64 gate = Part(QStringLiteral("G1"), QStringLiteral("CAP"), QString(), QString());
    const qint64 conn = Part(QStringLiteral("J1"), QStringLiteral("CAP"), QString(), QString());
    const qint64 none = Part(QStringLiteral("N1"), QStringLiteral("CAP"), QString(), QString());
    // Inserts one line per statement, so the rows are added in the order of the list; a gate line
    // has its meaning from the header before it.
    const auto lines = [this](qint64 id, const QStringList& gateLines) {
        for (const QString& l : gateLines)
            Exec(QStringLiteral("INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (:i, :l)"),
                 {{QStringLiteral(":i"), id}, {QStringLiteral(":l"), l}});
    };
    // The lines after a GATE header up to the first pin line are decal names: the first gate gives
    // RES and RES_ALT, the second RES again, which must not be repeated.
    lines(gate, {QStringLiteral("GATE 2 1 0"), QStringLiteral("RES"), QStringLiteral("RES_ALT"), QStringLiteral("1 0 U"),
                 QStringLiteral("GATE 1 1 0"), QStringLiteral("RES"), QStringLiteral("2 0 U")});
    // After a CONN header the line carries more than the name, so "HDR2 X" has to give HDR2.
    lines(conn, {QStringLiteral("CONN 1 1"), QStringLiteral("HDR2 X"), QStringLiteral("1 0 U")});
    bool found = false;
    QString message;
    EXPECT_EQ(GetGateForPartbyID(gate, found, message), (QStringList{QStringLiteral("RES"), QStringLiteral("RES_ALT")}));
    EXPECT_TRUE(found);
    EXPECT_EQ(GetGateForPartbyID(conn, found, message), QStringList{QStringLiteral("HDR2")});
    // A part type without gate lines gives an empty list and sets found back to false after the
    // true of the calls before. The message stays empty, which tells this case from a failed read.
    EXPECT_TRUE(GetGateForPartbyID(none, found, message).isEmpty());
    EXPECT_FALSE(found);
    EXPECT_TRUE(message.isEmpty());
}

} // namespace
} // namespace korvane
