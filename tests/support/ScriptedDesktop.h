#pragma once
// A double of "open with the default program": records every file handed to it and answers from a
// script. A call that the script did not expect fails the test. Installed for its lifetime; the
// previous service returns when it goes.

#include "common/DesktopService.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane::test {

class ScriptedDesktop : public IDesktopService {
public:
    ScriptedDesktop();
    ~ScriptedDesktop() override;
    ScriptedDesktop(const ScriptedDesktop&) = delete;
    ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

    // The next call is answered with `answer`. When `pathContains` is given, the path must contain
    // it, or the test fails.
    ScriptedDesktop& Expect(const QString& pathContains = QString(), bool answer = true);
    // Every call from now on is answered with `answer` and recorded; none fails the test.
    ScriptedDesktop& AnswerAll(bool answer = true);

    bool OpenWithDefaultProgram(const QString& path) override;
    // The clipboard: every text set is kept, none fails the test.
    bool SetClipboardText(const QString& text) override
    {
        clipboard = text;
        ++clipboardSets;
        return true;
    }
    QString clipboard;
    int clipboardSets = 0;

    // Every path opened, in order.
    const QStringList& Opened() const { return m_opened; }
    // Scripted answers that no call has taken yet.
    int Pending() const { return static_cast<int>(m_script.size()); }

private:
    struct Step {
        QString pathContains;
        bool answer;
    };
    QList<Step> m_script;
    QStringList m_opened;
    bool m_answerAll = false;
    bool m_allAnswer = true;
    IDesktopService* m_previous = nullptr;
};

} // namespace korvane::test
