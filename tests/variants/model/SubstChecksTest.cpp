/*
 * Runs the checks of substituted part types, codes and decals against a part library in a
 * temporary database built anew for each test. Item texts such as A:1:R2K2:C17 go straight into
 * the item checks, which add to a counter and a list of lines, or into the parts table, from which
 * the all-projects check reads them. Its findings become a workbook, read back from the path
 * handed to a scripted desktop. Box and desktop answers are queued before the call that needs
 * them. The other tests pass part records whose variant entries are corrected, flagged or listed.
 */
#include "variants/model/basSubstChecks.h"

#include "VariantLibrary.h"
#include "common/workbook/Workbook.h"
#include "database/Preferences.h"
#include "support/GeneratedPartTypes.h"
#include "support/RoundTripCount.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// PNUM names both the library column and the property pair inside a substituted entry. V is the
// name of the part attribute whose item text the fixing check rewrites.
const QString PNUM = QStringLiteral("PNUM");
const QString V = QStringLiteral("VARIANTS");

NameValueRec Attr(const QString& name, const QString& value)
{
    NameValueRec a;
    a.Name = name;
    a.Value = value;
    return a;
}

// R2K2 (PNUM C18, decal R0603), SO8PART (decals SO8N:SO8), O'HM (PNUM X1), ATTRONLY (PNUM in
// QX_Attributes only, Q5); designs 1 "file.sch" and 2 "other.sch".
class SubstChecksTest : public ::testing::Test {
protected:
    TempBackend be;
    ScriptedMessageBox boxes;

    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no test works on a
        // half-built database.
        ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
        AddPnumColumn(be);
        AddPtype(be, QStringLiteral("R2K2"), QStringLiteral("C18"), QStringLiteral("R0603"));
        AddPtype(be, QStringLiteral("SO8PART"), QVariant(), QStringLiteral("SO8N:SO8"));
        AddPtype(be, QStringLiteral("O'HM"), QStringLiteral("X1"), QStringLiteral("R0805"));
        // Differs from the SO8 of SO8PART in case only, which lets the decal test show that case
        // counts.
        AddPtype(be, QStringLiteral("LOWER"), QVariant(), QStringLiteral("so8"));
        AddPtype(be, QStringLiteral("ATTRONLY"), QVariant());
        AddAttrRow(be, QStringLiteral("ATTRONLY"), PNUM, QStringLiteral("Q5"));
        // CheckSubstAttrsAllProjects gets no attribute name as an argument, unlike the item
        // checks, so the name is stored as a preference.
        ASSERT_TRUE(SetPrefValue(QStringLiteral("VarSubstAttr"), PNUM));
        ASSERT_TRUE(be.ExecScript(QStringLiteral(
            "INSERT INTO QX_MG_design_table (ID, DesignFileName) VALUES (1, 'file.sch');\n"
            "INSERT INTO QX_MG_design_table (ID, DesignFileName) VALUES (2, 'other.sch');\n")));
    }

    // The column is left out of SetUp so that a test can also run the check on a table without it.
    // Call this once, before the first AddStoredPart, whose INSERT names the column. The column
    // ignores case in SQL comparisons, yet c18 against C18 must still be reported.
    void AddVariantInfoColumn()
    {
        ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE QX_MG_parts_table ADD COLUMN __Variant_Info TEXT COLLATE NOCASE")));
    }
    // A null QVariant stores NULL in the column. The design number needs no row in the design
    // table; one test uses 7 for a part whose design is gone.
    void AddStoredPart(qint64 design, const QString& refDes, const QVariant& info)
    {
        ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO QX_MG_parts_table (DesignProjectID, RefDes, __Variant_Info) "
                                           "VALUES (:d, :r, :i)"),
                            {{QStringLiteral(":d"), design}, {QStringLiteral(":r"), refDes}, {QStringLiteral(":i"), info}}));
    }
};

