// A part-type file PADS wrote, loaded into the back end and exported from it again: the export is
// the file byte for byte, over the file it replaces and, framed by the run's PADS version, in a
// folder of its own.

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
// decal (and a value ending in a blank), values over several lines in both line-end forms.
QStringList PartTypeFiles()
{
    QStringList files;
    for (const char* sample : {"drl_passives.p", "OV7725_SCH.p"}) {
        const QString path = test::SamplePath(QString::fromLatin1(sample));
        if (!path.isEmpty())
            files << path;
    }
    for (const char* form : {"empty-decal.p", "crcrlf-value.p", "lf-value.p"})
        files << test::FixturePath(QStringLiteral("pads/forms/") + QLatin1String(form));
    return files;
}

TEST(PartTypeExportBytes, ALoadedFileIsExportedByteForByte)
{
    for (const QString& file : PartTypeFiles()) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray original = Bytes(file);
        ASSERT_FALSE(original.isEmpty());
        test::TempBackend backend;
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        test::ScriptedMessageBox boxes;
        QTemporaryDir dir;
        const QString loaded = dir.filePath(QStringLiteral("real.p"));
        ASSERT_TRUE(QFile::copy(file, loaded));

        QStringList notInLib, messages;
        bool duplicates = false;
        const PartTypeLoadResult result = ImportParttypeAsciiToQX(loaded, {}, QStringLiteral("real"), false, notInLib,
                                                                  false, nullptr, messages, duplicates);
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

} // namespace
} // namespace korvane
