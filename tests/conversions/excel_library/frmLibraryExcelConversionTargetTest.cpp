// "Load to library" into a target PADS lists already: the library GPS_V2 (the part type and PCB
// decal of the fixture conversions/gps_v2) beside "common" and "other". PADS finds a library by its
// name whatever the letter case, so a target typed "gps_v2" is GPS_V2: the question names it, No
// writes nothing, Yes loads into it. And what a copy or creation that fails says of the target.

#include "LibraryExcelConversionFixture.h"

#include "pads/PadsSessionService.h"
#include "pads/sim/SimApplications.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>

#include <functional>
#include <optional>
#include <ostream>

namespace korvane {
namespace {

using test::LoadToLibraryTest;

// PADS Logic whose library creation is followed by `after` (given the library's path): something
// else at work in the folder between the creation and the copies.
class AfterCreationLogic : public SimLogicApplication {
public:
    AfterCreationLogic(const QString& sessionFile, std::function<void(const QString&)> after)
        : SimLogicApplication(sessionFile), m_after(std::move(after))
    {
    }
    PadsStatus CreateLibrary(const QString& path, bool replace) override
    {
        const PadsStatus created = SimLogicApplication::CreateLibrary(path, replace);
        if (created)
            m_after(path);
        return created;
    }

private:
    std::function<void(const QString&)> m_after;
};

class AfterCreationSession : public IPadsSession {
public:
    AfterCreationSession(PadsSession& session, std::function<void(const QString&)> after)
        : m_session(session), m_after(std::move(after))
    {
        m_previous = SetPadsSession(this);
    }
    ~AfterCreationSession() override { SetPadsSession(m_previous); }
    std::shared_ptr<ILogicApplication> Logic() override
    {
        return m_session.Logic() ? std::make_shared<AfterCreationLogic>(m_session.SessionFile(), m_after) : nullptr;
    }
    std::shared_ptr<ILayoutApplication> Layout() override { return m_session.Layout(); }
    bool StartLogic() override { return false; }
    bool StartProgram(const QString&) override { return false; }
    QStringList WindowTitles() override { return {}; }

private:
    PadsSession& m_session;
    std::function<void(const QString&)> m_after;
    IPadsSession* m_previous = nullptr;
};

class LoadIntoListedLibraryTest : public LoadToLibraryTest {
protected:
    QString ini;
    QString gps;

    void SetUp() override
    {
        LoadToLibraryTest::SetUp();
        ini = programFolder + QStringLiteral("/powerlogic.ini");
        gps = libs + QStringLiteral("/GPS_V2");
        for (const QString& ext : {QStringLiteral(".p"), QStringLiteral(".d")})
            test::WriteBytes(gps + ext, test::ReadBytes(test::FixturePath(QStringLiteral("conversions/gps_v2/GPS_V2") + ext)));
        ASSERT_TRUE(WriteLibraryFilesFromExports(libs, QStringLiteral("GPS_V2"), QStringLiteral("9")).status.ok);
        ASSERT_TRUE(AddLibraryRow(ini, QStringLiteral("GPS_V2"), libs).ok);
        ASSERT_EQ(PartTypeNames(QStringLiteral("GPS_V2")), QStringList{QStringLiteral("GPS_MODULE")});
    }
    QString Question(const QString& target) const
    {
        return QStringLiteral("Warning: '") + target + QStringLiteral("' library exist. Are you sure to overwrite?");
    }
    int ItemCount(const QString& library, PadsLibraryItemKind kind)
    {
        const auto lib = session.Logic()->Libraries()->Item(library);
        const auto items = lib ? lib->GetLibraryItems(kind, QString()) : nullptr;
        return items ? items->Count() : -1;
    }
};

// The target as typed, the answer to the question (none: no question), and the library the load
// goes into ("": none, nothing written).
struct TargetCase {
    const char* typed;
    std::optional<MsgAnswer> answer;
    const char* loaded;
};

void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.typed; }

class TargetNameTest : public LoadIntoListedLibraryTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TargetNameTest, TheTargetIsTheLibraryPadsListsUnderTheName)
{
    const TargetCase& c = GetParam();
    const QMap<QString, QByteArray> before = test::FolderBytes(libs);
    const QByteArray iniBefore = test::ReadBytes(ini);
    form->txbNewlib = QLatin1String(c.typed);
    if (c.answer)
        boxes.Expect(*c.answer, Question(gps));
    if (*c.loaded)
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Load completed."));
    form->cmdCreateCopyAndLoad_Click();
    EXPECT_EQ(boxes.Count(), (c.answer ? 1 : 0) + (*c.loaded ? 1 : 0));
    if (c.answer) {
        EXPECT_EQ(boxes.Shown().first().text,
                  Question(gps) + QStringLiteral("\r\nGPS_V2's 1 part type and 1 PCB decal are replaced: it will hold the "
                                                 "workbook's 1 part type, and from 'common' 2 PCB decals, 2 CAE decals "
                                                 "and 2 lines."));
    }

