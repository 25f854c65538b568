#pragma once
// Doubles of the input box, the file dialogs and progress for tests. The input box and the
// dialogs record every call and answer from a script; a call the script did not expect fails
// the test. Progress records every change.

#include "common/UiServices.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

namespace korvane::test {

struct InputBoxCall {
    QString prompt;
    QString title;
    QString defaultText;
};

class ScriptedInputBox : public IInputBox {
public:
    ~ScriptedInputBox() override;
    // The next box is answered with `answer` ("" stands for Cancel). When `promptContains` is
    // given, the prompt must contain it.
    ScriptedInputBox& Expect(const QString& answer, const QString& promptContains = QString());

    // The next box is cancelled: InputBox answers "", InputBoxOrCancel no value.
    ScriptedInputBox& ExpectCancel(const QString& promptContains = QString());

    const QList<InputBoxCall>& Calls() const { return m_calls; }
    int Pending() const { return static_cast<int>(m_script.size()); }

private:
    QString ShowInputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    std::optional<QString> ShowInputBoxOrCancel(const QString& prompt, const QString& title,
                                                const QString& defaultText) override;
    struct Step {
        QString answer;
        QString promptContains;
        bool cancel = false;
    };
    std::optional<QString> Next(const QString& prompt, const QString& title, const QString& defaultText);
    QList<Step> m_script;
    QList<InputBoxCall> m_calls;
};

enum class FileDialogKind { Open, Save, Folder };

struct FileDialogCall {
    FileDialogKind kind = FileDialogKind::Open;
    QString title;
    QString folder;             // initial folder, or the picker's start folder
    QList<FileFilter> filters;  // open and save
    bool multiSelect = false;   // open
    QString fileName;           // save
    QString defaultSuffix;      // save
};

class ScriptedFileDialogs : public IFileDialogs {
public:
    ~ScriptedFileDialogs() override;
    // The next dialog must be of `kind` and is answered with `answer` (an open-file answer in
    // MakeOpenFileAnswer's form); std::nullopt stands for Cancel.
    ScriptedFileDialogs& Expect(FileDialogKind kind, std::optional<QString> answer);
    // The next open-file dialog chooses these paths (in the form a real dialog gives them).
    ScriptedFileDialogs& ExpectOpen(const QStringList& paths);

    const QList<FileDialogCall>& Calls() const { return m_calls; }
    // The last dialog; with none the test fails and an empty call is returned.
    const FileDialogCall& Last() const;
    int Pending() const { return static_cast<int>(m_script.size()); }

private:
    std::optional<QString> ShowOpenFileName(const QString& initialFolder, const QString& title,
                                            const QList<FileFilter>& filters, bool multiSelect) override;
    std::optional<QString> ShowSaveFileName(const QString& initialFolder, const QString& title,
                                            const QList<FileFilter>& filters, const QString& fileName,
                                            const QString& defaultSuffix) override;
    std::optional<QString> ShowFolderPicker(const QString& title, const QString& startFolder) override;
    std::optional<QString> Answer(const FileDialogCall& call);
    struct Step {
        FileDialogKind kind;
        std::optional<QString> answer;
    };
    QList<Step> m_script;
    QList<FileDialogCall> m_calls;
};

// Progress that keeps its state and records every value it was set to.
class RecordingProgress : public ProgressState {
public:
    void SetValue(int value) override
    {
        ProgressState::SetValue(value);
        m_values.append(value);
    }
    void SetMax(int max) override
    {
        ProgressState::SetMax(max);
        m_maxima.append(max);
    }
    const QList<int>& Values() const { return m_values; }
    const QList<int>& Maxima() const { return m_maxima; }

private:
    QList<int> m_values;
    QList<int> m_maxima;
};

// What a window's bar showed while a job ran: follows the window's progress state as its view
// does, recording each value in turn.
class ProgressWatch {
public:
    explicit ProgressWatch(ProgressState& state) : m_state(state)
    {
        state.SetFollower([this](const ProgressState& s) {
            if (m_values.isEmpty() || m_values.constLast() != s.Value())
                m_values.append(s.Value());
            m_widest = std::max(m_widest, s.Max());
        });
    }
    ~ProgressWatch() { m_state.SetFollower({}); }
    ProgressWatch(const ProgressWatch&) = delete;
    ProgressWatch& operator=(const ProgressWatch&) = delete;
    // The values shown, a repeat of the same value kept once.
    const QList<int>& Values() const { return m_values; }
    // The bar moved: it showed at least two different values above 0, within a range above 1.
    bool Moved() const
    {
        QList<int> above;
        for (int v : m_values)
            if (v > 0 && !above.contains(v))
                above.append(v);
        return above.size() >= 2 && m_widest > 1;
    }

private:
    ProgressState& m_state;
    QList<int> m_values;
    int m_widest = 0;
};

} // namespace korvane::test
