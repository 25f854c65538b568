// The variant table exchanged with workbooks: the export written as text cells, the import with
// its checks and questions, and a round trip that gives every part its entries back.

#include "variants/model/manager/VariantManagerFixture.h"

#include "common/Services.h"
#include "common/workbook/Workbook.h"
#include "common/workbook/Worksheet.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedUiServices.h"
#include "variants/model/VariantLibrary.h"
#include "variants/model/basVariantTable.h"

using namespace korvane;
using namespace korvane::test;

namespace {

// The tests drive the window's export and import clicks on a design of three parts and two
// variants, and check both the design and the boxes shown. Export returns the path the scripted
// desktop was asked to open, and Sheet builds a workbook for the import to read. Before an import
// click, the file to pick and the answers to its boxes are queued, in the order the questions
// come. Within one test each step starts from the design the step before left, so the order of
// steps matters.
class VariantTableExchangeTest : public VariantManagerFixture {
protected:
    ScriptedFileDialogs dialogs;
    // Declared after the dialogs, so it is destroyed before them: the bundle it was made from
    // holds a pointer to them.
    std::unique_ptr<ScopedServices> scoped;

    void SetUp() override
    {
        VariantManagerFixture::SetUp();
        // A copy of the services in force: only the file dialogs are replaced, the others stay as
        // the fixture set them.
        Services bundle = AppServices();
        bundle.fileDialogs = &dialogs;
        // Done before OpenWindow, so the scripted dialogs are in place by the time the window
        // exists.
        scoped = std::make_unique<ScopedServices>(bundle);
        AddPnumColumn(be);
        AddPtype(be, QStringLiteral("SUBW"), QStringLiteral("C1"), QStringLiteral("SO8"));
        Pref("AVAttrName", QStringLiteral("Variants"));
        Pref("VarSubstAttr", QStringLiteral("PNUM"));
        OpenWindow();
        // One part for each state a table cell can carry: R1 not installed, R2 with a substitute,
        // R3 as drawn. R3 holds an explicit entry here, which the round trip does not bring back.
        design.vmParts = {PartWith(QStringLiteral("R1"), {NotInstalled(QStringLiteral("PROTO"), QStringLiteral("A"))}),
                          PartWith(QStringLiteral("R2"), {Substituted(QStringLiteral("LITE"), QStringLiteral("01"),
                                                                      QStringLiteral("SUBW"), QStringLiteral("PNUM"),
                                                                      QStringLiteral("C1"))}),
                          PartWith(QStringLiteral("R3"), {AsDrawn(QStringLiteral("PROTO"), QStringLiteral("A"))})};
        design.vmVariants = {Variant(QStringLiteral("PROTO"), QStringLiteral("A")),
                             Variant(QStringLiteral("LITE"), QStringLiteral("01"))};
        // Orders 1 and 2 are taken, which is why a variant added by an import is expected to get
        // 3.
        design.vmVariants[0].Order = 1;
        design.vmVariants[1].Order = 2;
    }
    void TearDown() override
    {
        // The reverse of SetUp: the override made last ends first, before the fixture takes down
        // its own state.
        scoped.reset();
        VariantManagerFixture::TearDown();
    }
    // A workbook of the test: rows of cells, row 1 the header.
    QString Sheet(const QList<QStringList>& rows, const QString& name = QStringLiteral("table.xlsx"))
    {
        workbook::Workbook book;
        workbook::Worksheet* sheet = book.activeSheet();
        // The lists count from 0 and the sheet from 1, so rows.at(1).at(2) lands in row 2, column
        // 3. An empty string leaves its cell unset instead of writing an empty text.
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows.at(r).size(); ++c)
                if (!rows.at(r).at(c).isEmpty())
                    sheet->setText(r + 1, c + 1, rows.at(r).at(c));
        QString error;
        // A test that needs several sheets gives each its own name, since the default name would
        // save them all to one path.
        const QString file = path(name);
        EXPECT_TRUE(book.save(file, error)) << error.toStdString();
        return file;
    }
    QString Export()
    {
        ScriptedDesktop desktop;
        desktop.AnswerAll(true);
        form->cmdToExcel_Click();
        // The export hands its finished file to the desktop, so the first path opened is the file.
        // If nothing was opened, value(0) gives an empty string, which callers check before they
        // read on.
        return desktop.Opened().value(0);
    }
};

} // namespace

