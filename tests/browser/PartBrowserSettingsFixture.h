/*
 * Opens a frmPartBrowserSettings on prepared preference rows, with the recalculation replaced by a
 * double that logs its calls. SetUp fills the back end, installs the private registry and main
 * window, sets the double and then runs Form_Load; activation is left to the test. The static
 * helpers read and select list items by their text, while Rows and RowIds read tblBrowserPrefs
 * directly, so a test can compare what the window shows with what it stored. TearDown puts the
 * process-wide registry and main window back.
 */
#pragma once
// The Part Browser Settings window on the field-preference back end: a private window registry
// with a fake main window and a fake part browser, scripted boxes, and a recalculation double.

#include "browser/BrowserPrefsFixture.h"
#include "browser/PartBrowserOpen.h"
#include "browser/frmPartBrowserSettings.h"
#include "common/MainWindowApi.h"
#include "common/RunState.h"
#include "common/WindowRegistry.h"
#include "support/ScriptedServices.h"
#include "support/TempBackend.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane::test {

class FakeMain : public Form, public MainWindowApi {
public:
    FakeMain() : Form(QStringLiteral("Main")) {}
    void cmdExit_Click() override {}
    void UpdDBstatus(const QString&) override {}
    void UpdPADSstatus() override {}
    void UpdateFilelist() override {}
    void Unref(QPointer<Form>&) override {}
};

class FakePartFinder : public Form, public frmPartFinderApi {
public:
    FakePartFinder() : Form(QStringLiteral("frmPartFinder")) {}
    void ShowRecordsOnLoad() override
    {
        ++recordsReloaded;
        visibleAtReload = Visible();
    }
    void LoadForm() override { ++loads; }
    int recordsReloaded = 0;
    int loads = 0;
    // Starts as true, so a test that expects false cannot pass unless a reload took place while
    // the window was hidden.
    bool visibleAtReload = true;
};

class PartBrowserSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        ASSERT_TRUE(BuildBrowserPrefsFixture(backend));
        m_previousRegistry = SetWindowRegistry(&registry);
        main = new FakeMain;
        registry.Load(main);
        m_previousMain = SetMainWindow(main);
        form = new frmPartBrowserSettings(services.Bundle());
        registry.Load(form);
        // Logs a call as all|attribute|family|progress visible, with 1 or 0 for the flags: a full
        // run without a visible progress window reads "1|||0" if both names are empty. A null
        // progress counts as not visible. recalcMessages is read at the time of the call, so a
        // test can still set it after SetUp. The result is a fixed 7.
        form->Recalc = [this](bool all, const QString& attr, const QString& family, IProgress* progress,
                              QStringList& messages, DbError*) {
            recalcCalls << QStringLiteral("%1|%2|%3|%4").arg(all).arg(attr, family).arg(progress && progress->Visible());
            messages = recalcMessages;
            return 7;
        };
        form->Form_Load();
    }
    void TearDown() override
    {
        SetMainWindow(m_previousMain);
        SetWindowRegistry(m_previousRegistry);
    }
    // Kept out of SetUp, so a test can change rows or script boxes between load and activation.
    void Activate()
    {
        form->Form_Activate();
    }
    // One text for an item: its text, "/" and the first subitem if it has one, "*" if checked, "<"
    // if selected. A checked and selected "Tol" with subitem "RES" gives "Tol/RES*<".
    static QStringList Texts(const ListViewModel& lv)
    {
        QStringList texts;
        for (const ListViewItem& item : lv.Items())
            texts << item.Text + (item.ListSubItems.isEmpty() ? QString() : u'/' + item.ListSubItems.value(0)) +
                         (item.Checked ? QStringLiteral("*") : QString()) + (item.Selected ? QStringLiteral("<") : QString());
        return texts;
    }
    // Rows count from 0. An empty `sub` accepts any subitem, so the first item with the text wins.
    // A miss marks the test as failed but lets it run on, hence the -1.
    static int Row(const ListViewModel& lv, const QString& text, const QString& sub = QString())
    {
        for (int row = 0; row < lv.Count(); ++row)
            if (lv.Item(row).Text == text && (sub.isEmpty() || lv.Item(row).ListSubItems.value(0) == sub))
                return row;
        ADD_FAILURE() << "no item " << text.toStdString() << "/" << sub.toStdString();
        return -1;
    }
    static void Select(ListViewModel& lv, const QString& text, const QString& sub = QString())
    {
        const int row = Row(lv, text, sub);
        // Row has already reported the miss; the check only keeps -1 away from the list.
        if (row >= 0)
            lv.SetSelected(row, true);
    }
    // The family's rows as "table/field/order", in order.
    QStringList Rows(const QString& family) const
    {
        QStringList rows;
        QSqlQuery q(backend.Db());
        // Order is an SQL keyword and must be quoted as a column name. EXPECT is used because
        // ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(RunQuery(q, QStringLiteral("SELECT TableNm, FieldNm, `Order` FROM tblBrowserPrefs WHERE LogicFamily = :lf "
                                               "ORDER BY `Order`"),
                             {{QStringLiteral(":lf"), family}}));
        while (q.next())
            rows << q.value(0).toString() + u'/' + q.value(1).toString() + u'/' + q.value(2).toString();
        return rows;
    }
    // The row ids of the family: a store deletes and writes the rows again, so they change.
    QStringList RowIds(const QString& family) const
    {
        QStringList ids;
        QSqlQuery q(backend.Db());
        // Sorted by pID, so two readings are equal if no row was rewritten in between.
        EXPECT_TRUE(RunQuery(q, QStringLiteral("SELECT pID FROM tblBrowserPrefs WHERE LogicFamily = :lf ORDER BY pID"),
                             {{QStringLiteral(":lf"), family}}));
        while (q.next())
            ids << q.value(0).toString();
        return ids;
    }

    TempBackend backend;
    ScriptedServices services;
    WindowRegistry registry;
    FakeMain* main = nullptr;
    frmPartBrowserSettings* form = nullptr;
    QStringList recalcCalls;
    QStringList recalcMessages;

private:
    WindowRegistry* m_previousRegistry = nullptr;
    MainWindowApi* m_previousMain = nullptr;
};

} // namespace korvane::test
