/*
 * Asks the dialog service for folders and files and brings its answers into the form the windows
 * expect. A cancelled dialog arrives as an empty optional and leaves as an empty text or list.
 * File answers may hold several parts separated by NUL, which SplitFileDlgResult takes apart.
 */
#include "common/FileDialogs.h"

namespace korvane {

QString BrowseForFolder(const QString& startFolder, IFileDialogs& owner)
{
    return owner.PickFolder(QStringLiteral("Please select folder..."), startFolder).value_or(QString());
}

QString SelectFolderDlg(IFileDialogs& owner, const QString& title)
{
    return owner.PickFolder(title, QString()).value_or(QString());
}

namespace {
// The single-selection answer up to its first NUL, trimmed of blanks.
QString FirstPathOf(const QString& answer)
{
    const qsizetype nul = answer.indexOf(QChar(0));
    return (nul < 0 ? answer : answer.left(nul)).trimmed();
}
} // namespace

QString GetOpenFileNameDlg(const QString& initialFolder, const QString& title, const QString& filter,
                           IFileDialogs& owner, bool multiSelect, bool& cancelled)
{
    const std::optional<QString> answer =
        owner.OpenFileName(initialFolder, title, ParseFileFilter(filter), multiSelect);
    if (!answer) {
        cancelled = true;
        return QString();
    }
    return multiSelect ? *answer : FirstPathOf(*answer);
}

QStringList GetOpenFileNamesDlg(const QString& initialFolder, const QString& title, const QString& filter,
                                IFileDialogs& owner, bool multiSelect)
{
    const std::optional<QString> answer =
        owner.OpenFileName(initialFolder, title, ParseFileFilter(filter), multiSelect);
    if (!answer)
        return {};
    // In single selection everything after the first NUL is cut off before the split, so at most
    // one path comes back.
    return SplitFileDlgResult(multiSelect ? *answer : FirstPathOf(*answer));
}

QStringList SplitFileDlgResult(const QString& answer)
{
    if (answer.isEmpty())
        return {};
    const QStringList parts = answer.split(QChar(0));
    // The two forms the dialog's required-size indication (295 or 285 bytes) takes as text.
    static const QString sizeHint295 = QString(QChar(0x27)) + QChar(0x01);
    static const QString sizeHint285 = QString(QChar(0x1D)) + QChar(0x01);
    // Such an answer holds a size instead of a path, so it counts as no choice.
    if (parts.first() == sizeHint295 || parts.first() == sizeHint285)
        return {};
    QStringList result;
    // The first empty part marks the end: folder, NUL, a.txt, NUL, NUL gives the folder and a.txt.
    for (const QString& part : parts) {
        if (part.isEmpty())
            break;
        result.append(part);
    }
    return result;
}

} // namespace korvane
