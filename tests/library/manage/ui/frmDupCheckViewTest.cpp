// The Qt duplicate check window, offscreen: the results drawn in the list and "Report" disabled
// again by a click on a kind box.
#include "library/manage/ui/frmDupCheckView.h"

#include "../LibLoadTestSupport.h"
#include "support/ViewWiring.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>

namespace korvane {
namespace {

// Shares one form and one view among the tests below. Each test gets a fresh pair that has already
// been through Form_Load, so its expectations start from the state just after loading.
class frmDupCheckViewTest : public test::LibLoadFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, then the extra library, and Form_Load last, so the form
        // loads with the library in place and the view already attached.
        test::LibLoadFixture::SetUp();
        AddLibrary(QStringLiteral("third"));
        form = new frmDupCheck;
        view = new frmDupCheckView(form);
        form->Form_Load();
    }
    void TearDown() override
    {
        // The view was built on the form's pointer, so it goes first and never outlives the form.
        delete view;
        delete form;
    }
    template <class W>
    W* Child(const char* name) const
    {
        // findChild gives null when no child has both this name and this type, so callers check
        // the pointer before using it.
        return view->findChild<W*>(QLatin1String(name));
    }
    frmDupCheck* form = nullptr;
    frmDupCheckView* view = nullptr;
};

TEST_F(frmDupCheckViewTest, ResultsAreDrawnAndAKindClickDisablesReport)
{
    auto* list = Child<QTreeWidget>("lstV");
    auto* report = Child<QPushButton>("cmdWrite");
    auto* parttypes = Child<QCheckBox>("chkItms0");
    ASSERT_TRUE(list && report && parttypes);
    EXPECT_EQ(list->topLevelItemCount(), 3);
    EXPECT_FALSE(report->isEnabled());

    // The first click ticks the box and sets element 0 on the form. The check then replaces the
    // three starting rows with two.
    parttypes->click();
    EXPECT_TRUE(form->chkItms[0]);
    Child<QPushButton>("cmdCheck")->click();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Libraries"));
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Parttype 74HC00"));
    EXPECT_TRUE(report->isEnabled());

    // The second click unticks the box, which also empties the form's results, so there is nothing
    // left to report.
    parttypes->click();
    EXPECT_FALSE(report->isEnabled());
    EXPECT_TRUE(form->results.isEmpty());
}

TEST_F(frmDupCheckViewTest, EveryButtonAndCheckBoxReachesItsOwnHandler)
{
    using F = frmDupCheck;
    // The four kind boxes share one handler, so this table cannot tell them apart. The test above
    // covers the index for chkItms0.
    test::ExpectWiring(*view, {
        test::Wired("chkItms0", &F::chkItms_Click),
        test::Wired("chkItms1", &F::chkItms_Click),
        test::Wired("chkItms2", &F::chkItms_Click),
        test::Wired("chkItms3", &F::chkItms_Click),
        test::Unwired("optTxt"),
        test::Unwired("optExc"),
        test::Wired("cmdCheck", &F::cmdCheck_Click),
        test::Wired("cmdWrite", &F::cmdWrite_Click),
        test::Wired("cmdClose", &F::cmdClose_Click),
    });
    EXPECT_FALSE(form->optTxt) << "the options keep their state";
}

} // namespace
} // namespace korvane
