// The Library Paths window points PADS at the replication folder only for libraries whose files lie
// there: a replication whose copy is cancelled, or cancelled at the path question, leaves both PADS
// settings files byte for byte as they were, and one whose copy fails half way switches exactly
// the libraries copied. "Save to .ini" asks before a library leaves a settings file. Every
// question, file dialog and folder picker of the window ends its command when cancelled.

#include "library/manage/frmLibSettings.h"

#include "LibManageTestSupport.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/Services.h"
#include "common/TextFiles.h"
#include "database/Preferences.h"
#include "library/manage/PadsIniWriter.h"
#include "library/manage/basReplication.h"
#include "support/FakePadsSession.h"
#include "support/ScriptedUiServices.h"
#include "support/TempBackend.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvane {
namespace {

using test::RuleBoxes;

const QStringList kLibraries{"common", "connectors", "my lib", "passives", "power"};

class frmLibSettingsReplicaSwitch : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::TempBackend backend;
    test::FakePadsSession pads;
    test::ScriptedFileDialogs dialogs;
    std::unique_ptr<frmLibSettings> window;
    QString libs, replica, logicIni, pcbIni;

    void SetUp() override
    {
        CurrentRun().strLibExtension = QStringLiteral("9");
        CurrentRun().blnTrackLibPaths = true;
        for (const char* key : {"UseReplicas", "NoRepMessage", "ShowPathsFrDB", "TWSyncFolder"})
            SaveRegSetting(QLatin1String(key), QString());
        SaveRegSetting(QStringLiteral("PadsIniPath"), dir.path());
        libs = dir.filePath(QStringLiteral("libs"));
        replica = dir.filePath(QStringLiteral("replica"));
        logicIni = dir.filePath(QStringLiteral("powerlogic.ini"));
        pcbIni = dir.filePath(QStringLiteral("powerpcb.ini"));
        QStringList paths;
        for (const QString& name : kLibraries) {
            QDir().mkpath(libs);
            for (const QString& ext : ReplicatedExtensions())
                test::WriteBytes(libs + QLatin1Char('/') + name + ext, name.toUtf8());
            paths << libs + QLatin1Char('/') + name;
        }
        ASSERT_TRUE(SetPrefList(QStringLiteral("librarypaths"), paths));
        ASSERT_TRUE(SetPrefList(QStringLiteral("logicfamilies"), {"CAP=C  CAP", "RES=R  RES"}));
    }
    void TearDown() override
    {
        window.reset();
        for (const char* key : {"UseReplicas", "NoRepMessage", "ShowPathsFrDB", "TWSyncFolder", "PadsIniPath"})
            SaveRegSetting(QLatin1String(key), QString());
    }

    // Both settings files list the five libraries in their own folder; the replica folder is empty.
    void Reset()
    {
        window.reset();
        for (const QString& file : {logicIni, pcbIni}) {
            QStringList lines{"[General]", "[Logic_Family_List]", "CAP=C  CAP", "RES=R  RES", "[macros]", "[Library_List]"};
            int n = 0;
            for (const QString& name : kLibraries)
                lines << QStringLiteral("Lib%1=\"%2\" \"%3/\" YYY").arg(++n).arg(name, libs);
            lines << "[Options]";
            WriteArrayToFile(lines, file);
        }
        QDir(replica).removeRecursively();
        QDir().mkpath(replica);
        SaveRegSetting(QStringLiteral("TWSyncFolder"), replica);
    }
    frmLibSettings& Open()
    {
        Services services;
        services.fileDialogs = &dialogs;
        window = std::make_unique<frmLibSettings>(services);
        window->Show();
        window->Form_Activate();
        return *window;
    }
    QStringList PathsIn(const QString& file) const
    {
        QStringList paths;
        for (const LibraryRec& r : LibrariesOfIniLines(ReadFileToArray(file, QString())))
            paths << r.LibPath;
        return paths;
    }
    // The five libraries, those named in `switched` pointing into the replica folder.
    QStringList Expected(const QStringList& switched) const
    {
        QStringList paths;
        for (const QString& name : kLibraries)
            paths << (switched.contains(name) ? replica : libs) + QLatin1Char('/') + name;
        return paths;
    }
};

enum class Road { ReplicateNow, Activation, TickReplication };