TEST_F(VariantTableExchangeTest, ExportWritesTextCells)
{
    design.vmVariants = {Variant(QStringLiteral("A"))};
    // A part named "01" shows whether the cell is stored as text: as a number it would lose its
    // zero and no longer match the part.
    design.vmParts = {PartWith(QStringLiteral("R1"), {NotInstalled(QStringLiteral("A"))}), PartWith(QStringLiteral("01"), {})};
    const QString file = Export();
    ASSERT_FALSE(file.isEmpty());
    workbook::Workbook book;
    QString error;
    ASSERT_TRUE(book.open(file, error));
    workbook::Worksheet* sheet = book.activeSheet();
    EXPECT_EQ(sheet->text(1, 1), QStringLiteral("RefDes"));
    EXPECT_EQ(sheet->text(1, 2), QStringLiteral("A"));
    EXPECT_EQ(sheet->text(2, 1), QStringLiteral("R1"));
    EXPECT_EQ(sheet->text(2, 2), QStringLiteral("-NI-")); // the setting is empty: "-NI-"
    EXPECT_EQ(sheet->text(3, 1), QStringLiteral("01"));
    EXPECT_EQ(sheet->value(3, 1).kind, workbook::CellValue::Kind::String);
    // A part without an entry for the variant leaves the cell empty.
    EXPECT_EQ(sheet->text(3, 2), QString());

    // The two empty cases have different messages: first variants without parts, then a part
    // without variants.
    design.vmParts.clear();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No parts?"));
    form->cmdToExcel_Click();
    design.vmParts = {PartWith(QStringLiteral("R1"), {})};
    design.vmVariants.clear();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Variant definitions."));
    form->cmdToExcel_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Nothing to export"));
}

TEST_F(VariantTableExchangeTest, RoundTripGivesTheEntriesBack)
{
    const QString file = Export();
    ASSERT_FALSE(file.isEmpty());
    const QList<DesignPartRec> before = design.vmParts;
    // The entries and their count are cleared together, so the entries checked below can come only
    // from the file.
    for (DesignPartRec& p : design.vmParts) {
        p.Variants.clear();
        p.VariantCount = 0;
    }
    dialogs.ExpectOpen({file});
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Found following variants:\nPROTO:A\nLITE:01\n"));
    form->cmdFrExcel_Click();
    // Both labels match variants the design already has, so none is added.
    EXPECT_EQ(design.vmVariants.size(), 2);
    ASSERT_EQ(design.vmParts[0].VariantCount, 1);
    EXPECT_FALSE(design.vmParts[0].Variants[0].Installed);
    EXPECT_EQ(design.vmParts[0].Variants[0].VariantRev, QStringLiteral("A"));
    ASSERT_EQ(design.vmParts[1].VariantCount, 1);
    const PartVariantEntry& e = design.vmParts[1].Variants[0];
    EXPECT_TRUE(e.Installed);
    EXPECT_TRUE(e.HasSubstitute);
    EXPECT_EQ(e.Substitute, QStringLiteral("SUBW"));
    EXPECT_EQ(e.VariantRev, QStringLiteral("01"));
    EXPECT_EQ(e.Properties.value(0).Content, QStringLiteral("C1"));
    // The attribute joins name, revision, part type and code with colons: LITE, 01, SUBW, C1.
    EXPECT_EQ(design.vmParts[1].Attributes.value(0).Value, QStringLiteral("LITE:01:SUBW:C1"));
    EXPECT_EQ(design.vmParts[2].VariantCount, 0); // installed as drawn: no entry, the same state
    EXPECT_EQ(form->txtSelectedAopt, QStringLiteral("PROTO:A, LITE:01"));
    // The RefDes column and one column for each of the two variants.
    EXPECT_EQ(form->vbG.Columns(), 3);
    EXPECT_EQ(CurrentRun().strExcelSourceWorkbook, file);
}

