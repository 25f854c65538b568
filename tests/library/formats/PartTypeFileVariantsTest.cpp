// One part-type file in the forms a user meets - whole, cut off, with an empty field, with text of
// another code page - handed to the simulated PADS ("padssim lib add") and to the back end's loader:
// both take it or both refuse it. A taken file comes back byte for byte from either; a refused one
// leaves the session's INI and library folder, and the back end, as they were.

#include "library/formats/PartTypeImport.h"
#include "library/formats/PtypeExport.h"

#include "database/SqlHelpers.h"
#include "pads/PadsLibraryText.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/PadsSimCommand.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>

namespace korvane {
namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct Variant {
    const char* name;
    QByteArray (*make)(const QByteArray& whole);
    bool taken;
};

QByteArray Whole(const QByteArray& whole)
{
    return whole;
}

// PADS stopped before its "*END*" line.
QByteArray WithoutEnd(const QByteArray& whole)
{
    return whole.left(whole.lastIndexOf("*END*"));
}

// PADS stopped inside the first part type's gate block.
QByteArray CutInAGateBlock(const QByteArray& whole)
{
    return whole.left(whole.indexOf("GATE ") + 12);
}

// A value emptied: the name and its blank stay, as real exports write it.
QByteArray EmptyValue(const QByteArray& whole)
{
    QByteArray text = whole;
    return text.replace("\"Voltage\" 50V", "\"Voltage\" ");
}

// The logic family left empty: a header of eight words whose empty field is not the decal's.
QByteArray EmptyLogicFamily(const QByteArray& whole)
{
    QByteArray text = whole;
    return text.replace("R4K7 R0603 I RES ", "R4K7 R0603 I  ");
}

// A value in GBK ("\xb5\xe7\xd7\xe8", resistor; "\x81\x40" holds a byte Windows-1252 leaves undefined).
QByteArray GbkValue(const QByteArray& whole)
{
    QByteArray text = whole;
    return text.replace("\"Tolerance\" 1%", "\"Tolerance\" \xb5\xe7\xd7\xe8 \x81\x40");
}

TEST(PartTypeFileVariants, TheSessionAndTheBackEndLoaderTakeOrRefuseEachAlike)
{
    const QByteArray whole = Bytes(test::FixturePath(QStringLiteral("pads/forms/kept-forms.p")));
    ASSERT_FALSE(whole.isEmpty());
    const Variant variants[] = {
        {"whole", Whole, true},
        {"without its *END* line", WithoutEnd, false},
        {"cut in a gate block", CutInAGateBlock, false},
        {"with an empty value", EmptyValue, true},
        {"with an empty logic family", EmptyLogicFamily, false},
        {"with a GBK value", GbkValue, true},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        const QByteArray bytes = v.make(whole);
        if (v.make != Whole)
            ASSERT_NE(bytes, whole) << "the variant differs from the file";
        QTemporaryDir dir;
        const QString exports = dir.filePath(QStringLiteral("exports"));
        ASSERT_TRUE(QDir().mkpath(exports));
        const QString file = exports + QStringLiteral("/real.p");
        ASSERT_TRUE(WriteBytes(file, bytes));

        // The simulated PADS Logic of the file's version.
        PadsSession session(dir.filePath(QStringLiteral("padssession.ini")));
        PadsStartOptions options;
        options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
        options.Version = QStringLiteral("2007.4");
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        const QString ini = session.State(PadsApp::Logic).iniFolder() + QLatin1Char('/')
                            + PadsSession::IniFileName(PadsApp::Logic);
        const QByteArray iniBefore = Bytes(ini);
        QString out, err;
        QTextStream o(&out), e(&err);
        const int added = RunPadssim(session, {"lib", "add", "logic", "real", exports}, o, e);
        const QString library = exports + QStringLiteral("/real")
                                + LibraryFileExtension(PadsLibraryItemKind::PartTypes, QStringLiteral("07"));
        EXPECT_EQ(added == 0, v.taken) << err.toStdString();
        if (v.taken) {
            EXPECT_EQ(Bytes(library), bytes);
        } else {
            EXPECT_TRUE(err.contains(file)) << "names the file: " << err.toStdString();
            EXPECT_FALSE(QFile::exists(library));
            EXPECT_EQ(Bytes(ini), iniBefore);
        }

        // The back end's loader, and its export over the file.
        test::TempBackend backend;
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        test::ScriptedMessageBox boxes;
        if (!v.taken)
            boxes.AnswerAll(MsgAnswer::OK);
        QStringList notInLib, messages;
        bool duplicates = false;
        const PartTypeLoadResult result = ImportParttypeAsciiToQX(file, {}, QStringLiteral("real"), false, notInLib,
                                                                  false, nullptr, messages, duplicates);
        EXPECT_EQ(result.Loaded(), v.taken) << messages.join(u'\n').toStdString();
        const int stored = QueryScalar(backend.Db(), QStringLiteral("SELECT count(*) FROM Parttypes")).toInt();
        if (v.taken) {
            EXPECT_EQ(stored, 2);
            QString message;
            ASSERT_TRUE(ExpLibraryToPtypeFile(QStringLiteral("real"), exports, nullptr, message))
                << message.toStdString();
            EXPECT_EQ(Bytes(file), bytes);
        } else {
            EXPECT_EQ(stored, 0);
            EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT count(*) FROM QX_Parttypes_AttrPlaces")).toInt(), 0);
            const bool named = std::any_of(boxes.Shown().cbegin(), boxes.Shown().cend(),
                                           [&](const test::ShownBox& box) { return box.text.contains(file); });
            EXPECT_TRUE(named) << "a box names the file";
        }
    }
}

} // namespace
} // namespace korvane
