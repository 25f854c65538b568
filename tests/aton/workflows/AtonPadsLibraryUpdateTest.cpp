// The changed part types written back into the PADS libraries of the simulated session: the
// target application, one file per library with changed part types, the missing library and the
// refused import.

#include "../broker/QtPrinters.h"
#include "aton/workflows/AtonPadsLibraryUpdate.h"
#include "common/Clock.h"
#include "common/Folders.h"
#include "common/RegistrySettings.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/StoredDates.h"
#include "database/ColumnLists.h"
#include "library/formats/LibraryTimeStamps.h"
#include "library/formats/PartTypeAsciiReader.h"
#include "library/formats/PartTypeTableWriter.h"
#include "library/formats/PtypeExport.h"
#include "library/manage/ItemTimeStamps.h"
#include "library/manage/LibCompare.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/PadsSimLibCommand.h"
#include "support/PartTypeLibraryText.h"
#include "support/RefusingTrigger.h"
#include "support/Paths.h"
#include "support/RoundTripCount.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <iostream>

namespace korvane::test {
namespace {

// The changed records of `parts` that the write did not write (name, library), in the order of
// `libraries` and of the records.
QList<std::pair<QString, QString>> NotWritten(const QList<AtonPartRec>& parts, const QStringList& libraries,
                                              const WriteBackResult& outcome)
{
    QList<std::pair<QString, QString>> names;
    for (const QString& library : libraries) {
        qsizetype k = 0;
        for (const AtonPartRec& part : parts) {
            if (!part.Changed)
                continue;
            const PadsLibWrite result = outcome.results.value(k++);
            if (part.LibraryName == library && (result == PadsLibWrite::NotWritten || result == PadsLibWrite::Superseded))
                names.append({part.PtypeName, part.LibraryName});
        }
    }
    return names;
}

AtonPartRec Changed(const QString& ptype, const QString& library, bool changed = true)
{
    AtonPartRec rec;
    rec.PtypeName = ptype;
    rec.LibraryName = library;
    rec.Changed = changed;
    return rec;
}

class AtonPadsLibraryUpdateTest : public ::testing::Test {
protected:
    TempBackend backend;
    ScriptedMessageBox boxes;
    QTemporaryDir dir;
    PadsSession session;
    QString libs;

