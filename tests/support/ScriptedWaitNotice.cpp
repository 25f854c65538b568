/*
 * Stands in for the wait notice and decides at each turn whether the wait goes on. Waiting returns
 * true to cancel; otherwise it lets the given milliseconds pass and returns false. Done closes one
 * wait and resets its timing, while the turn count runs on across waits, so CancelAt counts calls
 * over the object's whole life.
 */
#include "support/ScriptedWaitNotice.h"

#include "common/Wait.h"

#include <gtest/gtest.h>

#include <utility>

namespace korvane::test {

namespace {
constexpr qint64 kLongestWaitMs = 60000;
}

ScriptedWaitNotice::ScriptedWaitNotice() { m_previous = SetWaitNotice(this); }

ScriptedWaitNotice::~ScriptedWaitNotice() { SetWaitNotice(m_previous); }

ScriptedWaitNotice& ScriptedWaitNotice::CancelAt(int call)
{
    m_cancelAt = call;
    return *this;
}

ScriptedWaitNotice& ScriptedWaitNotice::CancelWhenShown(const QString& part)
{
    m_cancelWhen = part;
    return *this;
}

ScriptedWaitNotice& ScriptedWaitNotice::OnFirstWait(std::function<void()> step)
{
    m_firstStep = std::move(step);
    return *this;
}

bool ScriptedWaitNotice::Waiting(const QString& text, int milliseconds)
{
    if (m_texts.isEmpty() || m_texts.last() != text)
        m_texts << text;
    if (!m_inWait) {
        m_inWait = true;
        m_since.start();
    }
    if (++m_waits == 1 && m_firstStep)
        std::exchange(m_firstStep, nullptr)();
    const auto cancel = [this] {
        // With CancelAt(3) in a single wait, the click dates from the end of turn 2; with
        // CancelAt(1) no turn has ended, so it dates from the wait's start.
        m_click = m_turnEnded.isValid() ? m_turnEnded : m_since;
        return true;
    };
    if (m_cancelAt > 0 && m_waits == m_cancelAt)
        return cancel();
    if (!m_cancelWhen.isEmpty() && text.contains(m_cancelWhen))
        return cancel();
    if (m_since.elapsed() > kLongestWaitMs) {
        ADD_FAILURE() << "waited for another write for a minute: " << text.toStdString();
        return cancel();
    }
    WaitMilliseconds(milliseconds);
    m_turnEnded.start();
    return false;
}

void ScriptedWaitNotice::Done()
{
    ++m_dones;
    m_inWait = false;
    // Keeps a cancel at the next wait's first turn from being dated back into this wait.
    m_turnEnded.invalidate();
}

} // namespace korvane::test
