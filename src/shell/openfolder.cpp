/*
 * Runs the open-file dialog and the folder picker through the IFileDialogs the caller passes in.
 * One file-scope string links the calls of OpenFileDlg: a non-empty answer is stored there and
 * becomes the starting point of the next call that names no folder, whichever owner made it, until
 * ResetOpenFileDlgMemory clears it.
 */
#include "shell/openfolder.h"

#include "common/FileDialogs.h"
#include "common/PathHelpers.h"
#include "common/RunState.h"
#include "common/UiServices.h"
#include "pads/PadsSessions.h"

namespace korvane {

namespace {
QString g_lastOpenFileDlgResult;
}

QString OpenFileDlg(IFileDialogs& owner, const QString& title, const QString& initialFolder, const QString& filter,
                    qint32 flags, bool useDefaultFlags)
{
    QString fullFilter = filter;
    if (!fullFilter.endsWith(QChar(0)))
        fullFilter += QChar(0);
    const QString folder = initialFolder.isEmpty() ? g_lastOpenFileDlgResult : initialFolder;
    // The defaults replace `flags` instead of adding to them: 0x80200 holds bit 0x200, so several
    // files may be chosen even when `flags` is 0.
    const qint32 effective = useDefaultFlags ? kOpenFileDefaultFlags : flags;
    const bool multi = (effective & kOpenFileAllowMultiSelect) != 0;

    const std::optional<QString> answer = owner.OpenFileName(folder, title, ParseFileFilter(fullFilter), multi);
    if (!answer)
        return QString();
    // Only blanks are trimmed: the NULs of a multi-selection are the caller's to split.
    QString result = *answer;
    while (result.startsWith(u' '))
        result.remove(0, 1);
    while (result.endsWith(u' '))
        result.chop(1);
    // An answer of blanks alone is empty by now and leaves the remembered result as it was, as a
    // cancel does.
    if (!result.isEmpty())
        g_lastOpenFileDlgResult = result;
    return result;
}

QString LastOpenFileDlgResult() { return g_lastOpenFileDlgResult; }

void ResetOpenFileDlgMemory() { g_lastOpenFileDlgResult.clear(); }

QString PickFolderDlg(IFileDialogs& owner, const QString& title) { return SelectFolderDlg(owner, title); }

} // namespace korvane
