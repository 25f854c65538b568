/*
 * Opens input boxes, file dialogs and folder pickers, and packs and unpacks the strings they use.
 * Each entry point calls BoxOpens, then passes its texts to CheckBoxNamesNoWorkingFile, and only
 * then calls the Show method that does the display, so an implementation supplies just that last
 * step. DlgFilter builds filter text that ParseFileFilter can split again, and MakeOpenFileAnswer
 * folds the chosen paths into one string.
 */
#include "common/UiServices.h"

#include "common/MessageBox.h"

#include <QDir>
#include <QFileInfo>

namespace korvane {

namespace {

// An input box names no working file of the program in any of its texts (common/MessageBox.h).
void CheckInputBoxTexts(const QString& box, const QString& prompt, const QString& title, const QString& defaultText)
{
    // The suffixes on the box name tell which of the three texts a check is about.
    CheckBoxNamesNoWorkingFile(box, prompt);
    CheckBoxNamesNoWorkingFile(box + QStringLiteral(" (its title)"), title);
    CheckBoxNamesNoWorkingFile(box + QStringLiteral(" (its answer given)"), defaultText);
}

} // namespace

QString IInputBox::InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    const QString box = QStringLiteral("The input box \"%1\"").arg(prompt);
    BoxOpens(box);
    CheckInputBoxTexts(box, prompt, title, defaultText);
    return ShowInputBox(prompt, title, defaultText);
}

std::optional<QString> IInputBox::InputBoxOrCancel(const QString& prompt, const QString& title, const QString& defaultText)
{
    const QString box = QStringLiteral("The input box \"%1\"").arg(prompt);
    BoxOpens(box);
    CheckInputBoxTexts(box, prompt, title, defaultText);
    return ShowInputBoxOrCancel(prompt, title, defaultText);
}

std::optional<QString> IFileDialogs::OpenFileName(const QString& initialFolder, const QString& title,
                                                  const QList<FileFilter>& filters, bool multiSelect)
{
    const QString box = QStringLiteral("The file dialog \"%1\"").arg(title);
    BoxOpens(box);
    CheckBoxNamesNoWorkingFile(box, title);
    return ShowOpenFileName(initialFolder, title, filters, multiSelect);
}

std::optional<QString> IFileDialogs::SaveFileName(const QString& initialFolder, const QString& title,
                                                  const QList<FileFilter>& filters, const QString& fileName,
                                                  const QString& defaultSuffix)
{
    const QString box = QStringLiteral("The file dialog \"%1\"").arg(title);
    BoxOpens(box);
    CheckBoxNamesNoWorkingFile(box, title);
    return ShowSaveFileName(initialFolder, title, filters, fileName, defaultSuffix);
}

std::optional<QString> IFileDialogs::PickFolder(const QString& title, const QString& startFolder)
{
    const QString box = QStringLiteral("The folder picker \"%1\"").arg(title);
    BoxOpens(box);
    CheckBoxNamesNoWorkingFile(box, title);
    return ShowFolderPicker(title, startFolder);
}

QList<FileFilter> ParseFileFilter(const QString& text)
{
    // A single NUL anywhere makes NUL the separator, and "|" is then ordinary text.
    const QChar sep = text.contains(QChar(0)) ? QChar(0) : QChar(u'|');
    const QStringList parts = text.split(sep);
    QList<FileFilter> filters;
    // Parts are taken in pairs and an unpaired last one is ignored. "Text\0*.txt\0" splits into
    // "Text", "*.txt" and "", which gives one filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty())
            break; // the closing separators
        filters.append({parts[i], parts[i + 1]});
    }
    return filters;
}

QString DlgFilter(const QString& description, const QString& pattern)
{
    // The closing NUL lets several results be joined directly into one longer filter list.
    return description + QChar(0) + pattern + QChar(0);
}

QString MakeOpenFileAnswer(const QStringList& paths)
{
    if (paths.isEmpty())
        return QString();
    // A single path is returned as it came, with no NUL, so a NUL in the answer marks a multiple
    // choice.
    if (paths.size() == 1)
        return paths.first();
    // Several files of one folder: the folder first, then the names relative to it (a name may
    // only climb out of it when the user typed paths of other folders).
    const QDir folder = QFileInfo(paths.first()).absoluteDir();
    QString answer = QDir::cleanPath(folder.absolutePath()) + QChar(0);
    for (const QString& path : paths)
        answer += folder.relativeFilePath(path) + QChar(0);
    // The extra NUL closes the list: /lib/a.txt and /lib/b.txt give "/lib\0a.txt\0b.txt\0\0".
    return answer + QChar(0);
}

} // namespace korvane
