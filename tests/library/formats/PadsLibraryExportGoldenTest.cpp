// Real part-type and PCB decal exports registered as libraries of the simulated PADS Logic and
// exported again: the readers find the same records in the export as in the file PADS wrote.

#include "library/formats/PartTypeAsciiReader.h"
#include "library/formats/PcbDecalReader.h"

#include "common/TextFiles.h"
#include "pads/PadsLibraryText.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/PadsSimCommand.h"
#include "support/Paths.h"
#include "support/SimSessionFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace korvane {
namespace {

QList<PtypeItemRec> ReadPartTypes(const QString& path)
{
    QList<PtypeItemRec> items;
    QString error;
    bool empty = false;
    EXPECT_TRUE(PartTypesFromLines(ReadTextFileToArray(path), path, QStringLiteral("lib"), {}, QStringLiteral("Value"),
                                   items, error, empty))
        << error.toStdString();
    return items;
}

// What a part-type record holds, one text per record.
QString Digest(const PtypeItemRec& p)
{
    QStringList parts{p.Name, p.DecalList, p.LogicFamily, p.HeaderRest, p.UnitsWord,
                      p.TimeStamp.TimeStamp.toString(Qt::ISODate), QString::number(p.GateCount)};
    for (const NameValueRec& a : p.Attributes)
        parts << a.SourceName + QLatin1Char('=') + a.Name + QLatin1Char('=') + a.Value;
    parts << p.GateLines << p.SigPinLines << p.AlphaPinLines;
    return parts.join(QLatin1Char('|'));
}

QString Digest(const DecalItemRec& d)
{
    QStringList parts{d.Header.Name, QString::number(d.Header.UnitsFlag), QString::number(d.Terminals.size()),
                      QString::number(d.Stacks.size()), QString::number(d.Pieces.size()),
                      d.TimeStamp.TimeStamp.toString(Qt::ISODate), QString::number(d.Geometry.PinPitch),
                      QString::number(d.Geometry.RowPitchCC), QString::number(d.Geometry.BodyX2), d.Geometry.Height};
    for (const NameValueRec& a : d.Attributes)
        parts << a.Name + QLatin1Char('=') + a.Value;
    for (const DecalLabelRec& l : d.Labels)
        parts << l.Text;
    for (const DecalPieceRec& piece : d.Pieces)
        parts << piece.PieceType + QString::number(piece.Coords.size());
    for (const DecalStackRec& s : d.Stacks)
        parts << s.HeaderLine;
    return parts.join(QLatin1Char('|'));
}

template <class Rec>
QStringList Digests(const QList<Rec>& items)
{
    QStringList digests;
    for (const Rec& item : items)
        digests << Digest(item);
    return digests;
}

class PadsLibraryExportGolden : public test::OwnLogicSessionFixture {
protected:

