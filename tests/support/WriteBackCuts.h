#pragma once
// The cuts every write-back road is tried with between the commit of its values and their write
// into PADS (at its first import into the library, PadsImportHook): the connection to the back end
// lost there (a server's sessions ended and the server kept away until the road has ended), the
// run stopped there (what the back end holds at that moment is what a crash or a killed program
// leaves), another member's Library sync load of the library there, PADS refusing the import (the
// library's file read-only there), and another member's write-back committing newer values of the
// part type there, after the road exported it and before it stamps it. Header only; a test module
// using it links the library formats and library management.

#include "common/Folders.h"
#include "common/RunState.h"
#include "database/Backend.h"
#include "library/formats/BackEndOnly.h"
#include "library/manage/LibCompare.h"
#include "library/manage/LibLoad.h"
#include "pads/PadsRoot.h"
#include "pads/PadsSessions.h"
#include "support/CommandSteps.h"
#include "support/PadsImportHook.h"
#include "support/ServerOutage.h"
#include "support/ServerPasses.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <optional>

namespace korvane::test {

enum class WriteBackCut { ConnectionLost, Stopped, LoadMeanwhile, Refused, NewerCommit };

struct WriteBackCutCase {
    const char* name;
    WriteBackCut cut;
};

inline const WriteBackCutCase kWriteBackCuts[] = {
    {"the connection lost after the commit", WriteBackCut::ConnectionLost},
    {"the run stopped before its PADS phase ends", WriteBackCut::Stopped},
    {"a load of the library between the commit and the write", WriteBackCut::LoadMeanwhile},
    {"PADS refusing the write", WriteBackCut::Refused},
    {"another write-back's commit of newer values between the export and the stamp", WriteBackCut::NewerCommit},
};

// Whether the road's values are in the library afterwards: PADS took them (but where it refused).
inline bool LibraryTakesTheValue(const WriteBackCutCase& c) { return c.cut != WriteBackCut::Refused; }

// Whether the cut can be made on the current back end: a connection is lost on a server alone.
inline bool CutOnThisBackEnd(const WriteBackCutCase& c)
{
    return c.cut != WriteBackCut::ConnectionLost || CurrentBackEndOnServer();
}

// The part types of `library` marked as held in the back end only, by name.
inline QStringList MarkedIn(const QString& library)
{
    QStringList names;
    for (const BackEndOnlyPartType& ptype : BackEndOnlyPartTypesOf(library))
        names << ptype.name;
    return names;
}

// Whether Library sync lists `library` as changed: the part-type libraries the running PADS Logic
// lists, of the run's library version, against the back end's records.
inline bool ListedChanged(const QString& library)
{
    std::shared_ptr<ILogicApplication> logic;
    QList<LibFileRec> pads;
    const QString& word = CurrentRun().strLibExtension;
    EXPECT_TRUE(GetLogicApp(logic)
                && ReadLibListFrSession(*logic, QStringLiteral(".pt") + (word.isEmpty() ? LibExtensionForSession(word) : word),
                                        pads));
    for (const LibFileRec& both : GetLibsInBoth(ReadLibListFrDB(false), pads))
        if (both.LibName.compare(library, Qt::CaseInsensitive) == 0)
            return both.PathOrStatus == QLatin1String("Changed");
    ADD_FAILURE() << "Library sync does not list " << library.toStdString();
    return false;
}

// What a cut saw at the moment it was made.
struct CutSeen {
    bool reached = false;      // the road came to its write into the library
    QStringList marked;        // the part types of the library marked then
    bool listedChanged = false; // Library sync listed the library as changed then
    QStringList loadReport;    // the report of the load made there
};

// Runs `road`, a write-back of part types of `library`, with the cut made at its first import into
// that library; the load there answers its questions as the boxes are scripted. `libraryFile` is
// the library's part-type file (made read-only there for a refusal); `newerCommit` commits the
// newer values of another member's write-back there (which PADS refused: they stay marked). The
// server is back, the file writable and the command has ended when it returns.
inline CutSeen RunWithCut(const WriteBackCutCase& c, const QString& library, const std::function<void()>& road,
                          const QString& libraryFile = QString(), const std::function<void()>& newerCommit = {})
{
    CutSeen seen;
    std::optional<ServerOutage> outage;
    {
        const PadsImportHook hook([&](const QString& into) {
            if (seen.reached || into.compare(library, Qt::CaseInsensitive) != 0)
                return;
            seen.reached = true;
            seen.marked = MarkedIn(library);
            seen.listedChanged = ListedChanged(library);
            switch (c.cut) {
            case WriteBackCut::ConnectionLost:
                outage.emplace(Backend::strCurDBPath);
                EXPECT_TRUE(outage->Begin());
                break;
            case WriteBackCut::Stopped:
                break;
            case WriteBackCut::LoadMeanwhile: {
                // Another member's program, with a temporary folder of its own.
                const QByteArray temp = qgetenv("TEMP");
                const QString own = GetTempFolder() + QStringLiteral("/other-member");
                QDir().mkpath(own);
                qputenv("TEMP", own.toLocal8Bit());
                bool duplicates = false;
                EXPECT_TRUE(LoadSelectedPtypeLibs({library}, seen.loadReport, true, duplicates));
                qputenv("TEMP", temp);
                break;
            }
            case WriteBackCut::Refused:
                EXPECT_FALSE(libraryFile.isEmpty());
                QFile::setPermissions(libraryFile, QFileDevice::ReadOwner);
                break;
            case WriteBackCut::NewerCommit:
                EXPECT_TRUE(newerCommit);
                if (newerCommit)
                    newerCommit();
                break;
            }
        });
        road();
    }
    if (!libraryFile.isEmpty())
        QFile::setPermissions(libraryFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    outage.reset();
    EndTheCommand();
    return seen;
}

// What a cut of the write-back of `ptype` into `library` must leave, `boxes` the texts of the boxes
// the road showed: at the cut the part type marked (in the commit of its value, or before PADS was
// asked for one saved before) and the library listed as changed; afterwards a connection lost there
// keeps both (the library took the value, the back end lost the stamp that would clear the mark)
// and the boxes say the loss; a refusal, or newer values committed there, keep both too and the
// boxes name the part type as held in the back end only; any other cut let the write take it (no
// mark, the library in step), a load there having kept it.
inline void ExpectWhatTheCutLeft(const WriteBackCutCase& c, const CutSeen& seen, const QString& library,
                                 const QString& ptype, const QStringList& boxes)
{
    ASSERT_TRUE(seen.reached);
    EXPECT_EQ(seen.marked, QStringList{ptype}) << "marked before PADS is asked";
    EXPECT_TRUE(seen.listedChanged);
    const QString said = boxes.join(u'|');
    switch (c.cut) {
    case WriteBackCut::ConnectionLost:
        EXPECT_EQ(MarkedIn(library), QStringList{ptype});
        EXPECT_TRUE(ListedChanged(library));
        EXPECT_TRUE(said.contains(QStringLiteral("was lost"))) << said.toStdString();
        break;
    case WriteBackCut::Refused:
    case WriteBackCut::NewerCommit:
        EXPECT_EQ(MarkedIn(library), QStringList{ptype});
        EXPECT_TRUE(ListedChanged(library));
        EXPECT_TRUE(said.contains(QStringLiteral("The part type '%1' (library '%2') is held in the back end only")
                                      .arg(ptype, library)))
            << said.toStdString();
        break;
    case WriteBackCut::Stopped:
    case WriteBackCut::LoadMeanwhile:
        EXPECT_EQ(MarkedIn(library), QStringList());
        EXPECT_FALSE(ListedChanged(library));
        break;
    }
    if (c.cut == WriteBackCut::LoadMeanwhile)
        EXPECT_TRUE(seen.loadReport.join(u'\n').contains(QStringLiteral("1 part types kept as the back end holds them")))
            << seen.loadReport.join(u'\n').toStdString();
}

} // namespace korvane::test
