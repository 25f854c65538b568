// The session file "padssession.ini" of the simulated PADS session: read as every call reads it,
// then rewritten by a change that changes nothing.

#include "FuzzInput.h"

#include "pads/sim/PadsSession.h"

KORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    const QString path = fuzz::ScratchFile(data, size, QStringLiteral("padssession.ini"));
    const PadsSession session(path);
    for (const PadsApp app : {PadsApp::Logic, PadsApp::Layout}) {
        const PadsAppState state = session.State(app);
        state.version();
        state.programFolder();
        state.iniFolder();
        state.fileFolder();
        session.MainWindowTitle(app);
    }
    session.WindowTitles();
    session.OtherWindows();
    session.StatusText();
    // What a change that changes nothing writes reads as the session it was.
    const QString before = session.StatusText();
    const QStringList windowsBefore = session.OtherWindows();
    if (PadsSession(path).Update(PadsApp::Logic, [](PadsAppState&) { return PadsStatus::Success(); })) {
        fuzz::Require(session.StatusText() == before && session.OtherWindows() == windowsBefore,
                      "a rewritten session file reads as the session it was");
    }
    return 0;
}
