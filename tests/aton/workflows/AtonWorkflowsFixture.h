/*
 * Swaps the process-wide window registry, main window and desktop service for recording ones
 * during a test and puts the earlier ones back afterwards. SetUp stores the address of the local
 * broker in the settings before it creates the client, so requests go to routes that the test
 * defines. A test adds routes, loads fake windows, starts a chain of requests and calls Settle,
 * then reads what the fakes and the broker recorded. The Logic and Layout helpers all work on one
 * PadsSession, whose saved state is deleted before and after each test.
 */
#pragma once
// What the Aton workflow tests share: a window registry with fake Aton windows that record what
// the chains hand them, a back end for the Aton settings, scripted boxes, a fake main window, the
// test broker, an Aton run with the request handlers installed, and the machine's simulated PADS
// session with a Logic design or a Layout board open.

#include "../broker/QtPrinters.h"
#include "aton/broker/AtonRun.h"
#include "aton/broker/AtonWindows.h"
#include "aton/broker/krvAtonsvr.h"
#include "aton/workflows/AtonDocSupport.h"
#include "aton/workflows/AtonRequests.h"
#include "common/DesktopService.h"
#include "common/Folders.h"
#include "common/MainWindowApi.h"
#include "common/RunState.h"
#include "common/WindowRegistry.h"
#include "database/Preferences.h"
#include "pads/PadsApplications.h"
#include "pads/PadsSessions.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/PadsSimLibCommand.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"
#include "support/TestBroker.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <gtest/gtest.h>

namespace korvane::test {

// Carries the document window's registered name, so code that looks the window up by name gets
// this one. Texts are kept in the order they arrive, which lets a test check the sequence and not
// just the last status.
class FakeDocWindow : public Form, public IAtonDocWindow {
public:
    FakeDocWindow() : Form(kAtonDocWindowName) {}
    void SetStat(const QString& text) override { statuses.append(text); }
    void Showstatus() override { ++showstatus; }
    QStringList statuses;
    int showstatus = 0;
};

// Holds a reference to the run, which therefore has to outlive the window. The two attribute calls
// copy the run's attributes at that moment, so later changes to the run do not alter listA or
// listB.
class FakeNewPartWindow : public Form, public IAtonNewPartWindow {
public:
    explicit FakeNewPartWindow(AtonRun& run) : Form(kAtonNewPartWindowName), m_run(run) {}
    void SetStatus(const QString& text) override { statuses.append(text); }
    void SetPAttrsA() override { listA = Names(); }
    void SetPAttrsB() override { listB = Names(); }
    void CreateAndOpenPartInLogicPartEditor(const QString& lib) override { created.append(lib); }
    QStringList Names() const
    {
        QStringList out;
        // An attribute Value with the content 10k becomes the text Value=10k, in the order the run
        // holds them.
        for (const NameValueRec& r : m_run.arrAtonAttrs)
            out << r.Name + QLatin1Char('=') + r.Value;
        return out;
    }
    QStringList statuses, listA, listB, created;

private:
    AtonRun& m_run;
};

// Only the exit request is counted; the other calls are accepted and have no effect.
class FakeMain : public MainWindowApi {
public:
    int exits = 0;
    void cmdExit_Click() override { ++exits; }
    void UpdDBstatus(const QString&) override {}
    void UpdPADSstatus() override {}
    void UpdateFilelist() override {}
    void Unref(QPointer<Form>&) override {}
};

// Reports success without starting a program, so callers go on as if the file had been opened.
class RecordingDesktop : public IDesktopService {
public:
    bool OpenWithDefaultProgram(const QString& path) override
    {
        opened.append(path);
        return true;
    }
    QStringList opened;
};

// Members are destroyed in reverse order, so the session and the run go before the broker, the
// back end and the registry declared above them.
class AtonWorkflowsTest : public ::testing::Test {
protected:
    WindowRegistry registry;
    WindowRegistry* previousRegistry = nullptr;
    TempBackend backend;
    ScriptedMessageBox boxes;
    FakeMain main;
    MainWindowApi* previousMain = nullptr;
    RecordingDesktop desktop;
    IDesktopService* previousDesktop = nullptr;
    TestBroker broker;
    AtonRun run{Services{}};
    QTemporaryDir dir;
    PadsSession session;
    // Obtained from the run and released through it in the destructor; it is never deleted here
    // and stays null until SetUp has finished.
    krvAtonsvr* client = nullptr;
    // Lets StartLayout be called again in one test to open another board without a second start.
    bool layoutStarted = false;

