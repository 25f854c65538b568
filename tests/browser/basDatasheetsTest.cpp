// Datasheet links: reading the link attribute, the reachability rules and the Datasheets window.

#include "browser/basDatasheets.h"
#include "browser/frmDataSheets.h"

#include "common/RunState.h"

#include "EditorFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace korvane {
namespace {

// Follows a datasheet link from the part type's attribute, through the search for a reachable
// target, to the Datasheets window and the editor's button. The fixture puts a few files into two
// temporary folders, and the tests hand these folders over as the search path, either as an
// argument or through the shared CurrentRun() state. That state has to be set before the
// availability check, the window or the editor is used, since they take no folders as arguments.
class Datasheets : public test::EditorBackend {
protected:
    void SetUp() override
    {
        EditorBackend::SetUp();
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("first"));
        QDir(dir.path()).mkpath(QStringLiteral("second"));
        first = dir.path() + QStringLiteral("/first/");   // with its separator
        second = dir.path() + QStringLiteral("/second");  // without
        Touch(second + QStringLiteral("/datasheet.pdf"));
        // The leading space belongs to the file name: it shows whether entries are looked up
        // untrimmed.
        Touch(second + QStringLiteral("/ b.pdf"));
        Touch(first + QStringLiteral("HTTP:x"));
        absolute = dir.path() + QStringLiteral("/abs.pdf");
        Touch(absolute);
    }
    static void Touch(const QString& path)
    {
        QFile f(path);
        // A fatal assertion leaves only this helper, so SetUp goes on with the next file after a
        // failure.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir dir;
    QString first;
    QString second;
    QString absolute;
};

TEST_F(Datasheets, ReadPtypeAttrTakesTheExactColumnElseTheAttributeRow)
{
    QString value = QStringLiteral("unchanged");
    EXPECT_TRUE(ReadPtypeAttr(QStringLiteral("R10K"), QStringLiteral("Tolerance"), value));
    EXPECT_EQ(value, QStringLiteral("1%"));
    EXPECT_TRUE(ReadPtypeAttr(QStringLiteral("R10K"), QStringLiteral("Maker"), value));
    EXPECT_EQ(value, QStringLiteral("Acme"));
    // Differs from the column only in letter case: the attribute row answers.
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                            "VALUES (1, 'TOLERANCE', 'from row')")));
    EXPECT_TRUE(ReadPtypeAttr(QStringLiteral("R10K"), QStringLiteral("TOLERANCE"), value));
    EXPECT_EQ(value, QStringLiteral("from row"));
    // Put back so that the one comparison after the three failed reads proves that none of them
    // wrote to the output.
    value = QStringLiteral("unchanged");
    EXPECT_FALSE(ReadPtypeAttr(QStringLiteral("R10K"), QStringLiteral("Power"), value)) << "Null";
    EXPECT_FALSE(ReadPtypeAttr(QStringLiteral("R10K"), QStringLiteral("Missing"), value));
    EXPECT_FALSE(ReadPtypeAttr(QStringLiteral("NOPE"), QStringLiteral("Maker"), value));
    EXPECT_EQ(value, QStringLiteral("unchanged"));
    // An empty column counts as no value, just as Null does.
    ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET Value__1 = '' WHERE QX_ID = 1")));
    EXPECT_FALSE(ReadPtypeAttr(QStringLiteral("R10K"), QStringLiteral("Value__1"), value));
}

TEST_F(Datasheets, ReachabilityRules)
{
    struct Case {
        QString entry;
        bool withFolders;
        bool reachable;
        QString target;
    };
    // Only the lower-case web prefixes pass without a folder. 'HTTP:x' is taken for a file name,
    // so it is reachable only once the folder holding such a file is searched. 'datasheet.pdf'
    // lies in the second folder alone, which shows that the search goes on past the first, and the
    // expected targets have one separator whether or not the folder came with its own.
    const Case cases[] = {
        {QStringLiteral("http://x"), false, true, QStringLiteral("http://x")},
        {QStringLiteral("https://x"), true, true, QStringLiteral("https://x")},
        {QStringLiteral("HTTP:x"), false, false, {}},
        {QStringLiteral("HTTP:x"), true, true, first + QStringLiteral("HTTP:x")},
        {absolute, false, true, absolute},
        {absolute, true, true, absolute},
        {dir.path() + QStringLiteral("/nothing.pdf"), true, false, {}},
        {QStringLiteral("datasheet.pdf"), true, true, second + QStringLiteral("/datasheet.pdf")},
        {QStringLiteral("datasheet.pdf"), false, false, {}},
        {QStringLiteral(" b.pdf"), true, true, second + QStringLiteral("/ b.pdf")},
        {QStringLiteral("b.pdf"), true, false, {}},
        {QStringLiteral("C:\\x\\y.pdf"), true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString() + (c.withFolders ? " with folders" : ""));
        QString target;
        EXPECT_EQ(DatasheetEntryTarget(c.entry, c.withFolders ? QStringList{first, second} : QStringList(), target),
                  c.reachable);
        EXPECT_EQ(target, c.target);
    }
}

