#pragma once
// Services of the shell that the settings windows share: the open-file dialog that remembers where
// it was last used, and the folder picker.

#include <QString>

namespace korvane {

class IFileDialogs;

// The multi-selection flags the callers pass with useDefaultFlags.
constexpr qint32 kOpenFileDefaultFlags = 0x80200;
// The flag bit that allows several files to be chosen.
constexpr qint32 kOpenFileAllowMultiSelect = 0x200;

// The open-file dialog. `filter` is description/pattern pairs, each ended by NUL (the final NUL may
// be left off). An empty `initialFolder` starts from the last non-empty result of this dialog. With
// useDefaultFlags, or flags holding kOpenFileAllowMultiSelect, several files may be chosen and the
// answer is the folder, NUL and the names separated by NULs; otherwise the one path. "" on cancel.
QString OpenFileDlg(IFileDialogs& owner, const QString& title, const QString& initialFolder, const QString& filter,
                    qint32 flags, bool useDefaultFlags);

// The last non-empty result of OpenFileDlg ("" before the first).
QString LastOpenFileDlgResult();
void ResetOpenFileDlgMemory();

// The folder picker with the title as its instruction, opened with nothing preselected. The chosen
// folder, or "" on cancel.
QString PickFolderDlg(IFileDialogs& owner, const QString& title);

} // namespace korvane
