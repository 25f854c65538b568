// Every kind of file the program writes refuses a character its code page cannot hold before a
// byte is written: PADS library and part-type files, the Logic ECO texts, the Layout options file,
// INI and macro files, map files, text reports, the new-part name. The target holds its old bytes
// afterwards and the message names the text.

#include "aton/workflows/NewPartData.h"
#include "common/CodePage.h"
#include "common/TextFiles.h"
#include "dxmigration/DxMapFiles.h"
#include "library/formats/PartTypeAsciiWriter.h"
#include "pads/PadsLibraryText.h"
#include "support/CodePageScope.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"
#include "support/VariantBuilders.h"
#include "variants/output/layout/LayoutVariantFile.h"
#include "variants/output/logic/VariantLogicWriters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

const QByteArray kOld("old\r\n");

struct Writer {
    const char* name;
    QString text;  // the text the message must name
    // Runs the writer on `path`: true when it wrote; `said` gets what it told the user besides boxes.
    std::function<bool(const QString& path, QString& said)> write;
};

QList<Writer> Writers(const QString& bad)
{
    return {
        {"INI file", QStringLiteral("/libs/") + bad,
         [bad](const QString& path, QString&) {
             return WriteArrayToFile({QStringLiteral("[Library]"), QStringLiteral("/libs/") + bad}, path);
         }},
        {"macro file", QStringLiteral("OPEN \"") + bad + u'"',
         [bad](const QString& path, QString&) {
             return WriteLinesToFile({QStringLiteral("OPEN \"") + bad + u'"'}, path);
         }},
        {"text report", QStringLiteral("R1\t") + bad,
         [bad](const QString& path, QString& said) {
             FileFailure failure;
             const bool ok = WriteAnsiText(path, QStringLiteral("Ref\tValue\r\nR1\t") + bad + QStringLiteral("\r\n"), &failure);
             said = failure.description;
             return ok;
         }},
        {"PADS library file", QStringLiteral("\"Value\" ") + bad,
         [bad](const QString& path, QString& said) {
             const PadsStatus status = WriteLibraryFileLines(
                 path, {QStringLiteral("*PADS-LIBRARY-PART-TYPES-V9*"), QStringLiteral("\"Value\" ") + bad, QStringLiteral("*END*")});
             said = status.description;
             return status.ok;
         }},
        {"part-type library", bad,
         [bad](const QString& path, QString& said) {
             PtypeItemRec item;
             item.Name = QStringLiteral("R1K");
             item.DecalList = QStringLiteral("R0603");
             item.LogicFamily = QStringLiteral("RES");
             item.HeaderRest = QStringLiteral("1 0 0 0 0");
             item.Attributes << NameValueRec{QStringLiteral("Value"), bad};
             QList<PtypeItemRec> items{item};
             QStringList lines;
             if (!PtypeItemsToAscii(items, true, lines, said))
                 return false;
             return WriteArrayToFile(lines, path);
         }},
        {"DxDatabook map file", QStringLiteral("LIB*") + bad,
         [bad](const QString& path, QString&) {
             DxNameMap map;
             map.Append({bad, bad, QStringLiteral("LIB"), QStringLiteral("RES"), 0});
             return WriteFourColAndIntegerTofile(path, map);
         }},
        {"Layout options file", QStringLiteral("V") + bad,
         [bad](const QString& path, QString& said) {
             QList<VariantRec> variants{test::MakeVariant(QStringLiteral("V") + bad)};
             const QList<PartVarUpdate> parts{test::MakeUpdate(QStringLiteral("R1"), variants, {QStringLiteral("-NI-")})};
             return WriteLayoutVariantFile(parts, path, variants, QStringLiteral("_"), said);
         }},
        {"Logic ECO texts", QStringLiteral("V") + bad,
         [bad](const QString&, QString& said) {
             const QStringList refused =
                 CheckVariantTextsForLogic({}, {test::MakeVariant(QStringLiteral("V") + bad)}, {QStringLiteral("Variants")});
             said = refused.join(u'\n');
             return refused.isEmpty();
         }},
        {"new part name", QStringLiteral("R") + bad,
         [bad](const QString&, QString& said) {
             said = IllegalPtypeNameText(QStringLiteral("R") + bad);
             return said.isEmpty();
         }},
    };
}

TEST(CodePageWriters, EveryWriterRefusesACharacterItsFileCannotHold)
{
    // Under Windows-1252 an omega and a Czech r; under the Czech page a Chinese character.
    const std::pair<const char*, QString> settings[] = {
        {"windows-1252", QStringLiteral("Ω中")},
        {"windows-1252", QStringLiteral("ř")},
        {"windows-1250", QStringLiteral("中")},
    };
    for (const auto& [page, bad] : settings) {
        test::CodePageScope scope(QString::fromLatin1(page));
        for (const Writer& w : Writers(bad)) {
            SCOPED_TRACE(std::string(w.name) + " in " + page);
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString path = dir.filePath(QStringLiteral("target.txt"));
            test::WriteBytes(path, kOld);
            test::ScriptedMessageBox boxes;
            boxes.AnswerAll(MsgAnswer::OK);
            QString said;
            EXPECT_FALSE(w.write(path, said));
            // The Layout options file removes a file of an earlier run before anything else.
            if (std::string(w.name) != "Layout options file")
                EXPECT_EQ(test::ReadBytes(path), kOld);
            else
                EXPECT_FALSE(QFile::exists(path));
            QString told = said;
            for (const test::ShownBox& box : boxes.Shown())
                told += u'\n' + box.text;
            EXPECT_TRUE(told.contains(w.text)) << told.toStdString();
            EXPECT_FALSE(told.contains(u'?')) << told.toStdString();
        }
    }
}

// The same texts in a code page that holds them are written, byte for byte in that page.
TEST(CodePageWriters, TheSameTextsFitACodePageThatHoldsThem)
{
    test::CodePageScope scope(QStringLiteral("windows-1250"));
    for (const Writer& w : Writers(QStringLiteral("ř"))) {
        SCOPED_TRACE(w.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("target.txt"));
        test::ScriptedMessageBox boxes;
        QString said;
        EXPECT_TRUE(w.write(path, said)) << said.toStdString();
        EXPECT_EQ(boxes.Count(), 0);
        if (QFile::exists(path))
            EXPECT_TRUE(test::ReadBytes(path).contains('\xF8'));
    }
}

} // namespace
} // namespace korvane
