// Writing a list of part types of several libraries into the simulated PADS Logic: each library
// takes its part types with one import, and an import that fails leaves each part type's result,
// box and time stamp its own.

#include "library/manage/PartTypeWriteBack.h"
#include "support/WriteBackRows.h"
#include "common/Clock.h"
#include "common/Files.h"
#include "database/ColumnLists.h"
#include "database/SqlHelpers.h"
#include "library/formats/PartTypeImport.h"
#include "library/formats/PtypeExport.h"
#include "pads/PadsLibraryText.h"
#include "pads/sim/SimLibraryStore.h"

#include "support/FileSizeLimit.h"
#include "support/PadsAppDelegate.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/SimSessionFixture.h"
#include "support/TempBackend.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QHash>

#include <algorithm>

namespace korvane {
namespace {
using test::SavePtypesToPadsLib;
using test::ReadBytes;

// PADS Logic as the write-back reaches it, with its libraries' imports counted and, when a test
// says so, failed: an import of a file holding a part type that PADS refuses (as it refuses one it
// cannot read), and every import from a number on (PADS was closed meanwhile).
struct ImportWatch {
    QStringList calls;        // the library of each import, in order
    QStringList refused;      // part types whose file PADS refuses
    int goneFrom = -1;        // the first import (0-based) that finds PADS gone
    QString diskFull;         // the library whose imports find the disk full
    // PADS is closed while it imports a file holding this part type: the part types before it in
    // the file are written, it and every later import are not.
    QString closedAt;
};

class WatchedLibrary : public IPadsLibrary {
public:
    WatchedLibrary(std::shared_ptr<IPadsLibrary> library, ImportWatch& watch) : m_library(std::move(library)), m_watch(watch) {}
    QString Name() const override { return m_library->Name(); }
    QString fullName() const override { return m_library->fullName(); }
    std::shared_ptr<IPadsLibraryItems> GetLibraryItems(PadsLibraryItemKind kind, const QString& filter) const override
    {
        return m_library->GetLibraryItems(kind, filter);
    }
    PadsResult<QStringList> Import(const QString& path, int flag) override
    {
        const int call = int(m_watch.calls.size());
        m_watch.calls << Name();
        if (m_watch.goneFrom >= 0 && call >= m_watch.goneFrom)
            return {PadsStatus::Error(PadsStatus::NoDocument, QStringLiteral("PADS Logic is not running")), {}};
        const PadsResult<PadsLibraryFileText> file = ReadLibraryFileText(path);
        for (qsizetype i = 0; i < file.value.items.size() && !m_watch.closedAt.isEmpty(); ++i)
            if (file.value.items[i].name == m_watch.closedAt) {
                QList<QStringList> before;
                for (qsizetype k = 0; k < i; ++k)
                    before << file.value.items[k].lines;
                const QString part = path + QStringLiteral(".part");
                EXPECT_TRUE(WriteLibraryFileLines(part, LibraryFileLines(file.value.headerLine, before)).ok);
                EXPECT_TRUE(m_library->Import(part, flag).status.ok);
                m_watch.goneFrom = call + 1;
                return {PadsStatus::Error(PadsStatus::NoDocument, QStringLiteral("PADS Logic is not running")), {}};
            }
        for (const PadsLibraryItemText& item : file.value.items)
            if (m_watch.refused.contains(item.name))
                return {PadsStatus::Error(PadsStatus::Failed, QStringLiteral("PADS Logic refused the part type ") + item.name), {}};
        if (Name() == m_watch.diskFull) {
            // Room for the library's lock file, not for the library file written again.
            const test::FileSizeLimit full(kDiskFullBytes);
            return m_library->Import(path, flag);
        }
        return m_library->Import(path, flag);
    }
    static constexpr rlim_t kDiskFullBytes = 150;

private:
    std::shared_ptr<IPadsLibrary> m_library;
    ImportWatch& m_watch;
};

class WatchedLibraries : public IPadsLibraries {
public:
    WatchedLibraries(std::shared_ptr<IPadsLibraries> libraries, ImportWatch& watch) : m_libraries(std::move(libraries)), m_watch(watch) {}
    int Count() const override { return m_libraries->Count(); }
    std::shared_ptr<IPadsLibrary> Item(int index) const override { return Watched(m_libraries->Item(index)); }
    std::shared_ptr<IPadsLibrary> Item(const QString& name) const override { return Watched(m_libraries->Item(name)); }

private:
    std::shared_ptr<IPadsLibrary> Watched(std::shared_ptr<IPadsLibrary> library) const
    {
        return library ? std::make_shared<WatchedLibrary>(std::move(library), m_watch) : nullptr;
    }
    std::shared_ptr<IPadsLibraries> m_libraries;
    ImportWatch& m_watch;
};

class WatchedApp : public test::PadsAppDelegate<> {
public:
    WatchedApp(std::shared_ptr<IPadsApplication> app, ImportWatch& watch) : PadsAppDelegate(std::move(app)), m_watch(watch) {}
    std::shared_ptr<IPadsLibraries> Libraries() override
    {
        const std::shared_ptr<IPadsLibraries> libraries = App()->Libraries();
        return libraries ? std::make_shared<WatchedLibraries>(libraries, m_watch) : nullptr;
    }

private:
    ImportWatch& m_watch;
};

const QString kOldStamp = QStringLiteral("TIMESTAMP 2024.05.06.07.08.09");
const QString kNewStamp = QStringLiteral("TIMESTAMP 2026.03.04.05.06.07");

// Part types of three libraries, each library holding them in an older form beside one part type
// ("KEEP") that the write-back leaves alone.
class SavePtypesLibrariesTest : public test::SimSessionFixture {
protected:
    test::TempBackend backend;
    test::ScriptedMessageBox boxes;
    const QDateTime moment{QDate(2026, 3, 4), QTime(5, 6, 7, 800)};
    ImportWatch watch;
    std::unique_ptr<WatchedApp> app;
    // The list written: part types of alpha, beta and gamma in turn, and one of a library PADS lacks.
    const QList<std::pair<QString, QString>> list{
        {QStringLiteral("A1"), QStringLiteral("alpha")}, {QStringLiteral("B1"), QStringLiteral("beta")},
        {QStringLiteral("A2"), QStringLiteral("alpha")}, {QStringLiteral("C1"), QStringLiteral("gamma")},
        {QStringLiteral("X1"), QStringLiteral("nolib")}, {QStringLiteral("B2"), QStringLiteral("beta")},
        {QStringLiteral("A3"), QStringLiteral("alpha")}};

