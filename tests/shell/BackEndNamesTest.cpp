// The names a user gives the main window for a back end: a name that names no back end becomes a
// new one only after a question naming it, never a name with a wildcard; Cancel changes nothing
// and says nothing; the back end that was current stays on the list. A server address reaches the
// run through every road: the command line, the back-end dialog at the first start, the box
// beside the list; none of them repeats a password.

#include "MainFixture.h"

#include "database/OpenBEdatabase.h"
#include "common/RunState.h"
#include "shell/CommandLineModes.h"

namespace korvane::test {
namespace {

class BackEndNames : public MainFixture {
protected:
    void ExpectStillOn(const QString& current)
    {
        EXPECT_EQ(ConnectedFile(), current);
        EXPECT_EQ(main->txbCurDB, current);
        EXPECT_EQ(Backend::strCurDBPath, current);
        EXPECT_EQ(GetRegSetting(QStringLiteral("DefaultDB")), current);
    }
    QStringList MdbFiles() const { return QDir(dir.path()).entryList({QStringLiteral("*.mdb")}, QDir::Files); }
};

// File > Select Database with a typed name: a wildcard is refused, a new name is asked about (No
// changes nothing, Yes makes it), Cancel is silent; New refuses a wildcard too and makes a new name
// without the question. Files, list and DefaultDB afterwards.
TEST_F(BackEndNames, ANewBackEndIsMadeOnlyAfterAQuestionNamingItAndNeverFromAWildcard)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    StartOn(a, {});
    const struct Case {
        const char* typed;          // nullptr: the dialog is cancelled
        const char* firstBox;       // the box the command shows first, nullptr for none
        MsgAnswer answer;
        bool made;
    } cases[] = {
        {"*", "holds a wildcard", MsgAnswer::OK, false},
        {"*.mdb", "holds a wildcard", MsgAnswer::OK, false},
        {"part?", "holds a wildcard", MsgAnswer::OK, false},
        {nullptr, nullptr, MsgAnswer::OK, false},
        {"abc", "does not exist", MsgAnswer::No, false},
        {"abc", "does not exist", MsgAnswer::Yes, true},
    };
    for (const char* command : {"Select Database", "New"}) {
        for (Case c : cases) {
            // New asks for a new back end: its name is made without the question.
            const bool isNew = QLatin1String(command) == QLatin1String("New");
            if (isNew && c.firstBox && QByteArray(c.firstBox) == "does not exist") {
                if (c.answer == MsgAnswer::No)
                    continue;
                c.firstBox = nullptr;
            }
            SCOPED_TRACE(std::string(command) + " / " + (c.typed ? c.typed : "(cancelled)"));
            QFile::remove(Path(QStringLiteral("abc.mdb")));
            if (c.typed)
                dialogs.ExpectOpen({Path(QString::fromLatin1(c.typed))});
            else
                dialogs.Expect(FileDialogKind::Open, std::nullopt);
            const int shown = boxes.Count();
            if (c.firstBox)
                boxes.Expect(c.answer, QString::fromLatin1(c.firstBox));
            if (QLatin1String(command) == QLatin1String("New"))
                main->cmdNewDB_Click();
            else
                main->mnuOpenDatabase_Click();
            EXPECT_EQ(boxes.Pending(), 0);
            EXPECT_EQ(boxes.Count(), shown + (c.firstBox ? 1 : 0));
            if (c.firstBox && QByteArray(c.firstBox) == "does not exist")
                EXPECT_TRUE(boxes.Last().text.contains(Path(QStringLiteral("abc.mdb"))));
            if (c.made) {
                const QString made = Path(QStringLiteral("abc.mdb"));
                ExpectStillOn(made);
                EXPECT_EQ(MdbFiles(), (QStringList{QStringLiteral("a.mdb"), QStringLiteral("abc.mdb")}));
                // The back end that was current stays on the list the next run reads.
                EXPECT_EQ(ReadListFile(), (QStringList{a, made}));
                // Back on `a` with an empty list file for the next case.
                ASSERT_TRUE(SetCurrentBackEnd(a));
                main->txbCurDB = a;
                for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                    QFile::remove(made + suffix);
                WriteListFile({});
                main->knownDBs.strKnownDBs = {a};
            } else {
                ExpectStillOn(a);
                EXPECT_EQ(MdbFiles(), QStringList{QStringLiteral("a.mdb")});
                EXPECT_TRUE(ReadListFile().isEmpty());
            }
        }
    }
}

// The command line: a first word that is an address or a back-end file names the run's back end;
// the mode words after it stay the command line; an address with a password is refused without
// repeating it.
TEST_F(BackEndNames, TheCommandLineNamesTheBackEndBeforeTheModeWords)
{
    const struct {
        QStringList arguments;
        const char* backEnd;
        const char* commandLine;
        const char* refusal;
    } cases[] = {
        {{"korvane", "PartBrowser"}, "", "PartBrowser", ""},
        {{"korvane", "postgresql://anna@db.example.com:5433/korvane"}, "postgresql://anna@db.example.com:5433/korvane", "", ""},
        {{"korvane", "POSTGRESQL://db.example.com/korvane", "PartBrowser", "True"}, "postgresql://db.example.com/korvane",
         "PartBrowser True", ""},
        {{"korvane", "/home/anna/lib.MDB", "VariantsLogic"}, "/home/anna/lib.MDB", "VariantsLogic", ""},
        {{"korvane", "postgres://anna@db.example.com/korvane", "PartBrowser"}, "postgresql://anna@db.example.com/korvane",
         "PartBrowser", ""},
        {{"korvane", "postgresql://anna:s3cret@db.example.com/korvane"}, "", "", ".pgpass"},
        {{"korvane", "postgresql://anna:s3/cret@db.example.com/korvane"}, "", "", ".pgpass"},
        {{"korvane", "postgresql://db.example.com/korvane?password=s3cret"}, "", "", "parts after the database"},
        {{"korvane"}, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandLineArguments split = SplitCommandLineArguments(c.arguments);
        EXPECT_EQ(split.backEnd, QString::fromLatin1(c.backEnd));
        EXPECT_EQ(split.commandLine, QString::fromLatin1(c.commandLine));
        EXPECT_TRUE(split.refusal.contains(QString::fromLatin1(c.refusal)));
        EXPECT_EQ(split.refusal.isEmpty(), QByteArray(c.refusal).isEmpty());
        for (const QString& text : {split.refusal, split.backEnd, split.commandLine})
            EXPECT_FALSE(text.contains(QLatin1String("s3cret")) || text.contains(QLatin1String("s3/cret")));
    }
}

// A back end named on the command line is the run's in place of DefaultDB: a file is opened and
// shown with the status line; a server that does not answer is said, naming its address, and
// DefaultDB stays the last run's.
TEST_F(BackEndNames, TheLoadOpensTheBackEndOfTheCommandLine)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    const QString b = MakeBackEnd(QStringLiteral("b.mdb"));
    WriteListFile({a});
    SaveRegSetting(QStringLiteral("DefaultDB"), a);
    main->strCommandLineBackEnd = b;
    ASSERT_TRUE(main->Form_Load());
    ExpectStillOn(b);
    EXPECT_EQ(main->lblDBStatus, BackendStatusText(b));

    const QString down = QStringLiteral("postgresql://127.0.0.1:1/korvane");
    main->strCommandLineBackEnd = down;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not establish adodb connection to database '") + down +
                                    QStringLiteral("'.\r\nCould not connect to the back end '") + down);
    ASSERT_TRUE(main->Form_Load());
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(GetRegSetting(QStringLiteral("DefaultDB")), b);
}

