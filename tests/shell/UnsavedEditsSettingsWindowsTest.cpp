// What is typed into the PADS-Aton Settings, Template Settings, Users and Groups and Library Paths
// windows and not stored by their own Save: each field typed makes the window hold an unsaved
// edit, named in the window's words, and only while what it shows differs from what is stored;
// Exit asks about it as about the other windows' edits (Save stores it, Discard ends without it,
// Cancel keeps the program and the window with it).

#include "UnsavedEditsFixture.h"

#include "aton/broker/AtonSettings.h"
#include "aton/workflows/frmAtonSetup.h"
#include "common/TextFiles.h"
#include "database/AdminPassword.h"
#include "database/Preferences.h"
#include "database/Users.h"
#include "database/frmUsers.h"
#include "library/manage/frmLibSettings.h"
#include "reports/ReportRunState.h"
#include "reports/frmTemplateSettings.h"
#include "support/TestFiles.h"

#include <QDir>

namespace korvane::test {
namespace {

// Each opener writes what its window needs before creating it, loads it through the registry and
// checks that it reports no unsaved edits, so an edit a test sees later comes from what the test
// typed. Each reader beside an opener gives back what is stored, as one string to compare. The
// members are public because the lambdas of kExitWindows call them from outside the class.
class SettingsWindows : public UnsavedEditsAtExit {
public:
    void SetUp() override
    {
        UnsavedEditsAtExit::SetUp();
        // Both folders must exist on disk: Apply stops at an XML input folder that does not. The
        // first is the folder stored when the Aton window opens, the second the one typed over it,
        // so that the folder box has an edit that can also be stored.
        xmlFolder = Path(QStringLiteral("xml"));
        QDir().mkpath(xmlFolder);
        QDir().mkpath(Path(QStringLiteral("xml2")));
        // A group is added only when it is not found, so the setup works whether or not the
        // database already holds it. Users() puts bob into "Default"; "Admin" is the other group
        // to change to, and the one picked to get at the password box.
        for (const char* group : {"Default", "Admin"}) {
            qint32 id = 0;
            if (!FindGroupID(QLatin1String(group), id))
                EXPECT_TRUE(AddGroup(QLatin1String(group)));
        }
    }

    // ---- the four windows, opened as their menus open them

    frmAtonSetup* AtonSetup()
    {
        // Stored before the window loads, so that its folder box starts with a folder that exists.
        // Otherwise saving some other field could stop at the folder check.
        SetAtonSetting(QStringLiteral("AtonXMLinFolder"), xmlFolder);
        auto* window = new frmAtonSetup(Bundle());
        registry->Load(window);
        window->Form_Load();
        // Shown by the window protocol, which runs the activation.
        window->Show();
        Settle();
        EXPECT_TRUE(window->UnsavedEdits().isEmpty()) << window->UnsavedEdits().toStdString();
        return window;
    }

    // The report "R1" picked in the Report Builder, its template settings shown.
    frmTemplateSettings* TemplateSettings()
    {
        bool exists = false;
        EXPECT_TRUE(CreateReport(QStringLiteral("R1"), exists));
        // EditReportDef() hands out the record itself, not a copy, so it is blanked first and then
        // given the report's name; nothing set in it earlier reaches this window.
        EditReportDef() = ReportDefRec();
        EditReportDef().ID_SettingName = QStringLiteral("R1");
        auto* window = new frmTemplateSettings(Bundle());
        registry->Load(window);
        window->Form_Load();
        window->Show();
        EXPECT_TRUE(window->SetInitial(QStringLiteral("R1")));
        EXPECT_TRUE(window->UnsavedEdits().isEmpty()) << window->UnsavedEdits().toStdString();
        return window;
    }
    // The column name is put into the SQL text, as a name cannot be bound as a value. NULL is read
    // as an empty string, and so is a report without a row, since joining no rows gives an empty
    // string too; "" therefore stands for not stored in either way.
    QString TemplateStored(const char* column)
    {
        return Joined(Rows(QStringLiteral("SELECT COALESCE(CAST(%1 AS TEXT), '') FROM QX_RB_Excel_Prefs_tbl WHERE ID_Report = 'R1'")
                               .arg(QLatin1String(column))));
    }

