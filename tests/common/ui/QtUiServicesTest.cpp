#include "common/ui/QtUiServices.h"

#include "support/SqliteLockProbe.h"
#include "support/TempBackend.h"

#include <QAbstractProxyModel>
#include <QFileInfo>
#include <QFileSystemModel>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace korvane {
namespace {

// Runs `act` on the modal dialog once it is open (the dialogs run their own event loop), and again
// while that same dialog stays open, less often each time: a file dialog can still be reading its
// folder when first asked to accept, and then stays open.
template <class Dialog>
void WhenOpen(std::function<void(Dialog*)> act)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    auto target = std::make_shared<QPointer<Dialog>>();
    auto acted = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, [timer, act, target, acted] {
        if (*acted) {
            if (target->isNull() || !(*target)->isVisible()) {
                timer->stop();
                timer->deleteLater();
                return;
            }
            // Each retry waits twice as long as the one before (up to half a second): on a loaded
            // machine a dialog that is asked again every few milliseconds can keep restarting the
            // folder read it waits for and never close.
            timer->setInterval(std::min(timer->interval() * 2, 500));
            act(target->data());
            return;
        }
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            *target = dialog;
            *acted = true;
            act(dialog);
        }
    });
    timer->start();
}

TEST(QtInputBox, AnswersTheTextAndCancelGivesEmpty)
{
    QtInputBox box;
    WhenOpen<QInputDialog>([](QInputDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("New Report"));
        EXPECT_EQ(d->labelText(), QStringLiteral("Type a name for the new report:"));
        d->setTextValue(QStringLiteral("BOM"));
        d->accept();
    });
    EXPECT_EQ(box.InputBox(QStringLiteral("Type a name for the new report:"), QStringLiteral("New Report"), QString()),
              QStringLiteral("BOM"));

    WhenOpen<QInputDialog>([](QInputDialog* d) {
        EXPECT_EQ(d->textValue(), QStringLiteral("old"));
        d->reject();
    });
    EXPECT_EQ(box.InputBox(QStringLiteral("Type the new name:"), QString(), QStringLiteral("old")), QString());
}

TEST(QtFileDialogs, OpenAcceptsANewNameAndCanBeCancelled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtFileDialogs dialogs;
    const QString newName = QDir(dir.path()).filePath(QStringLiteral("new.mdb"));
    WhenOpen<QFileDialog>([newName](QFileDialog* d) {
        EXPECT_EQ(d->nameFilters(), QStringList{QStringLiteral("Databases (*.mdb)")});
        d->selectFile(newName);
        static_cast<QDialog*>(d)->accept();
    });
    const auto answer = dialogs.OpenFileName(dir.path(), QStringLiteral("Pick"),
                                             {{QStringLiteral("Databases (*.mdb)"), QStringLiteral("*.mdb")}}, false);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, newName);

    WhenOpen<QFileDialog>([](QFileDialog* d) { d->reject(); });
    EXPECT_FALSE(dialogs.OpenFileName(dir.path(), QStringLiteral("Pick"), {}, true).has_value());
}

TEST(QtFileDialogs, SaveAndFolderPickerCanBeCancelled)
{
    QtFileDialogs dialogs;
    WhenOpen<QFileDialog>([](QFileDialog* d) {
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(d->defaultSuffix(), QStringLiteral("p"));
        d->reject();
    });
    EXPECT_FALSE(dialogs
                     .SaveFileName(QDir::tempPath(), QStringLiteral("Save to"),
                                   {{QStringLiteral("Parttype ascii files (*.p)"), QStringLiteral("*.p")}},
                                   QString(), QStringLiteral(".p"))
                     .has_value());

    QTemporaryDir dir;
    WhenOpen<QFileDialog>([](QFileDialog* d) {
        EXPECT_EQ(d->fileMode(), QFileDialog::Directory);
        d->reject();
    });
    EXPECT_FALSE(dialogs.PickFolder(QStringLiteral("Please select folder..."), dir.path()).has_value());
}

// A dialog on the folder of an open back end, showing every file: SQLite's files beside it are
// hidden, and reading the folder leaves the process's SQLite locks on the back end in place.
TEST(QtFileDialogs, AFolderWithAnOpenBackEndKeepsItsLocksAndHidesTheSideFilesOnAFileBackEnd)
{
    test::TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    ASSERT_TRUE(QFileInfo::exists(be.Path() + QStringLiteral("-shm")));
    ASSERT_TRUE(test::HoldsSqliteLocks(be.Path()));
    QStringList shown;
    QStringList types;
    int ticks = 0;
    WhenOpen<QFileDialog>([&](QFileDialog* d) {
        auto* files = d->findChild<QFileSystemModel*>();
        ASSERT_NE(files, nullptr);
        const QModelIndex folder = files->index(be.Folder());
        // The folder is read, and the types of its files asked for, on the event loop.
        if (files->rowCount(folder) < 1 || ++ticks < 5)
            return;
        QAbstractProxyModel* proxy = d->proxyModel();
        ASSERT_NE(proxy, nullptr);
        const QModelIndex viewFolder = proxy->mapFromSource(folder);
        for (int row = 0; row < proxy->rowCount(viewFolder); ++row) {
            shown << proxy->index(row, 0, viewFolder).data().toString();
            types << proxy->index(row, 2, viewFolder).data().toString();
        }
        d->reject();
    });
    QtFileDialogs dialogs;
    EXPECT_FALSE(dialogs.OpenFileName(be.Folder(), QStringLiteral("Pick"),
                                      {{QStringLiteral("All files (*)"), QStringLiteral("*")}}, false)
                     .has_value());
    EXPECT_EQ(shown, QStringList{QStringLiteral("backend.mdb")});
    EXPECT_EQ(types.size(), 1);
    EXPECT_TRUE(test::HoldsSqliteLocks(be.Path()));
}