// The first start's back-end dialog takes an address typed into it (the dialog hands it back as
// a path in its folder): a password is refused without repeating it, a server that does not
// answer is said, naming the address; neither makes a file or ends the run without a word.
TEST_F(BackEndNames, AnAddressTypedIntoTheBackEndDialogIsTakenAsAnAddress)
{
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Tip:"));
    dialogs.ExpectOpen({Path(QStringLiteral("postgresql:/anna:s3cret@db.example.com/korvane"))});
    // What is wrong with the name and the question whether to try another, in one box.
    boxes.Expect(MsgAnswer::Yes, QStringLiteral(".pgpass"));
    dialogs.ExpectOpen({Path(QStringLiteral("postgresql:/127.0.0.1:1/korvane"))});
    boxes.Expect(MsgAnswer::No, QStringLiteral("Could not connect to the back end 'postgresql://127.0.0.1:1/korvane'"));
    EXPECT_FALSE(main->Form_Load());
    EXPECT_EQ(boxes.Pending(), 0);
    ASSERT_EQ(boxes.Count(), 3);
    for (int i : {1, 2}) {
        EXPECT_EQ(boxes.Shown()[i].title, QStringLiteral("No database"));
        EXPECT_EQ(boxes.Shown()[i].buttons, MsgButtons::YesNo);
        EXPECT_TRUE(boxes.Shown()[i].text.endsWith(QStringLiteral("(or click \"No\" to exit application.)")));
        EXPECT_FALSE(boxes.Shown()[i].text.contains(QLatin1String("does not appear to be a valid back end")));
    }
    for (const ShownBox& box : boxes.Shown())
        EXPECT_FALSE(box.text.contains(QLatin1String("s3cret"))) << box.text.toStdString();
    EXPECT_TRUE(MdbFiles().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("postgresql*")}).isEmpty());
    EXPECT_TRUE(GetRegSetting(QStringLiteral("DefaultDB")).isEmpty());
}