    void SetUp() override
    {
        Reset();
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Value VARCHAR(255) COLLATE NOCASE"));
        Load(FixturePath(QStringLiteral("library/small.p")), QStringLiteral("A"));
        QSqlQuery q(adoConn());
        // One part type of the small library stands in library B.
        ASSERT_TRUE(RunQuery(q, QStringLiteral("UPDATE Parttypes SET [QX_LIBRARY NAME] = 'B' WHERE QX_PTypeName = 'LED-RED'")));
        ASSERT_TRUE(RunQuery(q, QStringLiteral("UPDATE Parttypes SET Value = 'NEW-' || [QX_LIBRARY NAME] || '-' || QX_PTypeName")));
        libs = dir.filePath(QStringLiteral("libs"));
        QDir().mkpath(libs);
    }
    void TearDown() override { Reset(); }
    void Load(const QString& file, const QString& library)
    {
        QList<PtypeItemRec> items;
        QString error;
        bool empty = false;
        boxes.AnswerAll(MsgAnswer::OK);
        ASSERT_TRUE(AsciitoPartttypeItems(file, library, items, error, empty)) << error.toStdString();
        QStringList notInLib, messages;
        bool duplicates = false;
        DbError err;
        ASSERT_TRUE(PtypeItemsToParttypeTable(items, QStringLiteral("parttypes"), GetPtypeAttrColumns(), false, library,
                                              notInLib, messages, duplicates, nullptr, &err))
            << err.description.toStdString();
    }
    static void Reset()
    {
        QFile::remove(PadsSession::DefaultSessionFile());
        QDir(UserDataFolder() + QStringLiteral("/pads")).removeRecursively();
        SetDebugMode(false);
    }
    void Start(PadsApp app, const QStringList& libraries)
    {
        ASSERT_TRUE(session.Start(app).ok);
        for (const QString& library : libraries) {
            QFile::copy(FixturePath(QStringLiteral("library/small.p")), libs + QLatin1Char('/') + library + QStringLiteral(".p"));
            QFile::setPermissions(libs + QLatin1Char('/') + library + QStringLiteral(".p"), QFile::ReadOwner | QFile::WriteOwner);
            QString out, err;
            QTextStream o(&out), e(&err);
            ASSERT_EQ(RunPadssimLib(session, {QStringLiteral("add"), app == PadsApp::Logic ? QStringLiteral("logic") : QStringLiteral("layout"),
                                              library, libs},
                                    o, e),
                      0)
                << err.toStdString();
        }
    }
    static QString Copy(const QString& library)
    {
        QFile f(UserDataFile(library + QStringLiteral(".p")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<none>");
    }
    // The library's part-type file as the session keeps it (its extension follows the version).
    QString LibraryFile(const QString& library) const
    {
        const QStringList names = QDir(libs).entryList({library + QStringLiteral(".p*")}, QDir::Files, QDir::Name);
        return names.isEmpty() ? QString() : libs + QLatin1Char('/') + names.last();
    }
    QString Library(const QString& library) const
    {
        QFile f(LibraryFile(library));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<none>");
    }
    // The part-type file the update gives PADS Logic for the changed `parts` of `library`: each part
    // type as its own export gives it, in the order of the records; time stamps left out.
    static QString ExpectedFile(const QList<AtonPartRec>& parts, const QString& library)
    {
        QStringList lines{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*")};
        for (const AtonPartRec& part : parts) {
            QString lib = library;
            const QStringList own = part.Changed && part.LibraryName == library
                                        ? ExpPtypeFromQXToAscii(false, part.PtypeName, lib, QString(), true, QDateTime())
                                        : QStringList();
            if (!own.isEmpty())
                lines << own << QString();
        }
        lines << QStringLiteral("*END*");
        return WithoutStamps(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }
    // The debug copy of the file the update wrote for `library`, read as written; time stamps left out.
    static QString WrittenFile(const QString& library)
    {
        QString text;
        return ReadAnsiText(UserDataFile(library + QStringLiteral(".p")), text) ? WithoutStamps(text) : QStringLiteral("<none>");
    }
    static QString WithoutStamps(QString text)
    {
        return text.replace(QRegularExpression(QStringLiteral("\r\nTIMESTAMP [^\r]*")), QString());
    }
    QList<AtonPartRec> Parts() const
    {
        return {Changed(QStringLiteral("74HC00"), QStringLiteral("A")), Changed(QStringLiteral("LED-RED"), QStringLiteral("B")),
                Changed(QStringLiteral("CONN3"), QStringLiteral("A")), Changed(QStringLiteral("LED-RED"), QStringLiteral("b")),
                Changed(QStringLiteral("BGA4"), QStringLiteral("A"), false), Changed(QStringLiteral("GONE"), QStringLiteral("A"))};
    }
};

TEST_F(AtonPadsLibraryUpdateTest, LogicGetsOneFilePerLibraryWithAnEmptyLineAfterEachPartType)
{
    Start(PadsApp::Logic, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    SetDebugMode(true);
    QString failure;
    bool imported = false;
    QStringList missing;
    ProgressState progress;
    ASSERT_TRUE(UpdatePadsLibraryFromParttypes(Parts(), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, &progress,
                                               failure, QStringLiteral("lib.xml"), &imported, &missing))
        << failure.toStdString();
    EXPECT_TRUE(imported);
    EXPECT_FALSE(progress.Visible());
    EXPECT_EQ(missing, QStringList{QStringLiteral("GONE")});
    const QString a = Copy(QStringLiteral("A"));
    EXPECT_TRUE(a.startsWith(QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*\r\n74HC00 ")));
    EXPECT_TRUE(a.endsWith(QStringLiteral("\r\n\r\n*END*\r\n")));
    EXPECT_TRUE(a.contains(QStringLiteral("\r\n\r\nCONN3 ")));
    EXPECT_FALSE(a.contains(QStringLiteral("LED-RED")));
    EXPECT_FALSE(a.contains(QStringLiteral("BGA4")));
    EXPECT_TRUE(a.contains(QStringLiteral("NEW-A-74HC00")));
    const QString b = Copy(QStringLiteral("B"));
    EXPECT_EQ(b.count(QStringLiteral("LED-RED ")), 1);
    EXPECT_TRUE(b.contains(QStringLiteral("NEW-B-LED-RED")));
    EXPECT_EQ(Copy(QStringLiteral("C")), QStringLiteral("<none>"));
    EXPECT_TRUE(Library(QStringLiteral("A")).contains(QStringLiteral("NEW-A-CONN3")));
    EXPECT_TRUE(Library(QStringLiteral("A")).contains(QStringLiteral("NEW-A-74HC00")));
    EXPECT_TRUE(Library(QStringLiteral("B")).contains(QStringLiteral("NEW-B-LED-RED")));
    EXPECT_FALSE(Library(QStringLiteral("C")).contains(QStringLiteral("NEW-")));
    EXPECT_FALSE(QFile::exists(QDir(GetTempFolder()).filePath(kAtonPtypeExportName)));
}

TEST_F(AtonPadsLibraryUpdateTest, LayoutAloneGetsTheFilesWithoutEmptyLines)
{
    Start(PadsApp::Layout, {QStringLiteral("A"), QStringLiteral("B")});
    SetDebugMode(true);
    QString failure;
    ASSERT_TRUE(UpdatePadsLibraryFromParttypes(Parts(), {QStringLiteral("A"), QStringLiteral("B")}, nullptr, failure, QString()))
        << failure.toStdString();
    EXPECT_FALSE(Copy(QStringLiteral("A")).contains(QStringLiteral("\r\n\r\n")));
    EXPECT_TRUE(Library(QStringLiteral("A")).contains(QStringLiteral("NEW-A-74HC00")));
}

TEST_F(AtonPadsLibraryUpdateTest, WithNeitherRunningNothingIsDone)
{
    QString failure;
    bool imported = true;
    WriteBackResult outcome;
    EXPECT_TRUE(UpdatePadsLibraryFromParttypes(Parts(), {QStringLiteral("A"), QStringLiteral("B")}, nullptr, failure, QString(),
                                               &imported, nullptr, &outcome));
    const auto notWritten = NotWritten(Parts(), {QStringLiteral("A"), QStringLiteral("B")}, outcome);
    EXPECT_FALSE(imported);
    EXPECT_TRUE(failure.isEmpty());
    // Every changed record of the libraries is in the back end only.
    EXPECT_EQ(notWritten, (QList<std::pair<QString, QString>>{{QStringLiteral("74HC00"), QStringLiteral("A")},
                                                              {QStringLiteral("CONN3"), QStringLiteral("A")},
                                                              {QStringLiteral("GONE"), QStringLiteral("A")},
                                                              {QStringLiteral("LED-RED"), QStringLiteral("B")}}));
}

TEST_F(AtonPadsLibraryUpdateTest, AMissingLibraryOrARefusedImportGivesFalseAndLeavesTheFile)
{
    Start(PadsApp::Logic, {QStringLiteral("B")});
    QString failure;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Library 'A' not available for Logic. Please check and retry."));
    EXPECT_FALSE(UpdatePadsLibraryFromParttypes(Parts(), {QStringLiteral("A")}, nullptr, failure, QStringLiteral("lib.xml")));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Library missing from Logic path..."));
    EXPECT_TRUE(failure.isEmpty());
    EXPECT_TRUE(QFile::exists(QDir(GetTempFolder()).filePath(kAtonPtypeExportName)));

    ASSERT_TRUE(UpdatePadsLibraryFromParttypes(Parts(), {QStringLiteral("B")}, nullptr, failure, QStringLiteral("lib.xml")));
    const QString file = LibraryFile(QStringLiteral("B"));
    QFile::setPermissions(file, QFile::ReadOwner);
    // The changed records of the library refused and of those after it are the back end's only.
    WriteBackResult outcome;
    EXPECT_FALSE(UpdatePadsLibraryFromParttypes(Parts(), {QStringLiteral("B"), QStringLiteral("A")}, nullptr, failure,
                                                QStringLiteral("lib.xml"), nullptr, nullptr, &outcome));
    const auto notWritten = NotWritten(Parts(), {QStringLiteral("B"), QStringLiteral("A")}, outcome);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(notWritten, (QList<std::pair<QString, QString>>{{QStringLiteral("LED-RED"), QStringLiteral("B")},
                                                              {QStringLiteral("74HC00"), QStringLiteral("A")},
                                                              {QStringLiteral("CONN3"), QStringLiteral("A")},
                                                              {QStringLiteral("GONE"), QStringLiteral("A")}}));
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Failed to update library \"B\" with data from file \"lib.xml\", error "))) << failure.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(GetTempFolder()).filePath(kAtonPtypeExportName)));
}

// The update's write into a library in step with its load leaves it so in the library list's
// change check (its recorded time follows the file); a library changed outside the program since
// its load stays "Changed".
TEST_F(AtonPadsLibraryUpdateTest, ALibraryInStepWithItsLoadIsNotChangedByTheUpdatesWrite)
{
    Start(PadsApp::Logic, {QStringLiteral("A"), QStringLiteral("B")});
    const QDateTime loaded(QDate(2024, 5, 1), QTime(12, 0, 0));
    for (const QString& library : {QStringLiteral("A"), QStringLiteral("B")}) {
        QFile file(LibraryFile(library));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(loaded, QFileDevice::FileModificationTime));
    }
    // B was saved in PADS after its load.
    ASSERT_TRUE(SaveLibTimeStamp(QStringLiteral("A"), loaded, kLibKindPartTypes));
    ASSERT_TRUE(SaveLibTimeStamp(QStringLiteral("B"), loaded.addSecs(-3600), kLibKindPartTypes));
    QString failure;
    const int shown = boxes.Count();
    ASSERT_TRUE(UpdatePadsLibraryFromParttypes(Parts(), {QStringLiteral("A"), QStringLiteral("B")}, nullptr, failure,
                                               QStringLiteral("lib.xml")))
        << failure.toStdString();
    EXPECT_EQ(boxes.Count(), shown);
    QList<LibFileRec> pads;
    ASSERT_TRUE(ReadLibListFrSession(*session.Logic(), QLatin1Char('.') + QFileInfo(LibraryFile(QStringLiteral("A"))).suffix(),
                                     pads));
    QStringList changed;
    for (const LibFileRec& rec : GetLibsInBoth(ReadLibListFrDB(false), pads))
        if (rec.PathOrStatus == QStringLiteral("Changed"))
            changed << rec.LibName;
    EXPECT_EQ(changed, QStringList{QStringLiteral("B")});
    EXPECT_NE(QFileInfo(LibraryFile(QStringLiteral("A"))).lastModified().toSecsSinceEpoch(), loaded.toSecsSinceEpoch())
        << "the library was written";
}

// The part types the update writes into a library get one moment there and in their rows, so that
// Library sync finds none of them changed; the library's own time follows its file only when every
// part type written has its row's moment. A row the back end refuses to stamp (on a server too for
// a full table of locks) is said in one box, keeps its time, and its library keeps its record: it
// shows as changed; the libraries after it are not sent to PADS, and the failure says so.
TEST_F(AtonPadsLibraryUpdateTest, ThePartTypesWrittenAndTheirRowsGetOneMomentAndLibrarySyncSeesNothingChanged)
{
    Start(PadsApp::Logic, {QStringLiteral("A"), QStringLiteral("B")});
    const QDateTime loaded(QDate(2024, 5, 1), QTime(12, 0, 0));
    const QString exportFile = dir.filePath(QStringLiteral("$$$korvanetmp.p"));
    const struct {
        const char* what;
        bool refuse;
        QString serverState; // the server's own refusal stood for (on a server only)
        QString serverHint;
        QString why;         // in the box, for the rows not stamped
    } cases[] = {
        {"every row stamped", false, {}, {}, {}},
        {"a row whose stamp the back end refuses", true, {}, {}, QStringLiteral("the stamp is refused")},
        {"a row whose stamp a server out of lock space refuses", true, QStringLiteral("53200"),
         QStringLiteral("You might need to increase max_locks_per_transaction."),
         QStringLiteral("The server of the back end has no room left for the locks of this write")},
    };
    const struct {
        const char* library;
        const char* ptype;
    } written[] = {{"A", "74HC00"}, {"A", "CONN3"}, {"B", "LED-RED"}};
    const auto itemTime = [&](const char* library, const char* ptype) {
        const auto items = session.Logic()->Libraries()->Item(QString::fromLatin1(library))->GetLibraryItems(
            PadsLibraryItemKind::PartTypes, QString::fromLatin1(ptype));
        return items && items->Count() == 1 ? items->Item(1)->TimeStamp() : QDateTime();
    };
    const auto stampOf = [](const char* library, const char* ptype) {
        return DateFromDbValue(QueryScalar(adoConn(),
                                           QStringLiteral("SELECT QX_TimeStamp FROM Parttypes WHERE QX_PTypeName = :n "
                                                          "AND [QX_LIBRARY NAME] = :l"),
                                           {{QStringLiteral(":n"), QString::fromLatin1(ptype)},
                                            {QStringLiteral(":l"), QString::fromLatin1(library)}}));
    };
    int minute = 0;
    for (const auto& c : cases) {
        if (!c.serverState.isEmpty() && !CurrentBackEndOnServer())
            continue;
        SCOPED_TRACE(c.what);
        // The libraries and their rows in step, as after a load.
        QList<QDateTime> before;
        for (const auto& w : written) {
            before << itemTime(w.library, w.ptype);
            ASSERT_TRUE(before.last().isValid()) << w.ptype;
            ASSERT_TRUE(RunStatement(adoConn(),
                                     QStringLiteral("UPDATE Parttypes SET QX_TimeStamp = :t WHERE QX_PTypeName = :n AND "
                                                    "[QX_LIBRARY NAME] = :l"),
                                     {{QStringLiteral(":t"), DateToDbText(before.last())},
                                      {QStringLiteral(":n"), QString::fromLatin1(w.ptype)},
                                      {QStringLiteral(":l"), QString::fromLatin1(w.library)}}));
        }
        const QDateTime bga4 = stampOf("A", "BGA4");
        const QDateTime moment(QDate(2026, 3, 4), QTime(5, ++minute, 7, 800));
        const QDateTime second(QDate(2026, 3, 4), QTime(5, minute, 7));
        for (const QString& library : {QStringLiteral("A"), QStringLiteral("B")}) {
            QFile file(LibraryFile(library));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(loaded, QFileDevice::FileModificationTime));
            ASSERT_TRUE(SaveLibTimeStamp(library, loaded, kLibKindPartTypes));
        }
        const Refusal refusal{QStringLiteral("refuse_stamp"), QStringLiteral("UPDATE OF QX_TimeStamp"), QStringLiteral("Parttypes"),
                              QStringLiteral("the stamp is refused"), QStringLiteral("QX_PTypeName"), QStringLiteral("CONN3"),
                              c.serverState, c.serverHint};
        if (c.refuse)
            ASSERT_TRUE(AddRefusingTrigger(adoConn(), refusal));
        const int shown = boxes.Count();
        QString failure;
        bool imported = false;
        WriteBackResult outcome;
        {
            ScopedNow now(moment);
            EXPECT_EQ(UpdatePadsLibraryFromParttypes(Parts(), {QStringLiteral("A"), QStringLiteral("B")}, nullptr, failure,
                                                     QStringLiteral("lib.xml"), &imported, nullptr, &outcome),
                      !c.refuse)
                << failure.toStdString();
        }
        const auto notWritten = NotWritten(Parts(), {QStringLiteral("A"), QStringLiteral("B")}, outcome);
        if (c.refuse) {
            EXPECT_EQ(failure, QStringLiteral("The PADS library \"A\" took the part types of file \"lib.xml\", but the back "
                                              "end refused their time stamps (Library sync shows it as changed); the "
                                              "libraries after it were not written."));
            // GONE, which the export of A did not find, and B's, after the refusal.
            EXPECT_EQ(notWritten, (QList<std::pair<QString, QString>>{{QStringLiteral("GONE"), QStringLiteral("A")},
                                                                      {QStringLiteral("LED-RED"), QStringLiteral("B")}}));
        }
        if (c.refuse)
            ASSERT_TRUE(DropRefusingTrigger(adoConn(), refusal));
        EXPECT_TRUE(imported);
        // The library items carry the moment, in whole seconds, and so do their rows, but for the
        // refused ones of library A, which keep their time, and library B after them, not written;
        // a part type not written keeps its own.
        for (size_t w = 0; w < std::size(written); ++w) {
            const bool notSent = c.refuse && written[w].library == std::string_view("B");
            EXPECT_EQ(itemTime(written[w].library, written[w].ptype).toString(Qt::ISODate),
                      (notSent ? before.at(qsizetype(w)) : second).toString(Qt::ISODate))
                << written[w].ptype;
            const bool refused = c.refuse;
            EXPECT_EQ(stampOf(written[w].library, written[w].ptype).toString(Qt::ISODate),
                      (refused ? before.at(qsizetype(w)) : second).toString(Qt::ISODate))
                << written[w].ptype;
        }
        EXPECT_EQ(stampOf("A", "BGA4").toString(Qt::ISODate), bga4.toString(Qt::ISODate));
        if (c.refuse) {
            ASSERT_EQ(boxes.Count(), shown + 1);
            const QString text = boxes.Last().text;
            EXPECT_TRUE(text.startsWith(QStringLiteral("2 part types were written to their PADS libraries, but their time stamps "
                                                       "were not stored")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(c.why)) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("The part type after them in the list was not written to its "
                                                     "PADS library.")))
                << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("kept"))) << text.toStdString();
        } else {
            EXPECT_EQ(boxes.Count(), shown);
        }
        // Library sync: no part type written is changed, and a library shows as changed only
        // where a row lacks the moment.
        for (const QString& library : {QStringLiteral("A"), QStringLiteral("B")}) {
            const ItemStampsResult sync = GetChangedPartsTimeStampsLogic(library, *session.Logic(), 0, exportFile);
            ASSERT_TRUE(sync.ok) << library.toStdString();
            QStringList changed;
            for (const ItemTimeStampRec& item : sync.items)
                if (item.State == QStringLiteral("Changed"))
                    changed << item.ItemName;
            const QStringList expected = c.refuse && library == QStringLiteral("A")
                                             ? QStringList{QStringLiteral("74HC00"), QStringLiteral("CONN3")}
                                             : QStringList();
            EXPECT_EQ(changed, expected) << library.toStdString();
        }
        QList<LibFileRec> pads;
        ASSERT_TRUE(ReadLibListFrSession(*session.Logic(), QLatin1Char('.') + QFileInfo(LibraryFile(QStringLiteral("A"))).suffix(),
                                         pads));
        QStringList changedLibraries;
        for (const LibFileRec& rec : GetLibsInBoth(ReadLibListFrDB(false), pads))
            if (rec.PathOrStatus == QStringLiteral("Changed"))
                changedLibraries << rec.LibName;
        EXPECT_EQ(changedLibraries, c.refuse ? QStringList{QStringLiteral("A")} : QStringList());
    }
}

