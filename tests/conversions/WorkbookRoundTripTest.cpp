// A library whose part types spell one attribute in two letter cases ("Value" on most, "value" on
// one), loaded into the back end, goes to Excel with Library to Excel (a column of each spelling)
// and comes back unchanged through every road that reads such a workbook: Update Library from Excel
// (Compare, and Update DB and PADS Library) reports no difference and writes nothing, Excel to
// library finds no part type that differs and gives every part type its own spelling; a changed cell
// writes exactly that change, under the part type's own spelling. Run on a small library of our own in
// the layout of a real export, and on a real PADS export with one part type's "Value" spelt
// "value" (skipped when the samples are absent), with the attribute stored as attribute rows and as
// a main-table column.

#include "WorkbookUpdateFixture.h"

#include "conversions/library_update/frmUpdateLib.h"
#include "database/ColumnLists.h"
#include "database/SqlHelpers.h"
#include "library/formats/PartTypeAsciiReader.h"
#include "library/formats/PartTypeImport.h"
#include "library/formats/PtypeRecords.h"
#include "support/AttributeSpellings.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <ostream>


namespace korvane {
namespace {

using test::FileDialogKind;
using test::FolderBytes;
using test::LibraryExcelConversionTest;

// Where the library comes from, and what the user does with it.
struct Source {
    const char* name;
    QString sample;       // a real export to copy, or empty for the fixture
    QString respell;      // in the copy: this line of the part type below becomes "value" ...
    QString respellPtype; // ... in this part type
    QString indexAttr;    // the main-table column the sheet's rows are keyed by
    QString question;     // the load's question about rows without an index, or empty
    QString editPtype;    // the part type whose Description the user changes
    QString lowerPtype;   // the part type that spells the attribute "value"
};

enum class Storage { AttributeRows, MainColumn };

class WorkbookRoundTrip : public test::WorkbookUpdateTest,
                          public ::testing::WithParamInterface<std::tuple<int, Storage>> {
protected:
    static const QList<Source>& Sources()
    {
        static const QList<Source> sources{
            {"a small library of our own", QString(), QString(), QString(), QStringLiteral("Part Number"), QString(),
             QStringLiteral("ANT"), QStringLiteral("LED-BLUE")},
            {"the real export OV7725_SCH.p", QStringLiteral("OV7725_SCH.p"), QStringLiteral("\"Value\" OV7725"),
             QStringLiteral("OV7725_FIRE"), QStringLiteral("Manufacture 1 P/N"),
             QStringLiteral("Input data contains 8 rows without indexes. Click OK if it is ok to ignore those lines."),
             QStringLiteral("SN74LVC1G00_FIRE"), QStringLiteral("OV7725_FIRE")},
        };
        return sources;
    }

    // The library "mixed" in the libraries' folder and in PADS Logic's list, loaded into the back
    // end; false (skipped) when its sample is absent.
    bool MakeLibrary(const Source& source, Storage storage)
    {
        QByteArray bytes;
        if (source.sample.isEmpty()) {
            bytes = test::ReadBytes(test::FixturePath(QStringLiteral("conversions/value-in-two-cases.p")));
        } else {
            const QString sample = test::SamplePath(source.sample);
            if (sample.isEmpty())
                return false;
            // The real export, one part type's "Value" spelt "value" (the copy stays in the test's folder).
            QString text = QString::fromLatin1(test::ReadBytes(sample));
            const qsizetype block = text.indexOf(QStringLiteral("\n") + source.respellPtype + QLatin1Char(' '));
            const qsizetype line = text.indexOf(source.respell, block);
            EXPECT_GT(block, 0);
            EXPECT_GT(line, block);
            text.replace(line, 7, QStringLiteral("\"value\""));
            bytes = text.toLatin1();
        }
        test::WriteBytes(libs + QStringLiteral("/mixed.p"), bytes);
        EXPECT_TRUE(WriteLibraryFilesFromExports(libs, QStringLiteral("mixed"), QStringLiteral("9")).status.ok);
        EXPECT_TRUE(AddLibraryRow(programFolder + QStringLiteral("/powerlogic.ini"), QStringLiteral("mixed"), libs).ok);

        QString columns = QStringLiteral("ALTER TABLE Parttypes ADD COLUMN \"%1\" TEXT COLLATE NOCASE;\n").arg(source.indexAttr);
        if (storage == Storage::MainColumn)
            columns += QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Value TEXT COLLATE NOCASE;\n");
        EXPECT_TRUE(backend.ExecScript(columns));
        QStringList notInLib;
        QStringList messages;
        bool duplicates = false;
        EXPECT_TRUE(ImportParttypeAsciiToQX(libs + QStringLiteral("/mixed.p"), GetPtypeAttrColumns(), QStringLiteral("mixed"),
                                            false, notInLib, false, nullptr, messages, duplicates)
                        .Loaded())
            << messages.join(u'\n').toStdString();
        return true;
    }
    QStringList ItemLines(const QString& ptype)
    {
        const auto items = session.Logic()->Libraries()->Item(QStringLiteral("mixed"))->GetLibraryItems(
            PadsLibraryItemKind::PartTypes, ptype);
        return items && items->Count() == 1 ? items->Item(1)->Lines() : QStringList();
    }
    // "To Excel" of "mixed": the workbook it saved.
    QString ToExcel()
    {
        MakeForm();
        Select(QStringLiteral("mixed"));
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Done. Note that reserved titles are marked RED"));
        desktop.Expect(QStringLiteral("mixed.xlsx"));
        form->cmdConvertToExcel_Click();
        return CurrentRun().strExcelSourceWorkbook;
    }
    void Load(const Source& source, const QString& book, int action)
    {
        LoadForUpdate(source.indexAttr, source.question, book, action);
    }
};

TEST_P(WorkbookRoundTrip, AnUnchangedWorkbookChangesNothingAndAChangedCellWritesExactlyThatChange)
{
    const Source& source = Sources().at(std::get<0>(GetParam()));
    const Storage storage = std::get<1>(GetParam());
    StartLogic();
    if (!MakeLibrary(source, storage))
        GTEST_SKIP() << "sample " << source.sample.toStdString() << " is not available";
    const QString book = ToExcel();
    ASSERT_FALSE(book.isEmpty());

    // A column of each spelling.
    {
        workbook::Workbook opened;
        QString error;
        ASSERT_TRUE(opened.open(book, error)) << error.toStdString();
        QStringList titles;
        for (int c = 1; !opened.activeSheet()->text(1, c).isEmpty(); ++c)
            titles << opened.activeSheet()->text(1, c);
        EXPECT_EQ(titles.filter(QRegularExpression(QStringLiteral("^value$"), QRegularExpression::CaseInsensitiveOption)),
                  (QStringList{QStringLiteral("Value"), QStringLiteral("value")}));
    }

    // Update Library from Excel, each mode: no difference, nothing written.
    const QStringList stored = Dump();
    const QMap<QString, QByteArray> libraries = FolderBytes(libs);
    for (const int action : {0, 2}) {
        SCOPED_TRACE(action == 0 ? "Compare" : "Update DB and PADS Library");
        Load(source, book, action);
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Comparison completed. No differences found."));
        update->cmdRun_Click();
        EXPECT_EQ(Dump(), stored);
        EXPECT_EQ(FolderBytes(libs), libraries);
    }

    // Excel to library: no part type differs from the back end, each keeps its time stamp, its
    // values and the spelling of each attribute.
    {
        const QString converted = path(QStringLiteral("converted.p"));
        dialogs.ExpectOpen({book});
        dialogs.Expect(FileDialogKind::Save, converted);
        boxes.Expect(MsgAnswer::OK, QStringLiteral("No differences found when compared to loaded libraries."));
        form->cmdConvertFromExcel_Click();
        QList<PtypeItemRec> before;
        QList<PtypeItemRec> after;
        QString error;
        bool empty = false;
        ASSERT_TRUE(AsciitoPartttypeItems(libs + QStringLiteral("/mixed.p"), QStringLiteral("mixed"), before, error, empty));
        ASSERT_TRUE(AsciitoPartttypeItems(converted, QStringLiteral("mixed"), after, error, empty)) << error.toStdString();
        ASSERT_EQ(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(before[i].Name.toStdString());
            EXPECT_EQ(after[i].Name, before[i].Name);
            EXPECT_EQ(after[i].TimeStamp.TimeStamp, before[i].TimeStamp.TimeStamp);
            EXPECT_EQ(test::SpeltAttributes(after[i]), test::SpeltAttributes(before[i]));
        }
    }

    // A changed cell writes exactly that change: a Description, then the value of the part type
    // that spells the attribute "value", in its own column (its own attribute, never a second one
    // beside it).
    const struct {
        QString ptype;
        QString title;
        QString text;
    } edits[] = {
        {source.editPtype, QStringLiteral("Description"), QStringLiteral("EDITED DESCRIPTION")},
        {source.lowerPtype, QStringLiteral("value"), QStringLiteral("EDITED-VALUE")},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.title.toStdString());
        const QString oldValue = [&] {
            QList<PtypeItemRec> records;
            QString error;
            bool empty = false;
            AsciitoPartttypeItems(libs + QStringLiteral("/mixed.p"), QStringLiteral("mixed"), records, error, empty);
            for (const PtypeItemRec& r : records)
                if (r.Name == edit.ptype)
                    return FindAttrByName(r.Attributes, edit.title).Value;
            return QString();
        }();
        EditCell(book, edit.ptype, edit.title, edit.text);
        const QString line = edit.ptype + QStringLiteral(": ") + edit.title + QStringLiteral(" '") + oldValue
                           + QStringLiteral("' -> '") + edit.text + u'\'';
        QMap<QString, QStringList> linesBefore;
        QList<PtypeItemRec> records;
        QString error;
        bool empty = false;
        ASSERT_TRUE(AsciitoPartttypeItems(libs + QStringLiteral("/mixed.p"), QStringLiteral("mixed"), records, error, empty));
        for (const PtypeItemRec& r : records)
            linesBefore.insert(r.Name, ItemLines(r.Name));
        const QStringList dumpBefore = Dump(false);
        const QStringList stampsBefore = Dump(true);
        for (const int action : {0, 2}) {
            Load(source, book, action);
            boxes.Expect(MsgAnswer::No, QStringLiteral("Click 'Yes' to show the complete list\r\n")
                                            + line);
            update->cmdRun_Click();
            EXPECT_TRUE(boxes.Last().text.endsWith(line)) << "that line alone: " << boxes.Last().text.toStdString();
        }
        // The back end: that one value, and the time stamp of that part type alone (written to PADS).
        const QStringList dumpAfter = Dump(false);
        ASSERT_EQ(dumpAfter.size(), dumpBefore.size()) << "no row added or removed";
        int changedRows = 0;
        for (qsizetype i = 0; i < dumpAfter.size(); ++i) {
            if (dumpAfter[i] != dumpBefore[i]) {
                ++changedRows;
                EXPECT_TRUE(dumpAfter[i].contains(edit.text)) << dumpAfter[i].toStdString();
            }
        }
        EXPECT_EQ(changedRows, 1);
        const QStringList stampsAfter = Dump(true);
        for (qsizetype i = 0; i < stampsAfter.size(); ++i)
            if (!stampsAfter[i].contains(u'|' + edit.ptype + u'|') && dumpAfter[i] == dumpBefore[i])
                EXPECT_EQ(stampsAfter[i], stampsBefore[i]);
        // The PADS library: that part type's line (and its time stamp), its spelling and its
        // attribute count kept; every other part type as it was.
        for (auto it = linesBefore.cbegin(); it != linesBefore.cend(); ++it) {
            const QStringList now = ItemLines(it.key());
            if (it.key() != edit.ptype) {
                EXPECT_EQ(now, it.value()) << it.key().toStdString();
                continue;
            }
            ASSERT_EQ(now.size(), it.value().size());
            EXPECT_EQ(now.first(), it.value().first()) << "the header with its attribute count";
            for (qsizetype l = 1; l < now.size(); ++l) {
                if (now[l] == it.value()[l] || now[l].startsWith(QStringLiteral("TIMESTAMP ")))
                    continue;
                EXPECT_EQ(now[l], it.value()[l].left(it.value()[l].indexOf(u'"', 1) + 1) + u' ' + edit.text);
            }
        }
    }
    EXPECT_EQ(dialogs.Pending(), 0);
}

// A library one of whose part types holds one attribute under two spellings ("VALUE" and "Value"):
// a sheet row holds one value of an attribute, so "To Excel" names that part type and writes no
// workbook, rather than one from which the second value would not come back.
TEST_F(LibraryExcelConversionTest, ToExcelOfAPartTypeHoldingTwoSpellingsNamesItAndWritesNoWorkbook)
{
    StartLogic();
    test::WriteBytes(libs + QStringLiteral("/both.p"), test::ReadBytes(test::FixturePath(QStringLiteral("pads/forms/two-spellings.p"))));
    ASSERT_TRUE(WriteLibraryFilesFromExports(libs, QStringLiteral("both"), QStringLiteral("9")).status.ok);
    ASSERT_TRUE(AddLibraryRow(programFolder + QStringLiteral("/powerlogic.ini"), QStringLiteral("both"), libs).ok);
    const QMap<QString, QByteArray> before = FolderBytes(libs);
    MakeForm();
    Select(QStringLiteral("both"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("These part types hold one attribute under two names, and a sheet row holds one "
                                               "value of each attribute: 'VAL_BOTH' ('VALUE' and 'Value')."));
    form->cmdConvertToExcel_Click();
    EXPECT_EQ(boxes.Count(), 1) << "no Done box after it";
    EXPECT_TRUE(QDir(designs).entryList({QStringLiteral("*.xlsx")}).isEmpty());
    EXPECT_TRUE(desktop.Opened().isEmpty());
    EXPECT_EQ(FolderBytes(libs), before);
}

INSTANTIATE_TEST_SUITE_P(, WorkbookRoundTrip,
                         ::testing::Combine(::testing::Values(0, 1), ::testing::Values(Storage::AttributeRows, Storage::MainColumn)),
                         [](const ::testing::TestParamInfo<std::tuple<int, Storage>>& info) {
                             return std::string(std::get<0>(info.param) == 0 ? "OwnLibrary" : "RealExport")
                                  + (std::get<1>(info.param) == Storage::MainColumn ? "ValueInAColumn" : "ValueInAttributeRows");
                         });

} // namespace
} // namespace korvane