TEST_F(Datasheets, AvailabilityReplacesTheLinkFoundInAFolderAndSplitSortsEveryEntry)
{
    CurrentRun().strUrlPaths = {first, second};
    QString links = QStringLiteral("datasheet.pdf");
    EXPECT_TRUE(IsDatasheetAvailable(links));
    EXPECT_EQ(links, second + QStringLiteral("/datasheet.pdf"));
    EXPECT_FALSE(CurrentRun().SeveralDatasheetLinks);

    // One reachable entry is enough: 'b.pdf' has no file without the leading space, yet the links
    // count as available. With several entries the text stays as it was and the flag is set
    // instead.
    links = QStringLiteral("http://maker/r.pdf;b.pdf");
    EXPECT_TRUE(IsDatasheetAvailable(links));
    EXPECT_EQ(links, QStringLiteral("http://maker/r.pdf;b.pdf"));
    EXPECT_TRUE(CurrentRun().SeveralDatasheetLinks);

    links = QString();
    EXPECT_FALSE(IsDatasheetAvailable(links));

    QStringList reachable, targets, missing;
    SplitDatasheetLinks(QStringLiteral("a.pdf; b.pdf;http://x;"), reachable, targets, missing);
    EXPECT_EQ(reachable, (QStringList{" b.pdf", "http://x"}));
    EXPECT_EQ(targets, (QStringList{second + "/ b.pdf", "http://x"}));
    EXPECT_EQ(missing, (QStringList{"a.pdf", ""}));
}

TEST_F(Datasheets, TheWindowListsBothAndShowOpensTheSelection)
{
    CurrentRun().strUrlPaths = {first, second};
    frmDataSheets sheets(services.Bundle());
    sheets.SetLinks(QStringLiteral("datasheet.pdf;gone.pdf;https://maker/r.pdf"));
    ASSERT_EQ(sheets.lstDatasheets.Count(), 2);
    EXPECT_EQ(sheets.lstDatasheets.Item(1).Text, QStringLiteral("https://maker/r.pdf"));
    ASSERT_EQ(sheets.lstDatasheetsNA.Count(), 1);
    // Filling the lists does not bring the window up; that takes Show.
    EXPECT_FALSE(sheets.Visible());
    sheets.cmdShow_Click();
    EXPECT_TRUE(services.desktop.Opened().isEmpty()) << "nothing selected";
    sheets.lstDatasheets.SetSelected(0, true);
    sheets.lstDatasheets.SetSelected(1, true);
    services.desktop.AnswerAll();
    sheets.lstDatasheets_KeyUp(13);
    // What is opened is the target found, here the full path in the second folder, and not the
    // entry as it was typed.
    EXPECT_EQ(services.desktop.Opened(), (QStringList{second + "/datasheet.pdf", "https://maker/r.pdf"}));
    sheets.Show();
    sheets.cmdClose_Click();
    EXPECT_FALSE(sheets.Visible());
}

TEST_F(Datasheets, TheEditorsButtonIsEnabledExactlyForAUsableLink)
{
    CurrentRun().strUrlAttributeName = QStringLiteral("DS");
    CurrentRun().strUrlPaths = {first, second};
    const struct {
        const char* value;  // nullptr: no row
        bool enabled;
    } cases[] = {{nullptr, false}, {"", false}, {"gone.pdf", false}, {"datasheet.pdf", true}, {"gone.pdf;http://x", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "no row");
        // Removes the row of the case before, so that the 'no row' case really has none and the
        // others have exactly one.
        ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM QX_Attributes WHERE AttributeName = 'DS'")));
        if (c.value) {
            ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, "
                                                    "AttributeValue) VALUES (1, 'DS', :v)"),
                                     {{":v", QString::fromLatin1(c.value)}}));
        }
        // The button's state is read after the part type is shown again, because the row was
        // changed behind the editor's back.
        editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
        EXPECT_EQ(editor->cmdOpenDataSheetEnabled, c.enabled);
    }
}

TEST(DatasheetsWindow, ResizeKeepsItsLeastSizeAndLaysOutAboveIt)
{
    frmDataSheets sheets{Services()};
    // Each dimension is held to its own minimum: the height of 4000 is raised to 5000 while the
    // width of 9000 stays.
    sheets.Form_Resize(9000, 4000);
    EXPECT_EQ(sheets.Height, 5000);
    EXPECT_EQ(sheets.Width, 9000);
    sheets.Form_Resize(5000, 8000);
    EXPECT_EQ(sheets.Width, 6000);
    sheets.Form_Resize(8000, 8000);
    // At a width of 8000 the buttons start 1500 from the right edge and the lists are 2000
    // narrower than the window. The second list's top, 3900, is the list height of 3500 plus 400.
    EXPECT_EQ(sheets.ButtonsLeft, 6500);
    EXPECT_EQ(sheets.ListWidth, 6000);
    EXPECT_EQ(sheets.ListHeight, 3500);
    EXPECT_EQ(sheets.lstDatasheetsNATop, 3900);
    // The column is widened along with its list, so both have to give 6000.
    EXPECT_EQ(sheets.lstDatasheets.ColumnHeaders().at(0).Width, 6000);
}

} // namespace
} // namespace korvane
