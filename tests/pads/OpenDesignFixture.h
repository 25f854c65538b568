#pragma once
// The simulated PADS session of the current user with the handmade Logic design and Layout board
// open: what the operations on the open design are tried on. Either application runs from a
// program folder whose INI file lists the library "common".

#include "pads/PadsApplications.h"
#include "pads/sim/PadsSession.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/SimSessionFixture.h"

#include <QFile>

namespace korvane::test {

class OpenDesignFixture : public SimSessionFixture {
protected:
    ScriptedMessageBox boxes;

    // PADS Logic with the design (two sheets, the two-gate U1, the fields "Title" and
    // "Revision") and, on U1, the attributes "RULES.x", "Rules.y" and "rule.x".
    void StartLogic()
    {
        StartWithLibraries(PadsApp::Logic, QStringLiteral("9.5"));
        const QString design = path(QStringLiteral("amp.sch"));
        ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("pads/logic-design.txt")), design));
        QFile::setPermissions(design, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(session.Logic()->OpenDocument(design).ok);
        const auto attributes = logicDoc()->Components()->Item(QStringLiteral("U1"))->Attributes();
        for (const char* name : {"RULES.x", "Rules.y", "rule.x"})
            ASSERT_TRUE(attributes->Add(QString::fromLatin1(name), QStringLiteral("r")).ok);
    }
    // PADS Layout with the board (U1, U2 of 7400; R1, R2 of RES-10K; Q1; H1) and its document
    // attributes.
    void StartLayout()
    {
        StartWithLibraries(PadsApp::Layout, QStringLiteral("9.5"));
        const QString board = path(QStringLiteral("board.pcb"));
        ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("pads/layout-board.asc")), board));
        QFile::setPermissions(board, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(session.Layout()->OpenDocument(board).ok);
    }
    std::shared_ptr<ILogicApplication> logic() { return session.Logic(); }
    std::shared_ptr<ILayoutApplication> layout() { return session.Layout(); }
    std::shared_ptr<ILogicDocument> logicDoc() { return session.Logic()->ActiveDocument(); }
    std::shared_ptr<ILayoutDocument> layoutDoc() { return session.Layout()->ActiveDocument(); }

    QStringList Selection(PadsApp app) const { return session.State(app).Selection; }
    // Name=Value of every attribute of the collection, in order.
    static QStringList Pairs(const std::shared_ptr<IPadsAttributes>& attributes)
    {
        QStringList out;
        for (const auto& a : *attributes)
            out << a->Name() + QLatin1Char('=') + a->Value();
        return out;
    }
    static QStringList Pairs(const std::shared_ptr<IPadsFields>& fields)
    {
        QStringList out;
        for (const auto& f : *fields)
            out << f->Name() + QLatin1Char('=') + f->Value();
        return out;
    }
    static QStringList Pairs(const QList<NameValueRec>& recs)
    {
        QStringList out;
        for (const NameValueRec& r : recs)
            out << r.Name + QLatin1Char('=') + r.Value;
        return out;
    }
};

} // namespace korvane::test
