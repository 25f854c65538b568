// The Qt view of the Part Browser Settings window, offscreen.

#include "browser/ui/frmPartBrowserSettingsView.h"

#include "browser/PartBrowserSettingsFixture.h"
#include "support/ViewGeometry.h"
#include "support/ViewWiring.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace korvane::test {
namespace {

using SettingsView = PartBrowserSettingsTest;

// Checks the settings window's view against the form that holds its data, both in behaviour and in
// layout. The fixture supplies the form, the main window and the backend; each test puts a view on
// the form, and where contents matter it shows the form and runs the event loop, because the lists
// are filled on activation. Controls are then reached by object name, and rows through ItemOf,
// which returns the first row whose first column matches, and the second too when a sub text is
// given, or null.
QTreeWidgetItem* ItemOf(QTreeWidget* list, const QString& text, const QString& sub = QString())
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == text && (sub.isEmpty() || list->topLevelItem(i)->text(1) == sub))
            return list->topLevelItem(i);
    return nullptr;
}

TEST_F(SettingsView, ActivationFillsTheFourListsAndTheViewForwardsASelectionAndAClick)
{
    auto* view = new frmPartBrowserSettingsView(form);
    form->Show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Part Browser Settings"));
    auto* lstLFs = view->findChild<QTreeWidget*>(QStringLiteral("lstLFs"));
    auto* lstLFSs = view->findChild<QTreeWidget*>(QStringLiteral("lstLFSs"));
    auto* lstFields = view->findChild<QTreeWidget*>(QStringLiteral("lstFields"));
    auto* lstSelectedFields = view->findChild<QTreeWidget*>(QStringLiteral("lstSelectedFields"));
    // Guards the pointers before use, since findChild returns null when a name or type does not
    // match.
    ASSERT_TRUE(lstLFs && lstLFSs && lstFields && lstSelectedFields);
    EXPECT_EQ(lstLFs->topLevelItemCount(), 1);
    EXPECT_EQ(lstLFSs->topLevelItemCount(), 2);
    EXPECT_EQ(lstSelectedFields->topLevelItemCount(), 3);
    // Compared with the form's own count, as the number of available fields depends on the
    // backend's tables; the next check rules out two equally empty lists.
    EXPECT_EQ(lstFields->topLevelItemCount(), form->lstFields.Count());
    EXPECT_GT(lstFields->topLevelItemCount(), 0);

    QTreeWidgetItem* und = ItemOf(lstLFs, QStringLiteral("UND"));
    QTreeWidgetItem* tolerance = ItemOf(lstFields, QStringLiteral("QX_Attributes"), QStringLiteral("Tolerance"));
    ASSERT_TRUE(und && tolerance);
    // Selecting the item in code emits the list's selection signal, so this tests the same
    // forwarding as a click.
    und->setSelected(true);
    tolerance->setSelected(true);
    EXPECT_TRUE(form->lstLFs.Item(0).Selected) << "the selection reaches the model";
    // Both selections must be made before this click, because the handler combines them: UND is
    // added with Tolerance as its field.
    view->findChild<QPushButton*>(QStringLiteral("cmdAddLF"))->click();
    // The new row comes last and ends in 3, the number of working fields there were before the
    // click.
    EXPECT_EQ(Rows(QStringLiteral("UND")).last(), QStringLiteral("QX_Attributes/Tolerance/3"));
    // One click moves UND across, so the left list goes from 1 to 0 and the right one from 2 to 3,
    // while the working fields grow from 3 to 4.
    EXPECT_EQ(lstLFSs->topLevelItemCount(), 3);
    EXPECT_EQ(lstLFs->topLevelItemCount(), 0);
    EXPECT_EQ(lstSelectedFields->topLevelItemCount(), 4);

    EXPECT_FALSE(view->findChild<QAction*>(QStringLiteral("mnuUpdateDx"))->isEnabled());
    view->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    QCoreApplication::processEvents();
    // Closing the settings brings the main window back into view.
    EXPECT_TRUE(main->Visible());
}

TEST_F(SettingsView, EveryButtonAndMenuEntryReachesItsOwnHandler)
{
    // Lives on the stack, unlike the views in the other tests, because this window is never shown
    // or closed by its own button.
    frmPartBrowserSettingsView view(form);
    using F = frmPartBrowserSettings;
    // Each control is named with the one handler it must reach. An entry that the form does not
    // handle is listed as Unwired, so that its silence is stated and not overlooked.
    ExpectWiring(view, {
        Wired("mnuMain", &F::mnuMain_Click),
        Wired("mnuPartBrowser", &F::mnuPartBrowser_Click),
        // Only enabled or disabled by the window.
        Unwired("mnuUpdateDx"),
        Wired("cmdAddLF", &F::cmdAddLF_Click),
        Wired("cmdRemoveLFs", &F::cmdRemoveLFs_Click),
        Wired("cmdUnselect", &F::cmdUnselect_Click),
        Wired("cmdAdd", &F::cmdAdd_Click),
        Wired("cmdRemove", &F::cmdRemove_Click),
        Wired("cmdRefresh", &F::cmdRefresh_Click),
        Wired("cmdDefaults", &F::cmdDefaults_Click),
        Wired("cmdUp", &F::cmdUp_Click),
        Wired("cmdDown", &F::cmdDown_Click),
        Wired("cmdSetSearchValue", &F::cmdSetSearchValue_Click),
        Wired("cmdRecalc", &F::cmdRecalc_Click),
        Wired("cmdCheck", &F::cmdCheck_Click),
        Wired("cmdClose", &F::cmdClose_Click),
        Wired("chkShowProjects", &F::chkShowProjects_Click),
    });
    EXPECT_TRUE(form->IsLoaded()) << "no handler ran";
}