    // The user "bob" (alias "Bobby", group "Default") stored and clicked in the list.
    frmUsers* Users()
    {
        qint32 group = 0;
        EXPECT_TRUE(FindGroupID(QStringLiteral("Default"), group));
        EXPECT_TRUE(SaveUser(QStringLiteral("bob"), QStringLiteral("Bobby"), group));
        auto* window = new frmUsers(Bundle());
        registry->Load(window);
        window->Form_Load();
        window->Show();
        // The row is found by its text, so the order of the list does not matter. Without a row
        // for bob nothing is clicked, and the check of the group box that follows fails.
        for (int row = 0; row < window->lstUsers.Count(); ++row)
            if (window->lstUsers.Item(row).Text == QLatin1String("bob"))
                window->lstUsers_ItemClick(row);
        EXPECT_EQ(window->cmbMemberText, QStringLiteral("Default"));
        EXPECT_TRUE(window->UnsavedEdits().isEmpty()) << window->UnsavedEdits().toStdString();
        return window;
    }
    // One entry per user as name:alias:group, for example "bob:Bobby:Default", joined with "|" in
    // the order of pID. A user whose GroupID matches no group drops out of the join and would be
    // missing from the string.
    QString UsersStored()
    {
        // The users of the test (the main window, shown again, registers the one logged in).
        return Joined(Rows(QStringLiteral("SELECT u.UserName || ':' || COALESCE(u.Alias, '') || ':' || g.GroupName FROM "
                                          "tblUsers u JOIN tblGroups g ON g.gID = u.GroupID WHERE u.UserName IN "
                                          "('bob', 'carol') ORDER BY u.pID")));
    }

    // PADS's settings file lists the libraries a and b; the back end the same.
    frmLibSettings* LibraryPaths()
    {
        const QString libs = Path(QStringLiteral("libs"));
        QDir().mkpath(libs);
        // Three part type files are made, a, b and c, so that the paths listed in the settings
        // file and in the back end lead to files that exist.
        for (const char* name : {"a", "b", "c"})
            WriteBytes(libs + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".pt9"), "*PADS-LIBRARY-PART-TYPES-V9*\r\n");
        // The settings file and the back end get the same three libraries in the same order, so
        // either source gives a list of three. Each LibN line holds the name and the folder apart,
        // with a slash at the folder's end; the back end holds folder and name as one path without
        // the extension.
        WriteArrayToFile({"[General]", "[Logic_Family_List]", "CAP=C", "[macros]", "[Library_List]",
                          "Lib1=\"a\" \"" + libs + "/\" YYY", "Lib2=\"b\" \"" + libs + "/\" YYY",
                          "Lib3=\"c\" \"" + libs + "/\" YYY"},
                         Path(QStringLiteral("powerlogic.ini")));
        // The setting takes the folder that holds powerlogic.ini, not the path of the file.
        SaveRegSetting(QStringLiteral("PadsIniPath"), dir.path());
        EXPECT_TRUE(SetPrefList(QStringLiteral("librarypaths"), {libs + QStringLiteral("/a"), libs + QStringLiteral("/b"),
                                                                  libs + QStringLiteral("/c")}));
        auto* window = new frmLibSettings(Bundle());
        registry->Load(window);
        window->Show();
        Settle();
        EXPECT_EQ(window->CurLibArr.size(), 3);
        EXPECT_TRUE(window->UnsavedEdits().isEmpty()) << window->UnsavedEdits().toStdString();
        return window;
    }
    // Keeps the last part of each path, so ".../libs/a" becomes "a" and the result does not depend
    // on the test's folder. Reading by MOrder makes the string show the stored order as well:
    // "a|b|c" and "b|a|c" are different lists.
    QString PathsStored()
    {
        QStringList names;
        for (const QString& path : Rows(QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = 'librarypaths' "
                                                       "ORDER BY MOrder")))
            names << path.section(u'/', -1);
        return names.join(u'|');
    }

    QString xmlFolder;
};

// ---- each field typed

struct AtonField {
    // A pointer to member, so that one loop can read and write each box as window->*f.field. The
    // other columns are the key the value is stored under, the words the window names the box
    // with, and the text typed.
    QString frmAtonSetup::*field;
    const char* key;
    const char* label;
    const char* typed;
    const char* stored;  // what Apply stores of it
};

