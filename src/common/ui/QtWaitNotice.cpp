/*
 * Tells the user about a wait that is made in turns: each call of Waiting shows the window if
 * needed, runs a nested event loop for at most the given time and returns whether the user has
 * cancelled. The window is built on first use and afterwards only hidden and shown again. The
 * cancel flag is shared by the window's signals and Waiting, and lasts from turn to turn while the
 * window stays visible. Done ends the wait by hiding the window and clearing the flag.
 */
#include "common/ui/QtWaitNotice.h"

#include "common/ui/ViewWidgets.h"

#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane {

QtWaitNotice::QtWaitNotice(QWidget* parent) : m_parent(parent) {}

QtWaitNotice::~QtWaitNotice() = default;

void QtWaitNotice::Make()
{
    m_window = std::make_unique<QDialog>(m_parent);
    QDialog* window = Named(m_window.get(), "frmWaitForBackEnd");
    window->setWindowTitle(QStringLiteral("Korvane: waiting for the back end"));
    window->setWindowModality(Qt::ApplicationModal);
    // Closing the window by its frame is a cancel too.
    QObject::connect(window, &QDialog::rejected, window, [this] { m_cancelled = true; });

    m_text = Named(new QLabel(window), "lblWaitingFor");
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(360);
    auto* bar = Named(new QProgressBar(window), "barWaiting");
    bar->setRange(0, 0); // moves without an end: nobody knows how long the other write takes
    bar->setTextVisible(false);
    auto* cancel = Named(new QPushButton(QStringLiteral("Cancel"), window), "cmdCancelWait");
    QObject::connect(cancel, &QPushButton::clicked, window, [this] { m_cancelled = true; });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(m_text);
    layout->addWidget(bar);
    layout->addLayout(buttons);
}

bool QtWaitNotice::Waiting(const QString& text, int milliseconds)
{
    if (!m_window)
        Make();
    if (m_text->text() != text)
        m_text->setText(text);
    // The flag is cleared only when a hidden window is shown; clearing it every turn would lose a
    // click on Cancel made between two turns.
    if (!m_window->isVisible()) {
        m_cancelled = false;
        m_window->show();
        m_window->raise();
    }
    // The windows stay with the user while the other write goes on; a click on Cancel ends the
    // turn at once.
    QEventLoop loop;
    // The loop is the timer's context object, so the timer calls nothing once a turn has ended
    // early and the loop is gone.
    QTimer::singleShot(std::max(milliseconds, 0), &loop, &QEventLoop::quit);
    const auto* cancel = m_window->findChild<QPushButton*>(QStringLiteral("cmdCancelWait"));
    const auto clicked = QObject::connect(cancel, &QPushButton::clicked, &loop, &QEventLoop::quit);
    const auto closed = QObject::connect(m_window.get(), &QDialog::rejected, &loop, &QEventLoop::quit);
    // A quit() before exec() has no effect, so a cancel already noted must skip the loop.
    if (!m_cancelled)
        loop.exec();
    QObject::disconnect(clicked);
    QObject::disconnect(closed);
    return m_cancelled;
}

void QtWaitNotice::Done()
{
    if (m_window)
        m_window->hide();
    m_cancelled = false;
}

QDialog* QtWaitNotice::Window() const { return m_window && m_window->isVisible() ? m_window.get() : nullptr; }

} // namespace korvane
