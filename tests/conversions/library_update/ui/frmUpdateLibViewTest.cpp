// The library update window's and the index selector's views offscreen: the preview grid with its
// light-green index title, the captions, and the events handed to the logic.

#include "conversions/library_update/ui/frmIndexSelectorView.h"
#include "conversions/library_update/ui/frmUpdateLibView.h"

#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"
#include "support/ViewWiring.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

// Looks the widget up by type and object name, so renaming an object in a view breaks the tests
// that ask for it. The check is EXPECT_NE because ASSERT_ macros need a function returning void: a
// missing widget is reported by its name and the caller gets null.
template <class W>
W* Child(QWidget& view, const char* name)
{
    W* w = view.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The window's logic on a back end of its own, with its view made by each test.
class UpdateLibViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid());
        // SetWindowRegistry hands back the registry that was in force, kept so that TearDown can
        // restore it. The fixture's own registry dies with the fixture and must not stay installed
        // after that.
        m_previous = SetWindowRegistry(&registry);
        form = new frmUpdateLib(Services{});
        registry.Load(form);
    }
    void TearDown() override
    {
        // The views are locals of the test bodies, so they are gone by now and the form outlives
        // the view that points to it. The form is unloaded while its own registry is still the
        // installed one.
        registry.Unload(form);
        SetWindowRegistry(m_previous);
    }

    test::TempBackend backend;
    WindowRegistry registry;
    test::ScriptedMessageBox boxes;
    // Made in SetUp and passed to the registry by Load; the tests do not delete it but leave it to
    // Unload in TearDown.
    frmUpdateLib* form = nullptr;

private:
    WindowRegistry* m_previous = nullptr;
};

TEST_F(UpdateLibViewTest, DrawsThePreviewAndForwardsTheEvents)
{
    frmUpdateLibView view(form);
    form->Form_Activate();
    // The cells form a full square of kPreviewSize rows and columns whatever is filled in. How
    // many columns are drawn comes from previewColumns, which is why the grid below has 2 columns
    // but 31 rows.
    form->previewCells = QList<QStringList>(frmUpdateLib::kPreviewSize, QStringList(frmUpdateLib::kPreviewSize));
    form->previewCells[0][0] = QStringLiteral("PartNo");
    form->previewCells[0][1] = QStringLiteral("Value");
    form->previewColumns = 2;
    // Marks count from 1 and grid items from 0: row 1, column 2 is item(0, 1), the "Value" cell,
    // which must come out light green while its neighbour item(0, 0) stays white.
    form->markRow = 1;
    form->markColumn = 2;
    form->intIdxCol = 2;
    form->lngTitlesRow = 1;
    form->intTitleCellCount = 2;
    // The fields are filled in before Show, and the widgets are read right after it without
    // running the event loop, so the view has to bring them up to date within the call.
    form->Show();

    EXPECT_EQ(view.windowTitle(), QStringLiteral("Update library from Excel"));
    EXPECT_EQ(Child<QPushButton>(view, "cmdRun")->text(), QStringLiteral("Compare"));
    EXPECT_FALSE(Child<QPushButton>(view, "cmdRun")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(view, "txbIgnoredAttribute")->text(), QStringLiteral("---"));
    auto* grid = Child<QTableWidget>(view, "vbG");
    ASSERT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(grid->rowCount(), 31);
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Value"));
    EXPECT_EQ(grid->item(0, 1)->background().color(), QColor(0xC0, 0xFF, 0xC0));
    EXPECT_EQ(grid->item(0, 0)->background().color(), QColor(0xFF, 0xFF, 0xFF));

    // A click on an empty cell goes to the logic, which only removes the mark.
    grid->cellClicked(5, 0);
    // Row 5 holds no text, as only the first row was filled. Since marks count from 1, a markRow
    // of 0 stands for no mark.
    EXPECT_EQ(form->markRow, 0);
    // Emitting the signal by hand does not change the text in the widget, so the "n/a" that
    // reaches the form comes from the signal's argument. textEdited is the signal for typing;
    // setText would not raise it.
    Child<QLineEdit>(view, "txbIgnoredAttribute")->textEdited(QStringLiteral("n/a"));
    EXPECT_EQ(form->txbIgnoredAttribute, QStringLiteral("n/a"));
}