    // No file beside the listed libraries, no row for another spelling.
    const QString loaded = QLatin1String(c.loaded);
    QStringList files = before.keys();
    for (const QString& ext : {QStringLiteral(".pt9"), QStringLiteral(".pd9"), QStringLiteral(".ld9"), QStringLiteral(".ln9")})
        if (!loaded.isEmpty() && !files.contains(loaded + ext))
            files << loaded + ext;
    files.sort();
    const QMap<QString, QByteArray> after = test::FolderBytes(libs);
    EXPECT_EQ(after.keys(), files);
    EXPECT_EQ(test::ReadBytes(ini), iniBefore);
    EXPECT_EQ(session.Logic()->Libraries()->Count(), 3);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (loaded.isEmpty() || !it.key().startsWith(loaded + QLatin1Char('.'))) {
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString() << " is as it was";
        }
    }
    if (loaded == QLatin1String("GPS_V2")) {
        // Overwritten: the decals and lines of "common", the part types loaded.
        for (const QString& ext : {QStringLiteral(".pd9"), QStringLiteral(".ld9"), QStringLiteral(".ln9")})
            EXPECT_EQ(after.value(QStringLiteral("GPS_V2") + ext), before.value(QStringLiteral("common") + ext)) << ext.toStdString();
        EXPECT_EQ(PartTypeNames(QStringLiteral("GPS_V2")), QStringList{QStringLiteral("NEWPART")});
    } else if (loaded == QLatin1String("common")) {
        EXPECT_EQ(PartTypeNames(QStringLiteral("common")).size(), 4);
        EXPECT_TRUE(PartTypeNames(QStringLiteral("common")).contains(QStringLiteral("NEWPART")));
    }
}

INSTANTIATE_TEST_SUITE_P(LoadToLibrary, TargetNameTest,
                         ::testing::Values(TargetCase{"GPS_V2", MsgAnswer::No, ""}, TargetCase{"gps_v2", MsgAnswer::No, ""},
                                           TargetCase{"Gps_V2", MsgAnswer::No, ""},
                                           TargetCase{"GPS_V2", MsgAnswer::Yes, "GPS_V2"},
                                           TargetCase{"gps_v2", MsgAnswer::Yes, "GPS_V2"},
                                           // The selected library in another spelling is the selected library.
                                           TargetCase{"COMMON", std::nullopt, "common"}),
                         [](const ::testing::TestParamInfo<TargetCase>& info) {
                             const std::optional<MsgAnswer>& answer = info.param.answer;
                             return std::string(info.param.typed)
                                  + (!answer ? "_asked_nothing" : *answer == MsgAnswer::Yes ? "_Yes" : "_No");
                         });

