#pragma once
// The General Settings window beside the main window, on a back end copied from the template,
// with scripted boxes, dialogs and input boxes and the fakes of the later subsystems.

#include "MainFixture.h"

#include "database/Preferences.h"
#include "pads/sim/PadsSession.h"
#include "shell/frmGeneralSettings.h"

#include <QSqlQuery>

namespace korvane::test {

class GeneralSettingsFixture : public MainFixture {
public:
    void SetUp() override
    {
        MainFixture::SetUp();
        backEnd = MakeBackEnd(QStringLiteral("gs.mdb"));
        ASSERT_TRUE(SetDBConnACE12(backEnd));
        Backend::strCurDBPath = backEnd;
        // These tests drive the machine's simulated session, not the main window's double.
        previousPads = SetPadsSession(nullptr);
        PadsSession session;
        session.Quit(PadsApp::Logic);
        session.Quit(PadsApp::Layout);
    }
    void TearDown() override
    {
        form = nullptr;
        SetPadsSession(previousPads);
        MainFixture::TearDown();
    }

    // Loads the window as the main menu opens it.
    frmGeneralSettings* Open()
    {
        form = frmGeneralSettings::Instance(dialogs, input);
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
    frmGeneralSettings* form = nullptr;
};

} // namespace korvane::test
