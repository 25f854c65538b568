#pragma once
// The verification windows on the simulated PADS session of the current user, with the small
// verification library (fixtures/verify/library.sql), a private window registry holding a fake
// main window, scripted boxes and a recording desktop.

#include "common/CodePage.h"
#include "common/ListModels.h"
#include "common/MainWindowApi.h"
#include "common/RunState.h"
#include "common/WindowRegistry.h"
#include "database/SqlHelpers.h"
#include "pads/PadsSessions.h"
#include "pads/load/LoaderTestSupport.h"
#include "support/UsersHand.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace korvane::test {

class VerifyMain : public Form, public MainWindowApi {
public:
    VerifyMain() : Form(QStringLiteral("Main")) {}
    void cmdExit_Click() override { ++exits; }
    void UpdDBstatus(const QString&) override {}
    void UpdPADSstatus() override {}
    void UpdateFilelist() override {}
    void Unref(QPointer<Form>&) override {}
    int exits = 0;
};

// A window that stands for a verification window another test does not open for real.
class StandInWindow : public Form {
public:
    explicit StandInWindow(const QString& name) : Form(name) {}
};

class VerifyWindowFixture : public LoaderFixture {
protected:
    WindowRegistry registry;
    VerifyMain* main = nullptr;
    ScriptedDesktop desktop;

    void SetUp() override
    {
        LoaderFixture::SetUp();
        ASSERT_TRUE(be.ExecScript(QString::fromUtf8(ReadBytes(FixturePath(QStringLiteral("verify/library.sql"))))));
        m_previousRegistry = SetWindowRegistry(&registry);
        main = new VerifyMain;
        registry.Load(main);
        m_previousMain = SetMainWindow(main);
    }
    void TearDown() override
    {
        SetMainWindow(m_previousMain);
        SetWindowRegistry(m_previousRegistry);
        LoaderFixture::TearDown();
    }
    void OpenLogicDesign()
    {
        Pref("AVAttrName", QStringLiteral("Variants"));
        Open(PadsApp::Logic, CopyFixture(QStringLiteral("verify/design-logic.txt"), QStringLiteral("verify.sch")));
    }
    void OpenLayoutDesign()
    {
        Open(PadsApp::Layout, CopyFixture(QStringLiteral("verify/design-layout.asc"), QStringLiteral("verify.asc")));
    }
    void Stop(PadsApp app) { ASSERT_TRUE(session.Quit(app).ok); }
    // One height under two names that PADS takes for one attribute: RES-0805 holds the main-table
    // column "HÖHE" 5MM and the attribute row "Höhe" 6MM; in the schematic (opened here) R1 holds
    // "HÖHE" 5MM, right, and R2 "HÖHE" 9MM (saved).
    void OpenDesignWithOneHeightTwoSpellings()
    {
        ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN %1 TEXT").arg(QuoteIdent(QStringLiteral("HÖHE")))));
        ASSERT_TRUE(be.Exec(QStringLiteral("UPDATE Parttypes SET %1 = '5MM' WHERE QX_ID = 1").arg(QuoteIdent(QStringLiteral("HÖHE")))));
        ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                           "VALUES (1, :n, '6MM')"),
                            {{QStringLiteral(":n"), QStringLiteral("Höhe")}}));
        OpenLogicDesign();
        const UsersHand hand;
        std::shared_ptr<ILogicApplication> logic;
        ASSERT_TRUE(GetLogicAppObject(logic));
        for (const auto& [refDes, value] : {std::pair{"R1", "5MM"}, std::pair{"R2", "9MM"}})
            ASSERT_TRUE(logic->ActiveDocument()->Components()->Item(QString::fromLatin1(refDes))->Attributes()
                            ->Add(QStringLiteral("HÖHE"), QString::fromLatin1(value)).ok);
        ASSERT_TRUE(logic->ActiveDocument()->Save().ok);
    }
    // The attribute lines ("\"<name>\" <value>") of a part in the schematic file, saved by PADS
    // Logic first.
    QStringList SavedAttrLines(const QString& refDes)
    {
        const UsersHand hand;
        std::shared_ptr<ILogicApplication> logic;
        EXPECT_TRUE(GetLogicAppObject(logic));
        const std::shared_ptr<ILogicDocument> doc = logic ? logic->ActiveDocument() : nullptr;
        EXPECT_TRUE(doc && doc->Save().ok);
        const QStringList lines =
            DecodeCodePage(ReadBytes(doc ? doc->FullName() : QString()), DefaultCodePage()).split(QStringLiteral("\r\n"));
        QStringList attrs;
        qsizetype at = lines.indexOf(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(refDes) + " +\\S.*"));
        EXPECT_GE(at, 0) << refDes.toStdString();
        for (++at; at >= 1 && at < lines.size() && !lines[at].isEmpty(); ++at)
            if (lines[at].startsWith(QLatin1Char('"')) && !lines[at].startsWith(QStringLiteral("\"Default Font\"")))
                attrs << lines[at];
        return attrs;
    }

private:
    WindowRegistry* m_previousRegistry = nullptr;
    MainWindowApi* m_previousMain = nullptr;
};

// The texts of a list view's items, in order.
inline QStringList Texts(const ListViewModel& list)
{
    QStringList texts;
    for (const ListViewItem& item : list.Items())
        texts << item.Text;
    return texts;
}

} // namespace korvane::test
