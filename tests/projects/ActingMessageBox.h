#pragma once
// A message-box double whose scripted answers may act first (a test quits a PADS application
// while the box is up). A box the script does not expect fails the test and is answered Cancel,
// so a loop that asks again ends.

#include "common/MessageBox.h"
#include "support/ScriptedMessageBox.h"

#include <QList>

#include <functional>

#include <gtest/gtest.h>

namespace korvane::test {

class ActingMessageBox : public IMessageBox {
public:
    ActingMessageBox() : m_previous(SetMessageBoxService(this)) {}
    ~ActingMessageBox() override { SetMessageBoxService(m_previous); }
    ActingMessageBox(const ActingMessageBox&) = delete;
    ActingMessageBox& operator=(const ActingMessageBox&) = delete;

    ActingMessageBox& Expect(MsgAnswer answer, std::function<void()> act = {})
    {
        m_script.append({answer, std::move(act)});
        return *this;
    }
    MsgAnswer Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override
    {
        shown.append({text, title, buttons, icon});
        if (m_script.isEmpty()) {
            ADD_FAILURE() << "unexpected box \"" << text.toStdString() << "\" titled \"" << title.toStdString() << "\"";
            return MsgAnswer::Cancel;
        }
        const Step step = m_script.takeFirst();
        if (step.act)
            step.act();
        return step.answer;
    }
    // "text | title" of every box shown.
    QStringList Texts() const
    {
        QStringList out;
        for (const ShownBox& box : shown)
            out << box.text + QStringLiteral(" | ") + box.title;
        return out;
    }
    int Pending() const { return static_cast<int>(m_script.size()); }

    QList<ShownBox> shown;

private:
    struct Step {
        MsgAnswer answer;
        std::function<void()> act;
    };
    QList<Step> m_script;
    IMessageBox* m_previous = nullptr;
};

} // namespace korvane::test
