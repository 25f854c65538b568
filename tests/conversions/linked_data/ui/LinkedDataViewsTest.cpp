// The linked-data views offscreen, and the window reached by name as the main menu opens it.

#include "conversions/linked_data/ui/LinkedDataViews.h"
#include "conversions/ui/ConversionWindowOpeners.h"

#include "common/Services.h"
#include "common/WindowOpeners.h"

#include "../LinkedDataFixture.h"

#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace korvane {
namespace {

class LinkedDataViewsTest : public test::LinkedDataFixture {
protected:
    WindowOpeners openers;
    void SetUp() override
    {
        LinkedDataFixture::SetUp();
        m_previous = AppServices().openers;
        AppServices().openers = &openers;
        RegisterConversionWindowOpeners();
    }
    void TearDown() override
    {
        const QList<QPointer<Form>> forms(registry.Forms().begin(), registry.Forms().end());
        for (const QPointer<Form>& form : forms)
            if (form && form->IsLoaded())
                registry.Unload(form);
        QCoreApplication::processEvents();
        UnregisterConversionWindowOpeners();
        AppServices().openers = m_previous;
        LinkedDataFixture::TearDown();
    }

private:
    WindowOpeners* m_previous = nullptr;
};

TEST_F(LinkedDataViewsTest, TheLinkedDataWindowOpensByNameAndItsActivationListsTheTables)
{
    auto* form = dynamic_cast<frmLinkedData*>(LoadWindow(QStringLiteral("frmLinkedData")));
    ASSERT_NE(form, nullptr);
    form->Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->lbl1, QStringLiteral("Current linked tables:"));
    QWidget* top = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("frmLinkedData"))
            top = w;
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->windowTitle(), QStringLiteral("Linked Data"));
    EXPECT_EQ(top->findChild<QTreeWidget*>(QStringLiteral("lstL"))->topLevelItemCount(), 2);
    EXPECT_EQ(top->findChild<QLabel*>(QStringLiteral("lbl1"))->text(), QStringLiteral("Current linked tables:"));
}

TEST_F(LinkedDataViewsTest, CrosslinkViewsShowTheirCaptionsAndGrids)
{
    auto* cross = dynamic_cast<frmCrosslink*>(LoadWindow(QStringLiteral("frmCrosslink")));
    auto* maint = dynamic_cast<frmCrosslinkMaintenance*>(LoadWindow(QStringLiteral("frmCrosslinkMaintenance")));
    ASSERT_TRUE(cross && maint);
    cross->Show();
    maint->Show();
    QCoreApplication::processEvents();
    QWidget* crossView = nullptr;
    QWidget* maintView = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("frmCrosslink"))
            crossView = w;
        if (w->objectName() == QStringLiteral("frmCrosslinkMaintenance"))
            maintView = w;
    }
    ASSERT_TRUE(crossView && maintView);
    EXPECT_EQ(crossView->windowTitle(), QStringLiteral("Crosslinks"));
    EXPECT_EQ(maintView->windowTitle(), QStringLiteral("Crosslink Maintenance"));
    auto* projects = crossView->findChild<QTableView*>(QStringLiteral("dgProjects"));
    ASSERT_NE(projects, nullptr);
    EXPECT_EQ(projects->model()->rowCount(), 4);
    EXPECT_NE(maintView->findChild<QTableView*>(QStringLiteral("dgCrosslinks")), nullptr);
}

} // namespace
} // namespace korvane