    AtonWorkflowsTest()
    {
        // Each setter returns the object installed until now, which the destructor needs in order
        // to restore it.
        previousRegistry = SetWindowRegistry(&registry);
        previousMain = SetMainWindow(&main);
        previousDesktop = SetDesktopService(&desktop);
    }
    ~AtonWorkflowsTest() override
    {
        // The client goes first, while the broker and the fakes still exist. Pump then gives
        // queued events a turn before the fakes are taken out.
        run.ReleaseAtonClient();
        Pump(0);
        SetDesktopService(previousDesktop);
        SetMainWindow(previousMain);
        SetWindowRegistry(previousRegistry);
        ResetSession();
    }
    static void ResetSession()
    {
        QFile::remove(PadsSession::DefaultSessionFile());
        QDir(UserDataFolder() + QStringLiteral("/pads")).removeRecursively();
    }

    void SetUp() override
    {
        ResetSession();
        // The settings below are stored in this back end, so there is no point in going on without
        // it.
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        ASSERT_TRUE(broker.Listening());
        // Has to be stored before the first request, which would otherwise not reach the test
        // broker.
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonBrokerIPPort"), broker.BaseURL()));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonStatusAttrNm"), QStringLiteral("Status")));
        InstallAtonRequestHandlers(run);
        client = run.NewAtonClient();
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Dereferences the client, so it can be used only once SetUp has created it.
    AtonRequests req() { return AtonRequests(*client); }

    // With visible set to false the window is loaded but hidden, which is a different case from no
    // window at all.
    FakeDocWindow* LoadDocWindow(bool visible = true)
    {
        auto* window = new FakeDocWindow;
        registry.Load(window);
        window->SetVisible(visible);
        return window;
    }

    // PADS Logic with a copy of the handmade design as "<name>", its fields set.
    QString StartLogic(const QString& name = QStringLiteral("amp board.sch"), const QList<QPair<QString, QString>>& fields = {})
    {
        // EXPECT is used throughout because the ASSERT macros return without a value and so cannot
        // stand in a function that returns a string.
        EXPECT_TRUE(session.Start(PadsApp::Logic).ok);
        const QString design = path(name);
        // The copy fails when the file exists, so a second call in the same test needs another
        // name.
        EXPECT_TRUE(QFile::copy(FixturePath(QStringLiteral("pads/logic-design.txt")), design));
        QFile::setPermissions(design, QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_TRUE(session.OpenDocument(PadsApp::Logic, design, UnsavedEdits::Discard).ok);
        // The fields go into the open document, and no save follows here.
        for (const auto& f : fields)
            EXPECT_TRUE(session.Logic()->ActiveDocument()->Fields()->Add(f.first, f.second).ok);
        return design;
    }
    QString Field(const QString& name)
    {
        const auto field = session.Logic()->ActiveDocument()->Fields()->Item(name);
        // The marker keeps a missing field apart from one whose value is empty.
        return field ? field->Value() : QStringLiteral("<none>");
    }
    QStringList FieldNames()
    {
        QStringList out;
        // The pointer is held in a variable for the length of the loop. Looping over the
        // dereferenced temporary could leave the collection destroyed before the first step.
        const std::shared_ptr<IPadsFields> fields = session.Logic()->ActiveDocument()->Fields();
        for (const auto& f : *fields)
            out << f->Name();
        return out;
    }

    // PADS Layout with a copy of the handmade board and, when asked, the library "atonlib" that
    // holds the part type ATONHOLDER.
    QString StartLayout(bool withAtonLibrary = true, const QString& name = QStringLiteral("board.pcb"))
    {
        if (!layoutStarted)
            EXPECT_TRUE(session.Start(PadsApp::Layout).ok);
        // The first call decides whether the library is added; the argument has no effect on later
        // calls.
        if (withAtonLibrary && !layoutStarted) {
            const QString libs = path(QStringLiteral("libs"));
            QDir().mkpath(libs);
            QFile::copy(FixturePath(QStringLiteral("pads/atonlib.p")), libs + QStringLiteral("/atonlib.p"));
            QFile::copy(FixturePath(QStringLiteral("pads/atonlib.d")), libs + QStringLiteral("/atonlib.d"));
            QString out, err;
            QTextStream o(&out), e(&err);
            EXPECT_EQ(RunPadssimLib(session, {QStringLiteral("add"), QStringLiteral("layout"), QStringLiteral("atonlib"), libs}, o, e), 0)
                << err.toStdString();
        }
        layoutStarted = true;
        const QString board = path(name);
        EXPECT_TRUE(QFile::copy(FixturePath(QStringLiteral("pads/layout-board.asc")), board));
        QFile::setPermissions(board, QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_TRUE(session.OpenDocument(PadsApp::Layout, board, UnsavedEdits::Discard).ok);
        return board;
    }
    std::shared_ptr<ILayoutApplication> layout() { return session.Layout(); }
    QString DocAttr(const QString& name)
    {
        const auto a = layout()->ActiveDocument()->Attributes()->Item(name);
        return a ? a->Value() : QStringLiteral("<none>");
    }
    QString CompAttr(const QString& refdes, const QString& name)
    {
        const auto comp = layout()->ActiveDocument()->Components()->Item(refdes);
        // A missing component and a missing attribute give different markers, so a failed check
        // tells which of them was absent.
        if (!comp)
            return QStringLiteral("<no component>");
        const auto a = comp->Attributes()->Item(name);
        return a ? a->Value() : QStringLiteral("<none>");
    }

    // An answer body from element pairs, in order.
    static QByteArray Answer(const QList<QPair<QString, QString>>& elements, const QString& tail = QString())
    {
        QString body = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response>");
        // Values are escaped, so an ampersand or angle bracket in the test data cannot break the
        // document. Element names are used as given.
        for (const auto& e : elements)
            body += QLatin1Char('<') + e.first + QLatin1Char('>') + e.second.toHtmlEscaped() + QStringLiteral("</") + e.first +
                    QLatin1Char('>');
        // The tail goes in unescaped, which allows nested elements that the pairs cannot express.
        body += tail + QStringLiteral("</response>");
        return body.toUtf8();
    }
    BrokerRoute& Route(const QString& pattern, const QByteArray& body, BrokerAnswer kind = BrokerAnswer::Body)
    {
        BrokerRoute route;
        route.target = pattern;
        // Marks the target as a pattern, so one route can answer requests whose query varies.
        route.pattern = true;
        route.body = body;
        route.kind = kind;
        return broker.AddRoute(route);
    }
    void RouteFixture(const QString& pattern, const QString& fixture)
    {
        Route(pattern, ReadAtonFixture(QStringLiteral("answers/") + fixture));
    }
    // Waits until the client has nothing pending and the broker has answered `count` requests.
    bool Settle(int count)
    {
        // Neither condition is enough alone: the client may be idle between two requests of a
        // chain, and the last request may be counted while its answer is still being handled. More
        // requests than count also pass, so tests that need an exact number must check it
        // themselves.
        const bool ok = WaitFor([&] { return broker.Requests().size() >= count && !client->IsPending(); }, 8000);
        // Leaves time for an unexpected follow-up request to start; the second look at the client
        // then makes the result false if one is still pending.
        Pump(50);
        return ok && !client->IsPending();
    }
    // The request targets with their paths only (before "?").
    QStringList Paths() const
    {
        QStringList out;
        // Keeps the first query pair as well: /a?x=1&y=2 becomes /a?x=1. A target without a query
        // ends in a question mark.
        for (const QString& t : broker.Requests())
            out << t.section(QLatin1Char('?'), 0, 0) + QLatin1Char('?') + t.section(QLatin1Char('?'), 1).section(QLatin1Char('&'), 0, 0);
        return out;
    }
    // The decoded value of `key` in the query of a request target.
    static QString QueryValue(const QString& target, const QString& key)
    {
        // The query is split before it is decoded, so an encoded ampersand stays inside its value.
        // Everything after the first equals sign counts as the value: k=b=c gives b=c for k. The
        // first matching pair wins.
        for (const QString& pair : target.section(QLatin1Char('?'), 1).split(QLatin1Char('&'))) {
            if (pair.section(QLatin1Char('='), 0, 0) == key)
                return QUrl::fromPercentEncoding(pair.section(QLatin1Char('='), 1).toLatin1());
        }
        return QStringLiteral("<missing>");
    }
};

} // namespace korvane::test
