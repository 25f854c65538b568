// The Variant Manager's Close from each way the window is reached: the main window's menu, the
// project browser's button, the project part list's menu, its own File > Project Manager with the
// browser closed after it, and a command-line run. Close shows the window it came from (the main
// window when that one is gone) and hides the manager, which stays loaded with its design.

#include "variants/model/manager/VariantManagerFixture.h"

#include "common/WindowOpeners.h"
#include "projects/DesignStore.h"
#include "projects/frmProjectBrowser.h"
#include "projects/frmProjectPartList.h"
#include "variants/model/VariantLibrary.h"

#include <functional>

using namespace korvane;
using namespace korvane::test;

namespace {

class VariantManagerClose : public VariantManagerFixture {
protected:
    qint32 id = 0;

    void SetUp() override
    {
        VariantManagerFixture::SetUp();
        ProjectHeaderRec header;
        header.ProjectName = QStringLiteral("KV-7");
        header.Version = QStringLiteral("2");
        header.DesignName = QStringLiteral("ctrl.sch");
        header.FullFileName = QStringLiteral("/designs/ctrl.sch");
        bool exists = false;
        ASSERT_TRUE(SaveDesignDataToDB(header, id, false, exists));
        QList<DesignPartRec> parts{PartWith(QStringLiteral("R1"), {NotInstalled(QStringLiteral("A"))})};
        ASSERT_TRUE(SaveDesignPartsAndVariants(parts, {Variant(QStringLiteral("A"))}, id));
        m_previousManager = SetWindowOpener(QStringLiteral("frmVariantManager"), [this] { return static_cast<Form*>(form); });
        m_previousBrowser = SetWindowOpener(QStringLiteral("frmProjectBrowser"),
                                            [] { return static_cast<Form*>(new frmProjectBrowser(AppServices())); });
        m_previousList = SetWindowOpener(QStringLiteral("frmProjectPartList"),
                                         [] { return static_cast<Form*>(new frmProjectPartList(AppServices())); });
        OpenWindow();
        form->Hide();
        main->Hide();
    }
    void TearDown() override
    {
        SetWindowOpener(QStringLiteral("frmProjectPartList"), m_previousList);
        SetWindowOpener(QStringLiteral("frmProjectBrowser"), m_previousBrowser);
        SetWindowOpener(QStringLiteral("frmVariantManager"), m_previousManager);
        VariantManagerFixture::TearDown();
    }
    // The project browser loaded, with the stored version chosen.
    frmProjectBrowser* Browser()
    {
        auto* browser = dynamic_cast<frmProjectBrowser*>(LoadWindow(QStringLiteral("frmProjectBrowser")));
        if (browser) {
            browser->Show();
            browser->txbPID = QString::number(id);
            browser->txbSelProj = QStringLiteral("KV-7");
            browser->txbSelRev = QStringLiteral("2");
        }
        return browser;
    }

private:
    WindowOpener m_previousManager, m_previousBrowser, m_previousList;
};

} // namespace

TEST_F(VariantManagerClose, CloseReturnsToTheWindowItWasReachedFromOrToTheMainWindow)
{
    const struct {
        const char* way;
        // Opens the manager that way; answers the window Close is to show.
        std::function<Form*()> reach;
        bool showsDesign;
    } ways[] = {
        {"the main window's Variants menu",
         [&]() -> Form* {
             form->Show();
             form->frmCaller = main;
             return main;
         },
         false},
        {"the project browser's Variant Manager button",
         [&]() -> Form* {
             frmProjectBrowser* browser = Browser();
             browser->cmdVariantManager_Click();
             browser->Hide();
             return browser;
         },
         true},
        {"the project part list's Variants menu",
         [&]() -> Form* {
             auto* list = dynamic_cast<frmProjectPartList*>(LoadWindow(QStringLiteral("frmProjectPartList")));
             list->Show();
             list->LoadFrDB(id);
             list->SetProjectTexts(QStringLiteral("KV-7"), QStringLiteral("2"));
             list->mnuVariants_Click();
             list->Hide();
             return list;
         },
         true},
        // The manager's File > Project Manager, the browser's Variant Manager button, then the
        // browser closed: Close did nothing, the manager stayed in front with no way back.
        {"File > Project Manager, the browser closed since",
         [&]() -> Form* {
             form->Show();
             form->frmCaller = main;
             form->mnuProjectManager_Click();
             frmProjectBrowser* browser = Browser();
             browser->cmdVariantManager_Click();
             browser->cmdClose_Click();
             EXPECT_FALSE(isFormLoaded(QStringLiteral("frmProjectBrowser")));
             EXPECT_TRUE(form->Visible());
             return main;
         },
         true},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        Form* back = w.reach();
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(form->Visible());
        ASSERT_FALSE(back->Visible());
        if (w.showsDesign) {
            EXPECT_EQ(form->txbProj, QStringLiteral("KV-7"));
        }
        form->cmdClose_Click();
        EXPECT_TRUE(back->Visible());
        EXPECT_FALSE(form->Visible());
        EXPECT_TRUE(form->IsLoaded()) << "Close keeps the window and its design";
        EXPECT_TRUE(form->frmCaller.isNull());
        for (const char* other : {"frmProjectBrowser", "frmProjectPartList"})
            if (Form* window = registry.Find(QLatin1String(other)))
                registry.Unload(window);
        main->Hide();
    }
    EXPECT_EQ(boxes.Count(), 0);
}

// Started by a mode word of the command line, Close ends the run.
TEST_F(VariantManagerClose, CloseEndsACommandLineRun)
{
    CurrentRun().blnCmdLineRun = true;
    form->Show();
    form->cmdClose_Click();
    EXPECT_TRUE(registry.RunEnded());
    EXPECT_TRUE(registry.Forms().isEmpty());
    CurrentRun().blnCmdLineRun = false;
}
