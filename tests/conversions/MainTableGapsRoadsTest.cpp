// A library whose part types do not all hold the attributes a user moves to the main table (General
// Settings, "Set": the column stays Null for every part type that had no row of the attribute)
// goes through every road that writes its part types back, and each gives the library as it was:
// Library sync's Export writes the file byte for byte; the part editor's Save PT to PADS of every
// part type, unedited, changes its TIMESTAMP line alone; Update Library from Excel with the
// program's own workbook (Library to Excel) compares and writes nothing, with one changed cell it
// writes that line and the part type's TIMESTAMP alone; the DxDatabook migration's Organize writes
// each part type with the attribute lines of its library. A part type whose attribute is there
// with an empty value keeps it. Names that hold "%1" or "%2" go every road as any other. Run on a small library of our own in the layout of a real export
// and on the real exports of the samples (skipped when they are absent).

#include "WorkbookUpdateFixture.h"

#include "library/manage/PartTypeWriteBack.h"
#include "support/WriteBackRows.h"
#include "common/Clock.h"
#include "conversions/library_update/frmUpdateLib.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/SqlHelpers.h"
#include "dxmigration/DxOrganize.h"
#include "library/formats/PartTypeAsciiReader.h"
#include "library/formats/PartTypeColumns.h"
#include "library/formats/PartTypeImport.h"
#include "library/formats/PtypeExport.h"

#include <QSqlQuery>

namespace korvane {
namespace {
using test::SavePtypeToPadsLib;

struct Source {
    const char* name;
    QString fixture;        // a library of our own (fixtures folder), or
    QString sample;         // a real export of the samples folder
    QStringList moved;      // the attributes moved to the main table
    QString index;          // the main-table column the sheet's rows are keyed by
    QString question;       // the load's question about the rows' keys, or empty
    QString shared;         // the part types the shared-index question names, or empty
    QString editPtype;      // the part type whose cell the user changes,
    QString editTitle;      // under this title,
    QString editText;       // to this text
};

class MainTableGapsRoads : public test::WorkbookUpdateTest, public ::testing::WithParamInterface<int> {
protected:
    static const QList<Source>& Sources()
    {
        static const QList<Source> sources{
            {"a small library of our own", QStringLiteral("conversions/main-table-gaps.p"), QString(),
             {QStringLiteral("Manufacturer_Part_Number"), QStringLiteral("Manufacture 1 P/N"), QStringLiteral("Description")},
             QStringLiteral("Description"),
             QStringLiteral("Input data contains 2 rows without indexes and 1 duplicates."),
             QStringLiteral("0402: R10K_0402 (lib), R4K7_0402 (lib)"), QStringLiteral("ANT"), QStringLiteral("Value"),
             QStringLiteral("GPS-ANT-2")},
            {"the real export OV7725_SCH.p", QString(), QStringLiteral("OV7725_SCH.p"),
             {QStringLiteral("Manufacture 1 P/N"), QStringLiteral("Description")}, QStringLiteral("Description"),
             QStringLiteral("Input data contains 4 rows without indexes and 1 duplicates."),
             QStringLiteral("0402: CAP_0.1UF_0402_FIRE (lib), RES_10K_0402_FIRE (lib), RES_1K_0402_FIRE (lib)"),
             QStringLiteral("SN74LVC1G00_FIRE"), QStringLiteral("Value"), QStringLiteral("SN74LVC1G00DBV")},
            {"the real export drl_passives.p", QString(), QStringLiteral("drl_passives.p"),
             {QStringLiteral("Value"), QStringLiteral("Tolerance")}, QStringLiteral("Value"),
             QStringLiteral("Input data contains 1 rows without indexes. Click OK if it is ok to ignore those lines."),
             QString(), QStringLiteral("INDUCTOR"), QStringLiteral("Description"), QStringLiteral("FERRITE BEAD")},
            {"the real export generator_part_type.p", QString(), QStringLiteral("generator_part_type.p"),
             {QStringLiteral("Manufacturer_Part_Number")}, QStringLiteral("Manufacturer_Part_Number"), QString(), QString(),
             QStringLiteral("AS6C1008-55PCN"), QStringLiteral("Description"), QStringLiteral("CMOS SRAM 1M")},
            // Names that hold what a statement over a list of rows takes for its places ("%1", "%2").
            {"a library of names holding %1 and %2", QStringLiteral("conversions/percent-names.p"), QString(),
             {QStringLiteral("Derate%1"), QStringLiteral("Load%2")}, QStringLiteral("Derate%1"),
             QStringLiteral("Input data contains 1 rows without indexes. Click OK if it is ok to ignore those lines."), QString(),
             QStringLiteral("R10K_0402"), QStringLiteral("Load%2"), QStringLiteral("60%2")},
        };
        return sources;
    }