TEST(QtFileDialogs, SideFileNames)
{
    for (const char* name : {"korvane.mdb-wal", "korvane.mdb-shm", "korvane.mdb-journal", "X.MDB-WAL"})
        EXPECT_TRUE(IsSqliteSideFileName(QLatin1String(name))) << name;
    for (const char* name : {"korvane.mdb", "wal", "notes-wal.txt", "qxdb.1"})
        EXPECT_FALSE(IsSqliteSideFileName(QLatin1String(name))) << name;
}

TEST(QtNameFilters, AddsThePatternOnlyWhenMissing)
{
    EXPECT_EQ(QtNameFilters({{QStringLiteral("Excel  files (*.xls)"), QStringLiteral("*.xls")},
                             {QStringLiteral("Libraries"), QStringLiteral("*.pt07")}}),
              (QStringList{QStringLiteral("Excel  files (*.xls)"), QStringLiteral("Libraries (*.pt07)")}));
}

TEST(QtProgressBar, DrivesTheBar)
{
    QProgressBar bar;
    QtProgressBar progress(&bar);
    progress.SetMax(3);
    progress.SetValue(2);
    progress.SetVisible(false);
    EXPECT_EQ(bar.maximum(), 3);
    EXPECT_EQ(bar.value(), 2);
    EXPECT_FALSE(progress.Visible());
    progress.SetVisible(true);
    EXPECT_TRUE(progress.Visible());
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A long job holds the user-interface thread: no event is processed while it runs, yet the bar
// shows each step, paints only when the step shows, and a bar shown for the job is placed and drawn.
TEST(FollowProgress, TheBarMovesWhileAJobHoldsTheEventLoop)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QProgressBar(&window);
    layout->addWidget(new QLabel(QStringLiteral("Loading"), &window));
    layout->addWidget(bar);
    ProgressState state;
    state.SetVisible(false);
    FollowProgress(state, bar);
    EXPECT_TRUE(FollowsProgress(*bar));
    window.resize(400, 120);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(bar->isHidden());
    PaintCounter counter;
    bar->installEventFilter(&counter);

    const int steps = 5000;
    state.SetVisible(true);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->height(), 0) << "placed without the event loop";
    EXPECT_GT(counter.paints, 0) << "drawn as soon as it is shown";
    state.SetMax(steps);
    int seenAtHalf = -1;
    for (int i = 1; i <= steps; ++i) {
        state.SetValue(i);
        if (i == steps / 2)
            seenAtHalf = bar->value();
    }
    EXPECT_EQ(seenAtHalf, steps / 2);
    EXPECT_EQ(bar->maximum(), steps);
    EXPECT_GE(counter.paints, 50) << "the bar was drawn as it moved";
    EXPECT_LE(counter.paints, 1000) << "a paint only when a step shows";

    // A view that shows the bar by a rule of its own keeps it shown; a bar gone is left alone.
    QProgressBar own;
    FollowProgress(state, &own, false);
    own.show();
    state.SetVisible(false);
    EXPECT_FALSE(own.isHidden());
    state.SetValue(-4);
    EXPECT_EQ(own.value(), 0) << "below the range reads 0";
    {
        auto* gone = new QProgressBar;
        FollowProgress(state, gone);
        delete gone;
    }
    state.SetValue(3);
    state.SetFollower({});
}

// Jobs put their bar back to 0 when they are over: a bar left shown then rested at 0 % as if
// nothing had run. It shows the whole bar until the next job sizes or moves it; a bar that has
// not moved yet (a job about to start) still shows 0.
TEST(FollowProgress, AFinishedJobsBarShowsDone)
{
    QProgressBar bar;
    ProgressState state;
    FollowProgress(state, &bar);
    state.SetMax(40);
    state.SetValue(0);
    EXPECT_EQ(bar.value(), 0) << "a job about to start";
    for (int i = 1; i <= 40; ++i)
        state.SetValue(i);
    state.SetValue(0);
    EXPECT_EQ(state.Value(), 0) << "the job's own value stays as it set it";
    EXPECT_EQ(state.DrawnValue(), 40);
    EXPECT_EQ(bar.value(), 40);
    EXPECT_EQ(bar.maximum(), 40);
    state.SetVisible(false);
    state.SetVisible(true);
    EXPECT_EQ(bar.value(), 40) << "shown again, still done";
    // The next job sizes its bar and starts from 0.
    state.SetMax(10);
    EXPECT_EQ(bar.value(), 0);
    state.SetValue(3);
    EXPECT_EQ(bar.value(), 3);
    // A job that counts on from where it is moves it again.
    state.SetValue(0);
    EXPECT_EQ(bar.value(), 10);
    state.SetValue(state.Value() + 1);
    EXPECT_EQ(bar.value(), 1);
    state.SetFollower({});
}

} // namespace
} // namespace korvane
