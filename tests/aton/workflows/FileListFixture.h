/*
 * Extends the workflow fixture with known input on three sides: library files with fixed times in
 * an export folder, a Parttypes table, and a library in the simulated Logic. SetUp writes the
 * files and settings, while Build and StartLogicWithLibraryA are called only by tests that need
 * the table or Logic. Open comes after these, because loading the window is what reads the
 * prepared state. Tests then mark rows with Select and read the outcome through Value, ReportLines
 * or LibraryA.
 */
#pragma once
// The library file window's tests share this: a back end with the small library "A" and its item
// codes, the export folder of Aton's library files, the window opened on the registry, and the
// simulated PADS Logic holding library "A".

#include "AtonWorkflowsFixture.h"
#include "common/Clock.h"
#include "aton/broker/AtonSettings.h"
#include "aton/workflows/AtonLibUpdateReport.h"
#include "aton/workflows/AtonLibraryRequests.h"
#include "aton/workflows/AtonMessageChecks.h"
#include "aton/workflows/AtonPadsLibraryUpdate.h"
#include "aton/workflows/frmAtonFileList.h"
#include "aton/workflows/ui/frmAtonFileListView.h"
#include "support/CodePageScope.h"
#include "database/BackendCodePage.h"
#include "support/FileModesObeyed.h"
#include "support/ViewWiring.h"
#include "common/ui/ListAdapters.h"
#include "common/Cp1252.h"
#include "common/Folders.h"
#include "common/ListHelpers.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "common/TextFiles.h"
#include "common/TimeStamps.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/ColumnLists.h"
#include "library/formats/PartTypeAsciiReader.h"
#include "library/formats/PartTypeTableWriter.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QTextStream>

namespace korvane::test {

class FileListTest : public AtonWorkflowsTest {
protected:
    QString exportDir;
    QString lists;
    QString libs;
    // Belongs to the registry once Open has loaded it, so it must be unloaded there and not
    // deleted.
    frmAtonFileList* window = nullptr;

