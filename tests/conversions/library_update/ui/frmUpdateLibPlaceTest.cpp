// The library update window's preview grid as the user clicks it: it stands where it stood
// whatever the progress bar, the tip and the status lines show, through a preview, a load, a run
// and the next preview, so that a click meant for the titles row never lands on a data row.

#include "../UpdateLibFixture.h"

#include "conversions/library_update/ui/frmUpdateLibView.h"

#include <QCoreApplication>
#include <QDir>
#include <QLayout>
#include <QProgressBar>
#include <QTableWidget>

#include <functional>

namespace korvane {
namespace {

using test::UpdateLibFixture;

QString Shown(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

TEST_F(UpdateLibFixture, ThePreviewGridKeepsItsPlaceWhateverTheBarDoes)
{
    MakeForm();
    frmUpdateLibView view(form);
    form->Show();
    QCoreApplication::processEvents();
    auto* grid = view.findChild<QTableWidget*>(QStringLiteral("vbG"));
    auto* bar = view.findChild<QProgressBar*>(QStringLiteral("prg"));
    ASSERT_TRUE(grid && bar);
    const auto place = [&] {
        view.layout()->activate();
        return QRect(grid->mapTo(&view, QPoint(0, 0)), grid->size());
    };
    const QRect opened = place();
    QString step = QStringLiteral("the opening");
    QStringList moves;
    QSet<bool> barSeen;
    const auto look = [&] {
        const QRect now = place();
        barSeen.insert(bar->isVisible());
        if (now != opened)
            moves << QStringLiteral("%1 (bar %2): %3 instead of %4")
                         .arg(step, bar->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"), Shown(now), Shown(opened));
    };
    // Every state the window draws, the run's own steps with its bar shown among them.
    QObject::connect(form, &Form::changed, &view, look);
    const QList<QStringList> rows{{"PartNo", "Value"}, {"K1", "22k"}};
    const QString pictures = qEnvironmentVariable("KORVANE_SCREENSHOTS_DIR");
    const struct {
        const char* what;
        std::function<void()> act;
        const char* picture;
    } steps[] = {
        {"a preview", [&] { Preview(Book(rows)); }, "frmUpdateLib-first-preview"},
        {"the index title clicked", [&] { form->vbG_CellClick(1, 1); }, nullptr},
        {"the index attribute picked", [&] { form->RetVal({QStringLiteral("PartNo")}); }, nullptr},
        {"a load", [&] { form->cmdLoad_Click(); }, nullptr},
        {"a compare run",
         [&] {
             boxes.Expect(MsgAnswer::No, QStringLiteral("List of"));
             form->cmdRun_Click();
         },
         "frmUpdateLib-after-run"},
        {"the next preview", [&] { Preview(Book(rows)); }, "frmUpdateLib-next-preview"},
        {"the next load", [&] { form->cmdLoad_Click(); }, nullptr},
    };
    for (const auto& s : steps) {
        step = QLatin1String(s.what);
        s.act();
        QCoreApplication::processEvents();
        look();
        if (s.picture && !pictures.isEmpty())
            EXPECT_TRUE(view.grab().save(QDir(pictures).filePath(QLatin1String(s.picture) + QStringLiteral(".png"))));
    }
    EXPECT_EQ(barSeen, (QSet<bool>{true, false})) << "the bar was shown and hidden";
    moves.removeDuplicates();
    EXPECT_TRUE(moves.isEmpty()) << moves.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(boxes.Count(), 1);
}

} // namespace
} // namespace korvane
