// A part-type file PADS wrote, loaded into the back end and exported from it again: the export is
// the file byte for byte, over the file it replaces and, framed by the run's PADS version, in a
// folder of its own; whether the attributes are stored as rows, partly in a Parttypes column or
// in side tables.

#include "library/formats/PartTypeImport.h"
#include "library/formats/PtypeExport.h"

#include "common/RunState.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every real export and every form of our own PADS writes: the two samples, a part type without PCB
// decal (and a value ending in a blank), values over several lines in both line-end forms, and one
// attribute spelt "value", "Value" and on one part type both "VALUE" and "Value" (a promoted column
// takes its own spelling, the other stays a row: neither value is lost).
QStringList PartTypeFiles()
{
    QStringList files;
    for (const char* sample : {"drl_passives.p", "OV7725_SCH.p"}) {
        const QString path = test::SamplePath(QString::fromLatin1(sample));
        if (!path.isEmpty())
            files << path;
    }
    for (const char* form : {"empty-decal.p", "crcrlf-value.p", "lf-value.p", "kept-forms.p", "two-spellings.p"})
        files << test::FixturePath(QStringLiteral("pads/forms/") + QLatin1String(form));
    return files;
}

// How the back end keeps the attributes of a load.
enum class Storage { Rows, ValueColumn, SideTables };

struct RunSettings {
    explicit RunSettings(bool sideTables) : saved(CurrentRun().blnAttrTables) { CurrentRun().blnAttrTables = sideTables; }
    ~RunSettings() { CurrentRun().blnAttrTables = saved; }
    bool saved;
};

class PartTypeExportBytes : public ::testing::TestWithParam<Storage> {};

INSTANTIATE_TEST_SUITE_P(Storages, PartTypeExportBytes,
                         ::testing::Values(Storage::Rows, Storage::ValueColumn, Storage::SideTables),
                         [](const ::testing::TestParamInfo<Storage>& info) {
                             switch (info.param) {
                             case Storage::Rows: return std::string("AsRows");
                             case Storage::ValueColumn: return std::string("WithAValueColumn");
                             case Storage::SideTables: return std::string("InSideTables");
                             }
                             return std::string();
                         });

TEST_P(PartTypeExportBytes, ALoadedFileIsExportedByteForByte)
{
    const RunSettings settings(GetParam() == Storage::SideTables);
    for (const QString& file : PartTypeFiles()) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray original = Bytes(file);
        ASSERT_FALSE(original.isEmpty());
        test::TempBackend backend;
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        QStringList columns;
        if (GetParam() == Storage::ValueColumn) {
            // A promoted "Value": its column comes first in the row, while the files hold it third
            // (drl_passives.p), in the tab form or spelled "VALUE".
            ASSERT_TRUE(backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Value TEXT COLLATE NOCASE")));
            columns << QStringLiteral("Value");
        }
        test::ScriptedMessageBox boxes;
        QTemporaryDir dir;
        const QString loaded = dir.filePath(QStringLiteral("real.p"));
        ASSERT_TRUE(QFile::copy(file, loaded));

        QStringList notInLib, messages;
        bool duplicates = false;
        const PartTypeLoadResult result = ImportParttypeAsciiToQX(loaded, columns, QStringLiteral("real"), false,
                                                                  notInLib, false, nullptr, messages, duplicates);
        ASSERT_TRUE(result.Loaded()) << messages.join(u'\n').toStdString();
        EXPECT_TRUE(boxes.Shown().isEmpty());

        // Over the file it was loaded from: that file's header and line ends.
        QString message;
        ASSERT_TRUE(ExpLibraryToPtypeFile(QStringLiteral("real"), dir.path(), nullptr, message))
            << message.toStdString();
        EXPECT_EQ(Bytes(loaded), original);

        // In a folder of its own: the header of the run's PADS version, CR LF as PADS writes.
        CurrentRun().strLibExtension =
            original.startsWith("*PADS-LIBRARY-PART-TYPES-V2007*") ? QStringLiteral("07") : QStringLiteral("9");
        const QString fresh = dir.filePath(QStringLiteral("fresh"));
        ASSERT_TRUE(QDir().mkpath(fresh));
        ASSERT_TRUE(ExpLibraryToPtypeFile(QStringLiteral("real"), fresh, nullptr, message)) << message.toStdString();
        QByteArray written = Bytes(QDir(fresh).filePath(QStringLiteral("real.p")));
        if (!original.contains("\r\n")) {
            // An LF file's lines: CR LF ends them now, a value's own breaks stay LF.
            EXPECT_TRUE(written.endsWith("\r\n\r\n\r\n*END*\r\n"));
            written.replace("\r\n", "\n");
        }
        EXPECT_EQ(written, original);
    }
}

// A part type stored before the back end kept its file's form: its attribute columns first, then its
// rows, and the units word "I".
TEST(PartTypeExportForm, APartTypeWithoutAKeptFormIsWrittenInStoredOrderWithUnitsI)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
    ASSERT_TRUE(backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Value TEXT COLLATE NOCASE")));
    test::ScriptedMessageBox boxes;
    QTemporaryDir dir;
    const QString loaded = dir.filePath(QStringLiteral("real.p"));
    ASSERT_TRUE(QFile::copy(test::FixturePath(QStringLiteral("pads/forms/kept-forms.p")), loaded));
    QStringList notInLib, messages;
    bool duplicates = false;
    ASSERT_TRUE(ImportParttypeAsciiToQX(loaded, {QStringLiteral("Value")}, QStringLiteral("real"), false, notInLib,
                                        false, nullptr, messages, duplicates)
                    .Loaded());
    ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM QX_Parttypes_Units")));
    ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM QX_Parttypes_AttrPlaces")));

    QString message;
    ASSERT_TRUE(ExpLibraryToPtypeFile(QStringLiteral("real"), dir.path(), nullptr, message)) << message.toStdString();
    const QByteArray written = Bytes(loaded);
    EXPECT_TRUE(written.contains("C100N C0603 I CAP 4 1 0 0 0\r\nTIMESTAMP 2021.04.14.05.57.04\r\n\"Value\" 100nF\r\n"
                                 "\"Voltage\" 50V\r\n\"Tolerance\" 10%\r\n\"Part Number\" GRM188\r\n"))
        << written.toStdString();
    EXPECT_TRUE(written.contains("\"Value\" 4k7\r\n\"Tolerance\" 1%\r\n\"Geometry.Height\" 0.5mm\r\n"))
        << written.toStdString();
}

} // namespace
} // namespace korvane