// The file imported into PADS holds each changed part type of the library as the part type's own
// export gives it, in the order of the records, whatever their number; on a server ten times the
// changed part types make the same round trips, as their rows are read a chunk of part types at a time.
TEST_F(AtonPadsLibraryUpdateTest, TenTimesTheChangedPartTypesGiveTheSameFileAndTheSameRoundTrips)
{
    const int sizes[2] = {100, 1000};
    const QStringList libraries{QStringLiteral("G100"), QStringLiteral("G1000")};
    Start(PadsApp::Logic, libraries);
    SetDebugMode(true);
    long long roundTrips[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        const QString& library = libraries.at(s);
        const QString file = dir.filePath(library + QStringLiteral(".txt"));
        ASSERT_TRUE(WriteArrayToFile(PartTypeLibraryLines(NumberedNames(library + u'_', sizes[s])), file));
        Load(file, library);
        // The records in the reverse order of the library, one of a part type the back end lacks.
        QList<AtonPartRec> parts;
        for (int p = sizes[s] - 1; p >= 0; --p) {
            if (p == sizes[s] / 2)
                parts << Changed(QStringLiteral("GONE"), library) << Changed(QStringLiteral("74HC00"), library, false);
            else
                parts << Changed(QStringLiteral("%1_%2").arg(library).arg(p), library);
        }
        QString failure;
        QStringList missing;
        bool updated = false;
        const auto update = [&] {
            updated = UpdatePadsLibraryFromParttypes(parts, {library}, nullptr, failure, QStringLiteral("lib.xml"), nullptr, &missing);
        };
        if (test::CurrentBackEndOnServer())
            roundTrips[s] = test::RoundTripsOf(update);
        else
            update();
        ASSERT_TRUE(updated) << failure.toStdString();
        EXPECT_EQ(missing, QStringList{QStringLiteral("GONE")});
        EXPECT_EQ(WrittenFile(library), ExpectedFile(parts, library));
        EXPECT_TRUE(Library(library).contains(QStringLiteral("%1_%2 R0805 ").arg(library).arg(sizes[s] - 1)));
    }
    if (!test::CurrentBackEndOnServer())
        return;
    std::cout << "[round trips] Aton PADS library update: " << roundTrips[0] << " at " << sizes[0] << " part types, "
              << roundTrips[1] << " at " << sizes[1] << std::endl;
    EXPECT_EQ(roundTrips[1], roundTrips[0]);
}