// The workbook a report opened, read back.
struct ReadBack {
    workbook::Workbook book;
    // Points into book, so it may be used only while this ReadBack lives.
    workbook::Worksheet* sheet = nullptr;
    explicit ReadBack(const QString& path)
    {
        QString error;
        // ASSERT macros cannot be used in a constructor because they return from the function. A
        // failed open is therefore only recorded here, and the tests assert that sheet is not null
        // before they read it.
        EXPECT_TRUE(book.open(path, error)) << error.toStdString();
        sheet = book.activeSheet();
    }
};

} // namespace

TEST_F(SubstChecksTest, OneItemIsComparedWithTheLibraryCodeExactly)
{
    // An item has four fields parted by colons: A:1:R2K2:C17 gives A, 1, R2K2 and C17. The third
    // is looked up in the library, which answers C18, and the fourth is compared with that answer.
    // With -NI- or an empty third field the expected library code is empty, so a code in the
    // fourth field is a difference.
    struct Case {
        const char* name;
        QString item;
        bool differs;
        QString libraryCode;
    };
    const QList<Case> cases{
        {"equal", QStringLiteral("A:1:R2K2:C18"), false, QStringLiteral("C18")},
        {"different", QStringLiteral("A:1:R2K2:C17"), true, QStringLiteral("C18")},
        {"case only", QStringLiteral("A:1:R2K2:c18"), true, QStringLiteral("C18")},
        {"not installed with a code", QStringLiteral("A:1:-NI-:C17"), true, QString()},
        {"not installed without a code", QStringLiteral("A:1:-NI-:"), false, QString()},
        {"as drawn with a code", QStringLiteral("A:1::C17"), true, QString()},
        {"code only in QX_Attributes", QStringLiteral("A:1:ATTRONLY:Q5"), false, QStringLiteral("Q5")},
        {"not in the library", QStringLiteral("A:1:NOPE:C17"), true, QString()},
        {"an apostrophe is an ordinary name", QStringLiteral("A:1:O'HM:X1"), false, QStringLiteral("X1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a wrong value so that the rows expecting an empty code prove that the call
        // overwrites it, also when the part type is not found.
        QString lib = QStringLiteral("stale");
        EXPECT_EQ(SubstItemDiffers(c.item.split(QLatin1Char(':')), PNUM, lib), c.differs);
        EXPECT_EQ(lib, c.libraryCode);
    }
}

TEST_F(SubstChecksTest, TheLocalCheckSkipsEmptyAndShortItemsAndExaminesASingleItem)
{
    qint32 count = 0;
    // The earlier line must survive: the check appends to the caller's list and does not start a
    // new one.
    QStringList lines{QStringLiteral("earlier")};
    // Five pieces lie between the semicolons. A differs (C17 against C18) and D differs (X2
    // against X1); the empty piece and C:2, which has two fields, are skipped, and B agrees. That
    // makes a count of 2.
    EXPECT_TRUE(CheckItemLocal(QStringLiteral("A:1:R2K2:C17;;B:1:-NI-:;C:2;D::O'HM:X2"), PNUM, QStringLiteral("R5"),
                               count, QStringLiteral("file.sch"), lines));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("earlier"), QStringLiteral("file.sch;R5;A;R2K2;C17;C18"),
                                  QStringLiteral("file.sch;R5;D;O'HM;X2;X1")}));

    // The counter goes on from 2 to 3, so a caller can sum over many parts with one variable.
    EXPECT_TRUE(CheckItemLocal(QStringLiteral("A:1:R2K2:c18"), PNUM, QStringLiteral("R6"), count,
                               QStringLiteral("file.sch"), lines));
    EXPECT_EQ(count, 3);
    // The result speaks of this call alone: it is false although the counter already stands at 3.
    EXPECT_FALSE(CheckItemLocal(QString(), PNUM, QStringLiteral("R7"), count, QStringLiteral("file.sch"), lines));
    EXPECT_FALSE(CheckItemLocal(QStringLiteral("A:1:R2K2:C18"), PNUM, QStringLiteral("R7"), count,
                                QStringLiteral("file.sch"), lines));
    // One earlier line, two from R5 and one from R6; the two R7 calls added none.
    EXPECT_EQ(lines.size(), 4);
}

