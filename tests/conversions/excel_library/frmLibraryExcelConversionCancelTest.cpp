// Cancel in the library-Excel conversion window: at every dialog and question that comes before the
// window writes a part-type file or a library, the command ends with nothing written and nothing
// more said.

#include "LibraryExcelConversionFixture.h"

#include "SheetPackages.h"

#include <QDir>
#include <QFileInfo>

#include <ostream>


namespace korvane {
namespace {

using test::FileDialogKind;
using test::FolderBytes;
using test::LibraryExcelConversionTest;

// Runs one cancelled command per case and checks that nothing moved. Each round makes a fresh
// window, converts a good one-sheet workbook to ready.p, and notes the library files, the library
// count and the number of boxes shown; then it queues the answer that cancels the case's step,
// clicks, and compares. Dialog and box answers have to be queued before the click that uses them.
// The time stamp given to SheetRows decides whether a conversion stops to ask. PADS Logic and the
// two workbooks serve the whole loop, so a round must leave the library folder as it found it.
QList<QStringList> SheetRows(const QString& stamp)
{
    // The data row has seven cells under six titles: the gate marker stands one column to the
    // right of ELECTRICAL_FIELD.
    return {{"Parttype", "Decal", "LogicFam", "TimeStamp", "Value", "ELECTRICAL_FIELD"},
            {"R1", "R0805", "RES", stamp, "10k", "1 0 0 0 0", "<gate_start>"}};
}

TEST_F(LibraryExcelConversionTest, CancelAtEveryDialogAndQuestionWritesNothingAndSaysNothingMore)
{
    enum class Step { OpenDialog, SaveDialog, SaveDialogOfConvert, TimeStampQuestion, DateFormatQuestion, OverwriteQuestion };
    const struct {
        const char* what;
        Step step;
    } cases[] = {
        {"the workbook dialog of From Excel", Step::OpenDialog},
        {"the save dialog of a one-sheet workbook", Step::SaveDialog},
        {"the save dialog of Convert", Step::SaveDialogOfConvert},
        {"the question of an unrecognised time stamp", Step::TimeStampQuestion},
        {"the question of an unrecognised date", Step::DateFormatQuestion},
        {"No at the overwrite question of Load to library", Step::OverwriteQuestion},
    };
    StartLogic();
    const QString good = path(QStringLiteral("good.xlsx"));
    ASSERT_TRUE(test::WriteSheetPackage(good, {{QStringLiteral("Lib"), SheetRows(QStringLiteral("2020.01.02 03:04:05"))}}));
    const QString two = path(QStringLiteral("two.xlsx"));
    // Three part-type sheets make the window show its list instead of converting at once, so the
    // later steps go through Convert. Sheet A has a good stamp; B has the dotted form but month 13
    // and day 45, which brings the time stamp question; C has dashes in the date, which brings the
    // date format question.
    ASSERT_TRUE(test::WriteSheetPackage(two, {{QStringLiteral("A"), SheetRows(QStringLiteral("2020.01.02 03:04:05"))},
                                              {QStringLiteral("B"), SheetRows(QStringLiteral("2020.13.45 03:04:05"))},
                                              {QStringLiteral("C"), SheetRows(QStringLiteral("2020-01-02 03:04:05"))}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeForm();
        Select(QStringLiteral("common"));
        // A conversion ready to load, as the window stands when the user starts the next one.
        const QString ready = path(QStringLiteral("ready.p"));
        dialogs.ExpectOpen({good});
        dialogs.Expect(FileDialogKind::Save, ready);
        // No declines the list of part types that differ from the library, so no report has to be
        // opened on the desktop.
        boxes.Expect(MsgAnswer::No, QStringLiteral("Conversion complete."));
        form->cmdConvertFromExcel_Click();
        ASSERT_TRUE(form->cmdCreateCopyAndLoadEnabled);
        const QByteArray readyBytes = test::ReadBytes(ready);
        const QMap<QString, QByteArray> libraries = FolderBytes(libs);
        const QString target = path(QStringLiteral("cancelled.p"));
        const int librariesListed = session.Logic()->Libraries()->Count();
        // Boxes shown so far. A case that is cancelled at a question adds one for that question,
        // so the comparison after the switch fails on a further box.
        int shown = boxes.Count();
        switch (c.step) {
        case Step::OpenDialog:
            dialogs.Expect(FileDialogKind::Open, std::nullopt);
            form->cmdConvertFromExcel_Click();
            break;
        case Step::SaveDialog:
            dialogs.ExpectOpen({good});
            dialogs.Expect(FileDialogKind::Save, std::nullopt);
            form->cmdConvertFromExcel_Click();
            break;
        case Step::SaveDialogOfConvert:
        case Step::TimeStampQuestion:
        case Step::DateFormatQuestion: {
            dialogs.ExpectOpen({two});
            form->cmdConvertFromExcel_Click();
            // Position in the sheet list, counted from 0: the good sheet A for the cancelled save
            // dialog, B for the time stamp, C for the date format.
            const int sheet = c.step == Step::SaveDialogOfConvert ? 0 : c.step == Step::TimeStampQuestion ? 1 : 2;
            form->lstSheets.SetSelected(sheet, true);
            if (c.step == Step::SaveDialogOfConvert) {
                dialogs.Expect(FileDialogKind::Save, std::nullopt);
            } else {
                dialogs.Expect(FileDialogKind::Save, target);
                boxes.Expect(MsgAnswer::Cancel, c.step == Step::TimeStampQuestion
                                                    ? QStringLiteral("Failed to recognize TimeStamp on row 2.")
                                                    : QStringLiteral("Failed to recognize date format  '2020-01-02'."));
                ++shown;
            }
            form->cmdConvertFromList_Click();
            break;
        }
        case Step::OverwriteQuestion:
            // Written after the folder was recorded, so the check below adds this file to the
            // expected content and then removes it from the disk. With the answer No it must still
            // hold "old".
            test::WriteBytes(libs + QStringLiteral("/fresh.pd9"), "old");
            form->txbNewlib = QStringLiteral("fresh");
            boxes.Expect(MsgAnswer::No, QStringLiteral("Warning: '") + libs + QStringLiteral("/fresh' library exist."));
            ++shown;
            form->cmdCreateCopyAndLoad_Click();
            break;
        }
        EXPECT_EQ(boxes.Count(), shown) << "nothing said after the Cancel";
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_FALSE(QFileInfo::exists(target));
        if (c.step == Step::OverwriteQuestion) {
            QMap<QString, QByteArray> expected = libraries;
            expected.insert(QStringLiteral("fresh.pd9"), "old");
            EXPECT_EQ(FolderBytes(libs), expected);
            QFile::remove(libs + QStringLiteral("/fresh.pd9"));
        } else {
            EXPECT_EQ(FolderBytes(libs), libraries);
        }
        EXPECT_EQ(session.Logic()->Libraries()->Count(), librariesListed);
        // The conversion ready before stays ready until the next one has its file name: from then
        // on, a conversion that ends unwritten leaves nothing to load. Its file stays as it was.
        const bool named = c.step == Step::TimeStampQuestion || c.step == Step::DateFormatQuestion;
        // The two questions come after the save dialog has returned cancelled.p, so there the
        // window has already dropped ready.p and disabled the load. In the other four cases no new
        // name was given and ready.p can still be loaded.
        EXPECT_EQ(form->partTypeFile, named ? QString() : ready);
        EXPECT_EQ(form->cmdCreateCopyAndLoadEnabled, !named);
        EXPECT_EQ(test::ReadBytes(ready), readyBytes);
        registry.Unload(form);
    }
    // The loop unloaded the last window, so the fixture's pointer must not go on naming it.
    form = nullptr;
}

} // namespace
} // namespace korvane
