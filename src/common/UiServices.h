#pragma once
// The small services through which window logic asks the user something or shows progress: the
// input box, the open-file and save-file dialogs, the folder picker and a progress bar. Views
// implement them with Qt (common/ui/), tests answer them from a script. A window's logic is
// handed the services it needs when it is made; the service stands in for the owner window of
// the original dialogs, so a view makes its services with itself as the parent.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace korvane {

// The input box. InputBox gives "" for Cancel, as for an empty answer; InputBoxOrCancel tells the
// two apart for callers to whom Cancel means "change nothing". Each box is told to the check that no
// box opens inside a write transaction (common/MessageBox.h) before the service shows it.
class IInputBox {
public:
    virtual ~IInputBox() = default;
    // An empty title stands for the application's display name.
    QString InputBox(const QString& prompt, const QString& title, const QString& defaultText);
    // The answer, "" for an empty answer confirmed with OK; no value for Cancel. An input box that
    // cannot tell them apart answers through InputBox, reading "" as Cancel.
    std::optional<QString> InputBoxOrCancel(const QString& prompt, const QString& title, const QString& defaultText);

private:
    // What each service does to show the box.
    virtual QString ShowInputBox(const QString& prompt, const QString& title, const QString& defaultText) = 0;
    virtual std::optional<QString> ShowInputBoxOrCancel(const QString& prompt, const QString& title,
                                                        const QString& defaultText)
    {
        const QString answer = ShowInputBox(prompt, title, defaultText);
        if (answer.isEmpty())
            return std::nullopt;
        return answer;
    }
};

// One entry of a file dialog's type list: "Databases (*.mdb)" with "*.mdb".
struct FileFilter {
    QString description;
    QString pattern;
    friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

// Reads a filter text of description/pattern pairs, each part ended by NUL (the form the
// callers of the open-file dialog pass) or by "|" (the form of the save dialogs). A trailing
// description without a pattern is dropped.
QList<FileFilter> ParseFileFilter(const QString& text);
// Builds the NUL-separated filter text of one pair, e.g. DlgFilter("Databases (*.mdb)", "*.mdb").
QString DlgFilter(const QString& description, const QString& pattern);

// The answer of an open-file dialog in the form its callers split: one path alone, or, for a
// multi-selection of several files, the folder, NUL, each name followed by NUL, and a closing NUL.
QString MakeOpenFileAnswer(const QStringList& paths);

class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // The open-file dialog. Single selection accepts a name that does not exist yet; with
    // multiSelect only existing files can be chosen. The answer is in MakeOpenFileAnswer's form;
    // no value when the user cancelled.
    std::optional<QString> OpenFileName(const QString& initialFolder, const QString& title,
                                        const QList<FileFilter>& filters, bool multiSelect);
    // The save-file dialog: the full path chosen, with defaultSuffix (".p") appended when the
    // name has no extension; no value when cancelled.
    std::optional<QString> SaveFileName(const QString& initialFolder, const QString& title,
                                        const QList<FileFilter>& filters, const QString& fileName,
                                        const QString& defaultSuffix);
    // The folder picker: only existing folders can be confirmed. An empty start folder opens it
    // with nothing preselected. No value when cancelled.
    std::optional<QString> PickFolder(const QString& title, const QString& startFolder);

private:
    // What each service does to show the dialog; each dialog is told to the check that no box
    // opens inside a write transaction (common/MessageBox.h) before.
    virtual std::optional<QString> ShowOpenFileName(const QString& initialFolder, const QString& title,
                                                    const QList<FileFilter>& filters, bool multiSelect) = 0;
    virtual std::optional<QString> ShowSaveFileName(const QString& initialFolder, const QString& title,
                                                    const QList<FileFilter>& filters, const QString& fileName,
                                                    const QString& defaultSuffix) = 0;
    virtual std::optional<QString> ShowFolderPicker(const QString& title, const QString& startFolder) = 0;
};

// A progress bar that a long operation drives. Callers that may run without one take a pointer
// and skip the calls when it is null.
class IProgress {
public:
    virtual ~IProgress() = default;
    virtual void SetMax(int max) = 0;
    virtual int Max() const = 0;
    virtual void SetValue(int value) = 0;
    virtual int Value() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool Visible() const = 0;
};

// The progress state a window's logic owns and its view draws; also what logic tests inspect.
// A long job runs on the user-interface thread, so the window's redraw on its `changed` signal
// comes only when the job is over: the view follows the state itself (SetFollower) and draws its
// bar at every change, while the job runs.
class ProgressState : public IProgress {
public:
    using Follower = std::function<void(const ProgressState&)>;

    void SetMax(int max) override
    {
        m_max = max;
        m_finished = false;
        Tell();
    }
    int Max() const override { return m_max; }
    void SetValue(int value) override
    {
        // A job puts its bar back to 0 when it is over; one that starts again moves it or sizes it.
        m_finished = value <= 0 ? m_finished || m_value > 0 : false;
        m_value = value;
        Tell();
    }
    int Value() const override { return m_value; }
    void SetVisible(bool visible) override
    {
        m_visible = visible;
        Tell();
    }
    bool Visible() const override { return m_visible; }
    // What the bar draws: the value, or the whole bar once the job that moved it is over and has
    // put it back to 0, so a bar left shown says the job is done rather than resting at 0 %.
    int DrawnValue() const { return m_finished ? m_max : m_value; }
    // The one follower, told after every change; an empty one stops the telling.
    void SetFollower(Follower follower) { m_follower = std::move(follower); }

private:
    void Tell() const
    {
        if (m_follower)
            m_follower(*this);
    }
    int m_max = 100;
    int m_value = 0;
    bool m_visible = true;
    bool m_finished = false;
    Follower m_follower;
};

} // namespace korvane
