#pragma once
// The Aton document window driven headless against the test broker and the simulated PADS
// session: the window made and loaded as its opener does (without the view unless asked), a main
// window stand-in that counts how often the run was ended, the settings the window needs to go
// quietly through its activation, and a record of every status the window showed.

#include "AtonWorkflowsFixture.h"

#include "aton/workflows/frmAtonDoc.h"
#include "aton/workflows/ui/AtonDocWindowOpener.h"
#include "common/RegistrySettings.h"
#include "common/TextFiles.h"
#include "common/WindowOpeners.h"
#include "database/Users.h"

#include <QFileInfo>

namespace korvane::test {

// The main window as the document window reaches it: registered as "Main", counting the ends of
// the run it was asked for.
class DocMainStandIn : public Form, public MainWindowApi {
public:
    DocMainStandIn() : Form(QStringLiteral("Main")) {}
    int exits = 0;
    void cmdExit_Click() override { ++exits; }
    void UpdDBstatus(const QString&) override {}
    void UpdPADSstatus() override {}
    void UpdateFilelist() override {}
    void Unref(QPointer<Form>&) override {}
};

class AtonDocWindowTest : public AtonWorkflowsTest {
protected:
    DocMainStandIn* mainWindow = nullptr;
    frmAtonDoc* w = nullptr;
    QStringList statuses;
    QString moduleFile;
    QString bomFolder;

    void SetUp() override
    {
        AtonWorkflowsTest::SetUp();
        UserState::Reset();
        SetDebugMode(false);
        SetManualBomUpload(false);
        moduleFile = path(QStringLiteral("atonif.exe"));
        QFile module(moduleFile);
        ASSERT_TRUE(module.open(QIODevice::WriteOnly));
        module.close();
        SaveRegSetting(QStringLiteral("padsupdatepath"), moduleFile);
        bomFolder = path(QStringLiteral("bom in"));
        ASSERT_TRUE(QDir().mkpath(bomFolder));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonXMLinFolder"), bomFolder));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonDocIDFldNm"), QStringLiteral("doc_id")));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonItemCodeFldNm"), QStringLiteral("item_code")));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonItemIdFldNm"), QStringLiteral("item_id")));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonItemVerFldNm"), QStringLiteral("item_ver")));
        mainWindow = new DocMainStandIn;
        registry.Load(mainWindow);
        mainWindow->Show();
        SetMainWindow(mainWindow);
    }
    void TearDown() override
    {
        CurrentRun().blnCmdLineRun = false;
        CurrentRun().blnEndWhenDone = false;
        if (Form* doc = registry.Find(kAtonDocWindowName))
            registry.Unload(doc);
        Pump(0);
        SetDebugMode(false);
        UserState::Reset();
    }

    // The window made and loaded; shown (its activation run) when asked.
    frmAtonDoc* Open(bool show = true, int app = 0)
    {
        w = new frmAtonDoc(Services{}, run);
        registry.Load(w);
        QObject::connect(w, &Form::changed, w, [this] {
            if (w && (statuses.isEmpty() || statuses.last() != w->lblStatus) && !w->lblStatus.isEmpty())
                statuses << w->lblStatus;
        });
        w->Form_Load();
        client = run.objAtonClient();
        w->intApp = app;
        if (show)
            Activate();
        return w;
    }
    // Shows the window and lets its activation run.
    void Activate()
    {
        w->Hide();
        w->Show();
        Pump(20);
        client = run.objAtonClient();
    }
    // The requests that reached the broker once the window's chain settled.
    bool SettleRequests(int count)
    {
        client = run.objAtonClient();
        const bool ok = WaitFor([&] { return broker.Requests().size() >= count && client && !client->IsPending(); }, 8000);
        Pump(50);
        return ok;
    }
    int Count(const QString& pattern) const
    {
        int n = 0;
        const QRegularExpression re(pattern);
        for (const QString& t : broker.Requests())
            n += re.match(t).hasMatch() ? 1 : 0;
        return n;
    }
    QString LayoutDocAttr(const QString& name) { return DocAttr(name); }
};

// Broker targets of the window's requests.
inline const QString kRegisterWizard = QStringLiteral("^/common/wizard\\?wizard_name=register_ecad_document");
inline const QString kSearchWizard = QStringLiteral("^/common/wizard\\?wizard_name=generic_search_ecad");
inline const QString kReleaseWizard = QStringLiteral("^/common/wizard\\?wizard_name=release_ecad_document");
inline const QString kImportTarget = QStringLiteral("^/common/document/import\\?");
inline const QString kBomTarget = QStringLiteral("^/common/data/import\\?cad_name=PADS$");
inline const QString kDocView = QStringLiteral("^/common/openmodule\\?app_name=MSTDOC");
inline const QString kItemView = QStringLiteral("^/common/openmodule\\?app_name=MSTITEM");

} // namespace korvane::test