    void SetUp() override
    {
        SimSessionFixture::SetUp();
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        PadsStartOptions options;
        options.Version = QStringLiteral("9.5");
        options.ProgramFolder = path(QStringLiteral("pads"));
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        WriteLibraries();
        for (const auto& [name, lib] : list) {
            ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_DECAL, QX_LogicFamily, "
                                                    "`QX_LIBRARY NAME`, QX_TimeStamp, QX_ELECTFIELD) VALUES "
                                                    "(:n, :d, 'RES', :l, '2024-05-06T07:08:09', '0 1 0 0 0')"),
                                     {{QStringLiteral(":n"), name}, {QStringLiteral(":d"), QStringLiteral("D") + name},
                                      {QStringLiteral(":l"), lib}}));
            for (const QString& gate : {QStringLiteral("GATE 0 1 0"), QStringLiteral("1 0 U N") + name})
                ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) SELECT QX_ID, "
                                                        ":g FROM Parttypes WHERE QX_PTypeName = :n"),
                                         {{QStringLiteral(":n"), name}, {QStringLiteral(":g"), gate}}));
        }
        app = std::make_unique<WatchedApp>(session.Logic(), watch);
        DeleteFileIfExists(SavePtypeTempFile());
        boxes.AnswerAll(MsgAnswer::OK);
    }

    // Each library's file holding its part types of the list in an older form, and "KEEP".
    void WriteLibraries()
    {
        const QString ini = path(QStringLiteral("pads/powerlogic.ini"));
        for (const char* library : {"alpha", "beta", "gamma"}) {
            const QString full = path(QStringLiteral("libs/") + QLatin1String(library));
            ASSERT_TRUE(CreateLibraryFiles(full, false, ini, QStringLiteral("9")).ok);
            QList<QStringList> items;
            for (const auto& [name, lib] : list)
                if (lib == QLatin1String(library))
                    items << QStringList{name + QStringLiteral(" OLD I RES 0 1 0 0 0"), kOldStamp, QStringLiteral("GATE 0 1 0"),
                                         QStringLiteral("1 0 U OLD")};
            items << QStringList{QStringLiteral("KEEP OLD I RES 0 1 0 0 0"), kOldStamp, QStringLiteral("GATE 0 1 0"),
                                 QStringLiteral("1 0 U OLD")};
            ASSERT_TRUE(WriteLibraryFileLines(full + QStringLiteral(".pt9"),
                                              LibraryFileLines(LibraryHeaderLine(PadsLibraryItemKind::PartTypes,
                                                                                 QStringLiteral("9")),
                                                               items))
                            .ok);
        }
    }
    // Every row back to its old time stamp.
    void ResetStamps() { ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET QX_TimeStamp = '2024-05-06T07:08:09'"))); }

    QStringList Lines(const QString& library, const QString& name)
    {
        const auto lib = session.Logic()->Libraries()->Item(library);
        const auto items = lib ? lib->GetLibraryItems(PadsLibraryItemKind::PartTypes, name) : nullptr;
        return items && items->Count() == 1 ? items->Item(1)->Lines() : QStringList();
    }
    // The part types whose row holds the new time stamp.
    QStringList Stamped()
    {
        QStringList names;
        QSqlQuery q(backend.Db());
        EXPECT_TRUE(RunQuery(q, QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE QX_TimeStamp = "
                                               "'2026-03-04T05:06:07' ORDER BY QX_PTypeName")));
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
    // What a part type written alone exports: its lines in the file of one part type.
    QStringList ExportedAlone(const QString& name, const QString& library)
    {
        QList<qint64> ids;
        const auto items = GetPtypeItemsFromQX({{name, library}}, GetPtypeAttrColumns(), ids);
        const QDateTime second(moment.date(), QTime(5, 6, 7));
        const QStringList file = PtypeItemToAscii(items.value(0), true, true, second);
        return file.mid(2, file.size() - 5);
    }
};

