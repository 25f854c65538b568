/*
 * Plays back scripted answers to message boxes: Expect and ExpectDefault append steps, and Show
 * records each box, then takes the step at the front. Steps win over AnswerAll, whose blanket
 * answer serves only while the script is empty; with neither, the test fails and the box gets
 * Cancel. Construction installs the object as the message box service and destruction reinstates
 * the one it replaced, so nested doubles have to go in reverse order.
 */
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

namespace korvane::test {

ScriptedMessageBox::ScriptedMessageBox() { m_previous = SetMessageBoxService(this); }

ScriptedMessageBox::~ScriptedMessageBox() { SetMessageBoxService(m_previous); }

ScriptedMessageBox& ScriptedMessageBox::Expect(MsgAnswer answer, const QString& textContains,
                                               std::function<void()> meanwhile)
{
    m_script.append({answer, textContains, false, std::move(meanwhile)});
    return *this;
}

ScriptedMessageBox& ScriptedMessageBox::ExpectDefault(const QString& textContains)
{
    // OK is a filler here: the true flag makes Show derive the answer from the box's own buttons.
    m_script.append({MsgAnswer::OK, textContains, true});
    return *this;
}

ScriptedMessageBox& ScriptedMessageBox::AnswerAll(MsgAnswer answer)
{
    m_answerAll = true;
    m_allAnswer = answer;
    return *this;
}

const ShownBox& ScriptedMessageBox::Last() const
{
    if (!m_shown.isEmpty())
        return m_shown.last();
    // Static, so that the returned reference outlives the call.
    static const ShownBox none;
    if (!m_script.isEmpty())
        ADD_FAILURE() << "no message box was shown; expected one containing \""
                      << m_script.first().textContains.toStdString() << "\"";
    else
        ADD_FAILURE() << "no message box was shown";
    return none;
}

MsgAnswer ScriptedMessageBox::Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon)
{
    m_shown.append({text, title, buttons, icon});
    if (!m_script.isEmpty()) {
        // Copied and removed before meanwhile runs, so a box shown from inside it takes the
        // following step.
        const Step step = m_script.takeFirst();
        if (!step.textContains.isEmpty()) {
            EXPECT_TRUE(text.contains(step.textContains))
                << "box text \"" << text.toStdString() << "\" lacks \"" << step.textContains.toStdString() << "\"";
        }
        if (step.meanwhile)
            step.meanwhile();
        return step.byDefault ? DefaultAnswer(buttons) : step.answer;
    }
    if (m_answerAll)
        return m_allAnswer;
    ADD_FAILURE() << "unexpected message box: title \"" << title.toStdString() << "\", text \""
                  << text.toStdString() << "\"";
    return MsgAnswer::Cancel;
}

MsgAnswer UnexpectedMessageBox::Show(const QString& text, const QString& title, MsgButtons, MsgIcon)
{
    ADD_FAILURE() << "message box shown with no script: title \"" << title.toStdString() << "\", text \""
                  << text.toStdString() << "\"";
    return MsgAnswer::Cancel;
}

} // namespace korvane::test
