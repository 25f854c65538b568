#pragma once
// A message-box double for tests: records every box and answers from a script. A box that the
// script did not expect fails the test. Installed for its lifetime; the previous service returns
// when it goes.

#include "common/MessageBox.h"

#include <QList>
#include <QString>

#include <functional>

namespace korvane::test {

struct ShownBox {
    QString text;
    QString title;
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
};

class ScriptedMessageBox : public IMessageBox {
public:
    ScriptedMessageBox();
    ~ScriptedMessageBox() override;
    ScriptedMessageBox(const ScriptedMessageBox&) = delete;
    ScriptedMessageBox& operator=(const ScriptedMessageBox&) = delete;

    // The next box is answered with `answer`. When `textContains` is given, the box's text must
    // contain it, or the test fails. `meanwhile`, when given, runs before the answer: what another
    // user or program does while the user reads the box.
    ScriptedMessageBox& Expect(MsgAnswer answer, const QString& textContains = QString(),
                               std::function<void()> meanwhile = {});
    // The next box is answered as Enter answers it: with its default button (DefaultAnswer of the
    // buttons it shows). `textContains` as for Expect.
    ScriptedMessageBox& ExpectDefault(const QString& textContains = QString());
    // Every box from now on is answered with `answer` and recorded, none fails the test.
    ScriptedMessageBox& AnswerAll(MsgAnswer answer);

    MsgAnswer Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override;

    const QList<ShownBox>& Shown() const { return m_shown; }
    int Count() const { return static_cast<int>(m_shown.size()); }
    // The last box shown. With none shown the test fails, naming the box the script still waits
    // for, and an empty box is returned, so the test goes on to its other checks.
    const ShownBox& Last() const;
    // Scripted answers that no box has taken yet.
    int Pending() const { return static_cast<int>(m_script.size()); }

private:
    struct Step {
        MsgAnswer answer;
        QString textContains;
        bool byDefault = false;
        std::function<void()> meanwhile;
    };
    QList<Step> m_script;
    QList<ShownBox> m_shown;
    bool m_answerAll = false;
    MsgAnswer m_allAnswer = MsgAnswer::OK;
    IMessageBox* m_previous = nullptr;
};

// The service that stands when no test installed its own: any box fails the test.
class UnexpectedMessageBox : public IMessageBox {
public:
    MsgAnswer Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override;
};

} // namespace korvane::test