// What is typed and what is stored differ in two rows: " pc " is stored as "pc", without its
// blanks, and "ya" as "YA", in capitals. The XML folder row is empty because its path depends on
// the test's folder and is known only at run time; the test puts the second folder in its place.
const AtonField kAtonFields[] = {
    {&frmAtonSetup::txbAtonItemCodeFldNm, "AtonItemCodeFldNm", "Aton Item code Field name", "code_x", "code_x"},
    {&frmAtonSetup::txbAtonItemIDFldNm, "AtonItemIdFldNm", "Aton item_id Field name", "id_x", "id_x"},
    {&frmAtonSetup::txbAtonItemVerFldNm, "AtonItemVerFldNm", "Aton item_ver Field name", "ver_x", "ver_x"},
    {&frmAtonSetup::txbAtonDocIDFldNm, "AtonDocIDFldNm", "Aton doc_id Field name", "doc_x", "doc_x"},
    {&frmAtonSetup::txbAtonDocRevFldNm, "AtonDocRevFldNm", "Aton doc_rev field name", "rev_x", "rev_x"},
    {&frmAtonSetup::txbAtonStatusAttrNm, "AtonStatusAttrNm", "Aton Status attribute name in PADS", "Stat", "Stat"},
    {&frmAtonSetup::txbAtonPartItemAttr, "AtonPartItemAttr", "Aton Item code attribute name in PADS", " pc ", "pc"},
    {&frmAtonSetup::txbAtonPartItemVerAttr, "AtonPartItemVerAttr", "Aton Item Version attribute name in PADS", "pv", "pv"},
    {&frmAtonSetup::txbAtonItemIDAttr, "AtonItemIDAttr", "Aton Item ID attribute name in PADS", "pid", "pid"},
    {&frmAtonSetup::txbPtypename, "AtonPtypNm", "Parttype name to keep data for Aton", "HOLDER", "HOLDER"},
    {&frmAtonSetup::txbAtonRefDes, "AtonRefDes", "RefDes string", "ya", "YA"},
    {&frmAtonSetup::txbNotInstalledAttrName, "AtonNotInstalledAttrName", "PADS attribute name for \"not installed\"", "NI",
     "NI"},
    {&frmAtonSetup::txbNotInstalledAttrContents, "AtonNotInstalledAttrContents",
     "PADS attribute contents for \"not installed\"", "none", "none"},
    {&frmAtonSetup::txbBomStartValue, "AtonBomStartValue", "Position offset value for BOM", "12", "12"},
    {&frmAtonSetup::txbAtonLibraryExportFile, "AtonLibraryExportFile", "Aton Library Export folder", "/exp", "/exp"},
    {&frmAtonSetup::txbAtonXMLinFolder, "AtonXMLinFolder", "Aton XML input folder", "", ""},  // the second folder
    {&frmAtonSetup::txbIP, "AtonBrokerIPPort", "Broker IP and port", "http://broker:9", "http://broker:9"},
};