// The window keeps the size it opens with whatever it comes to show: the Run caption of each
// action, a long workbook path and status line, a wide preview, the table-name box and the tip.
TEST_F(UpdateLibViewTest, KeepsItsSizeWhateverItShows)
{
    frmUpdateLibView view(form);
    form->Form_Activate();
    form->Show();
    QCoreApplication::processEvents();
    // Measured after the event loop has run, so that layout requests still queued from opening the
    // window do not count as a later change of size.
    const QSize opened = view.size();
    const struct {
        const char* name;
        std::function<void(frmUpdateLib&)> change;
    } cases[] = {
        {"Run captioned for an update", [](frmUpdateLib& f) { f.cmdRunCaption = QStringLiteral("Update DB and Lib"); }},
        {"Run captioned for linked data", [](frmUpdateLib& f) { f.cmdRunCaption = QStringLiteral("Save to DB"); }},
        {"a long workbook path",
         [](frmUpdateLib& f) {
             f.txbExc = QStringLiteral("/srv/engineering/shared/libraries/Excel exports of the PADS libraries/2024/"
                                       "Passives_Resistors_Standard_with_every_attribute.xlsx");
         }},
        {"a long status line",
         [](frmUpdateLib& f) {
             f.lblStat = QStringLiteral("Old recordcount: 1234567, new recordcount: 7654321. Loaded 7654321 rows from Excel "
                                        "sheet Passives_Resistors_Standard_with_every_attribute.");
             f.Label7 = QStringLiteral("123456 of 7654321 processed.");
         }},
        {"the tip, the table name and the bar",
         [](frmUpdateLib& f) {
             f.lblTipVisible = true;
             f.txbTblNmVisible = true;
             f.txbTblNm = QStringLiteral("Passives_Resistors_Standard_with_every_attribute");
             f.prg.SetVisible(true);
         }},
        {"a preview of 31 columns",
         [](frmUpdateLib& f) {
             f.previewCells = QList<QStringList>(frmUpdateLib::kPreviewSize, QStringList(frmUpdateLib::kPreviewSize));
             // Only the first row gets titles, "Attribute title 0" to "Attribute title 30", which
             // is enough to make the grid ask for far more width than the two short titles of the
             // other test.
             for (int c = 0; c < frmUpdateLib::kPreviewSize; ++c)
                 f.previewCells[0][c] = QStringLiteral("Attribute title %1").arg(c);
             f.previewColumns = frmUpdateLib::kPreviewSize;
         }},
        {"the action frame hidden", [](frmUpdateLib& f) { f.fraShowVisible = false; }},
    };
    // The changes pile up on one form, as nothing is undone between cases: the wide preview is
    // drawn with the long path, the long status line, the tip and the bar still showing. The order
    // of the cases is therefore part of what is tested.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(*form);
        // Assigning a plain field tells nobody, so the signal that makes the view redraw is raised
        // by hand.
        emit form->changed();
        QCoreApplication::processEvents();
        // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the trace
        // above names the case that failed.
        EXPECT_EQ(view.size(), opened);
    }
}

TEST(IndexSelectorView, ListsTheNamesAndCancelHides)
{
    WindowRegistry registry;
    WindowRegistry* previous = SetWindowRegistry(&registry);
    auto* form = new frmIndexSelector(Services{});
    registry.Load(form);
    frmIndexSelectorView view(form);
    form->ShowList({QStringLiteral("PartNo"), QStringLiteral("Vendor")});
    form->Show();
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Select Index"));
    EXPECT_EQ(Child<QTreeWidget>(view, "lstV")->topLevelItemCount(), 2);
    Child<QPushButton>(view, "cmdClose")->click();
    // click() runs the connected handler before it returns, so the result can be read at once. The
    // form is hidden but stays loaded, and the Unload below can still take it.
    EXPECT_FALSE(form->Visible());
    registry.Unload(form);
    SetWindowRegistry(previous);
}

