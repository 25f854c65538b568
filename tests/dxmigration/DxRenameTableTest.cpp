// The rename table of part types: every part type in name order, named by the part-type rules
// with that order as tie-break, in a new workbook.

#include "dxmigration/frmDxSettings.h"

#include "DxFixture.h"

#include "common/workbook/Workbook.h"

namespace korvane {
namespace {

// Runs the rename table command of the form against a few part types and reads the workbook it
// hands to the desktop back cell by cell. SetUp brings the form up through the registry, and each
// test then queues the boxes it expects before the click, since the command answers through them.
class DxRenameTableTest : public test::DxFixture {
protected:
    frmDxSettings* form = nullptr;
    void SetUp() override
    {
        DxFixture::SetUp();
        // Queued before the form is loaded, because the box comes up during loading: no Logic
        // session is started here.
        boxes.Expect(MsgAnswer::OK, QStringLiteral("You need Logic"));
        form = new frmDxSettings(services, state);
        registry.Load(form);
        form->Form_Load();
    }
    void AddPartType(const QString& name, const QVariant& family, const QVariant& library)
    {
        Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_LogicFamily, \"QX_LIBRARY NAME\") VALUES (:n, :f, :l)"),
             {{QStringLiteral(":n"), name}, {QStringLiteral(":f"), family}, {QStringLiteral(":l"), library}});
    }
};

TEST_F(DxRenameTableTest, EveryPartTypeGoesToTheWorkbookWithItsNewName)
{
    AddPartType(QStringLiteral("a_b"), QStringLiteral("RES"), QStringLiteral("passive"));
    // Null family and library must come out as empty cells.
    AddPartType(QStringLiteral("0805"), QVariant(), QVariant());
    AddPartType(QStringLiteral("A.B"), QStringLiteral("CAP"), QStringLiteral("passive"));
    desktop.Expect(QStringLiteral(".xlsx"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("3 parts. Data ready in excel. Save to desired location."));
    form->mnuCreateRenameTable_Click();
    // An assertion that stops the test, since first() below needs a non-empty list.
    ASSERT_EQ(desktop.Opened().size(), 1);
    workbook::Workbook book;
    QString error;
    ASSERT_TRUE(book.open(desktop.Opened().first(), error)) << error.toStdString();
    // Four rows for three parts, as row 1 holds the headings. A.B precedes a_b, so it takes A_B
    // and the later name gets the doubled underscore.
    EXPECT_EQ(book.activeSheet()->texts(1, 1, 4, 4),
              (QList<QStringList>{{QStringLiteral("OldNm"), QStringLiteral("NewNm"), QStringLiteral("LF"), QStringLiteral("Lib")},
                                  {QStringLiteral("0805"), QStringLiteral("0805"), QString(), QString()},
                                  {QStringLiteral("A.B"), QStringLiteral("A_B"), QStringLiteral("CAP"), QStringLiteral("passive")},
                                  {QStringLiteral("a_b"), QStringLiteral("a__b"), QStringLiteral("RES"), QStringLiteral("passive")}}))
        << "names in order ignoring case; a_b would meet A_B in the databook's key, so it is renamed";
}

TEST_F(DxRenameTableTest, NoPartTypesEndTheCommand)
{
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No ptypes? Exiting sub."));
    form->mnuCreateRenameTable_Click();
    EXPECT_TRUE(desktop.Opened().isEmpty());
}

} // namespace
} // namespace korvane
