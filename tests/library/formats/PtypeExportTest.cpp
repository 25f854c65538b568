/*
 * Exports part types from a temporary back end to PADS ASCII lines and library files and compares
 * the result with what was put in. The fixture imports a small library of six part types and keeps
 * the records as first read, so the round trip can write the library, read the file again and set
 * both lists side by side. Other tests first alter the tables with SQL (Null columns, a renamed
 * table, a stale item count) and then check the lines, the message and the success flag. Where an
 * export is refused or fails over an existing file, that file must keep its old content.
 */
#include "library/formats/PtypeExport.h"

#include "database/IgnoredAttributes.h"
#include "library/formats/ExportTestSupport.h"
#include "library/formats/PtypeTestSupport.h"
#include "support/AttrNamePairs.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <algorithm>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::PtypeId;
using test::Str;
using test::TempBackend;

using PairList = std::vector<std::pair<std::string, std::string>>;

// Sorting goes by name and then value, so two lists differing only in order compare equal while a
// missing or doubled attribute still shows. Left unsorted, the order counts too.
PairList Pairs(const QList<NameValueRec>& attrs, bool sorted = false)
{
    PairList out;
    for (const NameValueRec& a : attrs)
        out.emplace_back(a.Name.toStdString(), a.Value.toStdString());
    if (sorted)
        std::sort(out.begin(), out.end());
    return out;
}

// The file is opened without text translation, so the CR LF pairs stay visible to the tests. A
// file that cannot be opened gives the same empty array as an empty one, which is why callers
// compare with content that is not empty.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PtypeExport : public ::testing::Test {
protected:
    // The promoted columns have to exist before the import, so that it finds them when it stores
    // the attributes. A fatal failure here keeps the test body from running, and the tests rely on
    // that: they index into the six records and expect "6 parts" in the message.
    void SetUp() override
    {
        ASSERT_TRUE(m_backend.IsValid()) << m_backend.ErrorText().toStdString();
        test::AddPromotedColumns(m_backend);
        m_firstReading = test::ImportSmallLibrary(QStringLiteral("Lib1"));
        ASSERT_EQ(m_firstReading.size(), 6);
    }

    QString FilePath(const QString& library) const { return QDir(m_backend.Folder()).filePath(library + ".p"); }

    TempBackend m_backend;
    // Holds the records as the import read them from its file, not as the back end returns them,
    // so comparing with it covers storing as well as exporting.
    QList<PtypeItemRec> m_firstReading;
};

TEST_F(PtypeExport, LibraryFileReadsBackAsTheFirstReading)
{
    ProgressState progress;
    QString message;
    ASSERT_TRUE(ExpLibraryToPtypeFile(QStringLiteral("Lib1"), m_backend.Folder(), &progress, message));
    const QString path = FilePath(QStringLiteral("Lib1"));
    EXPECT_EQ(message, QStringLiteral("6 parts from library Lib1 exported to ") + path + QStringLiteral("."));
    // Once the export is done the progress stands at 0 again, not at the last part type.
    EXPECT_EQ(progress.Value(), 0);

    const QByteArray bytes = FileBytes(path);
    EXPECT_TRUE(bytes.startsWith("*PADS-LIBRARY-PART-TYPES-V2007*\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n*END*\r\n"));
    // The literal is split after \xb1 because a hex escape takes in every hex digit that follows;
    // in one piece, the "1" of "1%" would become part of the escape.
    EXPECT_TRUE(bytes.contains("\"Tol. Class\" \xb1" "1%\r\n"));   // Windows-1252, the full stop back

    // The file is read under another library name, so the check of LibraryName below shows that it
    // comes from the reader's argument, while the remaining fields come from the file.
    const QList<PtypeItemRec> again = test::ReadPtypeFile(path, QStringLiteral("Lib2"));
    ASSERT_EQ(again.size(), m_firstReading.size());
    for (qsizetype i = 0; i < again.size(); ++i) {
        const PtypeItemRec& a = m_firstReading.at(i);
        const PtypeItemRec& b = again.at(i);
        SCOPED_TRACE(Str(a.Name));
        EXPECT_EQ(a.Name, b.Name);
        EXPECT_EQ(a.DecalList, b.DecalList);
        EXPECT_EQ(a.LogicFamily, b.LogicFamily);
        EXPECT_EQ(a.HeaderRest, b.HeaderRest);
        EXPECT_EQ(a.TimeStamp.TimeStamp, b.TimeStamp.TimeStamp);
        EXPECT_EQ(a.GateLines, b.GateLines);
        EXPECT_EQ(a.GateCount, b.GateCount);
        EXPECT_EQ(a.SigPinLines, b.SigPinLines);
        EXPECT_EQ(a.AlphaPinLines, b.AlphaPinLines);
        EXPECT_EQ(a.AttrCount, b.AttrCount);
        EXPECT_EQ(b.UnitsWord, QStringLiteral("I"));
        EXPECT_EQ(b.LibraryName, QStringLiteral("Lib2"));
        // Promoted columns come first, so only the set of attributes is the same.
        EXPECT_EQ(Pairs(a.Attributes, true), Pairs(b.Attributes, true));
    }
}

