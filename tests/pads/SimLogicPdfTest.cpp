// The PDF macro run by the simulated PADS Logic: CreatePdfOfDesign leaves a PDF of the open design
// beside it, one page per sheet.

#include "pads/PadsMacroFile.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/SimApplications.h"

#include "support/Paths.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::FixturePath;
using korvane::test::ReadBytes;

namespace {

// Page objects of a PDF ("/Type /Page", not the "/Pages" tree).
qsizetype PageCount(const QByteArray& pdf)
{
    // Latin-1 gives one character for each byte, so binary data inside the PDF cannot upset the
    // decoding. The count sees only page objects written as plain text, not any packed into
    // compressed object streams.
    return QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s])")));
}

class SimLogicPdfTest : public ::testing::Test {
protected:
    // Declared first because the session and the designs path are initialized from it. Members are
    // destroyed in reverse order, so the session goes before its folder is removed.
    QTemporaryDir dir;
    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};
    QString designs = dir.filePath(QStringLiteral("designs"));

    void SetUp() override
    {
        PadsStartOptions options;
        options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
        options.FileFolder = designs;
        // A failed start ends SetUp here and the test body is not run, so the tests may use
        // session.Logic() without checking the start again.
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        QDir().mkpath(designs);
    }

    // Works on a copy, so the PDF lands in the temporary folder and not among the fixtures. The
    // checks are EXPECT because an ASSERT cannot stand in a function that returns a value.
    std::shared_ptr<ILogicApplication> OpenCopy(const QString& source, const QString& name)
    {
        const QString design = designs + QLatin1Char('/') + name;
        EXPECT_TRUE(QFile::copy(source, design));
        auto logic = session.Logic();
        EXPECT_TRUE(logic->OpenDocument(design).ok);
        return logic;
    }

    QString MacroLog() const
    {
        return QString::fromUtf8(ReadBytes(dir.filePath(QStringLiteral("settings/padsmacro.log"))));
    }

    QString WriteMacro(const QStringList& lines)
    {
        const QString path = dir.filePath(QStringLiteral("m.mcr"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The last line is closed with CR LF like the others. The file is closed when f goes out
        // of scope on return, so the text is on disk before the caller runs the macro.
        f.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        return path;
    }
};

} // namespace

TEST_F(SimLogicPdfTest, CreatePdfOfDesignLeavesOnePagePerSheetBesideTheDesign)
{
    const auto logic = OpenCopy(FixturePath(QStringLiteral("pads/logic-design.txt")), QStringLiteral("amp.sch"));
    ASSERT_TRUE(CreatePdfOfDesign(*logic));
    const QByteArray pdf = ReadBytes(designs + QStringLiteral("/amp.pdf"));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(PageCount(pdf), 2);
    const QString log = MacroLog();
    EXPECT_TRUE(log.contains(QStringLiteral("| cPDF |")));
    // The log names the full path: amp.sch has given amp.pdf in the same folder, the suffix
    // replaced and not appended.
    EXPECT_TRUE(log.contains(QStringLiteral("DlgPDFOut.Ok.Click() | PDF written to ") + designs + QStringLiteral("/amp.pdf")));
}

TEST_F(SimLogicPdfTest, RealDesignPrints)
{
    KORVANE_REQUIRE_SAMPLE(sample, "logic_v9_schematic.txt");
    const auto logic = OpenCopy(sample, QStringLiteral("real.txt"));
    ASSERT_TRUE(CreatePdfOfDesign(*logic));
    const QByteArray pdf = ReadBytes(designs + QStringLiteral("/real.pdf"));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(PageCount(pdf), 1);
}

TEST_F(SimLogicPdfTest, DialogStepsOutOfOrderOrUnwritableFileStopTheMacro)
{
    const auto logic = OpenCopy(FixturePath(QStringLiteral("pads/logic-design.txt")), QStringLiteral("amp.txt"));
    const QString blanks = designs + QStringLiteral("/with blanks.pdf");
    // No step creates missing/folder, so this file cannot be opened for writing.
    const QString nowhere = dir.filePath(QStringLiteral("missing/folder/x.pdf"));
    const struct {
        QStringList lines;
        int number; // 0: succeeds
        // Independent of the number: the third case fails at its second click and still has its
        // file, because the first click had already printed.
        const char* written;
    } cases[] = {
        {{"DlgPDFOut.Ok.Click()"}, PadsStatus::Failed, nullptr},
        {{"Application.CreatePDF (\"" + nowhere + "\")", "DlgPDFOut.Ok.Click()"}, PadsStatus::PermissionDenied, nullptr},
        // Blanks around the parenthesis and in the path; the dialog opened once prints once.
        {{"Application.CreatePDF(  \"" + blanks + "\" )", "DlgPDFOut.Ok.Click ()", "DlgPDFOut.Ok.Click()"},
         PadsStatus::Failed, "with blanks.pdf"},
        {{"Application.CreatePDF \"" + designs + "/plain.pdf\"", "Application.Other (\"x\")", "DlgPDFOut.Ok.Click()"},
         0, "plain.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.join(QStringLiteral(" / ")).toStdString());
        // Each case overwrites the same m.mcr, so a macro has to finish before the next one is
        // written.
        const PadsStatus status = logic->RunMacro(WriteMacro(c.lines), QStringLiteral("cPDF"));
        EXPECT_EQ(status.ok ? 0 : status.number, c.number) << status.description.toStdString();
        if (c.written)
            EXPECT_TRUE(ReadBytes(designs + QLatin1Char('/') + QLatin1String(c.written)).startsWith("%PDF"));
    }
    // The refused path must not have been made, folder included.
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_TRUE(MacroLog().contains(QStringLiteral("DlgPDFOut.Ok.Click() | stopped: The PDF dialog is not open")));
}