// Each road that asks "Current library path(s) do not point to replication folder", with each
// answer there and at the copy question.
TEST_F(frmLibSettingsReplicaSwitch, NoLibraryIsPointedAtTheReplicaFolderBeforeItsFilesAreThere)
{
    const struct Case {
        const char* what;
        Road road;
        MsgAnswer path;          // the answer to the path question
        MsgAnswer copy;          // the answer to "Following libraries need replication:"
        bool failHalfWay;        // two files cannot be copied (a folder stands in their place)
        bool copyAsked;
        QStringList switched;    // the libraries pointed into the replica folder afterwards
    } cases[] = {
        {"Replicate Now, Yes, copy cancelled", Road::ReplicateNow, MsgAnswer::Yes, MsgAnswer::Cancel, false, true, {}},
        {"Replicate Now, Yes, copy fails half way", Road::ReplicateNow, MsgAnswer::Yes, MsgAnswer::OK, true, true,
         {"common", "connectors", "my lib"}},
        {"Replicate Now, Yes, all copied", Road::ReplicateNow, MsgAnswer::Yes, MsgAnswer::OK, false, true, kLibraries},
        {"Replicate Now, Cancel at the path question", Road::ReplicateNow, MsgAnswer::Cancel, MsgAnswer::OK, false, false,
         {}},
        {"Replicate Now, No with nothing there yet", Road::ReplicateNow, MsgAnswer::No, MsgAnswer::Cancel, false, true, {}},
        {"activation, Yes, copy cancelled", Road::Activation, MsgAnswer::Yes, MsgAnswer::Cancel, false, true, {}},
        {"activation, Yes, copy fails half way", Road::Activation, MsgAnswer::Yes, MsgAnswer::OK, true, true,
         {"common", "connectors", "my lib"}},
        {"activation, Cancel", Road::Activation, MsgAnswer::Cancel, MsgAnswer::OK, false, false, {}},
        {"ticking Replication, Yes, copy cancelled", Road::TickReplication, MsgAnswer::Yes, MsgAnswer::Cancel, false, true,
         {}},
        {"ticking Replication, Yes, copy fails half way", Road::TickReplication, MsgAnswer::Yes, MsgAnswer::OK, true, true,
         {"common", "connectors", "my lib"}},
        {"ticking Replication, No with nothing there yet", Road::TickReplication, MsgAnswer::No, MsgAnswer::OK, false,
         false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        if (c.failHalfWay) {
            QDir().mkpath(replica + QStringLiteral("/passives.pd9"));
            QDir().mkpath(replica + QStringLiteral("/power.ln9"));
        }
        const QByteArray logicBefore = test::ReadBytes(logicIni);
        const QByteArray pcbBefore = test::ReadBytes(pcbIni);
        RuleBoxes boxes;
        boxes.On(QStringLiteral("do not point to replication folder"), c.path)
            .On(QStringLiteral("Following libraries need replication:"), c.copy);
        SaveRegBool(QStringLiteral("UseReplicas"), c.road == Road::Activation);
        frmLibSettings& w = Open();
        if (c.road == Road::ReplicateNow) {
            SaveRegBool(QStringLiteral("UseReplicas"), true);
            w.cmdReplicateNow_Click();
        } else if (c.road == Road::TickReplication) {
            w.chkUseReplication_Click(true);
        }
        qsizetype copyAt = -1;
        for (qsizetype i = 0; i < boxes.shown.size(); ++i) {
            if (boxes.shown[i].startsWith(QStringLiteral("Following libraries need replication:")))
                copyAt = i;
        }
        EXPECT_EQ(copyAt >= 0, c.copyAsked) << boxes.shown.join(u'|').toStdString();
        if (c.switched.isEmpty()) {
            EXPECT_EQ(test::ReadBytes(logicIni), logicBefore);
            EXPECT_EQ(test::ReadBytes(pcbIni), pcbBefore);
            EXPECT_NE(w.txbStatus, QStringLiteral("Library paths updated with changes"));
            EXPECT_EQ(w.lstLib, Expected({}));
        } else {
            EXPECT_EQ(PathsIn(logicIni), Expected(c.switched));
            EXPECT_EQ(PathsIn(pcbIni), Expected(c.switched));
            EXPECT_EQ(w.lstLib, Expected(c.switched));
        }
        // A Cancel ends the command: no box follows it.
        if (c.path == MsgAnswer::Cancel)
            EXPECT_TRUE(boxes.shown.last().contains(QStringLiteral("do not point to replication folder")));
        if (c.copyAsked && c.copy == MsgAnswer::Cancel && c.path == MsgAnswer::Yes)
            EXPECT_EQ(copyAt, boxes.shown.size() - 1) << boxes.shown.join(u'|').toStdString();
        // Ticking Replication shows the check's own text afterwards.
        if (c.failHalfWay && c.road != Road::TickReplication)
            EXPECT_EQ(w.txbStatus, QStringLiteral("Library paths updated with changes. Kept in their own folders (their "
                                                  "files are not in the replication folder): passives, power"));
        if (c.failHalfWay) {
            EXPECT_TRUE(boxes.Saw(QStringLiteral("These keep their own folders, as the replication folder does not hold "
                                                 "their files: passives, power.")))
                << boxes.shown.join(u'|').toStdString();
        }
        if (c.path == MsgAnswer::No)
            EXPECT_TRUE(boxes.Saw(QStringLiteral("No library path was changed: the replication folder '") + replica));
    }
}

// Right after a run that pointed PADS at the replication folder, unticking Replication asks to
// point PADS back at the stored paths (nothing refreshes the replicas once replication is off):
// the window compares what the settings files hold now, not the list it read before the run. Yes
// writes the stored paths into both files; No leaves both byte for byte. Either way the window's
// list is what Logic's file holds.
TEST_F(frmLibSettingsReplicaSwitch, UntickingReplicationRightAfterARunAsksToPointPadsBack)
{
    for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
        Reset();
        RuleBoxes boxes;
        boxes.On(QStringLiteral("do not point to replication folder"), MsgAnswer::Yes)
            .On(QStringLiteral("Following libraries need replication:"), MsgAnswer::OK)
            .On(QStringLiteral("Replication off. Update library paths from database to Pads?"), answer);
        SaveRegBool(QStringLiteral("UseReplicas"), false);
        frmLibSettings& w = Open();
        SaveRegBool(QStringLiteral("UseReplicas"), true);
        w.chkUseReplication = true;
        w.cmdReplicateNow_Click();
        ASSERT_EQ(PathsIn(logicIni), Expected(kLibraries));
        const QByteArray logicAfterRun = test::ReadBytes(logicIni);
        const QByteArray pcbAfterRun = test::ReadBytes(pcbIni);
        QStringList windowList;
        for (const LibraryRec& rec : w.IniLibArr)
            windowList << rec.LibPath;
        EXPECT_EQ(windowList, Expected(kLibraries)) << "the window's list is the file's after the run";

        w.chkUseReplication_Click(false);
        EXPECT_TRUE(boxes.Saw(QStringLiteral("Replication off. Update library paths from database to Pads?")))
            << boxes.shown.join(u'|').toStdString();
        EXPECT_FALSE(GetRegBool(QStringLiteral("UseReplicas")));
        if (answer == MsgAnswer::Yes) {
            EXPECT_EQ(PathsIn(logicIni), Expected({}));
            EXPECT_EQ(PathsIn(pcbIni), Expected({}));
        } else {
            EXPECT_EQ(test::ReadBytes(logicIni), logicAfterRun);
            EXPECT_EQ(test::ReadBytes(pcbIni), pcbAfterRun);
        }
        windowList.clear();
        for (const LibraryRec& rec : w.IniLibArr)
            windowList << rec.LibPath;
        EXPECT_EQ(windowList, PathsIn(logicIni));
    }
}