// Seven part types of three libraries (and one of a library PADS lacks): each library takes its
// part types with one import, in the order the list first names it, each part type's lines are
// those it has written alone, the libraries' other part types stay as they were, every row
// written is stamped and the progress is told in list order.
TEST_F(SavePtypesLibrariesTest, EachLibraryTakesItsPartTypesWithOneImport)
{
    ScopedNow now(moment);
    const QStringList keep = Lines(QStringLiteral("beta"), QStringLiteral("KEEP"));
    ASSERT_FALSE(keep.isEmpty());
    QList<qsizetype> done;
    const QList<PadsLibWrite> written = SavePtypesToPadsLib(list, *app, [&](qsizetype i) { done << i; });

    EXPECT_EQ(written, (QList<PadsLibWrite>{PadsLibWrite::Written, PadsLibWrite::Written, PadsLibWrite::Written,
                                            PadsLibWrite::Written, PadsLibWrite::NotWritten, PadsLibWrite::Written,
                                            PadsLibWrite::Written}));
    EXPECT_EQ(watch.calls, (QStringList{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));
    EXPECT_EQ(done, (QList<qsizetype>{0, 1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Library nolib is not found or it might be Read Only. Please check and retry."));
    for (const auto& [name, library] : list) {
        if (library == QLatin1String("nolib"))
            continue;
        SCOPED_TRACE(name.toStdString());
        const QStringList lines = Lines(library, name);
        EXPECT_EQ(lines.value(1), kNewStamp);
        EXPECT_EQ(lines, ExportedAlone(name, library));
    }
    for (const char* library : {"alpha", "beta", "gamma"})
        EXPECT_EQ(Lines(QLatin1String(library), QStringLiteral("KEEP")), keep) << library;
    EXPECT_EQ(Stamped(), (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("B1"),
                                      QStringLiteral("B2"), QStringLiteral("C1")}));
    EXPECT_FALSE(QFileInfo::exists(SavePtypeTempFile()));
}

// An import fails part way through the list: PADS refuses one part type of a library's file, a
// library's file cannot be written (read-only, or the disk is full), or PADS is closed after the
// first library or while a library's file is imported. Each part type's result says whether its
// library holds it (the part types an import wrote before it failed too); each one not written
// keeps its old lines in the library and its old time stamp in the back end, and each library that
// refuses shows one box for the run (not one a part type); the others are written and stamped.
TEST_F(SavePtypesLibrariesTest, AnImportThatFailsLeavesEachPartTypeItsOwnResult)
{
    ScopedNow now(moment);
    const auto W = PadsLibWrite::Written;
    const auto N = PadsLibWrite::NotWritten;
    const QString beta = path(QStringLiteral("libs/beta.pt9"));
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> undo;
        QList<PadsLibWrite> written;
        QString box;   // the box of each library that refuses, but for "nolib"
        bool whole;    // a library of several part types refuses them as a whole: its box says so
        QStringList imports; // the library of each import: one that refuses them as a whole is not
                             // tried again for each of its part types
    } const cases[] = {
        {"PADS refuses one part type", [&] { watch.refused = {QStringLiteral("A2")}; }, [&] { watch.refused.clear(); },
         {W, W, N, W, N, W, W}, QStringLiteral("Error 5 PADS Logic refused the part type A2 in function 'SavePtypeToPadsLib'."),
         false, {"alpha", "alpha", "alpha", "alpha", "beta", "gamma"}},
        {"beta's file is read-only", [&] { QFile::setPermissions(beta, QFileDevice::ReadOwner); },
         [&] { QFile::setPermissions(beta, QFileDevice::ReadOwner | QFileDevice::WriteOwner); }, {W, N, W, W, N, N, W},
         QStringLiteral("Error 70 Permission denied: ") + beta + QStringLiteral(" in function 'SavePtypeToPadsLib'."), true,
         {"alpha", "beta", "beta", "gamma"}},
        {"the disk is full when beta is written", [&] { watch.diskFull = QStringLiteral("beta"); },
         [&] { watch.diskFull.clear(); }, {W, N, W, W, N, N, W},
         QStringLiteral("Error 70 The file cannot be written: ") + beta + QStringLiteral(" in function 'SavePtypeToPadsLib'."),
         true, {"alpha", "beta", "beta", "gamma"}},
        {"PADS is closed after alpha", [&] { watch.goneFrom = 1; }, [&] { watch.goneFrom = -1; }, {W, N, W, N, N, N, W},
         QStringLiteral("Error 91 PADS Logic is not running in function 'SavePtypeToPadsLib'."), true,
         {"alpha", "beta", "beta", "gamma"}},
        // The part types alpha took before PADS was closed are written, though their own imports fail.
        {"PADS is closed while alpha imports A3", [&] { watch.closedAt = QStringLiteral("A3"); },
         [&] { watch.closedAt.clear(); watch.goneFrom = -1; }, {W, N, W, N, N, N, N},
         QStringLiteral("Error 91 PADS Logic is not running in function 'SavePtypeToPadsLib'."), true,
         {"alpha", "alpha", "beta", "beta", "gamma"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLibraries();
        ResetStamps();
        watch.calls.clear();
        QHash<QString, QStringList> before;
        for (const auto& [name, library] : list)
            before.insert(name, Lines(library, name));
        const int shown = boxes.Count();
        c.arrange();
        const QList<PadsLibWrite> written = SavePtypesToPadsLib(list, *app);
        c.undo();
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(watch.calls, c.imports);
        QStringList stamped;
        QStringList texts;
        QStringList refusing;
        for (qsizetype i = 0; i < list.size(); ++i) {
            const auto& [name, library] = list[i];
            SCOPED_TRACE(name.toStdString());
            if (written[i] == W) {
                stamped << name;
                EXPECT_EQ(Lines(library, name), ExportedAlone(name, library));
            } else {
                EXPECT_EQ(Lines(library, name), before.value(name));
                if (refusing.contains(library))
                    continue;
                refusing << library;
                const bool several = std::count_if(list.cbegin(), list.cend(), [&](const auto& p) { return p.second == library; }) > 1;
                texts << (library == QLatin1String("nolib")
                              ? QStringLiteral("Library nolib is not found or it might be Read Only. Please check and retry.")
                          : c.whole && several
                              ? c.box + QStringLiteral(" The PADS library '%1' refused its part types as a whole: the report "
                                                       "names those it did not take.").arg(library)
                              : c.box);
            }
        }
        stamped.sort();
        EXPECT_EQ(Stamped(), stamped);
        QStringList shownTexts;
        for (qsizetype b = shown; b < boxes.Count(); ++b)
            shownTexts << boxes.Shown()[b].text;
        // The refusals found before any import come first; a library's own box comes at its first
        // refusal, which for a library of several part types may come after those of libraries
        // the list names after it.
        EXPECT_EQ(shownTexts.value(0), QStringLiteral("Library nolib is not found or it might be Read Only. Please check and retry."));
        shownTexts.sort();
        texts.sort();
        EXPECT_EQ(shownTexts, texts);
    }
}

// Before a write-back changes the back end, the check names the first part type in no library, or
// the first library PADS cannot take part types into: PADS not answering, a library it does not
// list, a part-type file or a folder that is read-only. It writes nothing: the libraries' files
// stay as they were.
TEST_F(SavePtypesLibrariesTest, TheCheckBeforeAWriteNamesTheLibraryPadsCannotTake)
{
    const QString libs = path(QStringLiteral("libs"));
    const QString beta = libs + QStringLiteral("/beta.pt9");
    const auto writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    struct Case {
        const char* name;
        bool answering;
        QStringList libraries;
        std::function<void()> arrange;
        std::function<void()> undo;
        QString refusal;
    } const cases[] = {
        {"every library writable", true, {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("ALPHA")}, [] {},
         [] {}, QString()},
        {"PADS does not answer", false, {QStringLiteral("alpha")}, [] {}, [] {},
         QStringLiteral("PADS Logic does not answer: the PADS library 'alpha' cannot be written.")},
        {"a part type in no library", true, {QStringLiteral("alpha"), QString()}, [] {}, [] {},
         QStringLiteral("The part type 'P2' is in no library, so it cannot be written to a PADS library.")},
        {"a library PADS lists only in another letter case", true, {QStringLiteral("Beta")}, [] {}, [] {},
         QStringLiteral("The PADS library 'Beta' is listed in PADS Logic as 'beta', whose name differs only in letter "
                        "case.")},
        {"a library PADS does not list", true, {QStringLiteral("alpha"), QStringLiteral("nolib")}, [] {}, [] {},
         QStringLiteral("The PADS library 'nolib' is not found in PADS Logic.")},
        {"beta's file is read-only", true, {QStringLiteral("alpha"), QStringLiteral("beta")},
         [&] { QFile::setPermissions(beta, QFileDevice::ReadOwner); },
         [&] { QFile::setPermissions(beta, QFileDevice::ReadOwner | QFileDevice::WriteOwner); },
         QStringLiteral("The PADS library 'beta' cannot be written: its file '") + beta + QStringLiteral("' is read-only.")},
        {"the libraries' folder is read-only", true, {QStringLiteral("gamma")},
         [&] { QFile::setPermissions(libs, QFileDevice::ReadOwner | QFileDevice::ExeOwner); },
         [&] { QFile::setPermissions(libs, writable); },
         QStringLiteral("The PADS library 'gamma' cannot be written: its folder '") + QFileInfo(libs).absoluteFilePath()
             + QStringLiteral("' is read-only.")},
    };
    QHash<QString, QByteArray> files;
    for (const char* library : {"alpha", "beta", "gamma"})
        files.insert(QLatin1String(library), ReadBytes(libs + QLatin1Char('/') + QLatin1String(library) + QStringLiteral(".pt9")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        QList<std::pair<QString, QString>> ptypes;
        for (const QString& library : c.libraries)
            ptypes.append({QStringLiteral("P%1").arg(ptypes.size() + 1), library});
        const QString refusal = PadsLibraryWriteRefusal(c.answering ? app.get() : nullptr, ptypes);
        c.undo();
        EXPECT_EQ(refusal, c.refusal);
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            EXPECT_EQ(ReadBytes(libs + QLatin1Char('/') + it.key() + QStringLiteral(".pt9")), it.value()) << it.key().toStdString();
    }
    EXPECT_TRUE(watch.calls.isEmpty()) << "nothing imported";
    EXPECT_EQ(boxes.Count(), 0);
}

// A library whose file PADS cannot write, written twice in one second: the second write's import
// fails, and its part types, though the library holds them with that second's stamp from the
// first write, are not written by it: each is tried alone and keeps its row's time, and the library
// shows one box for them.
TEST_F(SavePtypesLibrariesTest, APartTypeStampedInTheSameSecondIsNotTakenForWrittenByAFailedImport)
{
    ScopedNow now(moment);
    const QList<std::pair<QString, QString>> alpha{{QStringLiteral("A1"), QStringLiteral("alpha")},
                                                   {QStringLiteral("A2"), QStringLiteral("alpha")}};
    ASSERT_EQ(SavePtypesToPadsLib(alpha, *app), (QList<PadsLibWrite>{PadsLibWrite::Written, PadsLibWrite::Written}));
    ASSERT_EQ(Lines(QStringLiteral("alpha"), QStringLiteral("A1")).value(1), kNewStamp);
    ResetStamps();
    const QString file = path(QStringLiteral("libs/alpha.pt9"));
    const QByteArray before = ReadBytes(file);
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    const QList<PadsLibWrite> written = SavePtypesToPadsLib(alpha, *app);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(written, (QList<PadsLibWrite>{PadsLibWrite::NotWritten, PadsLibWrite::NotWritten}));
    // One box for the library, not one a part type.
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Error 70 Permission denied: ") + file
                                     + QStringLiteral(" in function 'SavePtypeToPadsLib'. The PADS library 'alpha' refused "
                                                      "its part types as a whole: the report names those it did not take."));
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(Stamped(), QStringList());
}

// Each real part-type export, registered as a library of PADS Logic of its version and loaded into
// the back end, gets its first and last part types written back: the library exported again is
// the export byte for byte but for the time stamps of those two (its line ends, its end and what a
// library generator wrote after it included), its other part types untouched.
TEST_F(SavePtypesLibrariesTest, ASampleLibraryIsItsExportByteForByteButTheStampsWritten)
{
    ScopedNow now(moment);
    int samples = 0;
    for (const char* sample : {"drl_passives.p", "OV7725_SCH.p", "generator_part_type.p"}) {
        const QString file = test::SamplePath(QString::fromLatin1(sample));
        if (file.isEmpty())
            continue;
        ++samples;
        SCOPED_TRACE(sample);
        const QByteArray original = ReadBytes(file);
        const PadsResult<PadsLibraryFileText> read = ReadLibraryFileText(file);
        ASSERT_TRUE(read.status.ok) << read.status.description.toStdString();
        const bool v2007 = read.value.headerLine.contains(QLatin1String("V2007"));
        ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
        PadsStartOptions options;
        options.Version = v2007 ? QStringLiteral("2007.1") : QStringLiteral("9.5");
        options.ProgramFolder = path(QStringLiteral("pads-") + options.Version);
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        const QString name = QFileInfo(file).completeBaseName();
        const QString folder = path(QStringLiteral("samples"));
        QDir().mkpath(folder);
        test::WriteBytes(folder + QLatin1Char('/') + name + QStringLiteral(".p"), original);
        ASSERT_TRUE(WriteLibraryFilesFromExports(folder, name, LibraryVersionWord(options.Version)).status.ok);
        ASSERT_TRUE(AddLibraryRow(options.ProgramFolder + QStringLiteral("/powerlogic.ini"), name, folder).ok);
        QStringList notInLibrary, messages;
        bool duplicates = false;
        ImportParttypeAsciiToQX(file, GetPtypeAttrColumns(), name, false, notInLibrary, false, nullptr, messages, duplicates);
        const int shown = boxes.Count();

        const PadsLibraryItemText& first = read.value.items.first();
        const PadsLibraryItemText& last = read.value.items.last();
        QList<std::pair<QString, QString>> ptypes{{first.name, name}};
        if (last.name != first.name)
            ptypes.append({last.name, name});
        EXPECT_EQ(SavePtypesToPadsLib(ptypes, *session.Logic()),
                  QList<PadsLibWrite>(ptypes.size(), PadsLibWrite::Written));
        EXPECT_EQ(boxes.Count(), shown);

        // The export with the time stamp line of each written part type (the line after its header) changed.
        QList<QByteArray> lines = original.split('\n');
        for (const PadsLibraryItemText* item : {&first, &last}) {
            QByteArray& stamp = lines[item->firstLine];
            ASSERT_TRUE(stamp.startsWith("TIMESTAMP ")) << stamp.toStdString();
            stamp = kNewStamp.toLatin1() + (stamp.endsWith('\r') ? QByteArray("\r") : QByteArray());
        }
        const auto library = session.Logic()->Libraries()->Item(name);
        ASSERT_TRUE(library);
        const auto items = library->GetLibraryItems(PadsLibraryItemKind::PartTypes, QString());
        ASSERT_TRUE(items);
        const QString exported = path(QStringLiteral("exported-") + name + QStringLiteral(".p"));
        ASSERT_TRUE(session.Logic()->ExportLibraryItems(exported, *items).ok);
        EXPECT_EQ(ReadBytes(exported), lines.join('\n'));
    }
    if (samples == 0)
        GTEST_SKIP() << "the real exports are not available";
}

} // namespace
} // namespace korvane
