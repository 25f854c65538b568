#pragma once
// Folder and file choices as the windows ask for them, on top of the dialog service. The service
// stands in for the owner window: each window passes its own. None of these shows a message; a
// cancelled dialog gives an empty result.

#include "common/UiServices.h"

#include <QString>
#include <QStringList>

namespace korvane {

// The folder picker titled "Please select folder...", opened on startFolder (nothing preselected
// when it is empty). The chosen folder, or "" on cancel.
QString BrowseForFolder(const QString& startFolder, IFileDialogs& owner);

// The folder picker with the caller's title and nothing preselected; "" on cancel.
QString SelectFolderDlg(IFileDialogs& owner, const QString& title);

// The open-file dialog. `filter` is a text of description/pattern pairs, each part ended by NUL
// (see DlgFilter). Single selection gives the path chosen or typed (it need not exist), trimmed;
// multi-selection gives the whole answer (folder, NUL, names) for the caller to split. On cancel
// `cancelled` is set and "" returned; it is never reset here.
QString GetOpenFileNameDlg(const QString& initialFolder, const QString& title, const QString& filter,
                           IFileDialogs& owner, bool multiSelect, bool& cancelled);

// As GetOpenFileNameDlg, the answer split by SplitFileDlgResult: one full path, or with several
// files the folder first and then the names. Empty on cancel.
QStringList GetOpenFileNamesDlg(const QString& initialFolder, const QString& title, const QString& filter,
                                IFileDialogs& owner, bool multiSelect);

// Splits a file dialog's answer at NUL: the parts up to the first empty one. An empty text, or
// one that starts with the dialog's required-size indication, gives an empty list.
QStringList SplitFileDlgResult(const QString& answer);

} // namespace korvane