    void SetUp() override
    {
        // Has to come first: the settings written below need the back end that the base class
        // checks.
        AtonWorkflowsTest::SetUp();
        // The accessor returns a reference to state that outlives the window, so a sort order
        // chosen in one test would otherwise carry over to the next.
        AtonFileListSortDescending() = false;
        SetDebugMode(false);
        exportDir = path(QStringLiteral("export"));
        lists = path(QStringLiteral("lists"));
        libs = path(QStringLiteral("libs"));
        for (const QString& d : {exportDir, lists, libs})
            QDir().mkpath(d);
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonLibraryExportFile"), exportDir));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonXMLinFolder"), lists));
        // Value is the one field named in this list, and Build adds a column of the same name for
        // it.
        ASSERT_TRUE(WriteAtonList(kAtonFieldsToUpdateKey, {QStringLiteral("Value")}));
        // Three library files of set times: one compared with differences, one without, one with
        // no part of the library; and a file that is not listed.
        Export(QStringLiteral("lib1.xml"), FixturePath(QStringLiteral("aton/library/library.xml")), QDateTime(QDate(2024, 1, 1), QTime(10, 0, 0)));
        // Code, version and value are the same as Build stores for 74HC00, so comparing this file
        // finds no difference.
        ExportText(QStringLiteral("lib2.xml"),
                   "<?xml version=\"1.0\"?><e><item><item_code>R-100</item_code><item_ver>A</item_ver><Value>100R</Value></item></e>",
                   QDateTime(QDate(2024, 1, 2), QTime(11, 30, 5)));
        Export(QStringLiteral("none.xml"), FixturePath(QStringLiteral("aton/library/no-items.xml")), QDateTime(QDate(2024, 1, 3), QTime(9, 8, 7)));
        // It has the latest time of the four, so it would stand at one end of a list sorted by
        // time if it were let in.
        ExportText(QStringLiteral("notes.txt"), "x", QDateTime(QDate(2024, 2, 1), QTime(0, 0, 0)));
    }
    void TearDown() override
    {
        // A test may have unloaded the window itself, which leaves the pointer dangling; the
        // lookup by name avoids unloading it twice. The base class cleans up in its destructor,
        // which runs after this.
        if (window && registry.Find(kAtonFileListWindowName))
            registry.Unload(window);
        SetDebugMode(false);
    }

    void Export(const QString& name, const QString& source, const QDateTime& time)
    {
        ASSERT_TRUE(QFile::copy(source, exportDir + u'/' + name));
        // The time is set last, because creating the copy gives the file a time of its own.
        SetTime(name, time);
    }
    void ExportText(const QString& name, const QByteArray& bytes, const QDateTime& time)
    {
        QFile f(exportDir + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing writes out what is still buffered; a write after SetTime would replace the
        // chosen time.
        f.close();
        SetTime(name, time);
    }
    void SetTime(const QString& name, const QDateTime& time)
    {
        QFile f(exportDir + u'/' + name);
        // Setting a time needs an open file. ReadWrite keeps the content, whereas WriteOnly alone
        // would empty it.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
    }

    // Parttypes from the small library "A" with item codes: 74HC00 R-100/A matches the files,
    // CONN3 C-200/B differs in Value, LED-RED U-300 without a version.
    void Build(bool withCode = true, bool withVer = true)
    {
        QList<PtypeItemRec> items;
        QString error;
        bool empty = false;
        // Answers the boxes of the import with OK, so that they do not use up answers a test has
        // scripted for its own steps.
        ScriptedMessageBox quiet;
        quiet.AnswerAll(MsgAnswer::OK);
        // The import takes two steps: the ASCII file becomes a list of items, and the list becomes
        // the Parttypes table. The ALTER statements below need that table to exist.
        ASSERT_TRUE(AsciitoPartttypeItems(FixturePath(QStringLiteral("library/small.p")), QStringLiteral("A"), items, error, empty));
        QStringList notInLib, messages;
        bool duplicates = false;
        DbError err;
        ASSERT_TRUE(PtypeItemsToParttypeTable(items, QStringLiteral("parttypes"), GetPtypeAttrColumns(), false, QStringLiteral("A"), notInLib,
                                              messages, duplicates, nullptr, &err));
        QSqlQuery q(adoConn());
        ASSERT_TRUE(RunQuery(q, QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Value VARCHAR(255)")));
        // Leaving out a column lets a test see how the window treats a table without codes or
        // versions.
        if (withCode)
            ASSERT_TRUE(RunQuery(q, QStringLiteral("ALTER TABLE Parttypes ADD COLUMN item_code VARCHAR(255)")));
        if (withVer)
            ASSERT_TRUE(RunQuery(q, QStringLiteral("ALTER TABLE Parttypes ADD COLUMN item_ver VARCHAR(255)")));
        // The updates name both columns, so they run only when both exist. With either one left
        // out, the rows keep no code and no Value.
        if (withCode && withVer) {
            ASSERT_TRUE(RunQuery(q, QStringLiteral("UPDATE Parttypes SET item_code = 'R-100', item_ver = 'A', Value = '100R' WHERE QX_PTypeName = '74HC00'")));
            ASSERT_TRUE(RunQuery(q, QStringLiteral("UPDATE Parttypes SET item_code = 'C-200', item_ver = 'B', Value = '1n' WHERE QX_PTypeName = 'CONN3'")));
            // The version is not set, so it stays NULL, which is not the same as an empty text in
            // the database.
            ASSERT_TRUE(RunQuery(q, QStringLiteral("UPDATE Parttypes SET item_code = 'U-300', Value = 'LM358' WHERE QX_PTypeName = 'LED-RED'")));
        }
    }
    QString Value(const QString& ptype)
    {
        QSqlQuery q(adoConn());
        PrepareQuery(q, QStringLiteral("SELECT Value FROM Parttypes WHERE QX_PTypeName = ?"));
        q.addBindValue(ptype);
        // The marker stands for a failed query as well as for an unknown part type; a NULL value
        // comes back as an empty string.
        return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }

    frmAtonFileList* Open()
    {
        window = new frmAtonFileList(Services{}, run);
        registry.Load(window);
        window->SetVisible(true);
        // The load handler is called by hand once the window is registered and visible. Files,
        // settings and table rows must be ready by then.
        window->Form_Load();
        return window;
    }
    QStringList Rows() const
    {
        QStringList out;
        for (const ListViewItem& item : window->lstFilelist.Items())
            out << item.Text;
        return out;
    }
    void Select(const QStringList& names)
    {
        // Sets the state of every row, so an earlier selection is replaced and not added to. Names
        // that are not in the list are passed over silently.
        for (int row = 0; row < window->lstFilelist.Count(); ++row)
            window->lstFilelist.SetSelected(row, names.contains(window->lstFilelist.Item(row).Text));
    }
    QStringList Reports() const
    {
        // Sorted by name, so the order does not depend on the file system.
        return QDir(exportDir).entryList({QStringLiteral("report_*.txt")}, QDir::Files, QDir::Name);
    }
    QStringList ReportLines(const QString& file) const
    {
        QFile f(exportDir + u'/' + file);
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<none>")};
        const QString text = DecodeCp1252(f.readAll());
        // Equal counts mean that each line feed has its carriage return. A text with one CR LF and
        // one bare LF gives 2 against 1 and fails.
        EXPECT_EQ(text.count(u'\n'), text.count(QStringLiteral("\r\n")));
        QStringList lines = text.split(QStringLiteral("\r\n"));
        // The line end after the last line makes split return one empty entry too many. Only that
        // one is dropped, so a blank line written at the end of a report still shows.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    QString File(const QString& name) const { return JoinPath(exportDir, name); }
    void StartLogicWithLibraryA()
    {
        ASSERT_TRUE(session.Start(PadsApp::Logic).ok);
        // The file name has to match the library name passed to the add command below, which is
        // given only the folder.
        const QString lib = libs + QStringLiteral("/A.p");
        QFile::copy(FixturePath(QStringLiteral("library/small.p")), lib);
        // The copy takes over the fixture's permissions; owner write access lets the library file
        // be changed.
        QFile::setPermissions(lib, QFile::ReadOwner | QFile::WriteOwner);
        QString out, err;
        QTextStream o(&out), e(&err);
        ASSERT_EQ(RunPadssimLib(session, {QStringLiteral("add"), QStringLiteral("logic"), QStringLiteral("A"), libs}, o, e), 0)
            << err.toStdString();
    }
    // The received file lib1.xml: the library fixture with CONN3's value "10n" followed by `added`.
    void ReceiveLib1WithValueAdded(const QByteArray& added)
    {
        QFile source(FixturePath(QStringLiteral("aton/library/library.xml")));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QByteArray xml = source.readAll();
        // With X as the added text the value reads 10n X. The bytes go in as they are, so the
        // caller has to supply them escaped and in the encoding of the file.
        xml.replace("<Value>10n</Value>", "<Value>10n " + added + "</Value>");
        // SetUp made this file as a copy with the fixture's permissions, which may not allow
        // writing. Deleting it lets ExportText create a fresh one.
        QFile::remove(File(QStringLiteral("lib1.xml")));
        // The same time as in SetUp, so only the content of the file changes for the window.
        ExportText(QStringLiteral("lib1.xml"), xml, QDateTime(QDate(2024, 1, 1), QTime(10, 0, 0)));
    }
    QString LibraryA() const
    {
        const QStringList names = QDir(libs).entryList({QStringLiteral("A.p*")}, QDir::Files, QDir::Name);
        // A.p sorts before longer names that begin the same way, so such a file is read in
        // preference to A.p when there is one. With no match the empty name cannot be opened and
        // the marker is returned.
        QFile f(names.isEmpty() ? QString() : libs + u'/' + names.last());
        // Latin-1 turns each byte into one character, so no byte is lost in the conversion.
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<none>");
    }
};

} // namespace korvane::test
