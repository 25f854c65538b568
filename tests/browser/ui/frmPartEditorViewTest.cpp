// The part editor and Datasheets views, offscreen, opened through their registered openers.

#include "browser/ui/BrowserWindowOpeners.h"
#include "browser/ui/frmDataSheetsView.h"
#include "browser/ui/frmPartEditorView.h"

#include "common/RunState.h"
#include "common/Services.h"
#include "common/WindowOpeners.h"

#include "../EditorFixture.h"
#include "support/ViewWiring.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QTreeWidget>

namespace korvane {
namespace {

// Runs the part editor and the Datasheets window with their real views on top of the editor
// fixture's backend, browser and registry. SetUp brings the services and openers into force and
// discards the fixture's ready-made editor, so each test loads its own window and finds the
// matching view with ViewOf. Most tests then feed a part type through ShowAttrs and compare the
// form's fields with what the view displays. The run's settings, above all the attribute named for
// datasheet links, decide the state of the datasheet button and must be set before ShowAttrs is
// called.
class PartEditorView : public test::EditorBackend {
protected:
    void SetUp() override
    {
        // Comes first because the services, the browser and the editor used below are created by
        // it.
        EditorBackend::SetUp();
        bundle = services.Bundle();
        // The scope is built from this bundle, so the openers have to be in it beforehand.
        bundle.openers = &openers;
        scoped = std::make_unique<ScopedServices>(bundle);
        RegisterBrowserWindowOpeners(browser);
        // The window is made by its opener here, with its view.
        registry.Unload(editor);
        // The unloaded window must not be reached through the fixture's pointer any more.
        editor = nullptr;
    }
    // Undoes SetUp in reverse: the openers go while the services are still in scope, and the base
    // class comes last because the others rest on it.
    void TearDown() override
    {
        UnregisterBrowserWindowOpeners();
        scoped.reset();
        EditorBackend::TearDown();
    }
    template <typename View>
    View* ViewOf(Form* form) const
    {
        // Several windows can be open at once, so the view's type alone is not enough; it must
        // also belong to the given form. A form without such a view gives null.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* view = qobject_cast<View*>(w); view && view->Logic() == form)
                return view;
        return nullptr;
    }
    // Declared before the scope that refers to it, so it is destroyed after it.
    WindowOpeners openers;
    Services bundle;
    std::unique_ptr<ScopedServices> scoped;
};

TEST_F(PartEditorView, ShowsTheTwoColumnsAndForwardsARowClick)
{
    auto* form = dynamic_cast<frmPartEditor*>(LoadWindow(QStringLiteral("frmPartEditor")));
    ASSERT_NE(form, nullptr);
    form->frmCaller = browser;
    form->ShowAttrs(QStringLiteral("R10K"), false, QString());
    form->Show();
    QCoreApplication::processEvents();
    // Exactly one activation: zero would mean that the window protocol did not run, two that it
    // ran again.
    EXPECT_EQ(form->intActivations, 1) << "the protocol ran the activation";
    auto* view = ViewOf<frmPartEditorView>(form);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Part Editor: R10K"));
    QTreeWidget* list = view->List();
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Name"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Value"));
    ASSERT_EQ(list->topLevelItemCount(), 9);
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("R0603"));
    // The signal is emitted directly, as setting the current row in code would not count as a
    // click.
    emit list->itemClicked(list->topLevelItem(1), 0);
    // The form counts rows from 1 while the tree counts from 0, so the item at index 1 gives 2.
    EXPECT_EQ(form->intCurItem, 2);
    EXPECT_EQ(form->txbAttrNm, QStringLiteral("Decal"));
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("cmdOpenDataSheet"))->isEnabled());
}

TEST_F(PartEditorView, TheDatasheetsWindowShowsBothLists)
{
    auto* form = dynamic_cast<frmDataSheets*>(LoadWindow(QStringLiteral("frmDataSheets")));
    ASSERT_NE(form, nullptr);
    // The text holds two links separated by a semicolon. The web address is listed as available,
    // while gone.pdf, a file that is not there, goes to the list of missing ones.
    form->SetLinks(QStringLiteral("http://x;gone.pdf"));
    form->Show();
    auto* view = ViewOf<frmDataSheetsView>(form);
    ASSERT_NE(view, nullptr);
    auto* found = view->findChild<QTreeWidget*>(QStringLiteral("lstDatasheets"));
    auto* missing = view->findChild<QTreeWidget*>(QStringLiteral("lstDatasheetsNA"));
    ASSERT_TRUE(found && missing);
    ASSERT_EQ(found->topLevelItemCount(), 1);
    EXPECT_EQ(found->topLevelItem(0)->text(0), QStringLiteral("http://x"));
    ASSERT_EQ(missing->topLevelItemCount(), 1);
    EXPECT_EQ(missing->topLevelItem(0)->text(0), QStringLiteral("gone.pdf"));
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Datasheets"));
}