// "Load to library" into a library that holds items replaces them all (the overwrite makes the
// library anew): the question names, on a line of its own, what the library holds now of each kind
// and what it will hold, and Yes leaves it holding just that. Here a library of 24 part types and
// 16 PCB decals loaded from "other", which has part types only.
TEST_F(LoadIntoListedLibraryTest, TheOverwriteQuestionNamesWhatTheLibraryLosesAndWhatItWillHold)
{
    const QString big = libs + QStringLiteral("/BIG");
    QStringList partTypes{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V9*"), QString()};
    for (int i = 1; i <= 24; ++i)
        partTypes << QStringLiteral("PT%1 LCC24 I UND 0 0 0 0 0").arg(i) << QStringLiteral("TIMESTAMP 2025.05.06.07.08.09")
                  << QString();
    partTypes << QStringLiteral("*END*");
    ASSERT_TRUE(WriteArrayToFile(partTypes, big + QStringLiteral(".p")));
    // The decal of the fixture sixteen times under names of their own.
    const QStringList decal = QString::fromLatin1(test::ReadBytes(test::FixturePath(QStringLiteral("conversions/gps_v2/GPS_V2.d"))))
                                  .remove(u'\r')
                                  .split(u'\n');
    const qsizetype first = decal.indexOf(QRegularExpression(QStringLiteral("LCC24 .*")));
    const qsizetype end = decal.indexOf(QStringLiteral("*END*"));
    ASSERT_GT(first, 0);
    ASSERT_GT(end, first);
    QStringList decals{decal.first(), QString()};
    for (int i = 1; i <= 16; ++i) {
        QStringList item = decal.mid(first, end - first);
        item[0].replace(0, 5, QStringLiteral("D%1").arg(i, 3, 10, QLatin1Char('0')));
        decals << item;
    }
    decals << QStringLiteral("*END*");
    ASSERT_TRUE(WriteArrayToFile(decals, big + QStringLiteral(".d")));
    ASSERT_TRUE(WriteLibraryFilesFromExports(libs, QStringLiteral("BIG"), QStringLiteral("9")).status.ok);
    ASSERT_TRUE(AddLibraryRow(ini, QStringLiteral("BIG"), libs).ok);
    ASSERT_EQ(ItemCount(QStringLiteral("BIG"), PadsLibraryItemKind::PartTypes), 24);
    ASSERT_EQ(ItemCount(QStringLiteral("BIG"), PadsLibraryItemKind::PcbDecals), 16);
    Select(QStringLiteral("other"));
    form->partTypeFile = pFile;
    form->txbNewlib = QStringLiteral("BIG");
    const QString question =
        Question(big) + QStringLiteral("\r\nBIG's 24 part types and 16 PCB decals are replaced: it will hold the "
                                       "workbook's 1 part type, and from 'other' no PCB decals, no CAE decals and no lines.");
    const QMap<QString, QByteArray> before = test::FolderBytes(libs);
    boxes.Expect(MsgAnswer::No, question);
    form->cmdCreateCopyAndLoad_Click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, question);
    EXPECT_EQ(test::FolderBytes(libs), before);

    boxes.Expect(MsgAnswer::Yes, question);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Load completed."));
    form->cmdCreateCopyAndLoad_Click();
    ASSERT_EQ(boxes.Count(), 3);
    EXPECT_EQ(boxes.Shown()[1].text, question);
    // What the question said it would hold.
    EXPECT_EQ(PartTypeNames(QStringLiteral("BIG")), QStringList{QStringLiteral("NEWPART")});
    for (const auto kind : {PadsLibraryItemKind::PcbDecals, PadsLibraryItemKind::CaeDecals, PadsLibraryItemKind::Lines})
        EXPECT_EQ(ItemCount(QStringLiteral("BIG"), kind), 0);
}

// A copy or a creation that fails: the box names every kind the target now lacks, and says it was
// left as it was only when its files are byte for byte what they were.
struct FailureCase {
    const char* what;
    const char* typed;
    const char* target; // the library written, in the libraries' folder
    std::function<void(const QString& libs, const QString& ini)> arrange;
    QString box;        // after "<libs>/<target>"
    bool listed;        // the target is listed in the INI afterwards
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.what; }

