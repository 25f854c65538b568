#pragma once
// "Open with the default program" through QDesktopServices.

#include "common/DesktopService.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace korvane {

class QtDesktopService : public IDesktopService {
public:
    // The desktop file of the program the desktop opens a MIME type with ("" for none), or nothing
    // when the desktop cannot tell.
    using DefaultProgramLookup = std::function<std::optional<QString>(const QString& mimeType)>;

    QtDesktopService();
    explicit QtDesktopService(DefaultProgramLookup lookup);

    // An existing file or folder is opened only when the desktop has a program for its type (or
    // one of the types it derives from), since the desktop's opener starts detached and cannot
    // tell otherwise.
    bool OpenWithDefaultProgram(const QString& path) override;
    bool OpenUrl(const QString& url) override;
    bool SetClipboardText(const QString& text) override;

private:
    bool HasDefaultProgram(const QString& path) const;
    DefaultProgramLookup m_lookup;
};

// "xdg-mime query default <type>": nothing when xdg-mime cannot be run. A program that cannot run
// here (DesktopEntryRuns false) counts as none, since the desktop's opener would fail on it
// without a word after the program has moved on.
std::optional<QString> XdgDefaultProgram(const QString& mimeType);

// Whether the program of a desktop entry (the text of its ".desktop" file) can be started:
// its TryExec and the first word of its Exec are programs `onPath` finds, and a program that runs
// in a terminal (Terminal=true) has a terminal emulator to run in. An entry without Exec gives
// true: the desktop may know a way this check does not.
bool DesktopEntryRuns(const QString& entry, const std::function<bool(const QString& program)>& onPath);

// The text of the desktop file `desktopId` ("vim.desktop") in the applications folders, a "-"
// of the id also standing for a subfolder ("kde4-kate.desktop" in kde4/kate.desktop); nothing
// when none holds it.
std::optional<QString> DesktopEntryText(const QString& desktopId, const QStringList& applicationFolders);

} // namespace korvane
