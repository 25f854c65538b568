// Library sync after the program's own write into a library: a library loaded into the back end
// and written back through Update Library from Excel or the part editor's Save PT to PADS is not
// "Changed" in the library list's change check, which compares the library file's time with the
// time recorded at its load; a change made outside the program afterwards is.

#include "WorkbookUpdateFixture.h"

#include "library/manage/PartTypeWriteBack.h"
#include "support/WriteBackRows.h"
#include "common/Clock.h"
#include "library/formats/LibraryTimeStamps.h"
#include "library/formats/PartTypeImport.h"
#include "library/manage/LibCompare.h"

#include <functional>

namespace korvane {
namespace {
using test::SavePtypeToPadsLib;

class LibrarySyncAfterWriteBack : public test::WorkbookUpdateTest {
protected:
    QString LibFile() const { return libs + QStringLiteral("/mixed.pt9"); }

    // The library "mixed" in PADS Logic's list, loaded into the back end.
    void MakeLibrary()
    {
        test::WriteBytes(libs + QStringLiteral("/mixed.p"),
                         test::ReadBytes(test::FixturePath(QStringLiteral("conversions/value-in-two-cases.p"))));
        ASSERT_TRUE(WriteLibraryFilesFromExports(libs, QStringLiteral("mixed"), QStringLiteral("9")).status.ok);
        ASSERT_TRUE(AddLibraryRow(programFolder + QStringLiteral("/powerlogic.ini"), QStringLiteral("mixed"), libs).ok);
        ASSERT_TRUE(backend.ExecScript(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN \"Part Number\" TEXT COLLATE NOCASE;\n")));
        QStringList notInLib;
        QStringList messages;
        bool duplicates = false;
        ASSERT_TRUE(ImportParttypeAsciiToQX(libs + QStringLiteral("/mixed.p"), GetPtypeAttrColumns(), QStringLiteral("mixed"),
                                            false, notInLib, false, nullptr, messages, duplicates)
                        .Loaded())
            << messages.join(u'\n').toStdString();
    }
    // The library's file as a load left it: its time recorded in the back end.
    void AsLoaded(const QDateTime& loaded)
    {
        QFile file(LibFile());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(loaded, QFileDevice::FileModificationTime));
        file.close();
        ASSERT_TRUE(SaveLibTimeStamp(QStringLiteral("mixed"), loaded, kLibKindPartTypes));
    }
    // Whether the library list's change check shows "mixed" as changed.
    bool Changed()
    {
        QList<LibFileRec> pads;
        EXPECT_TRUE(ReadLibListFrSession(*session.Logic(), QStringLiteral(".pt9"), pads));
        for (const LibFileRec& rec : GetLibsInBoth(ReadLibListFrDB(false), pads))
            if (rec.LibName == QStringLiteral("mixed"))
                return rec.PathOrStatus == QStringLiteral("Changed");
        ADD_FAILURE() << "the library is not in both lists";
        return false;
    }
};

TEST_F(LibrarySyncAfterWriteBack, OnlyAChangeMadeOutsideTheProgramShowsAsChanged)
{
    StartLogic();
    MakeLibrary();
    MakeForm();
    Select(QStringLiteral("mixed"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Done. Note that reserved titles are marked RED"));
    desktop.Expect(QStringLiteral("mixed.xlsx"));
    form->cmdConvertToExcel_Click();
    const QString book = CurrentRun().strExcelSourceWorkbook;
    ASSERT_FALSE(book.isEmpty());

    const struct {
        const char* road;
        std::function<void()> write;
    } roads[] = {
        {"Update Library from Excel",
         [&] {
             EditCell(book, QStringLiteral("ANT"), QStringLiteral("Description"), QStringLiteral("GPS ANTENNA 2"));
             LoadForUpdate(QStringLiteral("Part Number"), QString(), book, 2);
             boxes.Expect(MsgAnswer::No, QStringLiteral("List of updated Parttypes."));
             update->cmdRun_Click();
         }},
        {"Save PT to PADS",
         [&] {
             EXPECT_EQ(SavePtypeToPadsLib(QStringLiteral("R10K"), *session.Logic(), QStringLiteral("mixed")),
                       PadsLibWrite::Written);
         }},
    };
    const QDateTime loaded(QDate(2024, 5, 1), QTime(12, 0, 0));
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        AsLoaded(loaded);
        ASSERT_FALSE(Changed());
        const int shown = boxes.Count();
        road.write();
        ASSERT_NE(QFileInfo(LibFile()).lastModified().toSecsSinceEpoch(), loaded.toSecsSinceEpoch()) << "the library was written";
        EXPECT_FALSE(Changed());
        for (qsizetype b = shown; b < boxes.Count(); ++b)
            EXPECT_FALSE(boxes.Shown()[b].text.contains(QLatin1String("Library sync"))) << boxes.Shown()[b].text.toStdString();

        // PADS saves the library a minute later.
        const auto library = session.Logic()->Libraries()->Item(QStringLiteral("mixed"));
        const QString outside = path(QStringLiteral("outside"));
        ASSERT_TRUE(session.Logic()->ExportLibraryItems(outside, *library->GetLibraryItems(PadsLibraryItemKind::PartTypes,
                                                                                           QStringLiteral("ANT"))).ok);
        ASSERT_TRUE(library->Import(outside + QStringLiteral(".p"), 1).status.ok);
        QFile file(LibFile());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QFileInfo(LibFile()).lastModified().addSecs(60), QFileDevice::FileModificationTime));
        file.close();
        EXPECT_TRUE(Changed());
    }
}

} // namespace
} // namespace korvane