class FailedTargetTest : public LoadIntoListedLibraryTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedTargetTest, TheBoxSaysWhatTheTargetLacks)
{
    const FailureCase& c = GetParam();
    const QString target = libs + QLatin1Char('/') + QLatin1String(c.target);
    // The copy of the CAE decals is taken away right after the creation.
    AfterCreationSession sabotage(session, [](const QString& path) { QFile::remove(path + QStringLiteral(".ld9.copy")); });
    c.arrange(libs, ini);
    const QMap<QString, QByteArray> before = test::FolderBytes(libs);
    const QByteArray iniBefore = test::ReadBytes(ini);
    form->txbNewlib = QLatin1String(c.typed);
    boxes.Expect(MsgAnswer::Yes, Question(target));
    boxes.Expect(MsgAnswer::OK);
    form->cmdCreateCopyAndLoad_Click();
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(boxes.Last().text.endsWith(target + c.box)) << boxes.Last().text.toStdString();

    const QMap<QString, QByteArray> after = test::FolderBytes(libs);
    for (const QString& file : after.keys())
        EXPECT_FALSE(file.endsWith(QStringLiteral(".copy"))) << file.toStdString();
    EXPECT_EQ(test::ReadBytes(ini).contains(QByteArray("\"") + c.target + "\""), c.listed);
    if (!c.listed) { // not made: what the creation wrote is taken back
        EXPECT_EQ(test::ReadBytes(ini), iniBefore);
        EXPECT_EQ(after.keys(), before.keys());
    }
    EXPECT_FALSE(after.contains(QStringLiteral("gps_v2.pt9")));
    if (c.box.endsWith(QStringLiteral("was left as it was."))) {
        EXPECT_EQ(after, before);
    }
    if (c.box.contains(QStringLiteral("is made without"))) {
        // Made: the PCB decals of "common", empty part-type, CAE-decal and line files.
        EXPECT_EQ(after.value(QLatin1String(c.target) + QStringLiteral(".pd9")), before.value(QStringLiteral("common.pd9")));
        for (const auto kind : {PadsLibraryItemKind::PartTypes, PadsLibraryItemKind::CaeDecals, PadsLibraryItemKind::Lines})
            EXPECT_EQ(ItemCount(QLatin1String(c.target), kind), 0);
    }
}

const QString kMadeWithout =
    QStringLiteral("' is made without part types, CAE decals and lines: nothing was loaded into it. Please check and retry.");

INSTANTIATE_TEST_SUITE_P(
    LoadToLibrary, FailedTargetTest,
    ::testing::Values(
        // A part-decal file of the name, not listed: the question is asked, the library made.
        FailureCase{"a library not listed", "fresh", "fresh", [](const QString& libs, const QString&) {
                        test::WriteBytes(libs + QStringLiteral("/fresh.pd9"), "old");
                    }, kMadeWithout, true},
        FailureCase{"the listed library in another case", "gps_v2", "GPS_V2", [](const QString&, const QString&) {},
                    kMadeWithout, true},
        // The creation refuses a read-only part-type file before it writes anything.
        FailureCase{"a creation refused", "gps_v2", "GPS_V2", [](const QString& libs, const QString&) {
                        QFile::setPermissions(libs + QStringLiteral("/GPS_V2.pt9"), QFileDevice::ReadOwner);
                    }, QStringLiteral("' was left as it was."), true},
        // The creation replaces the files, then the INI takes no row: the decal file there before is
        // emptied, the files it made are taken back.
        FailureCase{"a creation failed after its writes", "fresh", "fresh", [](const QString& libs, const QString& ini) {
                        test::WriteBytes(libs + QStringLiteral("/fresh.pd9"), "old");
                        QFile::setPermissions(ini, QFileDevice::ReadOwner);
                    }, QStringLiteral("' was not left as it was: its PCB decals are gone."), false}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::to_string(info.index); });

} // namespace
} // namespace korvane
