/*
 * Checks that LinkProjectBrowserToVariants builds on the opener already registered for
 * frmProjectBrowser, so that a browser made through the registry has its substitute check set and
 * its button can run it. Openers are shared state, so each test puts back the one it found.
 */
#include "variants/model/manager/ProjectBrowserLinks.h"

#include "common/WindowOpeners.h"
#include "projects/frmProjectBrowser.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <gtest/gtest.h>

#include <memory>

using namespace korvane;
using korvane::test::ScriptedMessageBox;
using korvane::test::TempBackend;

TEST(ProjectBrowserLinksTest, TheBrowsersCheckButtonRunsTheSubstituteCheckOfAllProjects)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    ScriptedMessageBox boxes;
    const QString name = QStringLiteral("frmProjectBrowser");
    const WindowOpener previous = SetWindowOpener(name, [] { return static_cast<Form*>(new frmProjectBrowser(Services{})); });

    // Runs after SetWindowOpener, because the link needs an opener to be there, and before Get, so
    // that the browser is made by the linked one.
    LinkProjectBrowserToVariants();
    std::unique_ptr<Form> form(Openers().Get(name)());
    auto* browser = dynamic_cast<frmProjectBrowser*>(form.get());
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(static_cast<bool>(browser->checkSubstAttrsAllProjects));

    // A store whose parts never carried the variant attribute: nothing to check.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("0 parts checked. No differences found."));
    browser->cmdCheckSubst_Click();
    EXPECT_EQ(boxes.Pending(), 0);

    SetWindowOpener(name, previous);
}

TEST(ProjectBrowserLinksTest, WithoutABrowserOpenerNothingIsRegistered)
{
    const QString name = QStringLiteral("frmProjectBrowser");
    // An empty function counts as no opener: Has answers false for it.
    const WindowOpener previous = SetWindowOpener(name, {});
    LinkProjectBrowserToVariants();
    EXPECT_FALSE(Openers().Has(name));
    SetWindowOpener(name, previous);
}
