#pragma once
// The service bundle a test hands to the window under test: scripted boxes, input boxes, file
// dialogs and desktop, and a PADS session double. Each double puts itself into the run's bundle
// for its lifetime, so the code below the window sees the same ones; Bundle() is what the window's
// constructor takes.

#include "common/Services.h"
#include "support/FakePadsSession.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedUiServices.h"

namespace korvane::test {

class ScriptedServices {
public:
    ScriptedServices();
    ~ScriptedServices();
    ScriptedServices(const ScriptedServices&) = delete;
    ScriptedServices& operator=(const ScriptedServices&) = delete;

    ScriptedMessageBox boxes;
    ScriptedInputBox input;
    ScriptedFileDialogs dialogs;
    ScriptedDesktop desktop;
    FakePadsSession pads;

    Services Bundle() const { return AppServices(); }

private:
    IInputBox* m_previousInput = nullptr;
    IFileDialogs* m_previousDialogs = nullptr;
};

} // namespace korvane::test