// An unknown or emptied library is not exported: the PADS library file it would replace stays.
// A listed column is found as the back end finds it: the letter case of A to Z aside and "." as
// "__", every other letter as it stands; a name that is no column is refused, nothing read.
TEST_F(PtypeExport, ListedColumnsAreFoundAsTheBackEndTellsNamesApart)
{
    const qint64 id = PtypeId(QStringLiteral("CONN3"));
    for (const test::AttrNamePair& pair : test::AttrNamePairs()) {
        SCOPED_TRACE(pair.what);
        // Columns added for earlier pairs stay in the table. They do not disturb later rounds as
        // long as the read is limited to the one name it is given.
        ASSERT_TRUE(m_backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN %1 TEXT").arg(QuoteIdent(pair.stored))));
        ASSERT_TRUE(m_backend.Exec(QStringLiteral("UPDATE Parttypes SET %1 = 'held' WHERE QX_ID = :id").arg(QuoteIdent(pair.stored)),
                                   {{":id", id}}));
        DbError err;
        const QList<NameValueRec> attrs = GetPtypeAttrsForAscii(id, {pair.given}, &err);
        EXPECT_EQ(err.IsSet(), !pair.same) << err.description.toStdString();
        // The search goes by the value "held" because the result may also carry other attributes
        // of CONN3, so its size would prove nothing.
        const auto held = std::find_if(attrs.cbegin(), attrs.cend(), [](const NameValueRec& a) { return a.Value == QLatin1String("held"); });
        EXPECT_EQ(held != attrs.cend(), pair.same);
        if (pair.same) {
            ASSERT_NE(held, attrs.cend());
            // Comparing with SameAttrName leaves open which spelling comes back, the stored one or
            // the one asked for.
            EXPECT_TRUE(SameAttrName(held->Name, pair.stored)) << held->Name.toStdString();
        }
    }
}

TEST_F(PtypeExport, ALibraryWithoutPartTypesIsNotExported)
{
    const QString path = FilePath(QStringLiteral("NoLib"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old content\r\n");
    f.close();
    QString message;
    EXPECT_FALSE(ExpLibraryToPtypeFile(QStringLiteral("NoLib"), m_backend.Folder(), nullptr, message));
    EXPECT_EQ(message, QStringLiteral("Library NoLib holds no part types; library not exported."));
    EXPECT_EQ(FileBytes(path), QByteArray("old content\r\n"));

    ProgressState progress;
    // The odd starting value shows that a library without part types leaves the count alone.
    // Finding nothing is no read failure, so ok still becomes true; a caller has to look at the
    // list to tell the two apart.
    int count = 7;
    bool ok = false;
    EXPECT_TRUE(ExpLibraryFromQXToPtypeItems(QStringLiteral("NoLib"), &progress, count, QString(), &ok).isEmpty());
    EXPECT_TRUE(ok);
    EXPECT_EQ(count, 7);
}

// A library name that is not a plain file name would write elsewhere than the export folder.
TEST_F(PtypeExport, ALibraryNameThatIsNoPlainFileNameIsRefused)
{
    const QDir folder(m_backend.Folder());
    // The export is aimed at this subfolder, so a file that climbs out of it shows up in the
    // listing of the outer folder and one written inside it in the check for emptiness. The
    // listing is taken after the folder is made, so that it counts as present before.
    ASSERT_TRUE(folder.mkdir(QStringLiteral("sub")));
    const QStringList before = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString& name : {QStringLiteral("sub/Lib1"), QStringLiteral(".."), QStringLiteral("."), QStringLiteral(""),
                                QStringLiteral("..\\Lib1"), QStringLiteral("a:b"), QStringLiteral("Lib\n1"),
                                QStringLiteral("Lib1."), QStringLiteral("Lib?")}) {
        SCOPED_TRACE(Str(name));
        // A row under that name, so that only the name stops the export.
        m_backend.Exec(QStringLiteral("UPDATE Parttypes SET \"QX_LIBRARY NAME\" = '%1' WHERE QX_PTypeName = 'CONN3'")
                           .arg(QString(name).replace(u'\'', QStringLiteral("''"))));
        QString message;
        EXPECT_FALSE(ExpLibraryToPtypeFile(name, m_backend.Folder() + QStringLiteral("/sub"), nullptr, message));
        EXPECT_EQ(message, QStringLiteral("The library name '") + name
                               + QStringLiteral("' is not a plain file name; library not exported."));
        EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("sub"))).isEmpty());
    }
    // Blanks, underscores and a full stop inside the name are allowed; the full stop at the end of
    // "Lib1." is what gets that name refused above.
    for (const char* plain : {"Lib1", "drl_passives", "my lib.v2"})
        EXPECT_TRUE(IsPlainFileName(QString::fromLatin1(plain))) << plain;
}

