#include "common/ui/QtUiServices.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLayout>
#include <QMimeDatabase>
#include <QPointer>
#include <QProgressBar>
#include <QSortFilterProxyModel>

#include <algorithm>

namespace korvane {

namespace {
QString TitleOrDefault(const QString& title)
{
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

// The type and icon of a file from its name alone. Qt's own provider reads a file's first bytes
// to guess its type whenever the name leaves it open (a back end's "-shm" and "-wal" files), and
// closing that descriptor drops the locks by which SQLite tells other programs that this one
// still has the back end open.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override
    {
        return icon(info.isDir() ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QStringLiteral("Folder");
        const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(info.fileName());
        if (!types.isEmpty() && !types.first().comment().isEmpty())
            return types.first().comment();
        return info.suffix().isEmpty() ? QStringLiteral("File") : info.suffix() + QStringLiteral(" File");
    }
};

// Hides SQLite's files beside a database (write-ahead log, shared memory, rollback journal):
// nobody picks them, and a dialog has no business with them.
class SideFileFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files)
            return true;
        const QModelIndex index = files->index(row, 0, parent);
        return files->isDir(index) || !IsSqliteSideFileName(files->fileName(index));
    }
};

// Every file dialog of the program: Qt's own widgets (a platform dialog reads files in ways no
// setting here reaches), with the provider and the filter above in place before the dialog shows
// a folder.
// `provider` must outlive the dialog.
void PrepareFileDialog(QFileDialog& dialog, NameOnlyIconProvider& provider)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons, true);
    dialog.setIconProvider(&provider);
    dialog.setProxyModel(new SideFileFilter(&dialog));
}
} // namespace

bool IsSqliteSideFileName(const QString& name)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString QtInputBox::ShowInputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    return ShowInputBoxOrCancel(prompt, title, defaultText).value_or(QString());
}

std::optional<QString> QtInputBox::ShowInputBoxOrCancel(const QString& prompt, const QString& title,
                                                        const QString& defaultText)
{
    QInputDialog dialog(m_parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(prompt);
    dialog.setWindowTitle(TitleOrDefault(title));
    dialog.setTextValue(defaultText);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QStringList QtNameFilters(const QList<FileFilter>& filters)
{
    QStringList names;
    for (const FileFilter& f : filters) {
        const QString bracketed = QLatin1Char('(') + f.pattern + QLatin1Char(')');
        if (f.description.trimmed().endsWith(bracketed))
            names.append(f.description.trimmed());
        else
            names.append(f.description.trimmed() + QLatin1Char(' ') + bracketed);
    }
    return names;
}

std::optional<QString> QtFileDialogs::ShowOpenFileName(const QString& initialFolder, const QString& title,
                                                       const QList<FileFilter>& filters, bool multiSelect)
{
    NameOnlyIconProvider provider;
    QFileDialog dialog(m_parent, TitleOrDefault(title));
    PrepareFileDialog(dialog, provider);
    if (!initialFolder.isEmpty())
        dialog.setDirectory(initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A single selection must take a name that does not exist yet: the back-end selection
    // creates a new back end under a typed name.
    dialog.setFileMode(multiSelect ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
    if (!filters.isEmpty())
        dialog.setNameFilters(QtNameFilters(filters));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return MakeOpenFileAnswer(multiSelect ? chosen : QStringList{chosen.first()});
}

std::optional<QString> QtFileDialogs::ShowSaveFileName(const QString& initialFolder, const QString& title,
                                                       const QList<FileFilter>& filters, const QString& fileName,
                                                       const QString& defaultSuffix)
{
    NameOnlyIconProvider provider;
    QFileDialog dialog(m_parent, TitleOrDefault(title));
    PrepareFileDialog(dialog, provider);
    if (!initialFolder.isEmpty())
        dialog.setDirectory(initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!filters.isEmpty())
        dialog.setNameFilters(QtNameFilters(filters));
    QString suffix = defaultSuffix;
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

std::optional<QString> QtFileDialogs::ShowFolderPicker(const QString& title, const QString& startFolder)
{
    NameOnlyIconProvider provider;
    QFileDialog dialog(m_parent, TitleOrDefault(title));
    PrepareFileDialog(dialog, provider);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (!startFolder.isEmpty())
        dialog.setDirectory(startFolder);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

void FollowProgress(ProgressState& state, QProgressBar* bar, bool visibility)
{
    bar->setProperty("followsProgress", true);
    const QPointer<QProgressBar> shown(bar);
    const auto draw = [shown, visibility](const ProgressState& s) {
        if (!shown)
            return;
        const int max = std::max(1, s.Max());
        if (shown->maximum() != max)
            shown->setMaximum(max);
        // QProgressBar repaints at once, but only when the bar or its text changes visibly, so a
        // loop of many small steps costs a few paints.
        // A value below the range is no end of a job: it reads 0.
        shown->setValue(std::clamp(s.Value() < 0 ? s.Value() : s.DrawnValue(), 0, max));
        if (visibility && shown->isHidden() == s.Visible()) {
            shown->setVisible(s.Visible());
            // The layout places a bar shown again only from the event loop; the job holds it.
            if (QWidget* parent = shown->parentWidget(); parent && parent->layout())
                parent->layout()->activate();
            if (shown->isVisible())
                shown->repaint();
        }
    };
    draw(state);
    state.SetFollower(draw);
}

bool FollowsProgress(const QProgressBar& bar) { return bar.property("followsProgress").toBool(); }

void QtProgressBar::SetMax(int max) { m_bar->setMaximum(max); }
int QtProgressBar::Max() const { return m_bar->maximum(); }
void QtProgressBar::SetValue(int value)
{
    m_bar->setValue(value);
    // Long operations run on the user-interface thread; let the bar repaint as it moves.
    m_bar->repaint();
}
int QtProgressBar::Value() const { return m_bar->value(); }
void QtProgressBar::SetVisible(bool visible) { m_bar->setVisible(visible); }
bool QtProgressBar::Visible() const { return !m_bar->isHidden(); }

} // namespace korvane
