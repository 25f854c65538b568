#pragma once
// What the migration tests share: a back end made from the schema script, a simulated PADS Logic
// on a private session file whose project folder is a temporary folder, scripted boxes, input
// box, file dialogs and desktop, a private window registry holding a fake main window, and the
// test's own migration state.

#include "common/MainWindowApi.h"
#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"
#include "dxmigration/DxMigrationState.h"
#include "pads/PadsSessionService.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/SimApplications.h"
#include "support/CutOffExports.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedUiServices.h"
#include "support/TempBackend.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace korvane::test {

// PADS Logic whose library list cannot be read.
class NoLibrariesLogic : public SimLogicApplication {
public:
    using SimLogicApplication::SimLogicApplication;
    std::shared_ptr<IPadsLibraries> Libraries() override { return nullptr; }
};

// The PADS session of the test: its private simulated session, or PADS Logic with an unreadable
// library list, or one whose library exports are cut off before their "*END*" line.
class DxPadsSession : public IPadsSession {
public:
    explicit DxPadsSession(PadsSession& session) : m_session(session) {}
    bool brokenLibraries = false;
    bool cutOffExports = false;
    std::shared_ptr<ILogicApplication> Logic() override
    {
        auto logic = m_session.Logic();
        if (logic && brokenLibraries)
            return std::make_shared<NoLibrariesLogic>(m_session.SessionFile());
        if (logic && cutOffExports)
            return std::make_shared<CutOffExports<SimLogicApplication>>(m_session.SessionFile());
        return logic;
    }
    std::shared_ptr<ILayoutApplication> Layout() override { return m_session.Layout(); }
    bool StartLogic() override { return false; }
    bool StartProgram(const QString&) override { return false; }
    QStringList WindowTitles() override { return {}; }

private:
    PadsSession& m_session;
};

// The library list of PADS Logic in which one library answers its first `visible` look-ups by name
// and then no more (as when it is taken out of the list while the collection runs).
class FadingLibraries : public IPadsLibraries {
public:
    FadingLibraries(std::shared_ptr<IPadsLibraries> inner, QString name, int* visible)
        : m_inner(std::move(inner)), m_name(std::move(name)), m_visible(visible)
    {
    }
    int Count() const override { return m_inner->Count(); }
    std::shared_ptr<IPadsLibrary> Item(int index) const override { return m_inner->Item(index); }
    std::shared_ptr<IPadsLibrary> Item(const QString& name) const override
    {
        if (name.compare(m_name, Qt::CaseInsensitive) == 0 && (*m_visible)-- <= 0)
            return nullptr;
        return m_inner->Item(name);
    }

private:
    std::shared_ptr<IPadsLibraries> m_inner;
    QString m_name;
    int* m_visible;
};

// PADS Logic with a fading library and an export that fails for the items of one library.
class DoubleLogic : public SimLogicApplication {
public:
    using SimLogicApplication::SimLogicApplication;
    QString fading;
    int visible = 0;
    QStringList failingExportOf;  // first item names of the listings whose export fails
    std::shared_ptr<IPadsLibraries> Libraries() override
    {
        auto inner = SimLogicApplication::Libraries();
        if (fading.isEmpty() || !inner)
            return inner;
        return std::make_shared<FadingLibraries>(inner, fading, &visible);
    }
    PadsStatus ExportLibraryItems(const QString& path, const IPadsLibraryItems& items) override
    {
        if (!failingExportOf.isEmpty() && items.Count() > 0 && failingExportOf.contains(items.Item(1)->Name())) {
            // Dies half-way: the start of the file is written.
            test::WriteBytes(path, "*PADS-LIBRARY-PCB-DECALS-V9*\r\n");
            return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("Permission denied: ") + path);
        }
        return SimLogicApplication::ExportLibraryItems(path, items);
    }
};

// The main window as the migration reaches it: counts the exits that an answer asked for.
class ExitRecorder : public MainWindowApi {
public:
    void cmdExit_Click() override { ++exits; }
    void UpdDBstatus(const QString&) override {}
    void UpdPADSstatus() override {}
    void UpdateFilelist() override {}
    void Unref(QPointer<Form>&) override {}
    int exits = 0;
};

class DxMain : public Form {
public:
    DxMain() : Form(QStringLiteral("Main")) {}
};

class DxFixture : public ::testing::Test {
protected:
    TempBackend be;
    QTemporaryDir dir;
    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};
    DxPadsSession pads{session};
    ScriptedMessageBox boxes;
    ScriptedInputBox input;
    ScriptedFileDialogs dialogs;
    ScriptedDesktop desktop;
    WindowOpeners openers;
    WindowRegistry registry;
    DxMigrationState state;
    Services services;
    std::unique_ptr<ScopedServices> scoped;
    DxMain* main = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
        services.messageBox = &boxes;
        services.inputBox = &input;
        services.fileDialogs = &dialogs;
        services.desktop = &desktop;
        services.pads = &pads;
        services.openers = &openers;
        scoped = std::make_unique<ScopedServices>(services);
        m_previousRegistry = SetWindowRegistry(&registry);
        main = new DxMain;
        registry.Load(main);
    }
    void TearDown() override
    {
        SetWindowRegistry(m_previousRegistry);
        scoped.reset();
    }

    // The Logic project folder.
    QString ProjectFolder() const { return dir.filePath(QStringLiteral("projects")); }
    QString MapFolder() const { return ProjectFolder() + QStringLiteral("/DXlibs/"); }
    // PADS Logic running, its project folder ProjectFolder(), its INI listing two libraries.
    void StartLogic() { StartLogic({QStringLiteral("passive"), QStringLiteral("conn")}); }
    void StartLogic(const QStringList& libraries)
    {
        PadsStartOptions options;
        options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
        options.FileFolder = ProjectFolder();
        QDir().mkpath(ProjectFolder());
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        const QString libs = dir.filePath(QStringLiteral("libs"));
        QDir().mkpath(libs);
        QByteArray ini = "[Library_List]\r\n";
        for (int i = 0; i < libraries.size(); ++i)
            ini += "Lib" + QByteArray::number(i + 1) + "=\"" + libraries[i].toUtf8() + "\" \"" + libs.toUtf8() + "/\" YYY\r\n";
        WriteBytes(options.ProgramFolder + QLatin1Char('/') + PadsSession::IniFileName(PadsApp::Logic), ini);
    }
    void Exec(const QString& sql, const QVariantMap& values = {}) const { be.Exec(sql, values); }
    // Part types of the families, one row per entry (a null QString for a Null family).
    void AddPartTypes(const QList<QPair<QString, int>>& families) const
    {
        int n = 0;
        for (const auto& [family, count] : families)
            for (int i = 0; i < count; ++i)
                Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_LogicFamily) VALUES (:n, :f)"),
                     {{QStringLiteral(":n"), QStringLiteral("PT%1").arg(++n)},
                      {QStringLiteral(":f"), family.isNull() ? QVariant() : QVariant(family)}});
    }
    void AddMapRow(const QString& family, const QVariant& table = QVariant(), bool abs = false, const QVariant& count = QVariant()) const
    {
        Exec(QStringLiteral("INSERT INTO QX_Preferences (Setting, SetV, Value, ValBln, ValInt) VALUES ('dxdb', :f, :t, :a, :c)"),
             {{QStringLiteral(":f"), family}, {QStringLiteral(":t"), table}, {QStringLiteral(":a"), abs ? 1 : 0},
              {QStringLiteral(":c"), count}});
    }

private:
    WindowRegistry* m_previousRegistry = nullptr;
};

} // namespace korvane::test
