// One PCB decal file in the forms a user meets - whole, cut off, a decal without its time stamp, a
// damaged header or count - read by the simulated PADS's library reader and by the back end's decal
// loader: both take it, with the same decals, or both refuse it, naming the file and a line.

#include "library/formats/PcbDecalReader.h"

#include "pads/PadsLibraryText.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

struct Variant {
    const char* name;
    QByteArray (*make)(const QByteArray& whole);
    bool taken;
};

QByteArray Replaced(QByteArray text, const char* from, const char* to)
{
    return text.replace(from, to);
}

const Variant kVariants[] = {
    {"whole", [](const QByteArray& whole) { return whole; }, true},
    {"without its *END* line", [](const QByteArray& whole) { return whole.left(whole.lastIndexOf("*END*")); }, false},
    {"cut between two decals",
     [](const QByteArray& whole) { return whole.left(whole.indexOf("SOT6_M")); }, false},
    {"cut in a pad stack", [](const QByteArray& whole) { return whole.left(whole.indexOf("PAD 1 3 N 35")); }, false},
    {"a decal without its time stamp",
     [](const QByteArray& whole) { return Replaced(whole, "TIMESTAMP 2019.12.31.23.59.59\r\n", ""); }, true},
    {"a terminal count beyond the file",
     [](const QByteArray& whole) {
         return Replaced(whole, "DIP8             I 0     0     1 0 1 1 8 2 0", "DIP8 I 0 0 1 0 1 1 2147483647 2 0");
     },
     false},
    {"a header of nine words",
     [](const QByteArray& whole) { return Replaced(whole, "EMPTY0           m 0     0     0 0 0 0 0 0", "EMPTY0 m 0 0 0 0 0 0 0"); },
     false},
    {"a piece count that is no count",
     [](const QByteArray& whole) { return Replaced(whole, "CLOSED 5 10 26", "CLOSED five 10 26"); }, false},
};

TEST(PcbDecalFileVariants, TheSessionAndTheBackEndLoaderTakeOrRefuseEachAlike)
{
    QFile fixture(test::FixturePath(QStringLiteral("library/decals.asc")));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray whole = fixture.readAll();
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        const QByteArray bytes = v.make(whole);
        if (std::string(v.name) != "whole")
            ASSERT_NE(bytes, whole) << "the variant differs from the file";
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("real.d"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();

        const PadsResult<PadsLibraryFileText> session = ReadWholeExportText(path);
        EXPECT_EQ(bool(session), v.taken) << session.status.description.toStdString();
        if (!session)
            EXPECT_TRUE(session.status.description.contains(path)) << session.status.description.toStdString();

        test::ScriptedMessageBox boxes;
        boxes.AnswerAll(MsgAnswer::OK);
        const DecalReadResult loader = PCBDecalAsciiToPD_Items(ReadDecalAsciiToArray(path), nullptr, path);
        EXPECT_EQ(loader.Loaded(), v.taken);
        if (v.taken) {
            ASSERT_EQ(loader.decals.size(), session.value.items.size());
            // The loader stores a double or single quote of a name as "__".
            for (qsizetype i = 0; i < loader.decals.size(); ++i)
                EXPECT_EQ(loader.decals[i].Header.Name,
                          QString(session.value.items[i].name).replace(u'"', QStringLiteral("__")).replace(u'\'', QStringLiteral("__")));
        } else {
            EXPECT_TRUE(loader.decals.isEmpty());
            ASSERT_FALSE(boxes.Shown().isEmpty());
            EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("File: ") + path)) << boxes.Last().text.toStdString();
        }
    }
}

} // namespace
} // namespace korvane