// The dialog of the checks before a feature takes an address typed as the name too: a password is
// refused without repeating it, a server that does not answer is said naming the address; the
// current back end stays.
TEST_F(BackEndNames, TheFeaturesBackEndDialogTakesAnAddressToo)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    StartOn(a, {a});
    dialogs.ExpectOpen({Path(QStringLiteral("postgresql:/anna:s3cret@db.example.com/korvane"))});
    boxes.Expect(MsgAnswer::OK, QStringLiteral(".pgpass"));
    EXPECT_FALSE(OpenBEdatabase(dialogs));
    dialogs.ExpectOpen({Path(QStringLiteral("postgresql:/127.0.0.1:1/korvane"))});
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not establish adodb connection to database "
                                               "'postgresql://127.0.0.1:1/korvane'.\r\nCould not connect to the back end"));
    EXPECT_FALSE(OpenBEdatabase(dialogs));
    EXPECT_EQ(boxes.Pending(), 0);
    for (const ShownBox& box : boxes.Shown())
        EXPECT_FALSE(box.text.contains(QLatin1String("s3cret"))) << box.text.toStdString();
    ExpectStillOn(a);
    EXPECT_EQ(ReadListFile(), QStringList{a});
}

// An address that cannot be read and holds a secret, on every road a back end's name takes: the
// command line, DefaultDB at the start, the box "Server back end" with Select Database, New,
// Browse and the copy to a server, the back-end dialog, a drop onto the list and an entry of the
// list file. No box, caption, status line, list, list file, setting or debug-log line holds any
// part of the secret, and the back end that was current stays.
TEST_F(BackEndNames, AnAddressThatCannotBeReadShowsNoSecretOnAnyRoad)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    const QString debugLog = Path(QStringLiteral("debug.txt"));
    const struct {
        const char* text;
        const char* secret;
    } addresses[] = {
        {"postgresql://member:se/cret@127.0.0.1:1/korvane", "se/cret"},
        {"postgresql://member:se?cret@127.0.0.1:1/korvane", "se?cret"},
        {"postgresql://member:se cret@127.0.0.1:1/korvane", "se cret"},
        {"postgres://member:se@cret@127.0.0.1:1/korvane", "se@cret"},
        {"postgresql://127.0.0.1:1/korvane?password=se@cret", "se@cret"},
    };
    for (const auto& address : addresses) {
        const QString text = QString::fromUtf8(address.text);
        const QString secret = QString::fromUtf8(address.secret);
        SCOPED_TRACE(address.text);
        boxes.AnswerAll(MsgAnswer::OK);
        const auto expectNoSecret = [&](const char* road, bool listFileToo = true, bool defaultDbToo = true) {
            SCOPED_TRACE(road);
            QStringList seen{main->Caption, main->txbCurDB, main->lblDBStatus, Backend::strCurDBPath};
            seen << ListTexts();
            if (listFileToo)
                seen << ReadListFile();
            if (defaultDbToo)
                seen << GetRegSetting(QStringLiteral("DefaultDB"));
            for (const ShownBox& box : boxes.Shown())
                seen << box.text << box.title;
            QFile log(debugLog);
            if (log.open(QIODevice::ReadOnly))
                seen << QString::fromUtf8(log.readAll());
            for (const QString& shown : seen)
                EXPECT_FALSE(shown.contains(secret)) << shown.toStdString();
        };
        const auto debugOn = [&] {
            CurrentRun().blnDebug = true;
            CurrentRun().strDebugLogPath = debugLog;
        };

        const CommandLineArguments split = SplitCommandLineArguments({QStringLiteral("korvane"), text, QStringLiteral("PartBrowser")});
        EXPECT_TRUE(split.backEnd.isEmpty());
        EXPECT_EQ(split.commandLine, QStringLiteral("PartBrowser"));
        EXPECT_FALSE(split.refusal.contains(secret)) << split.refusal.toStdString();

        // DefaultDB names it (written by hand): the start says why it cannot connect, once.
        WriteListFile({a});
        SaveRegSetting(QStringLiteral("DefaultDB"), text);
        debugOn();
        ASSERT_TRUE(main->Form_Load());
        main->Form_Activate();
        expectNoSecret("DefaultDB", true, false);

        StartOn(a, {a});
        debugOn();
        main->txbServerAddress = text;
        main->mnuOpenDatabase_Click();
        main->cmdNewDB_Click();
        main->cmdBrowse_Click();
        main->mnuCopyToServer_Click();
        main->txbServerAddress.clear();
        expectNoSecret("the box beside the list");

        dialogs.ExpectOpen({Path(QString(text).replace(QStringLiteral("://"), QStringLiteral(":/")))});
        main->mnuOpenDatabase_Click();
        expectNoSecret("the back-end dialog");

        main->lstBEDBs_OLEDragDrop({text});
        expectNoSecret("a drop onto the list");

        WriteListFile({a, text});
        main->UpdateFilelist();
        for (int row = 0; row < main->lstBEDBs.Count(); ++row)
            main->lstBEDBs.SetSelected(row, main->lstBEDBs.Item(row).Text != a);
        main->cmdSelect_Click();
        expectNoSecret("the list file", false);
        EXPECT_EQ(ConnectedFile(), a);
        EXPECT_EQ(GetRegSetting(QStringLiteral("DefaultDB")), a);
        EXPECT_EQ(dialogs.Pending(), 0);
        QFile::remove(debugLog);
    }
}

} // namespace
} // namespace korvane::test