// Takes each box through the same steps: blanks around the shown text make no edit, other text
// makes one, the old text put back ends it, and a save stores it. The save at the end of a pass
// matters to the next one, which expects its own box to be the only one named.
TEST_F(SettingsWindows, EveryAtonSettingTypedIsAnUnsavedEditUntilApplied)
{
    frmAtonSetup* window = AtonSetup();
    const QString second = Path(QStringLiteral("xml2"));
    for (const AtonField& f : kAtonFields) {
        SCOPED_TRACE(f.key);
        const QString typed = *f.typed ? QLatin1String(f.typed) : second;
        const QString stored = *f.stored ? QLatin1String(f.stored) : second;
        // Kept to put back later. Fields saved in earlier passes keep their new values, so this is
        // what the window shows now, not a value from the table.
        const QString shown = window->*f.field;
        // The same text again, or with blanks around it, is what is stored.
        window->*f.field = QStringLiteral(" ") + shown + QStringLiteral(" ");
        EXPECT_TRUE(window->UnsavedEdits().isEmpty()) << window->UnsavedEdits().toStdString();
        window->*f.field = typed;
        // The whole sentence is compared, so a second box reported by mistake would fail here. The
        // value is named without its blanks: " pc " typed is reported as "pc".
        EXPECT_EQ(window->UnsavedEdits(), QStringLiteral("The PADS-Aton Settings window holds settings typed and not "
                                                         "applied: %1 \"%2\".")
                                              .arg(QLatin1String(f.label), typed.trimmed()));
        window->*f.field = shown;
        EXPECT_TRUE(window->UnsavedEdits().isEmpty()) << window->UnsavedEdits().toStdString();
        window->*f.field = typed;
        EXPECT_TRUE(window->SaveUnsavedEdits());
        EXPECT_EQ(AtonSetting(QLatin1String(f.key)), stored);
        EXPECT_TRUE(window->UnsavedEdits().isEmpty()) << window->UnsavedEdits().toStdString();
    }
    // The two controls Apply stores with the boxes.
    window->chkAtonLibDate = !window->chkAtonLibDate;
    // The tick is changed and then changed back, so the save that follows concerns the option
    // alone.
    EXPECT_TRUE(window->UnsavedEdits().contains(QStringLiteral("Check Aton Library file date on startup ticked")));
    window->chkAtonLibDate = !window->chkAtonLibDate;
    window->optSaveToDesignAttrs = !window->optSaveToDesignAttrs;
    EXPECT_TRUE(window->UnsavedEdits().contains(QStringLiteral("Save/Restore id using \"Parttype\"")));
    EXPECT_TRUE(window->SaveUnsavedEdits());
    // With optSaveToDesignAttrs turned off the choice is the Parttype, which is stored as "2".
    EXPECT_EQ(AtonSetting(QStringLiteral("AtonSaveToPtype")), QStringLiteral("2"));
    EXPECT_TRUE(window->UnsavedEdits().isEmpty());
    // The whole run, saves included, must show no message box.
    EXPECT_EQ(boxes.Count(), 0);
}