TEST_F(VariantTableExchangeTest, ImportChecksAndQuestions)
{
    // A label with a blank is offered for skipping; Cancel changes nothing.
    const QString odd = Sheet({{"RefDes", "two words", "NEW"}, {"R1", "-NI-", " -NI- "}, {"R9", "", "SUBW"}});
    dialogs.ExpectOpen({odd});
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Press OK to skip following variants due to an illegal variant name: \ntwo words"));
    form->cmdFrExcel_Click();
    EXPECT_EQ(design.vmVariants.size(), 2);
    // OK skips it; Cancel at the confirmation changes nothing.
    dialogs.ExpectOpen({odd});
    // Two questions come in turn: first the skipping of the illegal label, then the confirmation,
    // which lists only the labels left.
    boxes.Expect(MsgAnswer::OK).Expect(MsgAnswer::Cancel, QStringLiteral("Found following variants:\nNEW\n"));
    form->cmdFrExcel_Click();
    EXPECT_EQ(design.vmVariants.size(), 2);
    // Both OK: NEW is added (Order 3), R1 is not installed in it (blanks trimmed), R9 is ignored,
    // R2 has no row... it has none here: R2 and R3 keep their entries.
    dialogs.ExpectOpen({odd});
    boxes.Expect(MsgAnswer::OK).Expect(MsgAnswer::OK);
    form->cmdFrExcel_Click();
    ASSERT_EQ(design.vmVariants.size(), 3);
    EXPECT_EQ(design.vmVariants[2].Name, QStringLiteral("NEW"));
    EXPECT_EQ(design.vmVariants[2].Order, 3);
    // R1 had an entry for PROTO:A, and the sheet has no such column. Only the NEW entry is left,
    // so a row replaces all entries of its part, not just those of the columns present.
    ASSERT_EQ(design.vmParts[0].VariantCount, 1);
    EXPECT_EQ(design.vmParts[0].Variants[0].VariantName, QStringLiteral("NEW"));
    EXPECT_FALSE(design.vmParts[0].Variants[0].Installed);
    EXPECT_EQ(design.vmParts[1].Variants[0].VariantName, QStringLiteral("LITE"));

    // Two equal labels stop before anything changes; "a" and "A" are no duplicates.
    const QString dup = Sheet({{"RefDes", "X", "X", "a", "A"}, {"R1", "", "", "", ""}}, QStringLiteral("dup.xlsx"));
    dialogs.ExpectOpen({dup});
    // X stands twice in the header but is named once in the message.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Found Duplicate Variant names.\nX\nPlease check and retry"));
    form->cmdFrExcel_Click();
    EXPECT_EQ(design.vmVariants.size(), 3);

    // One header cell: the reader's message.
    const QString one = Sheet({{"RefDes"}, {"R1"}}, QStringLiteral("one.xlsx"));
    dialogs.ExpectOpen({one});
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Column headers on row '1'?"));
    form->cmdFrExcel_Click();

    // A label without revision makes its own variant when only A:1-like ones exist.
    const QString plain = Sheet({{"RefDes", "PROTO"}, {"R3", "-NI-"}}, QStringLiteral("plain.xlsx"));
    dialogs.ExpectOpen({plain});
    boxes.Expect(MsgAnswer::OK);
    form->cmdFrExcel_Click();
    // The design holds PROTO:A, yet the label PROTO does not match it: name and revision must both
    // agree, and the new variant goes to the end of the list.
    EXPECT_EQ(VariantLabel(design.vmVariants.last()), QStringLiteral("PROTO"));
    EXPECT_EQ(design.vmParts[2].Variants.value(0).VariantRev, QString());
}

