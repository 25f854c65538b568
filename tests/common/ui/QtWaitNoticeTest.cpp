// The notice of a wait for another user's write, as the program shows it (offscreen): the text in
// a modal window with a moving bar, whole captions, Cancel that ends the wait at once, and gone
// when the wait is over.

#include "common/ui/QtWaitNotice.h"

#include "support/ViewGeometry.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvane {
namespace {

const QString kText = QStringLiteral("The user 'anna' is loading the library 'Resistors_0805_thin_film'. This command goes on "
                                     "as soon as that is done; Cancel stops it, and what it was about to write is not stored.");

TEST(QtWaitNotice, ShowsWhatItWaitsForAndCancelEndsTheWaitAtOnce)
{
    QtWaitNotice notice;
    EXPECT_EQ(notice.Window(), nullptr);
    EXPECT_FALSE(notice.Waiting(kText, 10));
    QDialog* window = notice.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Korvane: waiting for the back end"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblWaitingFor"))->text(), kText);
    EXPECT_EQ(window->findChild<QProgressBar*>(QStringLiteral("barWaiting"))->maximum(), 0);
    window->ensurePolished();
    EXPECT_EQ(test::CutCaptions(*window), QStringList());
    EXPECT_EQ(test::OffScreen(*window), QStringList());
    EXPECT_EQ(test::NoWayToClose(*window), QStringList());
    const QString folder = qEnvironmentVariable("KORVANE_SCREENSHOTS_DIR");
    if (!folder.isEmpty())
        EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QStringLiteral("frmWaitForBackEnd.png"))));

    // A click on Cancel during a long turn ends it at once.
    auto* cancel = window->findChild<QPushButton*>(QStringLiteral("cmdCancelWait"));
    QTimer::singleShot(20, cancel, &QPushButton::click);
    QElapsedTimer turn;
    turn.start();
    EXPECT_TRUE(notice.Waiting(kText, 10000));
    EXPECT_LT(turn.elapsed(), 5000);
    notice.Done();
    EXPECT_EQ(notice.Window(), nullptr);

    // The next wait starts uncancelled; closing the window by its frame cancels too.
    EXPECT_FALSE(notice.Waiting(QStringLiteral("Another program is writing to the back end."), 10));
    ASSERT_NE(notice.Window(), nullptr);
    QTimer::singleShot(20, notice.Window(), &QDialog::reject);
    EXPECT_TRUE(notice.Waiting(QStringLiteral("Another program is writing to the back end."), 10000));
    notice.Done();
}

} // namespace
} // namespace korvane
