#include "common/ui/QtUiServices.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QProgressBar>

namespace korvane {

namespace {
QString TitleOrDefault(const QString& title)
{
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}
} // namespace

QString QtInputBox::InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    return InputBoxOrCancel(prompt, title, defaultText).value_or(QString());
}

std::optional<QString> QtInputBox::InputBoxOrCancel(const QString& prompt, const QString& title,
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

std::optional<QString> QtFileDialogs::OpenFileName(const QString& initialFolder, const QString& title,
                                                   const QList<FileFilter>& filters, bool multiSelect)
{
    QFileDialog dialog(m_parent, TitleOrDefault(title), initialFolder);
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

std::optional<QString> QtFileDialogs::SaveFileName(const QString& initialFolder, const QString& title,
                                                   const QList<FileFilter>& filters, const QString& fileName,
                                                   const QString& defaultSuffix)
{
    QFileDialog dialog(m_parent, TitleOrDefault(title), initialFolder);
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

std::optional<QString> QtFileDialogs::PickFolder(const QString& title, const QString& startFolder)
{
    QFileDialog dialog(m_parent, TitleOrDefault(title));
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
