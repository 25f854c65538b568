#pragma once
// The user-interface services shown with Qt: QInputDialog, QFileDialog and a QProgressBar. Each
// is made by a view with the view's widget as parent, which owns the dialogs it opens.

#include "common/UiServices.h"

class QProgressBar;
class QWidget;

namespace korvane {

class QtInputBox : public IInputBox {
public:
    explicit QtInputBox(QWidget* parent = nullptr) : m_parent(parent) {}

private:
    QString ShowInputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    std::optional<QString> ShowInputBoxOrCancel(const QString& prompt, const QString& title,
                                                const QString& defaultText) override;

    QWidget* m_parent;
};

// The file dialogs are Qt's own widgets, never the platform's: they guess a file's type from
// its name alone (no file is opened to look at its first bytes, which would drop the process's
// SQLite locks on a back end in the folder) and hide SQLite's files beside a database.
class QtFileDialogs : public IFileDialogs {
public:
    explicit QtFileDialogs(QWidget* parent = nullptr) : m_parent(parent) {}

private:
    std::optional<QString> ShowOpenFileName(const QString& initialFolder, const QString& title,
                                            const QList<FileFilter>& filters, bool multiSelect) override;
    std::optional<QString> ShowSaveFileName(const QString& initialFolder, const QString& title,
                                            const QList<FileFilter>& filters, const QString& fileName,
                                            const QString& defaultSuffix) override;
    std::optional<QString> ShowFolderPicker(const QString& title, const QString& startFolder) override;

    QWidget* m_parent;
};

// True for the names of SQLite's files beside a database ("-wal", "-shm", "-journal" at the end),
// which the file dialogs do not show.
bool IsSqliteSideFileName(const QString& name);

// Name filters as QFileDialog takes them: "Databases (*.mdb)" stays, a description without its
// pattern in brackets gets it appended.
QStringList QtNameFilters(const QList<FileFilter>& filters);

// Draws the bar from the state now and at each change of the state, at once, while a long job holds the
// user-interface thread: its range and value always, its visibility with `visibility` (a view that
// shows the bar by a rule of its own leaves that to its redraw). The bar repaints only when the
// change shows; a bar that goes is no longer drawn.
void FollowProgress(ProgressState& state, QProgressBar* bar, bool visibility = true);
// True for a bar that FollowProgress draws.
bool FollowsProgress(const QProgressBar& bar);

// Drives a QProgressBar; the bar must outlive the adapter.
class QtProgressBar : public IProgress {
public:
    explicit QtProgressBar(QProgressBar* bar) : m_bar(bar) {}
    void SetMax(int max) override;
    int Max() const override;
    void SetValue(int value) override;
    int Value() const override;
    void SetVisible(bool visible) override;
    bool Visible() const override;

private:
    QProgressBar* m_bar;
};

} // namespace korvane