// Names with marks above their capitals ("HÖHE", "ÅNGSTRÖM") are drawn whole in every row, the
// first rows included: each row is as high as the ink of its text.
TEST(IndexSelectorView, DrawsMarksAboveCapitalsWholeInEveryRow)
{
    WindowRegistry registry;
    WindowRegistry* previous = SetWindowRegistry(&registry);
    auto* form = new frmIndexSelector(Services{});
    registry.Load(form);
    frmIndexSelectorView view(form);
    const QStringList names{QStringLiteral("HÖHE"), QStringLiteral("ÅNGSTRÖM"), QStringLiteral("Höhe"),
                            QStringLiteral("PartNo"), QStringLiteral("ÜBER_ÄLTER")};
    form->ShowList(names);
    form->Show();
    view.show();
    // Row rectangles and painted pixels are read below, so the shown window has to be laid out
    // first.
    QCoreApplication::processEvents();
    auto* list = Child<QTreeWidget>(view, "lstV");
    ASSERT_EQ(list->topLevelItemCount(), names.size());
    // A row's text is drawn whole when a blank line of pixels is left between its top edge and
    // the text's ink (the black of the text, not the blue of a focus frame); a mark the row cuts off
    // would end at its top edge.
    const QImage drawn = list->viewport()->grab().toImage();
    // All three channels must be below 110: black and dark grey edge pixels count, for example
    // 109,109,109, while 0,0,255 fails on its blue channel.
    const auto isInk = [](QRgb pixel) { return qRed(pixel) < 110 && qGreen(pixel) < 110 && qBlue(pixel) < 110; };
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        // The rectangle is in viewport coordinates and the picture was grabbed from the viewport,
        // so it can index the image directly as long as one logical pixel is one image pixel.
        const QRect row = list->visualItemRect(item);
        const int textWidth = QFontMetrics(item->font(0)).horizontalAdvance(item->text(0));
        // -1 means no ink found yet. The rows of pixels are scanned from the top down, and the
        // first dark pixel ends both loops, the inner by its break and the outer by its condition.
        // The limit on drawn.width() keeps pixel() inside the image when a name is wider than the
        // list.
        int inkTop = -1;
        for (int y = row.top(); y <= row.bottom() && inkTop < 0; ++y)
            for (int x = row.left() + 2; x < row.left() + 6 + textWidth && x < drawn.width(); ++x)
                if (isInk(drawn.pixel(x, y))) {
                    inkTop = y;
                    break;
                }
        // A row without ink would leave -1 and fail the next comparison with a misleading message,
        // so it is ruled out first. For a row whose top is 20, ink starting at 20 fails below and
        // ink starting at 21 passes.
        ASSERT_GE(inkTop, 0) << item->text(0).toStdString() << " not drawn";
        EXPECT_GT(inkTop, row.top()) << item->text(0).toStdString() << " reaches the row's top edge";
    }
    const QString folder = qEnvironmentVariable("KORVANE_SCREENSHOTS_DIR");
    if (!folder.isEmpty())
        EXPECT_TRUE(view.grab().save(QDir(folder).filePath(QStringLiteral("frmIndexSelector-marks.png"))));
    registry.Unload(form);
    SetWindowRegistry(previous);
}

TEST(UpdateLibView, EveryButtonAndOptionOfTheUpdateAndIndexWindowsReachesItsOwnHandler)
{
    test::TempBackend backend;
    // Checked before the registry is swapped, so that leaving the test here changes no global
    // state.
    ASSERT_TRUE(backend.IsValid());
    WindowRegistry registry;
    WindowRegistry* previous = SetWindowRegistry(&registry);
    auto* form = new frmUpdateLib(Services{});
    registry.Load(form);
    {
        // The view lives in a block of its own so that it is destroyed before its form is
        // unloaded.
        frmUpdateLibView view(form);
        using F = frmUpdateLib;
        // The three option buttons share one handler, and the check box is listed as having none;
        // its effect is read from the form's field afterwards.
        test::ExpectWiring(view, {
            test::Wired("cmdSetIndexFrAttrs", &F::cmdSetIndexFrAttrs_Click),
            test::Wired("optShow0", &F::optShow_Click),
            test::Wired("optShow1", &F::optShow_Click),
            test::Wired("optShow2", &F::optShow_Click),
            test::Unwired("chkCrosslinked"),
            test::Wired("cmdPreview", &F::cmdPreview_Click),
            test::Wired("cmdLoad", &F::cmdLoad_Click),
            test::Wired("cmdRun", &F::cmdRun_Click),
            test::Wired("cmdClose", &F::cmdClose_Click),
        });
        EXPECT_TRUE(form->chkCrosslinked) << "the check box keeps its state";
        // Checked after the whole list, cmdClose included, because the Unload below still needs
        // the form.
        EXPECT_TRUE(form->IsLoaded());
    }
    registry.Unload(form);
    auto* selector = new frmIndexSelector(Services{});
    registry.Load(selector);
    {
        frmIndexSelectorView view(selector);
        test::ExpectWiring(view, {
            test::Wired("cmdSet", &frmIndexSelector::cmdSet_Click),
            test::Wired("cmdClose", &frmIndexSelector::cmdClose_Click),
            test::Wired("cmdOpenGeneralSettings", &frmIndexSelector::cmdOpenGeneralSettings_Click),
        });
    }
    registry.Unload(selector);
    SetWindowRegistry(previous);
}

} // namespace
} // namespace korvane
