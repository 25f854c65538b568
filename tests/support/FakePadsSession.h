#pragma once
// A PADS session double for tests: which applications run, with which program file and open
// design. Everything else an application does is the simulated session's, on the test's private
// session file (where nothing runs), so a test sees exactly the two texts it set. Puts itself into
// the service bundle for its lifetime.

#include "pads/PadsSessionService.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <utility>

#include <optional>

namespace korvane::test {

// What a test sets of one running application.
struct PadsAppInfo {
    QString FullName;               // the program file, with its folder
    QString ActiveDocumentFullName; // the open design's file, "" when none is open
};

class FakePadsSession : public IPadsSession {
public:
    FakePadsSession();
    ~FakePadsSession() override;
    FakePadsSession(const FakePadsSession&) = delete;
    FakePadsSession& operator=(const FakePadsSession&) = delete;

    std::optional<PadsAppInfo> logic;
    std::optional<PadsAppInfo> layout;
    QStringList windowTitles;
    int startLogicCalls = 0;
    QStringList startedPrograms; // the program files StartProgram was given, in order

    std::shared_ptr<ILogicApplication> Logic() override;
    std::shared_ptr<ILayoutApplication> Layout() override;
    // Starting leaves an application with an empty program file and no design running.
    bool StartLogic() override;
    // Records the file and answers true; nothing starts.
    bool StartProgram(const QString& programFile) override
    {
        startedPrograms << programFile;
        return true;
    }
    QStringList WindowTitles() override { return windowTitles; }
    // The watchers still alive are told of a change only when the test says so (NotifyChanged).
    std::unique_ptr<QObject> Watch(std::function<void()> changed) override;
    void NotifyChanged();

private:
    IPadsSession* m_previous = nullptr;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_watches;
};

} // namespace korvane::test