// The Layout file lists a library of its own; moving one library up and saving asks before it
// leaves that file, and the window says that both files were written.
TEST_F(frmLibSettingsReplicaSwitch, SaveToIniAsksBeforeALibraryLeavesTheLayoutFile)
{
    const QString fixtures = QStringLiteral("library/manage/layout_own_library/");
    const struct {
        const char* what;
        MsgAnswer answer;
        QStringList layout;   // names in the Layout file afterwards; empty: unchanged
    } cases[] = {
        {"Yes", MsgAnswer::Yes, {"connectors", "common", "my lib"}},
        {"No", MsgAnswer::No, {"connectors", "common", "my lib", "board decals"}},
        {"Cancel", MsgAnswer::Cancel, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window.reset();
        for (const QString& name : {QStringLiteral("powerlogic.ini"), QStringLiteral("powerpcb.ini")})
            test::WriteBytes(dir.filePath(name), test::ReadBytes(test::FixturePath(fixtures + name)));
        const QByteArray logicBefore = test::ReadBytes(logicIni);
        const QByteArray pcbBefore = test::ReadBytes(pcbIni);
        SaveRegBool(QStringLiteral("ShowPathsFrDB"), true);   // "PADS": the Logic file's list
        RuleBoxes boxes;
        boxes.On(QStringLiteral("would remove these libraries"), c.answer);
        frmLibSettings& w = Open();
        w.lstLib_Select({1});
        w.cmdUp_Click();
        const QStringList rows = w.lstLib;
        const qsizetype before = boxes.shown.size();
        w.cmdSave_Click();
        // The fixture's folders are another machine's: the notice of missing library files is no question.
        QStringList said = boxes.shown.mid(before);
        said.removeIf([](const QString& t) { return t.startsWith(QStringLiteral("Warning! Following library files")); });
        ASSERT_EQ(said.size(), 1) << said.join(u'|').toStdString();
        EXPECT_TRUE(said[0].startsWith(QStringLiteral("Saving the library list into '") + pcbIni));
        EXPECT_TRUE(said[0].contains(QStringLiteral("board decals")));
        QStringList names;
        for (const LibraryRec& r : LibrariesOfIniLines(ReadFileToArray(pcbIni, QString())))
            names << r.LibName;
        if (c.layout.isEmpty()) {
            EXPECT_EQ(test::ReadBytes(logicIni), logicBefore);
            EXPECT_EQ(test::ReadBytes(pcbIni), pcbBefore);
            EXPECT_EQ(w.lstLib, rows) << "the user's order stays, to be saved again";
            continue;
        }
        EXPECT_EQ(names, c.layout);
        EXPECT_TRUE(w.txbStatus.startsWith(QStringLiteral("Saved into both PADS settings files: ") + logicIni +
                                           QStringLiteral(" and ") + pcbIni))
            << w.txbStatus.toStdString();
    }
}

// Cancel (or "No" where the question has no Cancel and "No" stops) at each question of the window
// that comes before a write: both settings files, the replica folder, the stored paths and the
// settings stay as they were, and no further box follows.
TEST_F(frmLibSettingsReplicaSwitch, EachQuestionBeforeAWriteEndsItsCommandWhenCancelled)
{
    const struct Case {
        const char* what;
        bool replicationOn;
        std::function<void(frmLibSettings&, test::ScriptedFileDialogs&, test::FakePadsSession&)> command;
        const char* question;   // the box answered with `answer`; empty: a dialog is cancelled
        MsgAnswer answer;
    } cases[] = {
        {"Save to .ini over the INI's own list", false,
         [](frmLibSettings& w, auto&, auto&) {
             w.optPADS_Click();
             w.cmdSave_Click();
         },
         "Active data is already from the ini file", MsgAnswer::No},
        {"Save to .ini while PADS Logic runs", false,
         [this](frmLibSettings& w, auto&, test::FakePadsSession& p) {
             p.logic = test::PadsAppInfo{dir.filePath(QStringLiteral("pads/powerlogic.exe")), {}};
             w.lstLib_Select({1});
             w.cmdUp_Click();
             w.cmdSave_Click();
             p.logic.reset();
         },
         "Logic is running, please close", MsgAnswer::No},
        {"Save to .ini of a list without a library the files hold", false,
         [](frmLibSettings& w, auto&, auto&) {
             w.lstLib_Select({4});
             w.cmdRemove_Click();
             w.cmdSave_Click();
         },
         "would remove these libraries", MsgAnswer::Cancel},
        {"Replicate Now at the path question", false,
         [](frmLibSettings& w, auto&, auto&) {
             SaveRegBool(QStringLiteral("UseReplicas"), true);
             w.cmdReplicateNow_Click();
         },
         "do not point to replication folder", MsgAnswer::Cancel},
        {"Replicate Now at the copy question", false,
         [](frmLibSettings& w, auto&, auto&) {
             SaveRegBool(QStringLiteral("UseReplicas"), true);
             w.cmdReplicateNow_Click();
         },
         "Following libraries need replication:", MsgAnswer::Cancel},
        {"Replicate Now with a library unreachable", false,
         [this](frmLibSettings& w, auto&, auto&) {
             SaveRegBool(QStringLiteral("UseReplicas"), true);
             for (const QString& ext : ReplicatedExtensions())
                 QFile::remove(libs + QStringLiteral("/power") + ext);
             w.cmdReplicateNow_Click();
         },
         "Some of the libraries unreachable:", MsgAnswer::No},
        {"ticking Replication", false, [](frmLibSettings& w, auto&, auto&) { w.chkUseReplication_Click(true); },
         "do not point to replication folder", MsgAnswer::Cancel},
        {"unticking Replication", true,
         [this](frmLibSettings& w, auto&, auto&) {
             ASSERT_TRUE(SetPrefList(QStringLiteral("librarypaths"), {libs + QStringLiteral("/common")}));
             w.optLibs_Click();   // the check reads the stored list again
             w.chkUseReplication_Click(false);
         },
         "Replication off. Update library paths from database to Pads?", MsgAnswer::No},
        {"the sync folder picker", false,
         [](frmLibSettings& w, test::ScriptedFileDialogs& d, auto&) {
             d.Expect(test::FileDialogKind::Folder, std::nullopt);
             w.cmdBrowseToLocalSyncFolder_Click();
         },
         "", MsgAnswer::Cancel},
        {"Add's file dialog", false,
         [](frmLibSettings& w, test::ScriptedFileDialogs& d, auto&) {
             d.Expect(test::FileDialogKind::Open, std::nullopt);
             w.cmdAdd_Click();
             w.cmdSave_Click();
         },
         "Active data is already from the ini file", MsgAnswer::No},
        {"Browse for an INI", false,
         [](frmLibSettings& w, test::ScriptedFileDialogs& d, auto&) {
             d.Expect(test::FileDialogKind::Open, std::nullopt);
             w.cmdBrowse_Click();
         },
         "", MsgAnswer::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        // With the window's settings: Logic's list as PADS reads it.
        SaveRegBool(QStringLiteral("ShowPathsFrDB"), true);
        SaveRegBool(QStringLiteral("UseReplicas"), c.replicationOn);
        const QStringList storedPaths = GetPrefList(QStringLiteral("librarypaths"));
        RuleBoxes boxes;
        const QString question = QLatin1String(c.question);
        if (!question.isEmpty())
            boxes.On(question, c.answer);
        // The path question of other commands: the copy question follows a Yes, else nothing is done.
        const MsgAnswer pathAnswer = question.contains(QStringLiteral("do not point")) ? c.answer
                                     : question.startsWith(QStringLiteral("Following")) ? MsgAnswer::Yes
                                                                                       : MsgAnswer::Cancel;
        boxes.On(QStringLiteral("do not point to replication folder"), pathAnswer);
        frmLibSettings& w = Open();
        const QByteArray logicBefore = test::ReadBytes(logicIni);
        const QByteArray pcbBefore = test::ReadBytes(pcbIni);
        const QString syncBefore = GetRegSetting(QStringLiteral("TWSyncFolder"));
        const qsizetype before = boxes.shown.size();
        c.command(w, dialogs, pads);
        EXPECT_EQ(test::ReadBytes(logicIni), logicBefore);
        EXPECT_EQ(test::ReadBytes(pcbIni), pcbBefore);
        EXPECT_TRUE(QDir(replica).isEmpty());
        EXPECT_EQ(GetRegSetting(QStringLiteral("TWSyncFolder")), syncBefore);
        const QStringList said = boxes.shown.mid(before);
        if (question.isEmpty()) {
            EXPECT_TRUE(said.isEmpty()) << said.join(u'|').toStdString();
        } else {
            ASSERT_FALSE(said.isEmpty());
            EXPECT_TRUE(said.last().contains(question)) << said.join(u'|').toStdString();
        }
        SetPrefList(QStringLiteral("librarypaths"), storedPaths);
        SaveRegBool(QStringLiteral("ShowPathsFrDB"), false);
    }
}

} // namespace
} // namespace korvane
