// The Report Writer's view offscreen, opened through its registered opener: its controls are bound
// to the logic both ways.

#include "reports/ui/frmReportWriterView.h"

#include "common/WindowOpeners.h"
#include "reports/ui/ReportWindowOpeners.h"
#include "support/Paths.h"
#include "support/TempBackend.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace korvane {
namespace {

template <class W>
W* Child(QWidget& view, const char* name)
{
    W* w = view.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

class ReportWriterView : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid());
        QFile script(test::FixturePath(QStringLiteral("reports/projects.sql")));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        ASSERT_TRUE(backend.ExecScript(QString::fromUtf8(script.readAll())));
        previous = SetWindowRegistry(&registry);
    }
    void TearDown() override { SetWindowRegistry(previous); }

    test::TempBackend backend;
    WindowRegistry registry;
    WindowRegistry* previous = nullptr;
};

TEST_F(ReportWriterView, TheOpenerMakesTheWindowAndItsControlsFollowTheLogic)
{
    RegisterReportWindowOpeners();
    auto* form = qobject_cast<frmReportWriter*>(LoadWindow(QStringLiteral("frmReportWriter")));
    UnregisterReportWindowOpeners();
    ASSERT_NE(form, nullptr);
    QWidget* widget = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<frmReportWriterView*>(top))
            widget = top;
    }
    ASSERT_NE(widget, nullptr);
    form->Show();
    form->Form_Activate();
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Report Writer"));
    auto* reports = Child<QTreeWidget>(*widget, "lstReports");
    ASSERT_EQ(reports->topLevelItemCount(), 2);
    EXPECT_EQ(reports->topLevelItem(0)->text(0), QStringLiteral("TXT"));
    EXPECT_FALSE(Child<QPushButton>(*widget, "cmdRunnew")->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>(*widget, "chkAutonaming")->isChecked());

    form->OpenProject(QStringLiteral("Board"), QStringLiteral("A"), 1);
    EXPECT_EQ(Child<QLineEdit>(*widget, "txbParts")->text(), QStringLiteral("3"));
    EXPECT_EQ(Child<QLineEdit>(*widget, "txbProject")->text(), QStringLiteral("Board"));
    EXPECT_EQ(Child<QTreeWidget>(*widget, "lstVariants")->topLevelItemCount(), 4);
    EXPECT_TRUE(Child<QRadioButton>(*widget, "optLoadedProject")->isChecked());

    Child<QCheckBox>(*widget, "chkRefdesSort")->click();
    EXPECT_TRUE(form->chkRefdesSort);
    Child<QLineEdit>(*widget, "txtOutputFile")->setText(QString());
    Child<QLineEdit>(*widget, "txtOutputFile")->insert(QStringLiteral("bom.txt"));
    EXPECT_EQ(form->txtOutputFile, QStringLiteral("bom.txt"));

    // The close box: no caller outside a command-line run, then the window unloads.
    QPointer<frmReportWriter> guard(form);
    widget->close();
    EXPECT_FALSE(guard && guard->IsLoaded());
}

} // namespace
} // namespace korvane