TEST_F(SubstChecksTest, TheStoredCheckNamesTheDesignFileAndAGoneDesignGivesAnEmptyName)
{
    qint32 count = 0;
    QStringList lines;
    // This variant of the check takes a design number instead of a file name and finds the name
    // itself: 2 gives other.sch.
    EXPECT_TRUE(CheckItem(QStringLiteral("A:1:R2K2:C17"), 2, PNUM, QStringLiteral("R1"), count, lines));
    // No design row has number 99, yet both differences are reported, with nothing before the
    // first semicolon. The -NI- item has no library code, so its line ends in a semicolon.
    EXPECT_TRUE(CheckItem(QStringLiteral("A:1:R2K2:C17;B::-NI-:x"), 99, PNUM, QStringLiteral("R2"), count, lines));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("other.sch;R1;A;R2K2;C17;C18"), QStringLiteral(";R2;A;R2K2;C17;C18"),
                                  QStringLiteral(";R2;B;-NI-;x;")}));
}

TEST_F(SubstChecksTest, AllProjectsCountsTheRowsWithTextAndSaysWhenNothingDiffers)
{
    // No such column: nothing to check.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("0 parts checked. No differences found."));
    CheckSubstAttrsAllProjects();

    AddVariantInfoColumn();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("0 parts checked. No differences found."));
    CheckSubstAttrsAllProjects();

    // The remainder by 2 spreads the rows over designs 1 and 2. Rows 0, 3, 6 and 9 hold two items
    // and the other eight hold one, 16 items in all, so the expected 12 shows that rows are
    // counted and not items.
    for (int i = 0; i < 12; ++i)
        AddStoredPart(1 + i % 2, QStringLiteral("R%1").arg(i), i % 3 == 0 ? QStringLiteral("A:1:R2K2:C18;B::-NI-:")
                                                                             : QStringLiteral("A:1:ATTRONLY:Q5"));
    // These two rows bring the table to 14, but neither the dashes nor the NULL may raise the
    // count above 12.
    AddStoredPart(1, QStringLiteral("N1"), QStringLiteral("---"));
    AddStoredPart(1, QStringLiteral("N2"), QVariant());
    boxes.Expect(MsgAnswer::OK);
    CheckSubstAttrsAllProjects();
    // Compares the whole text, because the Expect call above was given none.
    EXPECT_EQ(boxes.Last().text, QStringLiteral("12 parts checked. No differences found."));
    EXPECT_EQ(boxes.Pending(), 0);
}

TEST_F(SubstChecksTest, AllProjectsWritesAndOpensTheReportWhenSomethingDiffers)
{
    AddVariantInfoColumn();
    AddStoredPart(1, QStringLiteral("R5"), QStringLiteral("A:1:R2K2:C17"));
    AddStoredPart(1, QStringLiteral("R6"), QStringLiteral("A:1:R2K2:C18"));
    // Design 7 has no row, so the file name stays blank. Of the two items only the first differs,
    // by case, and the part gives one report line.
    AddStoredPart(7, QStringLiteral("R7"), QStringLiteral("A:1:R2K2:c18;B:1:O'HM:X1"));
    ScriptedDesktop desktop;
    desktop.Expect(QStringLiteral(".xlsx"));
    CheckSubstAttrsAllProjects();
    // With differences found the report is opened instead of a message box.
    EXPECT_EQ(boxes.Count(), 0);
    ASSERT_EQ(desktop.Opened().size(), 1);
    ReadBack report(desktop.Opened().first());
    ASSERT_NE(report.sheet, nullptr);
    EXPECT_EQ(report.sheet->texts(1, 1, 3, 6),
              (QList<QStringList>{{QStringLiteral("Filename"), QStringLiteral("RefDes"), QStringLiteral("Variant"),
                                   QStringLiteral("Part type"), QStringLiteral("Code in Logic"),
                                   QStringLiteral("Code in Library")},
                                  {QStringLiteral("file.sch"), QStringLiteral("R5"), QStringLiteral("A"),
                                   QStringLiteral("R2K2"), QStringLiteral("C17"), QStringLiteral("C18")},
                                  {QString(), QStringLiteral("R7"), QStringLiteral("A"), QStringLiteral("R2K2"),
                                   QStringLiteral("c18"), QStringLiteral("C18")}}));
    // Measured in the RefDes column, which is filled in each row, while the file name of R7 is
    // blank. Row 3 as the last one means a header and two findings, so R6 with its equal code left
    // no row.
    EXPECT_EQ(report.sheet->lastRowInColumn(2), 3);
}

