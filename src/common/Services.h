#pragma once
// The services of the desktop and the machine that window logic works through: message and input
// boxes, file and folder dialogs, "open with the default program", the clock, the per-user
// settings, the PADS session, the keyboard state, the window openers and the notice of a wait for
// another user's write to the back end. The program fills one
// bundle at start-up with the Qt implementations and hands it to every window's logic class when
// it is made; tests fill it with their scripted doubles. The free functions that reach a service
// (MsgBox, DesktopService, Now, GetRegSetting, GetLogicApp, IsKeyDownOrToggled, LoadWindow) read
// the run's bundle, so code below the windows needs no parameter for them.
//
// A member left null falls back to a quiet default: boxes answer their first button, the desktop
// opens nothing, the clock and the settings are the system's, PADS is the machine's session, no
// key is down, no input box or file dialog is answered (callers that need one are handed it), and a
// wait for another user's write shows nothing and gives up after the back end's busy time.

#include <Qt>

namespace korvane {

class IMessageBox;
class IInputBox;
class IFileDialogs;
class IDesktopService;
class IClock;
class ISettingsStore;
class IPadsSession;
class WindowOpeners;
class IWaitNotice;

using KeyboardModifiersSource = Qt::KeyboardModifiers (*)();

struct Services {
    IMessageBox* messageBox = nullptr;
    IInputBox* inputBox = nullptr;
    IFileDialogs* fileDialogs = nullptr; // open-file, save-file and folder dialogs
    IDesktopService* desktop = nullptr;
    IClock* clock = nullptr;
    ISettingsStore* settings = nullptr;
    IPadsSession* pads = nullptr;
    KeyboardModifiersSource keyboard = nullptr;
    WindowOpeners* openers = nullptr;
    IWaitNotice* waitNotice = nullptr;
};

// The bundle of this run (or test). The program fills it once before the first window is made.
Services& AppServices();

// Puts a bundle in force for its lifetime and brings back the one it replaced when it goes; what
// tests use to hand their doubles to everything below the window under test.
class ScopedServices {
public:
    explicit ScopedServices(const Services& services);
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    Services m_previous;
};

} // namespace korvane