TEST_F(PtypeExport, UnwritableFolderFails)
{
    // A file where the folder should be: nothing can be written below it, whoever runs the test.
    const QString notAFolder = QDir(m_backend.Folder()).filePath(QStringLiteral("plain.txt"));
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QString message;
    // Lib1 itself can be read, so the failure comes from writing. The message is the same as for a
    // library that cannot be read.
    EXPECT_FALSE(ExpLibraryToPtypeFile(QStringLiteral("Lib1"), notAFolder, nullptr, message));
    EXPECT_EQ(message, QStringLiteral("Failed to export library Lib1."));
}

TEST_F(PtypeExport, UnreadableLibraryLeavesTheOldFile)
{
    const QString path = FilePath(QStringLiteral("Lib1"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old content\r\n");
    f.close();
    // Parttypes still answers, but the gate lines can no longer be fetched, so the read fails
    // partway instead of finding an empty library.
    m_backend.Exec(QStringLiteral("ALTER TABLE QX_Parttypes_Gates RENAME TO Gone"));
    test::ScriptedMessageBox boxes;
    // The read error is shown in a message box naming the function that failed; the script answers
    // it with OK, so no user is needed.
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" function ExpLibraryFromQXToPtypeItems"));
    QString message;
    EXPECT_FALSE(ExpLibraryToPtypeFile(QStringLiteral("Lib1"), m_backend.Folder(), nullptr, message));
    EXPECT_EQ(message, QStringLiteral("Failed to export library Lib1."));
    EXPECT_EQ(FileBytes(path), QByteArray("old content\r\n"));
}

