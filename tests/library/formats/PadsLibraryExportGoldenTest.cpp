// Real part-type and PCB decal exports registered as libraries of the simulated PADS Logic and
// exported again: the readers find the same records in the export as in the file PADS wrote.

#include "library/formats/PartTypeAsciiReader.h"
#include "library/formats/PcbDecalReader.h"

#include "common/TextFiles.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/PadsSimCommand.h"
#include "support/Paths.h"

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

class PadsLibraryExportGolden : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};

    void SetUp() override
    {
        PadsStartOptions options;
        options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
        options.FileFolder = dir.filePath(QStringLiteral("designs"));
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
    }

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

} // namespace
} // namespace korvane