    // The sample as <libs>/<name><ext>, registered with padssim; the export of all its items.
    QString RegisterAndExport(const QString& sample, const QString& name, PadsLibraryItemKind kind, const QString& ext)
    {
        const QString libs = dir.filePath(QStringLiteral("libs"));
        QDir().mkpath(libs);
        EXPECT_TRUE(QFile::copy(sample, libs + QLatin1Char('/') + name + ext));
        QString out, err;
        QTextStream o(&out), e(&err);
        EXPECT_EQ(RunPadssim(session, {"lib", "add", "logic", name, libs}, o, e), 0) << err.toStdString();
        const auto logic = session.Logic();
        const auto items = logic->Libraries()->Item(name)->GetLibraryItems(kind, QStringLiteral("*"));
        const QString exported = dir.filePath(QStringLiteral("export"));
        EXPECT_TRUE(logic->ExportLibraryItems(exported, *items).ok);
        return exported + ext;
    }
};

TEST_F(PadsLibraryExportGolden, PartTypesReadTheSameFromTheExport)
{
    for (const char* name : {"drl_passives.p", "OV7725_SCH.p"}) {
        SCOPED_TRACE(name);
        const QString sample = test::SamplePath(QString::fromLatin1(name));
        if (sample.isEmpty())
            GTEST_SKIP() << "sample " << name << " is not available";
        const QString exported = RegisterAndExport(sample, QFileInfo(sample).completeBaseName(),
                                                   PadsLibraryItemKind::PartTypes, QStringLiteral(".p"));
        const QStringList expected = Digests(ReadPartTypes(sample));
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(Digests(ReadPartTypes(exported)), expected);
    }
}

TEST_F(PadsLibraryExportGolden, PcbDecalsReadTheSameFromTheExport)
{
    KORVANE_REQUIRE_SAMPLE(sample, "OV7725_PCB.d");
    const QString exported =
        RegisterAndExport(sample, QStringLiteral("ov7725"), PadsLibraryItemKind::PcbDecals, QStringLiteral(".d"));
    const DecalReadResult first = PCBDecalAsciiToPD_Items(ReadDecalAsciiToArray(sample), nullptr, sample);
    const DecalReadResult again = PCBDecalAsciiToPD_Items(ReadDecalAsciiToArray(exported), nullptr, exported);
    ASSERT_TRUE(first.Loaded());
    ASSERT_TRUE(again.Loaded());
    const QStringList expected = Digests(first.decals);
    EXPECT_EQ(expected.size(), 14);
    EXPECT_EQ(Digests(again.decals), expected);
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The part types as the back end's loader reads them, a value's breaks told by the line ends.
QList<PtypeItemRec> ReadWithLineEnds(const QString& path)
{
    QList<PtypeItemRec> items;
    QString text, error;
    EXPECT_TRUE(ReadAnsiText(path, text));
    QStringList ends;
    const QStringList lines = SplitLinesKeepingEnds(text, ends);
    bool empty = false;
    EXPECT_TRUE(PartTypesFromLines(lines, path, QStringLiteral("lib"), {}, QString(), items, error, empty, ends))
        << error.toStdString();
    return items;
}

// Every real export and every form of our own, in a session of the export's PADS version:
// registered with "padssim lib add", the library file is the export byte for byte, and so is the
// export of all its items; the back end's loader reads every part-type file to the records it
// reads from that export.
TEST(PadsLibraryRoundTrip, EveryExportAndFormComesBackByteForByte)
{
    const struct {
        QString path;
        const char* ext;
        PadsLibraryItemKind kind;
        int count;
    } cases[] = {
        {test::SamplePath(QStringLiteral("drl_passives.p")), ".p", PadsLibraryItemKind::PartTypes, 4},
        {test::SamplePath(QStringLiteral("drl_passives.c")), ".c", PadsLibraryItemKind::CaeDecals, 11},
        {test::SamplePath(QStringLiteral("OV7725_SCH.p")), ".p", PadsLibraryItemKind::PartTypes, 18},
        {test::SamplePath(QStringLiteral("OV7725_PCB.d")), ".d", PadsLibraryItemKind::PcbDecals, 14},
        // A part type without PCB decal, and values over several lines in both line-end forms.
        {test::FixturePath(QStringLiteral("pads/forms/empty-decal.p")), ".p", PadsLibraryItemKind::PartTypes, 2},
        {test::FixturePath(QStringLiteral("pads/forms/crcrlf-value.p")), ".p", PadsLibraryItemKind::PartTypes, 2},
        {test::FixturePath(QStringLiteral("pads/forms/lf-value.p")), ".p", PadsLibraryItemKind::PartTypes, 2},
        // Metric units, an attribute in the tab form, one spelled in capitals.
        {test::FixturePath(QStringLiteral("pads/forms/kept-forms.p")), ".p", PadsLibraryItemKind::PartTypes, 2},
        // Library generators' files: one empty line before "*END*", a remark and a data line after
        // it (the CAE decal file's last line without a line end).
        {test::SamplePath(QStringLiteral("generator_part_type.p")), ".p", PadsLibraryItemKind::PartTypes, 1},
        {test::FixturePath(QStringLiteral("pads/generated/generated.p")), ".p", PadsLibraryItemKind::PartTypes, 1},
        {test::FixturePath(QStringLiteral("pads/generated/generated.d")), ".d", PadsLibraryItemKind::PcbDecals, 1},
        {test::FixturePath(QStringLiteral("pads/generated/generated.c")), ".c", PadsLibraryItemKind::CaeDecals, 1},
    };
    for (const auto& c : cases) {
        if (c.path.isEmpty())
            continue; // a sample that is not available
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray original = Bytes(c.path);
        const QString version = original.contains("-V2007*") ? QStringLiteral("2007.4") : QStringLiteral("9.5");
        QTemporaryDir dir;
        PadsSession session(dir.filePath(QStringLiteral("padssession.ini")));
        PadsStartOptions options;
        options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
        options.Version = version;
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        const QString libs = dir.filePath(QStringLiteral("libs"));
        QDir().mkpath(libs);
        ASSERT_TRUE(QFile::copy(c.path, libs + QStringLiteral("/real") + QLatin1String(c.ext)));
        QString out, err;
        QTextStream o(&out), e(&err);
        ASSERT_EQ(RunPadssim(session, {"lib", "add", "logic", "real", libs}, o, e), 0) << err.toStdString();
        EXPECT_EQ(Bytes(libs + QStringLiteral("/real") + LibraryFileExtension(c.kind, LibraryVersionWord(version))),
                  original);

        const auto logic = session.Logic();
        const auto items = logic->Libraries()->Item(QStringLiteral("real"))->GetLibraryItems(c.kind, QStringLiteral("*"));
        ASSERT_NE(items, nullptr);
        EXPECT_EQ(items->Count(), c.count);
        const QString exported = dir.filePath(QStringLiteral("export"));
        ASSERT_TRUE(logic->ExportLibraryItems(exported, *items).ok);
        EXPECT_EQ(Bytes(exported + QLatin1String(c.ext)), original);

        if (c.kind != PadsLibraryItemKind::PartTypes)
            continue;
        const QList<PtypeItemRec> read = ReadWithLineEnds(c.path);
        EXPECT_EQ(read.size(), c.count);
        EXPECT_EQ(Digests(read), Digests(ReadWithLineEnds(exported + QLatin1String(c.ext))));
    }
}

} // namespace
} // namespace korvane
