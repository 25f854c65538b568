#pragma once
// Fakes of the later subsystems' services that the main window uses: library management with its
// library-paths window, the part browser and the Aton module check (PADS sessions come from
// support/FakePadsSession.h). Each records the calls it gets; a test hands them to the window in
// its ShellLinks.

#include "aton/workflows/AtonModuleCheck.h"
#include "browser/PartBrowserState.h"
#include "library/manage/LibManageServices.h"
#include "support/FakePadsSession.h"

#include <QStringList>

namespace korvane::test {

class FakeLibSettings : public frmLibSettingsApi {
public:
    Form* caller = nullptr;
    bool loadChecksAnswer = true;
    QStringList loadChecksCalls; // "<caller>|<bDisp>"
    int shown = 0;

    int setINis = 0;

    void SetFrmCaller(Form* form) override { caller = form; }
    void SetINis() override { ++setINis; }
    bool LoadChecks(bool showFromDB, const QString& strCaller, bool bDisp) override
    {
        Q_UNUSED(showFromDB);
        loadChecksCalls.append(strCaller + (bDisp ? QStringLiteral("|True") : QStringLiteral("|False")));
        blnLibPathsOK = loadChecksAnswer;
        return loadChecksAnswer;
    }
    void Show() override { ++shown; }
};

class FakeLibManage : public ILibManageServices {
public:
    QList<bool> replications; // showMessages of each ReplicateNow
    FakeLibSettings settings;

    void ReplicateNow(bool showMessages) override { replications.append(showMessages); }
    frmLibSettingsApi* frmLibSettings() override { return &settings; }
};

class FakePartBrowser : public IPartBrowserState {
public:
    bool activated = false;
    // What happened, in order: "release" for each release of the result set; a test may append
    // its own marks through the hooks it installs.
    QStringList* log = nullptr;
    int releases = 0;

    bool blnIsActivated() const override { return activated; }
    void ReleaseAdoRs() override
    {
        ++releases;
        if (log)
            log->append(QStringLiteral("release"));
    }
};

class FakeAtonModuleCheck : public IAtonModuleCheck {
public:
    bool ok = false;
    int calls = 0;
    bool IsAtonModulePathOK() override
    {
        ++calls;
        return ok;
    }
};

} // namespace korvane::test
