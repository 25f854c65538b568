/*
 * Stands in for the desktop service during its lifetime and answers requests to open a file from a
 * script. Expected steps are used up first, in the order they were added; after them the AnswerAll
 * answer holds, and without one an open fails the test.
 */
#include "support/ScriptedDesktop.h"

#include <gtest/gtest.h>

namespace korvane::test {

ScriptedDesktop::ScriptedDesktop() { m_previous = SetDesktopService(this); }

ScriptedDesktop::~ScriptedDesktop() { SetDesktopService(m_previous); }

ScriptedDesktop& ScriptedDesktop::Expect(const QString& pathContains, bool answer)
{
    m_script.append({pathContains, answer});
    return *this;
}

ScriptedDesktop& ScriptedDesktop::AnswerAll(bool answer)
{
    m_answerAll = true;
    m_allAnswer = answer;
    return *this;
}

bool ScriptedDesktop::OpenWithDefaultProgram(const QString& path)
{
    // Recorded before any check, so unexpected opens are kept too.
    m_opened.append(path);
    if (!m_script.isEmpty()) {
        const Step step = m_script.takeFirst();
        // An empty text accepts any path. On a mismatch the test fails, yet the step is spent and
        // its answer still returned.
        if (!step.pathContains.isEmpty()) {
            EXPECT_TRUE(path.contains(step.pathContains))
                << "opened \"" << path.toStdString() << "\", expected a path with \"" << step.pathContains.toStdString() << "\"";
        }
        return step.answer;
    }
    if (m_answerAll)
        return m_allAnswer;
    ADD_FAILURE() << "unexpected open with the default program: \"" << path.toStdString() << "\"";
    return false;
}

} // namespace korvane::test
