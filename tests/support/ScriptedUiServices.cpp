/*
 * Answers input boxes and file dialogs from two separate first-in, first-out scripts. The public
 * entry points of each double funnel into one private method, Next or Answer, which records the
 * call, takes the front step, checks it against the call and returns its answer. A call that finds
 * its script empty fails the test and is treated as cancelled. Steps still left at destruction
 * fail the test too, so a script must be used up exactly.
 */
#include "support/ScriptedUiServices.h"

#include "support/SqliteLockProbe.h"

#include <gtest/gtest.h>

namespace korvane::test {

namespace {
const char* KindName(FileDialogKind kind)
{
    switch (kind) {
    case FileDialogKind::Open: return "open-file";
    case FileDialogKind::Save: return "save-file";
    case FileDialogKind::Folder: return "folder";
    }
    // Reached only by a value outside the enumerators; the name serves failure messages alone.
    return "?";
}
} // namespace

ScriptedInputBox::~ScriptedInputBox()
{
    EXPECT_TRUE(m_script.isEmpty()) << m_script.size() << " scripted input box answer(s) never asked for";
}

ScriptedInputBox& ScriptedInputBox::Expect(const QString& answer, const QString& promptContains)
{
    m_script.append({answer, promptContains});
    return *this;
}

ScriptedInputBox& ScriptedInputBox::ExpectCancel(const QString& promptContains)
{
    // The third field marks the cancel; Next tests it first, so the empty answer beside it is
    // never returned.
    m_script.append({QString(), promptContains, true});
    return *this;
}

std::optional<QString> ScriptedInputBox::Next(const QString& prompt, const QString& title, const QString& defaultText)
{
    // Recorded before the script is looked at, so even an unexpected box appears in Calls().
    m_calls.append({prompt, title, defaultText});
    if (m_script.isEmpty()) {
        ADD_FAILURE() << "unexpected input box: title \"" << title.toStdString() << "\", prompt \""
                      << prompt.toStdString() << "\"";
        return std::nullopt;
    }
    const Step step = m_script.takeFirst();
    if (!step.promptContains.isEmpty()) {
        // A wrong prompt fails the test without stopping it: the step is already taken and its
        // answer is still given.
        EXPECT_TRUE(prompt.contains(step.promptContains))
            << "input box prompt \"" << prompt.toStdString() << "\" lacks \"" << step.promptContains.toStdString()
            << "\"";
    }
    if (step.cancel)
        return std::nullopt;
    return step.answer;
}

QString ScriptedInputBox::ShowInputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    // Here a cancel and a scripted empty answer look the same to the caller: both give an empty
    // string.
    return Next(prompt, title, defaultText).value_or(QString());
}

std::optional<QString> ScriptedInputBox::ShowInputBoxOrCancel(const QString& prompt, const QString& title,
                                                              const QString& defaultText)
{
    // Here the two stay apart: Expect("") yields a value that holds an empty string, ExpectCancel
    // yields no value.
    return Next(prompt, title, defaultText);
}

ScriptedFileDialogs::~ScriptedFileDialogs()
{
    EXPECT_TRUE(m_script.isEmpty()) << m_script.size() << " scripted dialog answer(s) never asked for";
}

ScriptedFileDialogs& ScriptedFileDialogs::Expect(FileDialogKind kind, std::optional<QString> answer)
{
    m_script.append({kind, std::move(answer)});
    return *this;
}

ScriptedFileDialogs& ScriptedFileDialogs::ExpectOpen(const QStringList& paths)
{
    return Expect(FileDialogKind::Open, MakeOpenFileAnswer(paths));
}

std::optional<QString> ScriptedFileDialogs::Answer(const FileDialogCall& call)
{
    // A dialog follows back-end work of the window that shows it: the process must still hold its
    // SQLite locks on the shared connection's file.
    ExpectSharedConnectionLocksHeld(QStringLiteral("the work before the dialog \"%1\"").arg(call.title));
    m_calls.append(call);
    if (m_script.isEmpty()) {
        ADD_FAILURE() << "unexpected " << KindName(call.kind) << " dialog: title \"" << call.title.toStdString()
                      << "\"";
        return std::nullopt;
    }
    const Step step = m_script.takeFirst();
    // A dialog of the wrong kind still uses up the step and gets its answer. With Save then Folder
    // scripted, an Open dialog fails the check, receives the Save answer, and the Folder step is
    // next.
    EXPECT_EQ(step.kind, call.kind) << "expected a " << KindName(step.kind) << " dialog, got a "
                                    << KindName(call.kind) << " dialog titled \"" << call.title.toStdString()
                                    << "\"";
    return step.answer;
}

std::optional<QString> ScriptedFileDialogs::ShowOpenFileName(const QString& initialFolder, const QString& title,
                                                             const QList<FileFilter>& filters, bool multiSelect)
{
    // The fields that belong to other kinds keep their defaults, so fileName and defaultSuffix
    // stay empty for an open dialog.
    FileDialogCall call;
    call.kind = FileDialogKind::Open;
    call.title = title;
    call.folder = initialFolder;
    call.filters = filters;
    call.multiSelect = multiSelect;
    return Answer(call);
}

std::optional<QString> ScriptedFileDialogs::ShowSaveFileName(const QString& initialFolder, const QString& title,
                                                             const QList<FileFilter>& filters, const QString& fileName,
                                                             const QString& defaultSuffix)
{
    FileDialogCall call;
    call.kind = FileDialogKind::Save;
    call.title = title;
    call.folder = initialFolder;
    call.filters = filters;
    call.fileName = fileName;
    call.defaultSuffix = defaultSuffix;
    return Answer(call);
}

std::optional<QString> ScriptedFileDialogs::ShowFolderPicker(const QString& title, const QString& startFolder)
{
    FileDialogCall call;
    call.kind = FileDialogKind::Folder;
    call.title = title;
    call.folder = startFolder;
    return Answer(call);
}

const FileDialogCall& ScriptedFileDialogs::Last() const
{
    // Static, because callers get a reference that must stay valid after the return.
    static const FileDialogCall none;
    if (m_calls.isEmpty()) {
        ADD_FAILURE() << "no file dialog was opened";
        return none;
    }
    return m_calls.last();
}

} // namespace korvane::test