TEST_F(VariantTableExchangeTest, NewVariantsTakeTheFirstPropertiedList)
{
    VariantPropertyRec cost;
    cost.Name = QStringLiteral("Cost");
    cost.Value = QStringLiteral("9");
    // Only the second variant has properties, so the list to take is found past the first variant.
    design.vmVariants[1].Properties = {cost};
    design.vmVariants[1].PropertyCount = 1;
    QList<VariantRec> variants = design.vmVariants;
    // Works on a copy of the design's list. LITE:01 is there already and only N1 is added, so two
    // variants become three.
    AddVariantsIfNew(variants, {QStringLiteral("N1"), QStringLiteral("LITE:01")}, {}, true);
    ASSERT_EQ(variants.size(), 3);
    ASSERT_EQ(variants[2].PropertyCount, 1);
    EXPECT_EQ(variants[2].Properties[0].Name, QStringLiteral("Cost"));
    // The new variant takes the property's name but not the value "9".
    EXPECT_TRUE(variants[2].Properties[0].Value.isEmpty());
    // One colon parts name from revision. A second colon or a semicolon makes the label illegal.
    EXPECT_TRUE(IsLegalVariantLabel(QStringLiteral("A:1")));
    EXPECT_FALSE(IsLegalVariantLabel(QStringLiteral("A;B")));
    EXPECT_FALSE(IsLegalVariantLabel(QStringLiteral("A:1:2")));
}

TEST_F(VariantTableExchangeTest, TheSettingsTextAndSeparatorCells)
{
    // Set while the window is already open: the text is read when it is needed, and replaces the
    // default "-NI-".
    Pref("VariantNIDispText", QStringLiteral("out"));
    EXPECT_EQ(VariantTableNIText(), QStringLiteral("out"));
    // Only R1's cell is bad; R2's "out" is valid. R2 still keeps its LITE entry, so one bad cell
    // stops the whole import before any part changes.
    const QString bad = Sheet({{"RefDes", "PROTO:A"}, {"R1", "X:Y"}, {"R2", "out"}});
    dialogs.ExpectOpen({bad});
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Variant texts cannot contain ':' or ';'."));
    form->cmdFrExcel_Click();
    EXPECT_FALSE(design.vmParts[1].Variants[0].VariantName.isEmpty());
    EXPECT_EQ(design.vmParts[1].Variants[0].VariantName, QStringLiteral("LITE"));

    const QString good = Sheet({{"RefDes", "PROTO:A"}, {"R2", "out"}}, QStringLiteral("good.xlsx"));
    dialogs.ExpectOpen({good});
    boxes.Expect(MsgAnswer::OK);
    form->cmdFrExcel_Click();
    // The substitute entry for LITE:01 is gone, replaced by the one for PROTO:A.
    ASSERT_EQ(design.vmParts[1].VariantCount, 1);
    EXPECT_FALSE(design.vmParts[1].Variants[0].Installed);
    // Cancel in the file dialog ends it quietly.
    dialogs.Expect(FileDialogKind::Open, std::nullopt);
    form->cmdFrExcel_Click();
}

TEST_F(VariantTableExchangeTest, ANumberLabelReadsAsItIsShown)
{
    // Built by hand, because Sheet writes text cells only and this header must be a real number.
    workbook::Workbook book;
    workbook::Worksheet* sheet = book.activeSheet();
    sheet->setText(1, 1, QStringLiteral("RefDes"));
    sheet->setNumber(1, 2, 1);
    sheet->setText(2, 1, QStringLiteral("R1"));
    sheet->setText(2, 2, QStringLiteral("-NI-"));
    QString error;
    ASSERT_TRUE(book.save(path(QStringLiteral("number.xlsx")), error));
    dialogs.ExpectOpen({path(QStringLiteral("number.xlsx"))});
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Found following variants:\n1\n"));
    form->cmdFrExcel_Click();
    // The number 1 must become the label "1", with no decimals added, to match what the sheet
    // shows.
    EXPECT_EQ(design.vmVariants.last().Name, QStringLiteral("1"));
    EXPECT_EQ(design.vmParts[0].Variants.value(0).VariantName, QStringLiteral("1"));
}