// Apply that stops (a folder that does not exist) keeps what it did not store an unsaved edit.
TEST_F(SettingsWindows, AnAtonApplyThatStopsKeepsWhatItDidNotStore)
{
    // Three boxes are changed and the folder is the one that cannot be stored. Apply writes as it
    // goes and does not undo: the item code name is stored before the folder check stops it, while
    // the folder and the broker address remain edits. Moving the check within Apply would change
    // which boxes this test finds stored.
    frmAtonSetup* window = AtonSetup();
    window->txbAtonItemCodeFldNm = QStringLiteral("code_x");
    window->txbIP = QStringLiteral("http://broker:9");
    window->txbAtonXMLinFolder = Path(QStringLiteral("gone"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("does not exist. Please check and retry."));
    EXPECT_FALSE(window->SaveUnsavedEdits());
    EXPECT_EQ(AtonSetting(QStringLiteral("AtonItemCodeFldNm")), QStringLiteral("code_x"));
    const QString edits = window->UnsavedEdits();
    EXPECT_FALSE(edits.contains(QStringLiteral("Aton Item code Field name"))) << edits.toStdString();
    EXPECT_TRUE(edits.contains(QStringLiteral("Aton XML input folder"))) << edits.toStdString();
    EXPECT_TRUE(edits.contains(QStringLiteral("Broker IP and port \"http://broker:9\""))) << edits.toStdString();
}

TEST_F(SettingsWindows, EveryTemplateSettingTypedIsAnUnsavedEditUntilSaved)
{
    frmTemplateSettings* window = TemplateSettings();
    // Each row gives the box's index, the text typed and the words expected for it. Index 3 is not
    // among them.
    const struct {
        int box;
        const char* typed;
        const char* says;
    } boxesTyped[] = {{0, "3:1", "Project name cell \"3:1\""}, {1, "4:1", "Date cell \"4:1\""},
                      {2, "5:1", "Revision cell \"5:1\""},     {4, "6", "Titles row \"6\""},
                      {5, "8", "Part row \"8\""},              {6, "2:2", "Variant name cell \"2:2\""},
                      {7, "3:2", "Variant Revision cell \"3:2\""}};
    for (const auto& b : boxesTyped) {
        SCOPED_TRACE(b.says);
        window->txbIns_Change(b.box, QLatin1String(b.typed));
        EXPECT_TRUE(window->UnsavedEdits().contains(QLatin1String(b.says))) << window->UnsavedEdits().toStdString();
        // These cells start out undefined for the new report, so emptying the box again is the
        // same as what is stored and the edit goes away.
        window->txbIns_Change(b.box, QString());
        EXPECT_TRUE(window->UnsavedEdits().isEmpty()) << window->UnsavedEdits().toStdString();
    }
    window->chkInsertRows_Click(true);
    EXPECT_TRUE(window->UnsavedEdits().contains(QStringLiteral("Insert Rows on")));
    window->chkInsertRows_Click(false);
    window->chkAutoFormat_Click(true);
    EXPECT_TRUE(window->UnsavedEdits().contains(QStringLiteral("Autoformat on")));
    window->chkAutoFormat_Click(false);
    window->txbAddlRows_Change(QStringLiteral("2"));
    EXPECT_TRUE(window->UnsavedEdits().contains(QStringLiteral("Additional rows \"2\"")));
    // "0" is the stored state of the additional rows for this report, so typing it back leaves no
    // edit, where the cells above need an empty box.
    window->txbAddlRows_Change(QStringLiteral("0"));
    EXPECT_TRUE(window->UnsavedEdits().isEmpty()) << window->UnsavedEdits().toStdString();

    // Saved: what Save wrote is stored; a setting left undefined at its question stays as stored.
    window->txbIns_Change(0, QStringLiteral("3:1"));
    window->txbAddlRows_Change(QStringLiteral("2"));
    boxes.AnswerAll(MsgAnswer::OK);
    EXPECT_TRUE(window->SaveUnsavedEdits());
    EXPECT_EQ(TemplateStored("ProjNmInsCell"), QStringLiteral("3:1"));
    EXPECT_EQ(TemplateStored("AddlRows"), QStringLiteral("2"));
    EXPECT_TRUE(window->UnsavedEdits().isEmpty()) << window->UnsavedEdits().toStdString();
}

// The steps build on one another in a single window: bob's boxes are changed and put back, then
// the same boxes are turned into a new user and saved, then the password is set on the groups'
// side.
TEST_F(SettingsWindows, AUserOrPasswordTypedIsAnUnsavedEditUntilStored)
{
    frmUsers* window = Users();
    // Each box of the user shown, changed.
    window->txbUserAlias_Change(QStringLiteral("Robert"));
    EXPECT_EQ(window->UnsavedEdits(), QStringLiteral("The Users and Groups window holds the user \"bob\" with the alias "
                                                     "\"Robert\" in the group \"Default\", not saved."));
    window->txbUserAlias_Change(QStringLiteral("Bobby"));
    EXPECT_TRUE(window->UnsavedEdits().isEmpty());
    window->cmbMember_Change(QStringLiteral("Admin"));
    EXPECT_FALSE(window->UnsavedEdits().isEmpty());
    window->cmbMember_Change(QStringLiteral("default"));
    EXPECT_TRUE(window->UnsavedEdits().isEmpty()) << "groups are found without regard to case";
    window->txbUserNm_Change(QStringLiteral("Bob"));
    EXPECT_FALSE(window->UnsavedEdits().isEmpty()) << "Save rewrites the name as spelt";
    window->txbUserNm_Change(QStringLiteral("carol"));
    window->txbUserAlias_Change(QString());
    // An empty alias is left out of the sentence, and the group is named as it was typed,
    // "default".
    EXPECT_EQ(window->UnsavedEdits(), QStringLiteral("The Users and Groups window holds the user \"carol\" in the group "
                                                     "\"default\", not saved."));
    EXPECT_TRUE(window->SaveUnsavedEdits());
    // Saving under another name adds carol and leaves bob's row as it was. The empty alias is
    // stored as the user's name, and "default" is resolved to the group "Default".
    EXPECT_EQ(UsersStored(), QStringLiteral("bob:Bobby:Default|carol:carol:Default"));
    EXPECT_TRUE(window->UnsavedEdits().isEmpty()) << window->UnsavedEdits().toStdString();

    // The admin password typed, never named.
    window->tbs_Click(2);
    for (int row = 0; row < window->lstGroups.Count(); ++row)
        if (window->lstGroups.Item(row).Text == QLatin1String("Admin")) {
            window->lstGroups.SetSelected(row, true);
            window->lstGroups_Click();
        }
    // Stops the test if picking Admin did not bring up the password box, as typing a password
    // would then prove nothing.
    ASSERT_TRUE(window->PasswordVisible());
    window->txbPassword_Change(QStringLiteral("s3cret"));
    EXPECT_EQ(window->UnsavedEdits(), QStringLiteral("The Users and Groups window holds a new admin password, not set."));
    EXPECT_TRUE(window->SaveUnsavedEdits());
    // The password is checked by verifying it, so the test does not depend on how it is kept.
    EXPECT_TRUE(VerifyAdminPassword(QStringLiteral("s3cret")));
    EXPECT_TRUE(window->UnsavedEdits().isEmpty());
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(SettingsWindows, ALibraryListEditedIsAnUnsavedEditUntilStoredSomewhere)
{
    frmLibSettings* window = LibraryPaths();
    window->lstLibSelected = {0};
    window->cmdRemove_Click();
    // The edit is described by its difference from the database's list: with a, b and c stored and
    // row 0 removed, two libraries remain and a is named as removed.
    EXPECT_EQ(window->UnsavedEdits(), QStringLiteral("The Library Paths window holds a library list of 2 libraries "
                                                     "edited and saved neither to PADS nor to the database (against "
                                                     "the database's list: removed \"%1/a\"). Save stores it in the "
                                                     "database, as \"Save to DB\" does.")
                                          .arg(Path(QStringLiteral("libs"))));
    // Shown again (after Close, or at the question of the end of the run), the window keeps it.
    window->cmdClose_Click();
    window->Show();
    Settle();
    // Close does not discard the list here, and showing the window again must not load the stored
    // one over it: a reload would bring the count back to 3 and lose the edit without a question.
    EXPECT_EQ(window->CurLibArr.size(), 2);
    EXPECT_EQ(window->lstLib.size(), 2);
    EXPECT_FALSE(window->UnsavedEdits().isEmpty());
    EXPECT_TRUE(window->SaveUnsavedEdits());
    EXPECT_EQ(PathsStored(), QStringLiteral("b|c"));
    EXPECT_TRUE(window->UnsavedEdits().isEmpty()) << window->UnsavedEdits().toStdString();
}

// A list only put in another order is an edit too; put back in the stored order it is none.
TEST_F(SettingsWindows, TheOrderOfTheLibraryListIsAnEditUntilItIsTheStoredOrderAgain)
{
    // The list a, b, c becomes b, a, c when row 0 moves down. The library a is then in row 1, so
    // that row is selected and moved up to restore the stored order.
    frmLibSettings* window = LibraryPaths();
    window->lstLibSelected = {0};
    window->cmdDown_Click();
    EXPECT_TRUE(window->UnsavedEdits().contains(QStringLiteral("(against the database's list: the order changed)")))
        << window->UnsavedEdits().toStdString();
    window->lstLibSelected = {1};
    window->cmdUp_Click();
    EXPECT_EQ(window->PadsLibSelect, 4);
    EXPECT_TRUE(window->UnsavedEdits().isEmpty()) << window->UnsavedEdits().toStdString();
}

// The window's own choice of another list asks first; Cancel keeps the list edited.
TEST_F(SettingsWindows, ChoosingAnotherLibraryListAsksAboutTheListEdited)
{
    frmLibSettings* window = LibraryPaths();
    window->lstLibSelected = {2};
    window->cmdRemove_Click();
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("The Library Paths window holds a library list of 2 libraries"));
    window->optPADS_Click();
    EXPECT_TRUE(boxes.Last().text.endsWith(
        QStringLiteral("Save stores them, then the library list of the PADS settings file takes their place. Discard "
                       "lets it take their place without storing them. Cancel keeps them, and nothing takes their "
                       "place.")));
    // After Cancel the choice must be back on the database as well as the list kept; otherwise the
    // window would show one source as chosen and the list of the other.
    EXPECT_TRUE(window->optDB);
    EXPECT_EQ(window->CurLibArr.size(), 2);
    EndTheCommand();
    boxes.Expect(MsgAnswer::No, QStringLiteral("The Library Paths window holds a library list of 2 libraries"));
    window->optPADS_Click();
    EXPECT_FALSE(window->optDB);
    // Discard brings in the settings file's list of three, and the database still holds a, b and c
    // because the removal was never written to it.
    EXPECT_EQ(window->CurLibArr.size(), 3);
    EXPECT_TRUE(window->UnsavedEdits().isEmpty());
    EXPECT_EQ(PathsStored(), QStringLiteral("a|b|c"));
}

// ---- Exit

enum class Answer { Save, Discard, Cancel };

// One window of the exit test. The two functions take the fixture as an argument because the table
// is built before there is a test object. The text in says is the start of the window's sentence,
// looked for in the question and again in the window after Cancel; before and saved are what
// stored must return without and with a save.
struct ExitWindow {
    const char* name;
    const char* says;
    std::function<Form*(SettingsWindows&)> openAndType;
    std::function<QString(SettingsWindows&)> stored;
    const char* before;
    const char* saved;
};

// The name becomes part of the test's name, so it has to keep to letters, digits and underscores.
// A row added here is run with each of the three answers without any other change.
const ExitWindow kExitWindows[] = {
    {"AtonSetup", "The PADS-Aton Settings window holds settings typed and not applied: Aton Item code Field name \"code_x\"",
     [](SettingsWindows& t) {
         frmAtonSetup* window = t.AtonSetup();
         window->txbAtonItemCodeFldNm = QStringLiteral("code_x");
         return window;
     },
     [](SettingsWindows& t) {
         // The end of the run closes the shared connection, and AtonSetting does not go through
         // Rows, which would open it again; so it is reopened here before the setting is read.
         t.Reconnect();
         return AtonSetting(QStringLiteral("AtonItemCodeFldNm"));
     },
     "", "code_x"},
    {"TemplateSettings",
     "The Template Settings window holds settings of the report \"R1\" that are not saved: Project name cell \"3:1\"",
     [](SettingsWindows& t) {
         frmTemplateSettings* window = t.TemplateSettings();
         window->txbIns_Change(0, QStringLiteral("3:1"));
         return window;
     },
     [](SettingsWindows& t) { return t.TemplateStored("ProjNmInsCell"); }, "", "3:1"},
    {"Users", "The Users and Groups window holds the user \"carol\" in the group \"Default\", not saved.",
     [](SettingsWindows& t) {
         frmUsers* window = t.Users();
         window->txbUserNm_Change(QStringLiteral("carol"));
         window->txbUserAlias_Change(QString());
         return window;
     },
     [](SettingsWindows& t) { return t.UsersStored(); }, "bob:Bobby:Default", "bob:Bobby:Default|carol:carol:Default"},
    {"LibraryPaths", "The Library Paths window holds a library list of 2 libraries edited",
     [](SettingsWindows& t) {
         frmLibSettings* window = t.LibraryPaths();
         window->lstLibSelected = {0};
         window->cmdRemove_Click();
         return window;
     },
     [](SettingsWindows& t) { return t.PathsStored(); }, "a|b|c", "b|c"},
};

// The parameter is a row number of kExitWindows and an answer: 4 windows by 3 answers make 12
// tests.
class SettingsAtExit : public SettingsWindows, public ::testing::WithParamInterface<std::tuple<int, Answer>> {};

TEST_P(SettingsAtExit, ExitAsksAndTheAnswerDecides)
{
    const ExitWindow& w = kExitWindows[std::get<0>(GetParam())];
    const Answer answer = std::get<1>(GetParam());
    Form* window = w.openAndType(*this);
    ASSERT_NE(window, nullptr);
    // Read while the edit is still pending, to show that typing alone stored nothing; a match with
    // w.saved after Exit is then due to the answer.
    EXPECT_EQ(w.stored(*this), QLatin1String(w.before));
    EndTheCommand();
    // The number of boxes so far is also the index of the next one. The question is fetched by it,
    // not as the last box, because saving the template settings shows further boxes after it.
    const int shown = boxes.Count();
    // The question's three buttons answer as Yes for Save, No for Discard and Cancel.
    boxes.Expect(answer == Answer::Save ? MsgAnswer::Yes : answer == Answer::Discard ? MsgAnswer::No : MsgAnswer::Cancel,
                 QLatin1String(w.says));
    // Template Settings' Save asks about the settings left undefined; each is left so.
    if (answer == Answer::Save)
        boxes.AnswerAll(MsgAnswer::OK);
    main->cmdExit_Click();

    // Stops the test when no question came, as the index used next would then be out of range.
    ASSERT_GT(boxes.Count(), shown);
    const ShownBox& question = boxes.Shown().at(shown);
    EXPECT_EQ(question.title, QStringLiteral("Unsaved edits"));
    EXPECT_EQ(question.buttons, MsgButtons::SaveDiscardCancel);
    EXPECT_TRUE(question.text.endsWith(QStringLiteral("Save stores them, then the program ends. Discard ends the program "
                                                       "without them. Cancel keeps the program open with them.")));
    const bool ends = answer != Answer::Cancel;
    EXPECT_EQ(registry->RunEnded(), ends);
    EXPECT_EQ(w.stored(*this), QLatin1String(answer == Answer::Save ? w.saved : w.before));
    // The window pointer is used again only when the program goes on; once the run has ended the
    // window may no longer exist.
    if (!ends) {
        EXPECT_TRUE(window->IsLoaded());
        EXPECT_TRUE(window->Visible());
        EXPECT_TRUE(window->UnsavedEdits().startsWith(QLatin1String(w.says))) << window->UnsavedEdits().toStdString();
    }
}

// Builds names such as "Users_Save". The answers are picked by the enum's number, so their order
// here must be that of Answer.
std::string ExitName(const ::testing::TestParamInfo<std::tuple<int, Answer>>& info)
{
    static const char* const answers[] = {"Save", "Discard", "Cancel"};
    return std::string(kExitWindows[std::get<0>(info.param)].name) + '_' + answers[int(std::get<1>(info.param))];
}

// Range leaves out its upper end, so the row numbers run from 0 to 3 and follow the size of the
// table.
INSTANTIATE_TEST_SUITE_P(EveryWindowAndAnswer, SettingsAtExit,
                         ::testing::Combine(::testing::Range(0, int(std::size(kExitWindows))),
                                            ::testing::Values(Answer::Save, Answer::Discard, Answer::Cancel)),
                         ExitName);

// Each window's own close that unloads it asks about its edits alone; Cancel keeps it.
TEST_F(SettingsWindows, ClosingTheAtonSettingsOrTheUsersWindowAsksFirst)
{
    // Cancel is tried first, on the same edit that Discard then drops: the window has to stay
    // loaded with its edit for the second close to ask again.
    frmAtonSetup* aton = AtonSetup();
    aton->txbAtonItemCodeFldNm = QStringLiteral("code_x");
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Aton Item code Field name \"code_x\""));
    aton->cmdClose_Click();
    EXPECT_TRUE(aton->IsLoaded());
    EXPECT_TRUE(boxes.Last().text.endsWith(QStringLiteral("Cancel keeps the window open with them.")));
    EndTheCommand();
    boxes.Expect(MsgAnswer::No, QStringLiteral("Aton Item code Field name \"code_x\""));
    aton->cmdClose_Click();
    EXPECT_FALSE(aton->IsLoaded());
    // Discard unloads the window without storing, so the setting is still empty.
    EXPECT_TRUE(AtonSetting(QStringLiteral("AtonItemCodeFldNm")).isEmpty());

    frmUsers* users = Users();
    users->txbUserAlias_Change(QStringLiteral("Robert"));
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("the alias \"Robert\""));
    users->cmdCloseU_Click();
    EXPECT_TRUE(users->IsLoaded());
    EndTheCommand();
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("the alias \"Robert\""));
    // The window has two close commands, and the test uses one for each answer, so both are shown
    // to ask. Here the answer is Save: the alias is stored first and the window then unloads.
    users->cmdCloseG_Click();
    EXPECT_FALSE(users->IsLoaded());
    EXPECT_EQ(UsersStored(), QStringLiteral("bob:Robert:Default"));
}

} // namespace
} // namespace korvane::test
