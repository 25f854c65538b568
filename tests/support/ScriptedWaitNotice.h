#pragma once
// A double of the notice a command shows while it waits for another user's write to the back end:
// records every text it is given and how often, runs a step of the test at the first wait (to end
// the other user's write, say) and cancels at the call the script names. A wait that goes on for a
// minute fails the test and is cancelled, so that no test hangs. Installed for its lifetime; the
// previous service returns when it goes.

#include "common/WaitNotice.h"

#include <QElapsedTimer>
#include <QStringList>

#include <functional>

namespace korvane::test {

class ScriptedWaitNotice : public IWaitNotice {
public:
    ScriptedWaitNotice();
    ~ScriptedWaitNotice() override;
    ScriptedWaitNotice(const ScriptedWaitNotice&) = delete;
    ScriptedWaitNotice& operator=(const ScriptedWaitNotice&) = delete;

    // The `call`-th call of Waiting (1 for the first) answers "cancelled"; 0 never cancels.
    ScriptedWaitNotice& CancelAt(int call);
    // The first call of Waiting whose text contains `part` answers "cancelled".
    ScriptedWaitNotice& CancelWhenShown(const QString& part);
    // Runs `step` once, at the first call of Waiting.
    ScriptedWaitNotice& OnFirstWait(std::function<void()> step);

    bool Waiting(const QString& text, int milliseconds) override;
    void Done() override;

    // The texts shown, once each as they changed; how often the notice was given the windows, and
    // how often a wait ended.
    const QStringList& Texts() const { return m_texts; }
    int Waits() const { return m_waits; }
    int Dones() const { return m_dones; }
    // Milliseconds since the user's click on Cancel, counted from the latest moment it can have
    // come unseen: the end of the turn before the one that answered "cancelled" (a real click
    // between two turns waits for the next one). -1 before a cancel.
    qint64 SinceTheClick() const { return m_click.isValid() ? m_click.elapsed() : -1; }

private:
    IWaitNotice* m_previous = nullptr;
    int m_cancelAt = 0;
    QString m_cancelWhen;
    QElapsedTimer m_turnEnded;   // when the last turn that went on ended
    QElapsedTimer m_click;
    std::function<void()> m_firstStep;
    QStringList m_texts;
    int m_waits = 0;
    int m_dones = 0;
    bool m_inWait = false;
    QElapsedTimer m_since;   // since the wait began
};

} // namespace korvane::test
