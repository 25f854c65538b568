#pragma once
// The PADS Fields window beside the main window, on a back end copied from the template, with
// scripted boxes, a window registry of the test's own and the machine's simulated PADS session,
// in which the handmade Logic design and Layout board can be opened.

#include "GeneralSettingsFixture.h"

#include "common/Folders.h"
#include "pads/PadsApplications.h"
#include "shell/frmPADSFields.h"
#include "support/Paths.h"
#include "support/UsersHand.h"

#include <QDir>
#include <QFile>

namespace korvane::test {

class PadsFieldsFixture : public GeneralSettingsFixture {
public:
    void SetUp() override
    {
        ResetSession();
        GeneralSettingsFixture::SetUp();
    }
    void TearDown() override
    {
        fields = nullptr;
        GeneralSettingsFixture::TearDown();
        ResetSession();
    }
    static void ResetSession()
    {
        QFile::remove(PadsSession::DefaultSessionFile());
        QDir(UserDataFolder() + QStringLiteral("/pads")).removeRecursively();
    }

    // The window, loaded as its opener loads it (not shown).
    frmPADSFields* Load()
    {
        fields = new frmPADSFields(Bundle());
        registry->Load(fields);
        fields->Form_Load();
        return fields;
    }
    // Shown by the Fields menu's steps, with the main window as caller; activation has run.
    frmPADSFields* Open()
    {
        Load();
        main->Hide();
        fields->Show();
        fields->frmCaller = main;
        Settle();
        return fields;
    }

    // PADS Logic with the design (fields "Title" Amplifier, "Revision" B).
    void StartLogic()
    {
        ASSERT_TRUE(session.Start(PadsApp::Logic).ok);
        const QString design = Path(QStringLiteral("amp.sch"));
        ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("pads/logic-design.txt")), design));
        QFile::setPermissions(design, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(session.Logic()->OpenDocument(design).ok);
    }
    // PADS Layout with the board: document attributes, R1 and R2 of RES-10K (R1 first), the
    // holder part type's first component R1 carrying a design-rule attribute.
    void StartLayout()
    {
        ASSERT_TRUE(session.Start(PadsApp::Layout).ok);
        const QString board = Path(QStringLiteral("board.pcb"));
        ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("pads/layout-board.asc")), board));
        QFile::setPermissions(board, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(session.Layout()->OpenDocument(board).ok);
        const UsersHand hand;
        ASSERT_TRUE(session.Layout()->ActiveDocument()->Components()->Item(QStringLiteral("R1"))->Attributes()->Add(
            QStringLiteral("Rules.Width"), QStringLiteral("8")).ok);
    }
    QStringList LogicFields()
    {
        QStringList out;
        const std::shared_ptr<IPadsFields> all = session.Logic()->ActiveDocument()->Fields();
        for (const auto& f : *all)
            out << f->Name() + QLatin1Char('=') + f->Value();
        return out;
    }
    static QStringList Attrs(const std::shared_ptr<IPadsAttributes>& attributes, bool withoutRules)
    {
        QStringList out;
        for (const auto& a : *attributes)
            if (!withoutRules || !a->Name().startsWith(QStringLiteral("rules."), Qt::CaseInsensitive))
                out << a->Name() + QLatin1Char('=') + a->Value();
        return out;
    }
    // The rows of the list as "name=value".
    QStringList Rows() const
    {
        QStringList out;
        for (const ListViewItem& item : fields->lstFields.Items())
            out << item.Text + QLatin1Char('=') + item.ListSubItems.value(0);
        return out;
    }
    QStringList Records() const
    {
        QStringList out;
        for (const NameValueRec& r : fields->recFields)
            out << r.Name + QLatin1Char('=') + r.Value;
        return out;
    }

    PadsSession session;
    frmPADSFields* fields = nullptr;
};

} // namespace korvane::test
