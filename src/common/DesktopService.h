#pragma once
// "Open with the default program": reports, load lists and saved workbooks are handed to the
// viewer that the desktop associates with them. The program puts the Qt implementation into the
// service bundle; tests put a recording double there, so that no test starts a viewer.

#include <QString>

namespace korvane {

class IDesktopService {
public:
    virtual ~IDesktopService() = default;
    // Opens the file (or folder) at the local path; false when the desktop refused it.
    virtual bool OpenWithDefaultProgram(const QString& path) = 0;
    // Opens a web address ("https://...") with the desktop's browser. By default it is handed on
    // as it is to OpenWithDefaultProgram, which is what a recording double wants.
    virtual bool OpenUrl(const QString& url) { return OpenWithDefaultProgram(url); }
    // Replaces the text of the desktop's clipboard; false when it could not. By default nothing is
    // copied.
    virtual bool SetClipboardText(const QString& text)
    {
        (void)text;
        return false;
    }
};

// The desktop of the run's service bundle; nullptr when none is there, in which case nothing is
// opened.
IDesktopService* DesktopService();

// Opens the local `path` through `desktop` and, when the desktop refuses it (no program for the
// file's type), says so in a box: "Cannot open "<path>" with the default program.". False then; a
// missing desktop opens nothing and says nothing.
bool OpenWithDefaultProgramOrSay(IDesktopService* desktop, const QString& path);

// Puts the service into the run's bundle and returns the one it replaces; nullptr removes it.
IDesktopService* SetDesktopService(IDesktopService* service);

} // namespace korvane
