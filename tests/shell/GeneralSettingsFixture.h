#pragma once
// The General Settings window beside the main window, on a back end copied from the template,
// with scripted boxes, dialogs and input boxes and the fakes of the later subsystems. The scripted
// input box and dialogs are put into the run's bundle too, so the window's view, which makes the
// window from that bundle, asks them as well.

#include "MainFixture.h"

#include "common/Services.h"
#include "database/Preferences.h"
#include "pads/sim/PadsSession.h"
#include "shell/frmGeneralSettings.h"

#include <QSqlQuery>

#include <optional>

namespace korvane::test {

class GeneralSettingsFixture : public MainFixture {
public:
    void SetUp() override
    {
        MainFixture::SetUp();
        backEnd = MakeWorkingBackEnd(QStringLiteral("gs.mdb"));
        ASSERT_TRUE(SetDBConnACE12(backEnd));
        Backend::strCurDBPath = backEnd;
        // These tests drive the machine's simulated session, not the main window's double.
        previousPads = SetPadsSession(nullptr);
        PadsSession session;
        session.Quit(PadsApp::Logic);
        session.Quit(PadsApp::Layout);
        Services services = AppServices();
        services.inputBox = &input;
        services.fileDialogs = &dialogs;
        bundle.emplace(services);
    }
    void TearDown() override
    {
        form = nullptr;
        bundle.reset();
        SetPadsSession(previousPads);
        MainFixture::TearDown();
    }

    // What the window is made with: the run's bundle and the Aton module check of the fixture.
    static Services Bundle() { return AppServices(); }
    ShellLinks Links()
    {
        ShellLinks links;
        links.atonModule = &aton;
        return links;
    }
    // The window, made and loaded on first use.
    frmGeneralSettings* Instance() { return frmGeneralSettings::Instance(Bundle(), Links()); }

    // Loads the window as the main menu opens it.
    frmGeneralSettings* Open()
    {
        form = Instance();
        form->ShowFromMain();
        Settle();
        return form;
    }
    bool Exec(const QString& sql, const QVariantMap& values = {})
    {
        DbError err;
        const bool ok = RunStatement(adoConn(), sql, values, &err);
        EXPECT_TRUE(ok) << sql.toStdString() << ": " << err.description.toStdString();
        return ok;
    }
    QVariant Scalar(const QString& sql, const QVariantMap& values = {})
    {
        return QueryScalar(adoConn(), sql, values);
    }
    static QStringList Texts(const ListViewModel& list)
    {
        QStringList texts;
        for (const ListViewItem& item : list.Items())
            texts.append(item.Text);
        return texts;
    }
    static void Select(ListViewModel& list, const QStringList& texts)
    {
        for (int row = 0; row < list.Count(); ++row)
            list.SetSelected(row, texts.contains(list.Item(row).Text));
    }

    QString backEnd;
    IPadsSession* previousPads = nullptr;
    ScriptedInputBox input;
    std::optional<ScopedServices> bundle;
    frmGeneralSettings* form = nullptr;
};

} // namespace korvane::test
