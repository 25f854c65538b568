// The notice of missing library files as a user meets it across the windows that read PADS Logic's
// library list: Library Paths (open, toggles, activation), the library load window (its comparison
// before Load and Update), the Library-Excel window and the readers the migration uses. One notice
// per change of what is missing, naming only libraries that have no file at all.

#include "common/RunState.h"
#include "common/Services.h"
#include "common/TextFiles.h"
#include "conversions/excel_library/frmLibraryExcelConversion.h"
#include "library/formats/AttrSideTables.h"
#include "library/manage/IniLibList.h"
#include "library/manage/frmLibLoad.h"
#include "library/manage/frmLibSettings.h"
#include "support/ScriptedMessageBox.h"
#include "support/SimSessionFixture.h"
#include "support/TempBackend.h"

namespace korvane::test {
namespace {

const QString kNotice = QStringLiteral("Warning! Following library files were not found:");

class MissingLibraryNotice : public SimSessionFixture {
protected:
    TempBackend backend;
    ScriptedMessageBox boxes;
    QString libs;

    void SetUp() override
    {
        SimSessionFixture::SetUp();
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        CurrentRun().strLibExtension = QStringLiteral("9");
        boxes.AnswerAll(MsgAnswer::OK);
        PadsStartOptions options;
        options.ProgramFolder = path(QStringLiteral("pads"));
        options.FileFolder = path(QStringLiteral("designs"));
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        libs = path(QStringLiteral("libs"));
        // A full library, one of PCB decals only, one of part types only and one with no file left.
        for (const char* file : {"common.pt9", "common.pd9", "common.ld9", "common.ln9", "LCD32.pd9", "parts.pt9"})
            writeFile(libs + QLatin1Char('/') + QLatin1String(file), "*PADS-LIBRARY*\r\n");
        QStringList lines{"[General]", "[Logic_Family_List]", "CAP=C  CAP", "[macros]", "ScriptCount=0", "[Library_List]"};
        int n = 0;
        for (const char* name : {"common", "LCD32", "parts", "gone"})
            lines << QStringLiteral("Lib%1=\"%2\" \"%3/\" YYY").arg(++n).arg(QLatin1String(name), libs);
        lines << "" << "[Options]";
        ASSERT_TRUE(WriteArrayToFile(lines, Ini()));
    }
    QString Ini() const { return path(QStringLiteral("pads/powerlogic.ini")); }
    QStringList Notices() const
    {
        QStringList texts;
        for (const auto& box : boxes.Shown())
            if (box.text.startsWith(kNotice))
                texts << box.text;
        return texts;
    }
};

TEST_F(MissingLibraryNotice, OneNoticePerChangeAcrossTheWindowsNamingOnlyLibrariesWithoutFiles)
{
    frmLibSettings paths;
    paths.Show();
    paths.Form_Activate();
    ASSERT_EQ(Notices().size(), 1);
    EXPECT_EQ(Notices().last(), kNotice + QStringLiteral("\r\n") + libs + QStringLiteral("/gone.pt9"))
        << "a library of decals only lacks no part-type file";
    paths.optPADS_Click();
    paths.optDB_Click();
    paths.optPADS_Click();
    paths.Form_Activate();

    PartTypeTableServices parts;
    frmLibLoad load(parts);
    load.Form_Load();
    load.Form_Activate();
    for (const bool decals : {false, true}) {
        load.updX(decals, true, true); // the comparison before Load and Update
        load.updX(decals, false, true);
    }

    frmLibraryExcelConversion excel{Services{}};
    excel.Form_Load();
    excel.Form_Activate();
    excel.cmdReadLibList_Click();

    // The migration's readers, both kinds of file.
    bool synFound = false;
    int synValue = 0;
    for (const bool decals : {false, true})
        EXPECT_EQ(ReadLibListFrIni(Ini(), true, decals, synFound, synValue).size(), 4);
    EXPECT_EQ(Notices().size(), 1) << Notices().join(QStringLiteral("\n---\n")).toStdString();

    // A library lost: one new notice naming both, wherever the list is read next.
    QFile::remove(libs + QStringLiteral("/parts.pt9"));
    load.updX(false, true, true);
    ASSERT_EQ(Notices().size(), 2);
    EXPECT_EQ(Notices().last(), kNotice + QStringLiteral("\r\n") + libs + QStringLiteral("/parts.pt9\r\n") + libs +
                                    QStringLiteral("/gone.pt9"));
    paths.Form_Activate();
    excel.cmdReadLibList_Click();
    EXPECT_EQ(Notices().size(), 2);

    // Found again, then lost again: that is a change too.
    writeFile(libs + QStringLiteral("/parts.pt9"), "*PADS-LIBRARY*\r\n");
    writeFile(libs + QStringLiteral("/gone.pd9"), "*PADS-LIBRARY*\r\n");
    paths.Form_Activate();
    EXPECT_EQ(Notices().size(), 2) << "nothing missing: nothing to tell";
    QFile::remove(libs + QStringLiteral("/gone.pd9"));
    excel.cmdReadLibList_Click();
    ASSERT_EQ(Notices().size(), 3);
    EXPECT_EQ(Notices().last(), kNotice + QStringLiteral("\r\n") + libs + QStringLiteral("/gone.pt9"));
}

} // namespace
} // namespace korvane::test
