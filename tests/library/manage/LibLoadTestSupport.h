#pragma once
// What the library load tests share: the fixture's simulated session as the session in force, a
// back end from the schema script with the libraries "common" (two part types, two decals) and
// "resistors" (one part type), and the scripted boxes.
#include "LibManageTestSupport.h"

#include "common/RunState.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "pads/PadsSessionService.h"
#include "support/CutOffExports.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QSqlQuery>

namespace korvane::test {

// The fixture's simulated session as the session in force, or its applications with cut-off
// library exports.
class FixtureSession : public IPadsSession {
public:
    explicit FixtureSession(PadsSession& session) : m_session(session) { m_previous = SetPadsSession(this); }
    ~FixtureSession() override { SetPadsSession(m_previous); }
    std::shared_ptr<ILogicApplication> Logic() override
    {
        if (logicRuns && cutOffExports && m_session.Logic())
            return std::make_shared<CutOffExports<SimLogicApplication>>(m_session.SessionFile());
        return logicRuns ? m_session.Logic() : nullptr;
    }
    std::shared_ptr<ILayoutApplication> Layout() override
    {
        if (layoutRuns && cutOffExports && m_session.Layout())
            return std::make_shared<CutOffExports<SimLayoutApplication>>(m_session.SessionFile());
        return layoutRuns ? m_session.Layout() : nullptr;
    }
    bool StartLogic() override { return false; }
    bool StartProgram(const QString&) override { return false; }
    QStringList WindowTitles() override { return {}; }
    bool logicRuns = true;
    bool layoutRuns = true;
    bool cutOffExports = false; // the library exports end before their "*END*" line

private:
    PadsSession& m_session;
    IPadsSession* m_previous = nullptr;
};

inline qint64 Count(const QString& sql, const QString& value)
{
    QSqlQuery q(adoConn());
    PrepareQuery(q, sql);
    q.addBindValue(value);
    return q.exec() && q.next() ? q.value(0).toLongLong() : -1;
}

inline QVariant Stamp(const QString& library, int kind)
{
    QSqlQuery q(adoConn());
    PrepareQuery(q, QStringLiteral("SELECT TimeStamp FROM QX_Libraries WHERE LibraryName = ? AND Type = ?"));
    q.addBindValue(library);
    q.addBindValue(kind);
    return q.exec() && q.next() ? q.value(0) : QVariant();
}

inline qint64 Ptypes(const QString& library)
{
    return Count(QStringLiteral("SELECT COUNT(*) FROM Parttypes WHERE \"QX_LIBRARY NAME\" = ?"), library);
}

class LibLoadFixture : public LibSessionFixture {
protected:
    void SetUp() override
    {
        CurrentRun().strLibExtension = QStringLiteral("9");
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        StartBoth();
        AddLibrary(QStringLiteral("common"));
        AddLibraryFrom(QStringLiteral("resistors"), FixturePath(QStringLiteral("library/manage/resistors.p")));
        boxes.AnswerAll(MsgAnswer::OK);
        desktop.AnswerAll(true);
    }
    // Registers the library `name` with the part types of `partTypes` and the other kinds of the
    // tiny exports.
    void AddLibraryFrom(const QString& name, const QString& partTypes)
    {
        QDir().mkpath(libs());
        for (const char* ext : {".d", ".c", ".l"})
            WriteBytes(LibFile(name, QLatin1String(ext)),
                       ReadBytes(FixturePath(QStringLiteral("pads/lib/tiny") + QLatin1String(ext))));
        WriteBytes(LibFile(name, ".p"), ReadBytes(partTypes));
        QString out, err;
        QTextStream o(&out), e(&err);
        ASSERT_EQ(RunPadssim(session, {"lib", "add", "both", name, libs()}, o, e), 0) << err.toStdString();
    }
    TempBackend backend;
    ScriptedMessageBox boxes;
    ScriptedDesktop desktop;
    FixtureSession pads{session};
};

} // namespace korvane::test
