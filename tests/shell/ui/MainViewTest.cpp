// The Qt main window, offscreen: its menu bar, its wiring, drops and Del on the back-end list, the
// server address box, the copy's progress bar and the compact toggle.

#include "../MainFixture.h"

#include "shell/ui/MainView.h"
#include "support/ViewWiring.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QTreeWidget>
#include <QUrl>

namespace korvane::test {
namespace {

// Drives the main window's view with real Qt events and reads the outcome from the logic object
// behind it. Each test builds its own MainView over the fixture's main, then works in one or both
// directions: typing, dropping, key strokes, menu triggers and close() go in through the widgets
// and must show in main, its lists or the window registry, while values set on main must show in
// the widgets once main emits changed(). What the program would ask in a message box is answered
// by the fixture's boxes, so an expected answer has to be set before the action that asks.
class MainViewTest : public MainFixture {};

TEST_F(MainViewTest, MenuBarHoldsEveryEntryWithItsCaption)
{
    MainView view(main);
    const struct {
        const char* name;
        // Compared character by character, so the & that marks the shortcut letter counts, and so
        // does the blank at the end of "Create New Aton Part ".
        const char* caption;
    } cases[] = {
        {"mnuFile", "&File"},
        {"mnuOpenDatabase", "Select &Database"},
        {"mnuCopyToServer", "Copy Back End to &Server"},
        {"mnuExit", "&Exit"},
        {"mnuLibraryFunctions", "Library Functions"},
        {"mnuUpdateLibFrExcel", "Update Library from Excel"},
        {"mnuPadsAtonSettings", "PADS-Aton Settings"},
        {"designverify", "Design Verification"},
        {"mnuPartsVsLib", "Parts vs Library"},
        {"mnuCreateNewAtonPart", "Create New Aton Part "},
        {"mnuDxdbsettings", "DxDB migration"},
        {"mnuResize", "<<-"},
    };
    for (const auto& c : cases) {
        QAction* action = view.MenuAction(QString::fromLatin1(c.name));
        // Stops the test at a missing entry, because the next line reads through the pointer.
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->text(), QString::fromLatin1(c.caption));
    }
    // The resize entry sits on the bar itself and opens no menu, so one click on it runs the
    // toggle directly.
    EXPECT_EQ(view.MenuAction(QStringLiteral("mnuResize"))->menu(), nullptr);
    EXPECT_TRUE(view.menuBar()->actions().contains(view.MenuAction(QStringLiteral("mnuResize"))));
    // The seven headings, which are the names marked Unwired in the next test, plus mnuResize.
    EXPECT_EQ(view.menuBar()->actions().size(), 8);
    // Headings and the bar's own mnuResize count too: the wiring list below names the same 42
    // entries, followed by five buttons. A new menu entry changes this number.
    EXPECT_EQ(main->menus.size(), 42);
}

TEST_F(MainViewTest, EveryButtonAndMenuEntryReachesItsOwnHandler)
{
    MainView view(main);
    // Wired pairs a control's object name with the one Main method it must reach. Unwired marks a
    // heading, which has no handler of its own.
    ExpectWiring(view, {
        Unwired("mnuFile"),
        Wired("mnuLogin", &Main::mnuLogin_Click),
        Wired("mnuOpenDatabase", &Main::mnuOpenDatabase_Click),
        Wired("mnuCopyToServer", &Main::mnuCopyToServer_Click),
        Wired("mnuLibPaths", &Main::mnuLibPaths_Click),
        Wired("mnuReportBuilder", &Main::mnuReportBuilder_Click),
        Wired("mnuReportWriter", &Main::mnuReportWriter_Click),
        Wired("mnuExit", &Main::mnuExit_Click),
        Unwired("mnuLibraryFunctions"),
        Wired("mnuLoadUpdateUnloadLib", &Main::mnuLoadUpdateUnloadLib_Click),
        Wired("mnuDupCheck", &Main::mnuDupCheck_Click),
        Wired("mnuUpdateLibFrExcel", &Main::mnuUpdateLibFrExcel_Click),
        Unwired("mnuSettings"),
        Wired("mnuOpenGeneralSettings", &Main::mnuOpenGeneralSettings_Click),
        Wired("mnuPartBrowserSettings", &Main::mnuPartBrowserSettings_Click),
        Wired("mnuVariantSettings", &Main::mnuVariantSettings_Click),
        Wired("mnuPadsAtonSettings", &Main::mnuPadsAtonSettings_Click),
        Wired("mnuUserSettings", &Main::mnuUserSettings_Click),
        Wired("mnuLinkedTables", &Main::mnuLinkedTables_Click),
        Unwired("designverify"),
        Wired("mnuVerifyNewitems", &Main::mnuVerifyNewitems_Click),
        Wired("mnuVerifyAttributes", &Main::mnuVerifyAttributes_Click),
        Wired("mnuVerifyLocalattributes", &Main::mnuVerifyLocalattributes_Click),
        Wired("mnuUpdateSelectedAttributes", &Main::mnuUpdateSelectedAttributes_Click),
        Unwired("tools"),
        Wired("mnuPartFinder", &Main::mnuPartFinder_Click),
        Wired("mnuDecalFinder", &Main::mnuDecalFinder_Click),
        Wired("mnuFindByAnyAttribute", &Main::mnuFindByAnyAttribute_Click),
        Wired("mnuProjects", &Main::mnuProjects_Click),
        Wired("mnuProjectBatchload", &Main::mnuProjectBatchload_Click),
        Wired("mnuOpenVariants", &Main::mnuOpenVariants_Click),
        Wired("mnuFields", &Main::mnuFields_Click),
        Wired("mnuPartsVsLib", &Main::mnuPartsVsLib_Click),
        Unwired("mnuAton"),
        Wired("mnuAtonDocLogic", &Main::mnuAtonDocLogic_Click),
        Wired("mnuCreateNewAtonPart", &Main::mnuCreateNewAtonPart_Click),
        Wired("mnuAtonLibUpds", &Main::mnuAtonLibUpds_Click),
        Unwired("mnuConversions"),
        Wired("mnuAddRemap", &Main::mnuAddRemap_Click),
        Wired("mnuLibExcel", &Main::mnuLibExcel_Click),
        Wired("mnuDxdbsettings", &Main::mnuDxdbsettings_Click),
        Wired("mnuResize", &Main::mnuResize_Click),
        Wired("cmdSelect", &Main::cmdSelect_Click),
        Wired("cmdBrowse", &Main::cmdBrowse_Click),
        Wired("cmdNewDB", &Main::cmdNewDB_Click),
        Wired("cmdTst", &Main::cmdTst_Click),
        Wired("cmdExit", &Main::cmdExit_Click),
    });
    // The probe ran no handler: the window is as it was.
    EXPECT_TRUE(main->IsLoaded());
    // mnuResize is among the probed entries, and its handler flips this flag, so a probe that
    // really ran the handlers would show here.
    EXPECT_FALSE(main->blnCompact);
}

// The address typed beside the list is what the window's commands take; the copy's bar shows while
// the window says a copy runs, counting its tables.
TEST_F(MainViewTest, TheTypedServerAddressReachesTheWindowAndTheCopyBarFollowsIt)
{
    MainView view(main);
    view.show();
    auto* address = view.findChild<QLineEdit*>(QStringLiteral("txbServerAddress"));
    auto* bar = view.findChild<QProgressBar*>(QStringLiteral("prgCopy"));
    ASSERT_NE(address, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(address->isReadOnly());
    // isHidden() tells whether the bar itself was hidden, whatever the state of its parents, so it
    // suits an offscreen window.
    EXPECT_TRUE(bar->isHidden());

    const QString typed = QStringLiteral("postgresql://db/team");
    address->setFocus();
    for (const QChar c : typed) {
        // The key code can stay 0 because a line edit inserts the event's text, which also spares
        // finding codes for the colon and slashes.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(address, &press);
    }
    // No Enter was sent and the focus never left the box: main has to follow each edit, not wait
    // for the end of typing.
    EXPECT_EQ(main->txbServerAddress, typed);

    main->prgCopy.SetMax(50);
    main->prgCopy.SetValue(7);
    main->prgCopy.SetVisible(true);
    // Emitted after all three values are set, so the view draws the range, the position and the
    // visibility from one finished state.
    emit main->changed();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->maximum(), 50);
    EXPECT_EQ(bar->value(), 7);
    // The redraw that brought up the bar must leave the typed address as it was.
    EXPECT_EQ(address->text(), typed);

    main->prgCopy.SetVisible(false);
    emit main->changed();
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(MainViewTest, DropAndDelReachTheHandlers)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    const QString b = MakeBackEnd(QStringLiteral("b.mdb"));
    // Only a is listed at the start, so b can come into the list only through the drop below.
    WriteListFile({a});
    SaveRegSetting(QStringLiteral("DefaultDB"), a);
    ASSERT_TRUE(main->Form_Load());
    MainView view(main);
    view.show();
    auto* list = view.findChild<QTreeWidget*>(QStringLiteral("lstBEDBs"));
    ASSERT_NE(list, nullptr);

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(b)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Item views take drags at their viewport, not at the outer widget. In a real drag Qt offers
    // the drop only where the enter was accepted, hence the check before the drop is sent.
    QApplication::sendEvent(list->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
    EXPECT_EQ(ListTexts(), (QStringList{a, b}));
    ASSERT_EQ(list->topLevelItemCount(), 2);

    // Row 1 is b, which the drop put behind a, so the deletion must leave a alone.
    list->topLevelItem(1)->setSelected(true);
    // The list acts when Del is released; no press is sent here.
    QKeyEvent del(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(list, &del);
    EXPECT_EQ(ListTexts(), QStringList{a});
    EXPECT_EQ(ReadListFile(), QStringList{a});
}

TEST_F(MainViewTest, CompactToggleShrinksAndKeepsOnTop)
{
    MainView view(main);
    view.show();
    const int normal = view.height();
    view.MenuAction(QStringLiteral("mnuResize"))->trigger();
    EXPECT_TRUE(main->blnCompact);
    EXPECT_LT(view.height(), normal);
    EXPECT_TRUE(view.windowFlags() & Qt::WindowStaysOnTopHint);
    // The caption turns from "<<-" to "+>>" and so shows which way the next click goes.
    EXPECT_EQ(view.MenuAction(QStringLiteral("mnuResize"))->text(), QStringLiteral("+>>"));

    view.MenuAction(QStringLiteral("mnuResize"))->trigger();
    EXPECT_FALSE(main->blnCompact);
    // kMinHeight is in the form's own units and ToPixels converts it; the 1 allows for a pixel
    // lost in rounding. The bound is the least height, not the height measured at the start.
    EXPECT_GE(view.height(), view.ToPixels(Main::kMinHeight) - 1);
    EXPECT_FALSE(view.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(MainViewTest, ClosingTheWindowUnloadsMain)
{
    MainView view(main);
    view.show();
    // close() sends the same close event as the close box. The checks follow with no event loop
    // between, so the unloading has to be done before it returns.
    view.close();
    EXPECT_FALSE(main->IsLoaded());
    EXPECT_TRUE(registry->RunEnded());
}

// Closed while another window was open (the Report Writer), the main window went alone: the other
// stayed loaded and the program ran on without a main window. The close box ends the program as
// File > Exit does: every window is unloaded and the run ends.
TEST_F(MainViewTest, ClosingTheWindowEndsTheProgramAsExitDoes)
{
    MainView view(main);
    view.show();
    auto* other = new Form(QStringLiteral("frmReportWriter"));
    registry->Load(other);
    other->Show();
    // Becomes null if the form is deleted, so the test can tell an unloaded form from a destroyed
    // one before it calls IsLoaded().
    const QPointer<Form> left = other;
    view.close();
    EXPECT_FALSE(view.isVisible());
    EXPECT_FALSE(main->IsLoaded());
    ASSERT_TRUE(left);
    EXPECT_FALSE(left->IsLoaded());
    EXPECT_EQ(registry->Find(QStringLiteral("frmReportWriter")), nullptr);
    EXPECT_TRUE(registry->RunEnded());
}

// A window that holds edits not stored, as the close box's question sees it.
class EditsHolder : public Form {
public:
    EditsHolder() : Form(QStringLiteral("frmEdits")) {}
    // An empty text means there is nothing to ask about; any other text is what the question
    // shows.
    QString UnsavedEdits() const override { return saved ? QString() : QStringLiteral("The window holds a value."); }
    // The assignment also gives the return value: the edits are marked stored and true reports
    // success.
    bool SaveUnsavedEdits() override { return saved = true; }
    bool saved = false;
};

// The close box asks about the windows' unsaved edits as Exit does: Cancel keeps the main window
// open, Save stores them and the run ends.
TEST_F(MainViewTest, TheCloseBoxAsksAboutUnsavedEditsFirst)
{
    MainView view(main);
    view.show();
    auto* holder = new EditsHolder;
    registry->Load(holder);
    // Set before close(), because the question is asked and answered while close() is still
    // running.
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("The window holds a value."));
    view.close();
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(main->IsLoaded());
    EXPECT_FALSE(registry->RunEnded());
    // The test only loaded the holder and never showed it, so the close itself must have brought
    // it up.
    EXPECT_TRUE(holder->Visible()) << "the window with the edits is shown";
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Unsaved edits"));

    // No event loop runs here, so objects handed to deleteLater() during the refused close are
    // deleted now, before the second attempt.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Cancel stored nothing, so the same question comes again; Yes is the answer that saves.
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("The window holds a value."));
    view.close();
    EXPECT_TRUE(holder->saved);
    EXPECT_FALSE(main->IsLoaded());
    EXPECT_TRUE(registry->RunEnded());
}

} // namespace
} // namespace korvane::test