TEST_F(PtypeExport, NullColumnsReadAsNothingAndTheExportGoesOn)
{
    m_backend.Exec(QStringLiteral("UPDATE Parttypes SET QX_LogicFamily = NULL, QX_TimeStamp = NULL, Manufacturer = NULL "
                                  "WHERE QX_PTypeName = 'CONN3'"));
    int count = 0;
    bool ok = false;
    const QList<PtypeItemRec> items =
        ExpLibraryFromQXToPtypeItems(QStringLiteral("Lib1"), nullptr, count, QString(), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(count, 6);
    ASSERT_EQ(items.size(), 6);
    // CONN3 is the third part type of the small library, and the export returns the records in
    // that order.
    const PtypeItemRec& conn = items.at(2);
    EXPECT_EQ(conn.Name, QStringLiteral("CONN3"));
    EXPECT_EQ(conn.LogicFamily, QString());
    EXPECT_FALSE(conn.TimeStamp.TimeStamp.isValid());
    // A Null attribute column is no attribute of the part type, as "---" is.
    EXPECT_EQ(Pairs(conn.Attributes), (PairList{{"Value", "CONN3"}}));
    // AttrCount is 0 although one attribute is listed, so for a record of a library export it must
    // not be taken for the size of Attributes.
    EXPECT_EQ(conn.AttrCount, 0);
    EXPECT_EQ(conn.AbsValue, 0.0);
}

TEST_F(PtypeExport, OnePartTypeByNameOrId)
{
    QString library;
    const QDateTime given(QDate(2024, 2, 29), QTime(13, 14, 15));
    // The name is found in another letter case, and an empty library name sets no limit: the call
    // fills in the library where it found the part type. The given time replaces the stored one
    // because the flag before it is true.
    QStringList lines = ExpPtypeFromQXToAscii(true, QStringLiteral("led-red"), library, QString(), true, given);
    EXPECT_EQ(library, QStringLiteral("Lib1"));
    EXPECT_EQ(lines, (QStringList{"*PADS-LIBRARY-PART-TYPES-V2007*", "", "LED-RED LED0805 I DIO 1 1 0 0 2",
                                  "TIMESTAMP 2024.02.29.13.14.15", "\"Value\" RED", "GATE 1 2 0", "LED", "", "",
                                  "*END*"}));

    // A library name passed in limits the search to that library. When nothing is found there, the
    // name is cleared as well, so the variable cannot be reused without setting it again.
    library = QStringLiteral("Other");
    EXPECT_TRUE(ExpPtypeFromQXToAscii(false, QStringLiteral("LED-RED"), library, QString(), false, given).isEmpty());
    EXPECT_EQ(library, QString());

    library.clear();
    // With an id the name may stay empty. Without the file frame the result is the part type's
    // bare lines, with the stored time stamp.
    const QString id = QString::number(PtypeId(QStringLiteral("LED-RED")));
    lines = ExpPtypeFromQXToAscii(false, QString(), library, id, false, given);
    EXPECT_EQ(library, QStringLiteral("Lib1"));
    EXPECT_EQ(lines, (QStringList{"LED-RED LED0805 I DIO 1 1 0 0 2", "TIMESTAMP 2019.06.07.08.09.10", "\"Value\" RED",
                                  "GATE 1 2 0", "LED"}));

    // Library still holds "Lib1" from the call before and would narrow the search. For an unknown
    // part type the framed form still gives the first and last line of a file, the unframed form
    // nothing.
    library.clear();
    EXPECT_EQ(ExpPtypeFromQXToAscii(true, QStringLiteral("NOPE"), library, QString(), false, given),
              (QStringList{"*PADS-LIBRARY-PART-TYPES-V2007*", "*END*"}));
    EXPECT_TRUE(ExpPtypeFromQXToAscii(false, QString(), library, QStringLiteral("999999"), false, given).isEmpty());
}

TEST_F(PtypeExport, ItemCountFollowsTheAttributesFound)
{
    // The stored item count of 4 is wrong on purpose: CONN3 has one attribute, so the first field
    // must come back as 1 and the other four unchanged.
    m_backend.Exec(QStringLiteral("UPDATE Parttypes SET QX_ELECTFIELD = '4 3 0 0 1' WHERE QX_PTypeName = 'CONN3'"));
    const PtypeItemRec item = GetPtypeItemFromQX(QStringLiteral("CONN3"), QStringLiteral("Lib1"), GetPtypeAttrColumns(),
                                                 QString(), false, QDateTime());
    EXPECT_EQ(item.HeaderRest, QStringLiteral("1 3 0 0 1"));
    EXPECT_EQ(item.AttrCount, 1);
    EXPECT_EQ(item.UnitsWord, QStringLiteral("I"));
    EXPECT_EQ(item.GateLines, (QStringList{"GATE 1 3 0", "CONN3", "1 0 U", "2 0 U", "3 0 U"}));

    // An empty Name is the sign that the part type was not found in that library.
    EXPECT_TRUE(GetPtypeItemFromQX(QStringLiteral("CONN3"), QStringLiteral("Lib9"), {}, QString(), false, QDateTime())
                    .Name.isEmpty());

    // Three default records are enough, as the function goes by the size of the list: the leading
    // 7 becomes 3 and the rest of the line, the "X" included, stays.
    QList<NameValueRec> attrs(3);
    QString rest = QStringLiteral("7 1 0 0 0 X");
    qsizetype count = 0;
    AdjustAttrCountIfNecessary(attrs, rest, count);
    EXPECT_EQ(rest, QStringLiteral("3 1 0 0 0 X"));
    EXPECT_EQ(count, 3);
}

TEST_F(PtypeExport, LineReadersKeepStoredOrder)
{
    const qint64 bga = PtypeId(QStringLiteral("BGA4"));
    EXPECT_EQ(GetAlphaPinsFromQX(bga), (QStringList{"A1 1", "A2 2", "B1 3"}));
    EXPECT_EQ(GetSigPinsFromQX(PtypeId(QStringLiteral("74HC00"))), (QStringList{"14 VCC", "7 GND"}));
    // "9" goes in before "5", an order that sorting by number or by text would turn round.
    m_backend.Exec(QStringLiteral("INSERT INTO QX_Parttypes_Unusedpins (ID_Parttype, UnusedPin) VALUES (:id, '9'), (:id, '5')"),
                   {{":id", bga}});
    EXPECT_EQ(GetUnusedPinsFromQX(bga), (QStringList{"9", "5"}));
    EXPECT_TRUE(GetGateLinesFromQX(999999).isEmpty());
}

TEST_F(PtypeExport, SixHundredAttributesAreAllExported)
{
    // "---" in both promoted columns means no attribute, so the 600 rows added next are the whole
    // count. The stored item count is 0 and has to become 600 in the file.
    m_backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_DECAL, QX_LogicFamily, QX_ELECTFIELD, "
                                  "`QX_LIBRARY NAME`, Value, Manufacturer) VALUES ('BIG', 'D1', 'UND', '0 0 0 0 0', 'BigLib', '---', '---')"));
    m_backend.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                                  "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                  "SELECT :id, 'A' || i, 'v' || i FROM n"),
                   {{":id", PtypeId(QStringLiteral("BIG"))}});
    EXPECT_EQ(GetPtypeAttrsForAscii(PtypeId(QStringLiteral("BIG")), GetPtypeAttrColumns()).size(), 600);

    QString message;
    ASSERT_TRUE(ExpLibraryToPtypeFile(QStringLiteral("BigLib"), m_backend.Folder(), nullptr, message));
    const QList<PtypeItemRec> again = test::ReadPtypeFile(FilePath(QStringLiteral("BigLib")), QStringLiteral("BigLib"));
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.at(0).Attributes.size(), 600);
    EXPECT_EQ(again.at(0).HeaderRest, QStringLiteral("600 0 0 0 0"));
    // The last value shows that stored order survives: sorted as text, the names would end with
    // A99 instead of A600.
    EXPECT_EQ(again.at(0).Attributes.last().Value, QStringLiteral("v600"));
}

} // namespace
} // namespace korvane
