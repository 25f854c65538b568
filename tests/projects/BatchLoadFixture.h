#pragma once
// The batch load on the simulated PADS session of the current user: a temporary tree of designs,
// a fresh back end, a private window registry with a main window, scripted dialogs and boxes, and a
// PADS Logic whose ASCII export refuses the designs a test names.

#include "ActingMessageBox.h"
#include "DesignStoreFixture.h"
#include "common/RegistrySettings.h"
#include "pads/load/LoaderTestSupport.h"
#include "projects/DesignSet.h"
#include "projects/frmBatchLoad.h"
#include "support/ScriptedUiServices.h"
#include "support/TestFiles.h"

#include <QFile>

namespace korvane::test {

// PADS Logic's document whose export is refused for a file whose name ends in one of `refused`,
// and whose components cannot be listed for one ending in one of `unlisted`.
class RefusingDocument : public SimLogicDocument {
public:
    RefusingDocument(const QString& sessionFile, QStringList refused, QStringList unlisted = {})
        : SimLogicDocument(sessionFile), m_refused(std::move(refused)), m_unlisted(std::move(unlisted))
    {
    }
    std::shared_ptr<ILogicComponents> Components() override
    {
        for (const QString& name : m_unlisted)
            if (FullName().endsWith(name))
                return nullptr;
        return SimLogicDocument::Components();
    }
    PadsStatus ExportASCII(const QString& path, int options) override
    {
        for (const QString& name : m_refused)
            if (FullName().endsWith(name))
                return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("export refused"));
        return SimLogicDocument::ExportASCII(path, options);
    }

private:
    QStringList m_refused;
    QStringList m_unlisted;
};

class RefusingLogic : public SimLogicApplication {
public:
    RefusingLogic(const QString& sessionFile, QStringList refused, QStringList unlisted)
        : SimLogicApplication(sessionFile), m_refused(std::move(refused)), m_unlisted(std::move(unlisted))
    {
    }
    std::shared_ptr<ILogicDocument> ActiveDocument() override
    {
        return std::make_shared<RefusingDocument>(m_session.SessionFile(), m_refused, m_unlisted);
    }

private:
    QStringList m_refused;
    QStringList m_unlisted;
};

class RefusingSession : public MachinePadsSession {
public:
    RefusingSession() : m_previous(SetPadsSession(this)) {}
    ~RefusingSession() override { SetPadsSession(m_previous); }
    std::shared_ptr<ILogicApplication> Logic() override
    {
        if (!PadsSession().State(PadsApp::Logic).Running)
            return nullptr;
        return std::make_shared<RefusingLogic>(PadsSession::DefaultSessionFile(), refused, unlisted);
    }
    QStringList refused;
    QStringList unlisted;

private:
    IPadsSession* m_previous = nullptr;
};

class BatchLoadFixture : public LoaderFixture {
protected:
    WindowRegistry registry;
    WindowRegistry* previousRegistry = nullptr;
    Form* main = nullptr;
    frmBatchLoad* form = nullptr;
    ActingMessageBox acting;
    ScriptedFileDialogs dialogs;
    RefusingSession pads;
    QString root;   // A.SCH, b.sch, c.sch.bak, d.pcb, sub/e.sch and sub/loop back to the root
    QByteArray savedUser;

    void SetUp() override
    {
        LoaderFixture::SetUp();
        ResetMgDesign();
        UserState::strCurUser = QStringLiteral("alice");
        savedUser = qgetenv("USERNAME");
        qputenv("USERNAME", "winuser");
        SaveRegSetting(QStringLiteral("BatchLoadDefaultFolder"), QString());
        root = path(QStringLiteral("tree"));
        Design(QStringLiteral("projects/board.sch"), root + QStringLiteral("/A.SCH"));
        Design(QStringLiteral("projects/empty.sch"), root + QStringLiteral("/b.sch"));
        WriteBytes(root + QStringLiteral("/c.sch.bak"), "x");
        Design(QStringLiteral("pads/layout-board.asc"), root + QStringLiteral("/d.pcb"));
        Design(QStringLiteral("projects/board.sch"), root + QStringLiteral("/sub/e.sch"));
        QFile::link(root, root + QStringLiteral("/sub/loop"));
        previousRegistry = SetWindowRegistry(&registry);
        main = new Form(QStringLiteral("Main"));
        registry.Load(main);
        Services services;
        services.fileDialogs = &dialogs;
        form = new frmBatchLoad(services);
        registry.Load(form);
        form->Form_Load();
        form->Show();
    }
    void TearDown() override
    {
        if (form && form->IsLoaded())
            registry.Unload(form);
        SetWindowRegistry(previousRegistry);
        SaveRegSetting(QStringLiteral("BatchLoadDefaultFolder"), QString());
        qputenv("USERNAME", savedUser);
        ResetMgDesign();
        EXPECT_EQ(acting.Pending(), 0);
        UserState::Reset();
        LoaderFixture::TearDown();
    }
    static void Design(const QString& fixture, const QString& target)
    {
        WriteBytes(target, ReadBytes(FixturePath(fixture)));
    }
    // A copy of the design fixture cut off before its "*END*" line: a design by its first line,
    // which the session refuses to open.
    static void CutOff(const QString& fixture, const QString& target)
    {
        const QByteArray bytes = ReadBytes(FixturePath(fixture));
        WriteBytes(target, bytes.left(bytes.lastIndexOf("*END*")));
    }
    // Searches `root` with the application chosen.
    void Search(bool logic = true)
    {
        dialogs.Expect(FileDialogKind::Folder, root);
        if (logic)
            form->optLogic_Click();
        else
            form->optLayout_Click();
        form->cmdBrowse_Click();
    }
    QStringList RowTexts() const
    {
        QStringList out;
        for (const ListViewItem& item : form->lstFiles.Items())
            out << item.Text;
        return out;
    }
    // "bold", "italic" and the colour of a row, joined.
    QString Marks(int row) const
    {
        const ListViewItem& item = form->lstFiles.Item(row);
        QStringList marks;
        if (item.Bold)
            marks << QStringLiteral("bold");
        if (item.Italic)
            marks << QStringLiteral("italic");
        if (item.ForeColor == frmBatchLoad::kBlue)
            marks << QStringLiteral("blue");
        if (item.ForeColor == frmBatchLoad::kRed)
            marks << QStringLiteral("red");
        if (item.ForeColor == frmBatchLoad::kCyan)
            marks << QStringLiteral("cyan");
        return marks.join(u' ');
    }
    void RunApp(PadsApp app)
    {
        PadsStartOptions options;
        options.ProgramFolder = path(QStringLiteral("pads"));
        ASSERT_TRUE(session.Start(app, options).ok);
    }
    void Check(int row) { form->lstFiles.SetChecked(row, true); }
};

} // namespace korvane::test