TEST_F(SubstChecksTest, TheReportHoldsTextCellsInTheirColumnsWithTheWidthRatios)
{
    ScriptedDesktop desktop;
    desktop.Expect(QStringLiteral(".xlsx"));
    // The second line has seven fields and a code made of digits alone. The seventh, which the
    // fixing check adds, must land in column 7 with its leading blank.
    ASSERT_TRUE(SubstCheckToExcel({QStringLiteral("file.sch;R5;A;R2K2;C17;C18"),
                                   QStringLiteral("file.sch;R6;B;R2K2;17;C18; fixed")}));
    ReadBack report(desktop.Opened().first());
    ASSERT_NE(report.sheet, nullptr);
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(report.sheet->value(2, c).kind, workbook::CellValue::Kind::String) << c;
    // The code 17 must stay text; stored as a number, a code such as 0017 would lose its zeros.
    EXPECT_EQ(report.sheet->value(3, 5).kind, workbook::CellValue::Kind::String);
    EXPECT_EQ(report.sheet->text(2, 6), QStringLiteral("C18"));
    EXPECT_EQ(report.sheet->text(3, 5), QStringLiteral("17"));
    EXPECT_EQ(report.sheet->text(3, 7), QStringLiteral(" fixed"));
    // Widths are compared as multiples of column 2, so the test does not depend on their unit. The
    // column must be wider than zero, as it is the divisor.
    const double b = report.sheet->columnWidth(2);
    ASSERT_GT(b, 0);
    const double ratios[] = {2, 1, 2, 2, 2, 2};
    for (int c = 1; c <= 6; ++c)
        EXPECT_DOUBLE_EQ(report.sheet->columnWidth(c) / b, ratios[c - 1]) << c;
}