TEST_F(PartEditorView, AUsableLinkEnablesTheButtonAndFillsTheDatasheetsWindow)
{
    // Makes an ordinary attribute the source of the links; it must be set before ShowAttrs, which
    // reads it.
    CurrentRun().strUrlAttributeName = QStringLiteral("Maker");
    // One usable link and one missing file: the usable one is enough to enable the button, and two
    // entries count as several links.
    ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE QX_Attributes SET AttributeValue = 'http://a;gone.pdf' "
                                            "WHERE AttributeName = 'Maker' AND ID_Parttype = 1")));
    auto* form = dynamic_cast<frmPartEditor*>(LoadWindow(QStringLiteral("frmPartEditor")));
    ASSERT_NE(form, nullptr);
    form->ShowAttrs(QStringLiteral("R10K"), false, QString());
    EXPECT_TRUE(form->cmdOpenDataSheetEnabled);
    EXPECT_TRUE(CurrentRun().SeveralDatasheetLinks);
    // Nobody asked for this window: ShowAttrs loaded it on finding several links, and it stays
    // hidden until it is wanted.
    auto* sheets = dynamic_cast<frmDataSheets*>(registry.Find(QStringLiteral("frmDataSheets")));
    ASSERT_NE(sheets, nullptr);
    EXPECT_FALSE(sheets->Visible()) << "loaded hidden";
    EXPECT_EQ(sheets->lstDatasheets.Count(), 1);
    EXPECT_EQ(sheets->lstDatasheetsNA.Count(), 1);
    // The form's flag was checked above; this shows that the view's button follows it.
    EXPECT_TRUE(ViewOf<frmPartEditorView>(form)->findChild<QPushButton*>(QStringLiteral("cmdOpenDataSheet"))->isEnabled());
}

// The Datasheet button says which attribute it reads (General Settings' "Parttype datasheet
// attribute"): what it opens, or why it is grey. A part type whose link is in another attribute
// ("Datasheet Link" while the setting names "Datasheet") is told which attribute to name.
TEST_F(PartEditorView, TheDatasheetButtonSaysWhichAttributeItReads)
{
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                            "VALUES (1, 'Datasheet Link', 'https://example.com/r10k.pdf')")));
    // Gives the part a second attribute whose file cannot be found, for the case where the setting
    // is right but the link leads nowhere.
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                            "VALUES (1, 'Drawing', 'gone.pdf')")));
    // Covers the four outcomes: the named attribute is missing from the part, no attribute is
    // named, the link is usable, and the link is not found. In the first case the tip suggests
    // 'Datasheet Link' and leaves out 'Drawing', although the part has both.
    const struct {
        const char* setting;
        bool enabled;
        const char* tip;
    } cases[] = {
        {"Datasheet", false,
         "Opens the datasheet named in the attribute 'Datasheet', which this part type does not have. To open the one in "
         "'Datasheet Link', name that attribute in General Settings, Document link settings, \"Parttype datasheet "
         "attribute\"."},
        {"", false,
         "No attribute is named for datasheet links: name it in General Settings, Document link settings, \"Parttype "
         "datasheet attribute\"."},
        {"Datasheet Link", true, "Opens the datasheet named in the attribute 'Datasheet Link'."},
        {"Drawing", false, "None of the datasheets named in the attribute 'Drawing' is found: gone.pdf"},
    };
    auto* form = dynamic_cast<frmPartEditor*>(LoadWindow(QStringLiteral("frmPartEditor")));
    ASSERT_NE(form, nullptr);
    form->Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        CurrentRun().strUrlAttributeName = QString::fromLatin1(c.setting);
        // The same form and run serve all cases, so paths found for one setting are cleared before
        // the next.
        CurrentRun().strUrlPaths.clear();
        // The setting is only taken up when the attributes are shown again, so this call is
        // repeated for each case.
        form->ShowAttrs(QStringLiteral("R10K"), false, QString());
        QCoreApplication::processEvents();
        const auto* button = ViewOf<frmPartEditorView>(form)->findChild<QPushButton*>(QStringLiteral("cmdOpenDataSheet"));
        EXPECT_EQ(button->isEnabled(), c.enabled);
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(c.tip));
    }
}