    QString LibFile() const { return libs + QStringLiteral("/lib.pt9"); }
    static QStringList Lines(const QString& file)
    {
        QStringList lines = QString::fromLatin1(test::ReadBytes(file)).split(u'\n');
        for (QString& line : lines)
            if (line.endsWith(u'\r'))
                line.chop(1);
        return lines;
    }
    // The part types of a part-type file, each as its header and its attributes.
    static QStringList Records(const QString& file)
    {
        QList<PtypeItemRec> records;
        QString error;
        bool empty = false;
        EXPECT_TRUE(AsciitoPartttypeItems(file, QStringLiteral("lib"), records, error, empty)) << error.toStdString();
        QStringList out;
        for (const PtypeItemRec& r : records) {
            QStringList attrs;
            for (const NameValueRec& a : r.Attributes)
                attrs << a.Name + u'=' + a.Value;
            out << r.Name + u' ' + r.HeaderRest + u'|' + attrs.join(u'|');
        }
        return out;
    }
    // The library's part types as PADS Logic lists them, each with its lines.
    QMap<QString, QStringList> Items(const QString& library)
    {
        QMap<QString, QStringList> items;
        const auto lib = session.Logic()->Libraries()->Item(library);
        const auto list = lib ? lib->GetLibraryItems(PadsLibraryItemKind::PartTypes, QString()) : nullptr;
        for (int i = 1; list && i <= list->Count(); ++i)
            items.insert(list->Item(i)->Name(), list->Item(i)->Lines());
        return items;
    }
    // The lines where two readings of the library file differ; empty when they differ in nothing but
    // their TIMESTAMP lines. A file of another length differs in all.
    static QStringList ChangedLines(const QStringList& before, const QStringList& after)
    {
        if (before.size() != after.size())
            return after;
        QStringList changed;
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (before[i] == after[i])
                continue;
            if (before[i].startsWith(QStringLiteral("TIMESTAMP ")) && after[i].startsWith(QStringLiteral("TIMESTAMP ")))
                continue;
            changed << after[i];
        }
        return changed;
    }
    // The TIMESTAMP lines where two readings differ, each given as the part type above it.
    static QStringList StampedPtypes(const QStringList& before, const QStringList& after)
    {
        QStringList stamped;
        for (qsizetype i = 1; i < before.size() && i < after.size(); ++i)
            if (before[i] != after[i] && after[i].startsWith(QStringLiteral("TIMESTAMP ")))
                stamped << after[i - 1].section(u' ', 0, 0);
        return stamped;
    }
    void ExpectSharedIndexQuestion(const Source& source)
    {
        if (!source.shared.isEmpty())
            boxes.Expect(MsgAnswer::OK, QStringLiteral("\r\n") + source.shared + QStringLiteral("\r\n"));
    }
    // The attribute lines of a part type's lines and the attribute count of its header.
    static QStringList AttributeLines(const QStringList& lines)
    {
        QStringList attrs{lines.value(0).section(u' ', 4, 4)};
        for (const QString& line : lines)
            if (line.startsWith(u'"'))
                attrs << line;
        return attrs;
    }
};

TEST_P(MainTableGapsRoads, EveryRoadWritesThePartTypesAsTheLibraryHasThem)
{
    const Source& source = Sources().at(GetParam());
    const QString original = source.sample.isEmpty() ? test::FixturePath(source.fixture) : test::SamplePath(source.sample);
    if (original.isEmpty())
        GTEST_SKIP() << "sample " << source.sample.toStdString() << " is not available";
    StartLogic();
    const QByteArray bytes = test::ReadBytes(original);
    test::WriteBytes(libs + QStringLiteral("/lib.p"), bytes);
    ASSERT_TRUE(WriteLibraryFilesFromExports(libs, QStringLiteral("lib"), QStringLiteral("9")).status.ok);
    ASSERT_TRUE(AddLibraryRow(programFolder + QStringLiteral("/powerlogic.ini"), QStringLiteral("lib"), libs).ok);
    {
        QStringList notInLib;
        QStringList messages;
        bool duplicates = false;
        ASSERT_TRUE(ImportParttypeAsciiToQX(libs + QStringLiteral("/lib.p"), GetPtypeAttrColumns(), QStringLiteral("lib"), false,
                                            notInLib, false, nullptr, messages, duplicates)
                        .Loaded())
            << messages.join(u'\n').toStdString();
    }
    // General Settings, "Set": the attributes become columns of the main table.
    ASSERT_TRUE(RearrangeMainTable(adoConn(), source.moved, {}, nullptr).ok);
    const int gaps = QueryScalar(backend.Db(), QStringLiteral("SELECT COUNT(*) FROM Parttypes WHERE %1 IS NULL")
                                                   .arg(QuoteIdent(source.moved.first())))
                         .toInt();
    if (source.sample != QStringLiteral("generator_part_type.p")) {
        ASSERT_GT(gaps, 0) << "part types without the moved attribute";
    }

    // Library sync, Export: the file as PADS wrote it.
    {
        const QString folder = path(QStringLiteral("export"));
        QDir().mkpath(folder);
        test::WriteBytes(folder + QStringLiteral("/lib.p"), bytes);
        QString message;
        ASSERT_TRUE(ExpLibraryToPtypeFile(QStringLiteral("lib"), folder, nullptr, message)) << message.toStdString();
        // A library generator's file is no PADS export: its part types are those of the export.
        EXPECT_EQ(Records(folder + QStringLiteral("/lib.p")), Records(original));
        if (source.sample != QStringLiteral("generator_part_type.p"))
            EXPECT_EQ(QString::fromLatin1(test::ReadBytes(folder + QStringLiteral("/lib.p"))), QString::fromLatin1(bytes));
    }

    // The part editor's Save PT to PADS, unedited, of every part type: each time stamp alone.
    const QStringList fileBefore = Lines(LibFile());
    const QMap<QString, QStringList> itemsBefore = Items(QStringLiteral("lib"));
    {
        const ScopedNow clock(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
        const auto logic = session.Logic();
        ASSERT_TRUE(logic);
        for (const QString& name : itemsBefore.keys())
            EXPECT_EQ(SavePtypeToPadsLib(name, *logic, QStringLiteral("lib")), PadsLibWrite::Written) << name.toStdString();
    }
    const QStringList saved = Lines(LibFile());
    EXPECT_EQ(ChangedLines(fileBefore, saved), QStringList());
    EXPECT_EQ(StampedPtypes(fileBefore, saved).size(), itemsBefore.size());

    // Update Library from Excel with the program's own workbook: nothing compared different,
    // nothing written, in either mode.
    MakeForm();
    Select(QStringLiteral("lib"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Done. Note that reserved titles are marked RED"));
    desktop.Expect(QStringLiteral("lib.xlsx"));
    form->cmdConvertToExcel_Click();
    const QString book = CurrentRun().strExcelSourceWorkbook;
    ASSERT_FALSE(book.isEmpty());
    const QStringList stored = Dump();
    const QMap<QString, QByteArray> libraries = test::FolderBytes(libs);
    for (const int action : {0, 2}) {
        SCOPED_TRACE(action == 0 ? "Compare" : "Update DB and PADS Library");
        LoadForUpdate(source.index, source.question, book, action);
        ExpectSharedIndexQuestion(source);
        // The rows left out for a shared index are said after the run; nothing else differs.
        if (source.shared.isEmpty())
            boxes.Expect(MsgAnswer::OK, QStringLiteral("Comparison completed. No differences found."));
        else
            boxes.Expect(MsgAnswer::No, QStringLiteral("Comparison completed. The rows compared hold no differences."));
        update->cmdRun_Click();
        if (!source.shared.isEmpty()) {
            EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("\r\n") + source.shared)) << boxes.Last().text.toStdString();
        }
        EXPECT_EQ(Dump(), stored);
        EXPECT_EQ(test::FolderBytes(libs), libraries);
    }

    // One changed cell: that line and the part type's time stamp.
    const ScopedNow clock(QDateTime(QDate(2026, 3, 5), QTime(6, 7, 8)));
    EditCell(book, source.editPtype, source.editTitle, source.editText);
    LoadForUpdate(source.index, source.question, book, 2);
    ExpectSharedIndexQuestion(source);
    boxes.Expect(MsgAnswer::No, QStringLiteral("List of updated Parttypes."));
    update->cmdRun_Click();
    const QStringList edited = Lines(LibFile());
    EXPECT_EQ(ChangedLines(saved, edited),
              QStringList{u'"' + source.editTitle + QStringLiteral("\" ") + source.editText});
    EXPECT_EQ(StampedPtypes(saved, edited), QStringList{source.editPtype});

    // The DxDatabook migration's Organize: every part type with the attribute lines of its library.
    {
        const auto logic = session.Logic();
        ASSERT_TRUE(logic);
        ASSERT_TRUE(CreateonePadsLib(*logic, libs + QStringLiteral("/organized")));
        QList<RenameRec> families;
        QStringList seen;
        QSqlQuery q(backend.Db());
        ASSERT_TRUE(RunQuery(q, QStringLiteral("SELECT DISTINCT QX_LogicFamily FROM Parttypes ORDER BY QX_LogicFamily")));
        while (q.next()) {
            RenameRec family;
            family.LibName = q.value(0).toString();
            family.NewName = QStringLiteral("organized");
            families << family;
        }
        DxMigrationState state;
        QStringList report;
        boxes.AnswerAll(MsgAnswer::OK);
        ASSERT_TRUE(CollectAndCopyParttypes(*logic, families, state, path(QStringLiteral("$$$dxptype.p")), report, false));
        const QMap<QString, QStringList> library = Items(QStringLiteral("lib"));
        const QMap<QString, QStringList> organized = Items(QStringLiteral("organized"));
        ASSERT_EQ(organized.keys(), library.keys());
        for (auto it = library.cbegin(); it != library.cend(); ++it)
            EXPECT_EQ(AttributeLines(organized.value(it.key())), AttributeLines(it.value())) << it.key().toStdString();
    }
}

std::string SourceName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const names[] = {"OwnLibrary", "OV7725", "DrlPassives", "Generator", "PercentNames"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(, MainTableGapsRoads, ::testing::Values(0, 1, 2, 3, 4), SourceName);

} // namespace
} // namespace korvane