// Every part type of a real PADS library goes back into PADS as its own export gives it.
TEST_F(AtonPadsLibraryUpdateTest, RealLibrariesGoBackAsTheirPartTypesOwnExportsGiveThem)
{
    QStringList samples;
    for (const QString name : {QStringLiteral("drl_passives.p"), QStringLiteral("OV7725_SCH.p"), QStringLiteral("generator_part_type.p")}) {
        if (!SamplePath(name).isEmpty())
            samples << name;
    }
    if (samples.isEmpty())
        GTEST_SKIP() << "the real PADS exports are not available";
    QStringList libraries;
    for (qsizetype i = 0; i < samples.size(); ++i)
        libraries << QStringLiteral("Real%1").arg(i);
    Start(PadsApp::Logic, libraries);
    SetDebugMode(true);
    for (qsizetype i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(samples.at(i).toStdString());
        Load(SamplePath(samples.at(i)), libraries.at(i));
        QList<AtonPartRec> parts;
        QSqlQuery q(adoConn());
        ASSERT_TRUE(RunQuery(q, QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE [QX_LIBRARY NAME] = :lib ORDER BY QX_ID"),
                             {{QStringLiteral(":lib"), libraries.at(i)}}));
        while (q.next())
            parts << Changed(q.value(0).toString(), libraries.at(i));
        ASSERT_FALSE(parts.isEmpty());
        QString failure;
        ASSERT_TRUE(UpdatePadsLibraryFromParttypes(parts, {libraries.at(i)}, nullptr, failure, QStringLiteral("lib.xml")))
            << failure.toStdString();
        EXPECT_EQ(WrittenFile(libraries.at(i)), ExpectedFile(parts, libraries.at(i)));
        EXPECT_TRUE(Library(libraries.at(i)).contains(parts.last().PtypeName + u' '));
    }
}

} // namespace
} // namespace korvane::test