// Measures the text with the list's own font and compares it with the header's columns. Both lists
// go through the same checks, each traced by its name.
TEST_F(SettingsView, TheFieldListsShowEachFieldsTableAndNameWhole)
{
    auto* view = new frmPartBrowserSettingsView(form);
    form->Show();
    QCoreApplication::processEvents();
    for (const char* name : {"lstFields", "lstSelectedFields"}) {
        SCOPED_TRACE(name);
        auto* list = view->findChild<QTreeWidget*>(QLatin1String(name));
        ASSERT_NE(list, nullptr);
        // An empty list would let the loop below pass without checking a single row.
        ASSERT_GT(list->topLevelItemCount(), 0);
        const QHeaderView* header = list->header();
        // The column's left edge in viewport coordinates, which takes horizontal scrolling into
        // account.
        const int fieldLeft = header->sectionViewportPosition(1);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            const int fieldWidth = list->fontMetrics().horizontalAdvance(item->text(1));
            EXPECT_LE(fieldWidth, header->sectionSize(1)) << item->text(1).toStdString();
            // A wide enough column can still run out of sight, so the text's right edge is checked
            // too: a name 90 wide in a column starting at 120 needs a viewport of at least 210.
            EXPECT_LE(fieldLeft + fieldWidth, list->viewport()->width()) << item->text(1).toStdString() << " in sight";
            EXPECT_LE(list->fontMetrics().horizontalAdvance(item->text(0)), header->sectionSize(0))
                << item->text(0).toStdString();
        }
    }
    view->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    QCoreApplication::processEvents();
}

// A library's attribute columns in the available list: each named as PADS names it, and the
// working list beside the "Search Value" frame, whose caption is whole.
TEST_F(SettingsView, TheListsKeepClearOfTheSearchValueFrameAndNameFieldsAsPadsDoes)
{
    // The columns are added before the form is shown, so that activation finds them when it fills
    // the lists. The double underscore is the case under test: Geometry__Height must be listed as
    // Geometry.Height.
    ASSERT_TRUE(backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Geometry__Height TEXT")));
    // A very long field name puts the layout under pressure, as it could push the working list
    // over the frame.
    ASSERT_TRUE(backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Manufacturer_Part_Number_Of_The_Vendor TEXT")));
    auto* view = new frmPartBrowserSettingsView(form);
    form->Show();
    QCoreApplication::processEvents();
    auto* available = view->findChild<QTreeWidget*>(QStringLiteral("lstFields"));
    auto* working = view->findChild<QTreeWidget*>(QStringLiteral("lstSelectedFields"));
    auto* frame = view->findChild<QGroupBox*>(QStringLiteral("Frame1"));
    ASSERT_TRUE(available && working && frame);
    EXPECT_NE(ItemOf(available, QStringLiteral("Parttypes"), QStringLiteral("Geometry.Height")), nullptr);
    // The raw column name must be gone, which shows that it was replaced and not listed next to
    // the readable one.
    EXPECT_EQ(ItemOf(available, QStringLiteral("Parttypes"), QStringLiteral("Geometry__Height")), nullptr);
    // Widgets can have different parents, so their positions are mapped into the view's
    // coordinates before the rectangles are compared.
    const auto place = [&](const QWidget* w) { return QRect(w->mapTo(view, QPoint(0, 0)), w->size()); };
    // As it opens, at its smallest and grown to a 1366x768 screen.
    const QString folder = qEnvironmentVariable("KORVANE_SCREENSHOTS_DIR");
    // The sizes are fixed when the loop starts, so the opening size is taken before any resize.
    for (const QSize size : {view->size(), QSize(0, 0), QSize(1366, 768)}) {
        // expandedTo takes the larger value in each direction, so 0x0 becomes exactly the minimum
        // size, and no size falls below it.
        view->resize(size.expandedTo(view->minimumSize()));
        // The layout moves the child widgets only once the resize has been processed.
        QCoreApplication::processEvents();
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(view->width()).arg(view->height()).toStdString());
        EXPECT_FALSE(place(working).intersects(place(frame))) << "the working list reaches over the frame";
        EXPECT_FALSE(place(available).intersects(place(working)));
        // Leaves 16 pixels beyond the caption's own width, since a group box does not give its
        // title the full width of the frame.
        EXPECT_GE(frame->width(), frame->fontMetrics().horizontalAdvance(frame->title()) + 16) << "caption cut";
        EXPECT_EQ(CutCaptions(*view), QStringList());
        EXPECT_EQ(OverlappingControls(*view), QStringList());
        // Pictures are saved only when the environment names a folder; an ordinary run writes
        // nothing.
        if (!folder.isEmpty())
            EXPECT_TRUE(view->grab().save(QDir(folder).filePath(
                QStringLiteral("frmPartBrowserSettings-fields-%1.png").arg(view->width()))));
    }
    view->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    QCoreApplication::processEvents();
}

} // namespace
} // namespace korvane::test