TEST_F(SubstChecksTest, AReportThatCannotBeWrittenIsSaidAndNotAnnounced)
{
    const QByteArray temp = qgetenv("TEMP");
    // Pointing TEMP at a folder that is not there makes writing the report fail. The old value has
    // to be put back before the second half, which needs a report that can be written.
    qputenv("TEMP", QByteArrayLiteral("/nonexistent/korvane-test-folder"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Excel not responding..."));
    // EXPECT and not ASSERT, so that a failure here still reaches the line that restores TEMP.
    EXPECT_FALSE(SubstCheckToExcel({QStringLiteral("a;b;c;d;e;f")}));
    qputenv("TEMP", temp);

    // Written, but the desktop refuses to open it: said in a box, and the report stands.
    ScriptedDesktop desktop;
    // The second argument makes the scripted desktop report failure.
    desktop.Expect(QString(), false);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("with the default program."));
    EXPECT_TRUE(SubstCheckToExcel({QStringLiteral("a;b;c;d;e;f")}));
    EXPECT_EQ(boxes.Pending(), 0);
}

TEST_F(SubstChecksTest, TheFixingCheckCorrectsTheMatchingEntriesAndRewritesTheAttribute)
{
    // C17 stands in two places, in the property pair of entry A and in the attribute text below,
    // and the call has to correct both.
    DesignPartRec part = PartWith(QStringLiteral("R5"),
                                  {Substituted(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("R2K2"), PNUM,
                                               QStringLiteral("C17")),
                                   NotInstalled(QStringLiteral("B"), QStringLiteral("1"))},
                                  QStringLiteral("RES"));
    part.Attributes = {Attr(QStringLiteral("Value"), QStringLiteral("10k")),
                       Attr(V, QStringLiteral("A:1:R2K2:C17;B:1:-NI-:"))};
    part.AttrCount = 2;
    const DesignPartRec before = part;
    qint32 count = 0;
    QStringList lines;
    // The text to check is the very attribute value that the call rewrites through part.
    EXPECT_TRUE(CheckItemLocalFix(part, part.Attributes[1].Value, PNUM, V, QStringLiteral("R5"), count,
                                  QStringLiteral("file.sch"), lines));
    EXPECT_EQ(count, 1);
    ASSERT_EQ(lines.size(), 1);
    // A corrected entry gets a seventh field with a leading blank; the other checks write six.
    EXPECT_EQ(lines.first(), QStringLiteral("file.sch;R5;A;R2K2;C17;C18; fixed"));
    EXPECT_EQ(part.Variants[0].Properties.first().Content, QStringLiteral("C18"));
    EXPECT_TRUE(part.Variants[1].Properties.isEmpty());
    // Only the code of item A is replaced. Item B keeps its place and its empty fourth field.
    EXPECT_EQ(part.Attributes[1].Value, QStringLiteral("A:1:R2K2:C18;B:1:-NI-:"));
    EXPECT_EQ(part.Attributes[0].Value, QStringLiteral("10k"));
    EXPECT_EQ(part.RefDes, before.RefDes);
    EXPECT_EQ(part.VariantCount, before.VariantCount);
    EXPECT_EQ(part.Variants[1].Installed, before.Variants[1].Installed);
}

TEST_F(SubstChecksTest, TheFixingCheckSetsThePairsWhenNothingDiffersAndKeepsTheAttribute)
{
    // The entry's pair holds something else than the text: it still gets the library code.
    DesignPartRec part = PartWith(QStringLiteral("R5"), {Substituted(QStringLiteral("A"), QStringLiteral("1"),
                                                                     QStringLiteral("R2K2"), PNUM, QStringLiteral("old"))});
    const QString text = QStringLiteral("A:1:R2K2:C18");
    // Deliberately not the text passed to the call, so a rewrite of the attribute would show.
    part.Attributes = {Attr(V, QStringLiteral("kept as it is"))};
    part.AttrCount = 1;
    qint32 count = 0;
    QStringList lines;
    // False says that the text agrees with the library, not that the part is unchanged: the pair
    // goes from old to C18 in this same call.
    EXPECT_FALSE(CheckItemLocalFix(part, text, PNUM, V, QStringLiteral("R5"), count, QStringLiteral("f"), lines));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(part.Variants[0].Properties.first().Content, QStringLiteral("C18"));
    EXPECT_EQ(part.Attributes[0].Value, QStringLiteral("kept as it is"));
}

TEST_F(SubstChecksTest, CheckSubstDecalsSetsAndClearsEachEntrysFlag)
{
    // The part's first decal is sought among the decals of the substitute. For SO8:SO8W and the
    // library value SO8N:SO8 that is SO8, found in second place, so there is no mismatch.
    struct Case {
        const char* name;
        QString decal;
        QString substitute;
        bool flaggedBefore;
        bool mismatch;
    };
    const QList<Case> cases{
        {"first decal among the alternates", QStringLiteral("SO8:SO8W"), QStringLiteral("SO8PART"), false, false},
        {"a flag of earlier is cleared", QStringLiteral("SO8"), QStringLiteral("SO8PART"), true, false},
        {"not in Parttypes", QStringLiteral("SO8"), QStringLiteral("NOPE"), false, true},
        {"case counts", QStringLiteral("SO8"), QStringLiteral("LOWER"), false, true},
        {"no QX_DECAL value", QStringLiteral("SO8"), QStringLiteral("ATTRONLY"), false, true},
        {"an empty decal matches nothing", QString(), QStringLiteral("SO8PART"), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<DesignPartRec> parts{PartWith(QStringLiteral("U1"), {AsDrawn(QStringLiteral("A")),
                                                                   Substituted(QStringLiteral("B"), {}, c.substitute)})};
        parts[0].Decal = c.decal;
        // Entry 0 is installed as drawn and must stay unflagged, so the substitute under test is
        // entry 1. Its flag is preset to show that the check writes it in both directions.
        parts[0].Variants[1].DecalMismatch = c.flaggedBefore;
        QStringList messages;
        EXPECT_EQ(CheckSubstDecals(parts, &messages), !c.mismatch);
        EXPECT_EQ(parts[0].Variants[1].DecalMismatch, c.mismatch);
        EXPECT_FALSE(parts[0].Variants[0].DecalMismatch);
        EXPECT_EQ(messages, c.mismatch ? QStringList{QStringLiteral("U1, substituted PType: ") + c.substitute}
                                       : QStringList{});
    }

    // One mismatch among matches makes the result false; entries beyond VariantCount are not examined.
    QList<DesignPartRec> parts{
        PartWith(QStringLiteral("U1"), {Substituted(QStringLiteral("A"), {}, QStringLiteral("SO8PART"))}),
        PartWith(QStringLiteral("U2"), {Substituted(QStringLiteral("A"), {}, QStringLiteral("NOPE")),
                                        Substituted(QStringLiteral("B"), {}, QStringLiteral("NOPE"))})};
    parts[0].Decal = QStringLiteral("SO8N");
    parts[1].Decal = QStringLiteral("SO8N");
    // The list still holds two entries. The second also names NOPE and would be flagged if the
    // loop went by the list's size.
    parts[1].VariantCount = 1;
    EXPECT_FALSE(CheckSubstDecals(parts));
    EXPECT_FALSE(parts[0].Variants[0].DecalMismatch);
    EXPECT_TRUE(parts[1].Variants[0].DecalMismatch);
    EXPECT_FALSE(parts[1].Variants[1].DecalMismatch);
}

TEST_F(SubstChecksTest, GetMissingSubstPtypesListsEachEntryAndPassesOverInstalledAsDrawn)
{
    const QList<DesignPartRec> parts{
        PartWith(QStringLiteral("R1"), {Substituted(QStringLiteral("A"), {}, QStringLiteral("GONE")),
                                        Substituted(QStringLiteral("B"), {}, QString())}),
        PartWith(QStringLiteral("R2"), {Substituted(QStringLiteral("A"), {}, QStringLiteral("GONE")),
                                        Substituted(QStringLiteral("B"), {}, QStringLiteral("O'HM"))}),
    };
    // The old name must be gone afterwards: the call replaces the list.
    QStringList names{QStringLiteral("old")};
    EXPECT_TRUE(GetMissingSubstPtypes(parts, names));
    // GONE appears once for R1 and once for R2, so repeated names are not merged.
    EXPECT_EQ(names, (QStringList{QStringLiteral("GONE"), QStringLiteral("GONE")}));

    // Only installed-as-drawn entries: the design passes.
    const QList<DesignPartRec> asDrawn{PartWith(QStringLiteral("R1"), {Substituted(QStringLiteral("A"), {}, QString())})};
    EXPECT_FALSE(GetMissingSubstPtypes(asDrawn, names));
    EXPECT_TRUE(names.isEmpty());
}

// On a server the library is asked a chunk of substitutes per statement: through a relay the checks
// of ten times the parts make the same round trips.
TEST_F(SubstChecksTest, TenTimesThePartsMakeTheSameRoundTrips)
{
    if (!CurrentBackEndOnServer())
        GTEST_SKIP() << "the round trips of a server";
    const int sizes[2] = {100, 1000};
    long long roundTrips[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        // The prefix ends in a dash so that the pattern S100-% does not also match names such as
        // S1000-1.
        const QString prefix = QStringLiteral("S%1-").arg(sizes[s]);
        // Only the first half of the names is put into the library. Of 100 parts U1 to U50 find
        // their substitute and U51 to U100 do not, hence 100 - 50 = 50 messages and 50 missing
        // names.
        ASSERT_TRUE(AddPartTypes(QStringLiteral("L"), prefix, sizes[s] / 2));
        ASSERT_TRUE(be.Exec(QStringLiteral("UPDATE Parttypes SET QX_DECAL = 'SO8' WHERE QX_PTypeName LIKE :p"),
                            {{QStringLiteral(":p"), prefix + u'%'}}));
        QList<DesignPartRec> parts;
        for (int i = 1; i <= sizes[s]; ++i) {
            parts << PartWith(QStringLiteral("U%1").arg(i),
                              {Substituted(QStringLiteral("A"), {}, prefix + QString::number(i))});
            // Equals the decal given to the library rows above, so the only mismatches come from
            // part types that are not there.
            parts.last().Decal = QStringLiteral("SO8");
        }
        QStringList messages;
        QStringList missing;
        roundTrips[s] = RoundTripsOf([&] {
            CheckSubstDecals(parts, &messages);
            GetMissingSubstPtypes(parts, missing);
        });
        EXPECT_EQ(messages.size(), sizes[s] - sizes[s] / 2);
        EXPECT_EQ(missing.size(), sizes[s] - sizes[s] / 2);
        EXPECT_FALSE(parts.first().Variants.first().DecalMismatch);
        EXPECT_TRUE(parts.last().Variants.first().DecalMismatch);
    }
    std::cout << "[round trips] substitute checks: " << roundTrips[0] << " at " << sizes[0] << ", " << roundTrips[1]
              << " at " << sizes[1] << std::endl;
    EXPECT_EQ(roundTrips[1], roundTrips[0]);
}

TEST_F(SubstChecksTest, ADatabaseFailureEndsTheAllProjectsCheckWithItsMessage)
{
    // Renaming the table makes the check's query fail while the rest of the database stays usable.
    ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE QX_MG_parts_table RENAME TO QX_MG_parts_gone")));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'CheckSubstAttrsAllProjects'."));
    CheckSubstAttrsAllProjects();
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Error ")));
    EXPECT_EQ(boxes.Pending(), 0);
}

TEST_F(SubstChecksTest, ALibraryCodeWithASeparatorIsNotWrittenIntoTheAttribute)
{
    // The code contains the colon that parts the fields. Written into the item it would give
    // A:1:SEP:A:B, which splits into five fields instead of four.
    AddPtype(be, QStringLiteral("SEP"), QStringLiteral("A:B"));
    DesignPartRec part = PartWith(QStringLiteral("R5"), {Substituted(QStringLiteral("A"), QStringLiteral("1"),
                                                                     QStringLiteral("SEP"), PNUM, QStringLiteral("C1"))});
    part.Attributes = {Attr(V, QStringLiteral("A:1:SEP:C1"))};
    part.AttrCount = 1;
    qint32 count = 0;
    QStringList lines;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("A:B"));
    // The difference still counts and the result is true, although the attribute keeps its old
    // text.
    EXPECT_TRUE(CheckItemLocalFix(part, part.Attributes[0].Value, PNUM, V, QStringLiteral("R5"), count,
                                  QStringLiteral("f"), lines));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Illegal character..."));
    EXPECT_EQ(part.Attributes[0].Value, QStringLiteral("A:1:SEP:C1"));
    EXPECT_EQ(count, 1);
}