// Attribute names are shown whole, however long ("Mouser Part Number" was cut to "Mouser Part
// Nu..."); the Name column is no narrower than designed.
TEST_F(PartEditorView, AttributeNamesAreShownWhole)
{
    // Two lengths are tried, so that a column merely widened by a fixed amount does not pass by
    // chance.
    for (const char* name : {"Mouser Part Number", "Manufacturer Part Number (Alternate Source)"})
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                                "VALUES (1, '%1', '595-TPS7A4701RGWR')")
                                     .arg(QLatin1String(name))));
    auto* form = dynamic_cast<frmPartEditor*>(LoadWindow(QStringLiteral("frmPartEditor")));
    ASSERT_NE(form, nullptr);
    form->Show();
    form->ShowAttrs(QStringLiteral("R10K"), false, QString());
    QCoreApplication::processEvents();
    QTreeWidget* list = ViewOf<frmPartEditorView>(form)->List();
    // Read while the long names are listed, so this is the widened width, and the later check
    // compares the short list with it.
    const int designed = list->columnWidth(0);
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        EXPECT_LE(QFontMetrics(item->font(0)).horizontalAdvance(item->text(0)), list->columnWidth(0))
            << item->text(0).toStdString();
    }
    // A short list keeps the designed width; a name added by a save widens it again.
    form->ShowAttrs(QStringLiteral("NOPE"), false, QString());
    QCoreApplication::processEvents();
    // The column must shrink again when the long names are gone; a width that could only grow
    // would fail here.
    EXPECT_LT(list->columnWidth(0), designed);
    // Returns to the part with attributes, since the save below applies to the part type being
    // shown.
    form->ShowAttrs(QStringLiteral("R10K"), false, QString());
    // The name is put straight into the form's field, as if typed, and cmdSave_Click takes it from
    // there.
    form->txbAttrNm = QStringLiteral("A Rather Long Attribute Name Typed By The User");
    form->txbAttrVal = QStringLiteral("1");
    form->cmdSave_Click();
    QCoreApplication::processEvents();
    const QTreeWidgetItem* added = list->topLevelItem(list->topLevelItemCount() - 1);
    // Makes sure that the last row is the one just saved; otherwise the width check would measure
    // some other name.
    ASSERT_EQ(added->text(0), form->txbAttrNm);
    EXPECT_LE(QFontMetrics(added->font(0)).horizontalAdvance(added->text(0)), list->columnWidth(0));
}

TEST_F(PartEditorView, EveryButtonAndMenuEntryOfTheEditorAndTheDatasheetsWindowReachesItsOwnHandler)
{
    auto* form = dynamic_cast<frmPartEditor*>(LoadWindow(QStringLiteral("frmPartEditor")));
    ASSERT_NE(form, nullptr);
    auto* view = ViewOf<frmPartEditorView>(form);
    ASSERT_NE(view, nullptr);
    {
        SCOPED_TRACE("Part editor");
        using F = frmPartEditor;
        // Names each control with its handler. The names do not always match: cmdAdd has to reach
        // cmdAddToLogic_Click.
        test::ExpectWiring(*view, {
            test::Wired("mnuMain", &F::mnuMain_Click),
            test::Wired("mnuAffectedProjects", &F::mnuAffectedProjects_Click),
            test::Wired("cmdOpenDataSheet", &F::cmdOpenDataSheet_Click),
            test::Wired("cmdSave", &F::cmdSave_Click),
            test::Wired("cmdDelete", &F::cmdDelete_Click),
            test::Wired("cmdCopyAsNew", &F::cmdCopyAsNew_Click),
            test::Wired("cmdSavetoPADS", &F::cmdSavetoPADS_Click),
            test::Wired("cmdAdd", &F::cmdAddToLogic_Click),
            test::Wired("chkNoRefresh", &F::chkNoRefresh_Click),
        });
        EXPECT_TRUE(form->IsLoaded());
    }
    // Loaded while the editor is still open, so ViewOf has to tell the two windows' views apart.
    auto* sheets = dynamic_cast<frmDataSheets*>(LoadWindow(QStringLiteral("frmDataSheets")));
    ASSERT_NE(sheets, nullptr);
    auto* sheetsView = ViewOf<frmDataSheetsView>(sheets);
    ASSERT_NE(sheetsView, nullptr);
    {
        // The block limits this trace to the second window, so a failure is reported under the
        // right one.
        SCOPED_TRACE("Datasheets");
        test::ExpectWiring(*sheetsView, {
            test::Wired("cmdShow", &frmDataSheets::cmdShow_Click),
            test::Wired("cmdClose", &frmDataSheets::cmdClose_Click),
        });
        EXPECT_TRUE(sheets->IsLoaded());
    }
}

} // namespace
} // namespace korvane
