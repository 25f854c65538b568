// A schematic of several sheets, as PADS Logic exports it: every sheet has its own CAE decal and
// part-type sections listing the decals and part types of that sheet's parts. Each part gets the
// logic family and gate decals its own sheet's section names, through the scan, the design reader
// and the simulated session, and the session's edits list what they add on the sheet they add it.

#include "pads/DesignPartsLogic.h"
#include "pads/LogicDesignScan.h"
#include "pads/sim/LogicDesign.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/SimLogicDocument.h"
#include "pads/DesignPartLists.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::Attrs;
using korvane::test::Find;
using korvane::test::FixturePath;
using korvane::test::ReadBytes;
using korvane::test::ScriptedMessageBox;
using korvane::test::WriteBytes;

namespace {

const QString kTwoSheets = QStringLiteral("pads/logic-two-sheets.txt");

// What each part of the two-sheet fixture reads as: C1's part type is listed on sheet 2 only (and
// marked for no ECO there), R1's on sheet 1 only, U1's on both.
struct SheetPart {
    const char* refDes;
    const char* partType;
    const char* family;
    const char* gateDecals;
    bool eco;
    const char* sheets;
    const char* attrs;
};
const SheetPart kTwoSheetParts[] = {
    {"C1", "CAP-100N", "CAP", "CAP-H", false, "Filter", "Value=100N;Voltage=50V"},
    {"R1", "RES-10K", "RES", "RES-H", true, "Main", "Value=10K"},
    {"U1", "74HC00", "TTL", "NAND2", true, "Main,Filter", "Value=74HC00"},
};

QList<DesignPartRec> ReadParts(const QString& path)
{
    QList<DesignPartRec> parts, table;
    EXPECT_TRUE(ReadAttrsFrLogicFile(path, {}, {}, {}, parts, table, nullptr, {}));
    return parts;
}

void ExpectSheetParts(const QList<DesignPartRec>& parts, const QList<SheetPart>& expected)
{
    ASSERT_EQ(parts.size(), expected.size());
    for (const SheetPart& e : expected) {
        SCOPED_TRACE(e.refDes);
        const DesignPartRec* p = Find(parts, QString::fromLatin1(e.refDes));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Parttype, QString::fromLatin1(e.partType));
        EXPECT_EQ(p->LogicFamily, QString::fromLatin1(e.family));
        EXPECT_EQ(p->GateDecals, QString::fromLatin1(e.gateDecals));
        EXPECT_EQ(p->ECORegistered, e.eco);
        EXPECT_EQ(p->SheetNames.join(u','), QString::fromLatin1(e.sheets));
        EXPECT_EQ(Attrs(*p), QString::fromLatin1(e.attrs));
    }
}

LogicDesign Parsed(const QByteArray& bytes)
{
    LogicDesign d;
    const PadsStatus parsed = d.Parse(bytes, QStringLiteral("design.txt"));
    EXPECT_TRUE(parsed.ok) << parsed.description.toStdString();
    return d;
}

// The names each sheet's part-type (or CAE decal) section lists, "|" between the sheets.
template <class Entry>
QString ListingsBySheet(const QList<Entry>& listings, const QList<LogicEntrySection>& sections)
{
    QStringList sheets;
    for (qsizetype s = 0; s < sections.size(); ++s) {
        QStringList names;
        for (const Entry& e : listings)
            if (e.section == s)
                names << e.name;
        sheets << names.join(u' ');
    }
    return sheets.join(u'|');
}

} // namespace

TEST(LogicSheets, TheScanKeepsEverySheetsSections)
{
    const QStringList lines = QString::fromLatin1(ReadBytes(FixturePath(kTwoSheets))).split(QStringLiteral("\r\n"));
    const LogicDesignScan scan = ScanLogicDesign(lines);
    ASSERT_FALSE(scan.fault);
    ASSERT_EQ(scan.sheets.size(), 2);
    ASSERT_EQ(scan.partTypeSections.size(), 2);
    ASSERT_EQ(scan.caeDecalSections.size(), 2);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(scan.partTypeSections[s].sheet, s);
        EXPECT_EQ(scan.caeDecalSections[s].sheet, s);
        // Each section ends at the header after it.
        EXPECT_TRUE(lines[scan.partTypeSections[s].end].startsWith(QLatin1String("*PART*")));
        EXPECT_TRUE(lines[scan.caeDecalSections[s].end].startsWith(QLatin1String("*PARTTYPE*")));
    }
    QStringList types, decals;
    for (const LogicScanPartType& t : scan.partTypes)
        types << QStringLiteral("%1@%2").arg(t.name).arg(t.section);
    for (const LogicScanCaeDecal& d : scan.caeDecals)
        decals << QStringLiteral("%1@%2").arg(d.name).arg(d.section);
    EXPECT_EQ(types.join(u' '), QStringLiteral("RES-10K@0 74HC00@0 74HC00@1 CAP-100N@1"));
    EXPECT_EQ(decals.join(u' '), QStringLiteral("RES-H@0 NAND2@0 NAND2@1 CAP-H@1"));
    QStringList items;
    for (const LogicScanItem& item : scan.items)
        items << QStringLiteral("%1@%2").arg(item.words.at(0)).arg(item.sheet);
    EXPECT_EQ(items.join(u' '), QStringLiteral("R1@0 U1-A@0 C1@1 U1-B@1"));
}

TEST(LogicSheets, TheReaderGivesEveryPartItsOwnSheetsFamilyAndGateDecals)
{
    ScriptedMessageBox boxes;
    ExpectSheetParts(ReadParts(FixturePath(kTwoSheets)), {std::begin(kTwoSheetParts), std::end(kTwoSheetParts)});
    EXPECT_EQ(boxes.Count(), 0);
}

TEST(LogicSheets, APartTypeListedOnAnotherSheetOnlyIsStillFound)
{
    // Sheet 1 lists 74HC00 no more: U1, read from its gate on sheet 1, finds it on sheet 2; a part
    // type no section lists gives no family and no gate decals.
    QTemporaryDir dir;
    QByteArray bytes = ReadBytes(FixturePath(kTwoSheets));
    const qsizetype nand = bytes.indexOf("74HC00 TTL");
    bytes.remove(nand, bytes.indexOf("\r\n\r\n", nand) + 4 - nand);
    const qsizetype cap = bytes.indexOf("CAP-100N CAP");
    bytes.replace(cap, 12, "CAP-220N CAP");
    const QString path = dir.filePath(QStringLiteral("design.txt"));
    WriteBytes(path, bytes);
    QList<SheetPart> expected{std::begin(kTwoSheetParts), std::end(kTwoSheetParts)};
    expected[0] = {"C1", "CAP-100N", "", "", false, "Filter", "Value=100N;Voltage=50V"};
    ExpectSheetParts(ReadParts(path), expected);
    const LogicDesign d = Parsed(bytes);
    EXPECT_EQ(ListingsBySheet(d.PartTypeListings(), d.PartTypeSections()), QStringLiteral("RES-10K|74HC00 CAP-220N"));
}

TEST(LogicSheets, TheSessionsDesignKnowsEachPartTypeOnceAndEveryListing)
{
    const LogicDesign d = Parsed(ReadBytes(FixturePath(kTwoSheets)));
    QStringList names;
    for (const LogicPartTypeEntry& t : d.PartTypes())
        names << t.name + QLatin1Char('/') + t.family;
    EXPECT_EQ(names.join(u' '), QStringLiteral("RES-10K/RES 74HC00/TTL CAP-100N/CAP"));
    EXPECT_EQ(d.CaeDecals().size(), 3);
    EXPECT_EQ(ListingsBySheet(d.PartTypeListings(), d.PartTypeSections()), QStringLiteral("RES-10K 74HC00|74HC00 CAP-100N"));
    EXPECT_EQ(ListingsBySheet(d.CaeDecalListings(), d.CaeDecalSections()), QStringLiteral("RES-H NAND2|NAND2 CAP-H"));

    struct Case {
        const char* name;
        int sheet;
        int listing; // index into PartTypeListings; -1 for none
    };
    const Case cases[] = {
        {"74hc00", 0, 1}, {"74HC00", 1, 2}, {"CAP-100N", 0, 3}, {"CAP-100N", 1, 3}, {"RES-10K", 1, 0}, {"LM358", 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.FindPartTypeListing(QString::fromLatin1(c.name), c.sheet), c.listing) << c.name << " " << c.sheet;
}

TEST(LogicSheets, EditsListWhatTheyAddOnTheSheetOfThePart)
{
    LogicDesign d = Parsed(ReadBytes(FixturePath(kTwoSheets)));
    // A capacitor on sheet 1 brings its part type and decal into sheet 1's sections; a resistor
    // changed to that part type on sheet 2 finds it listed there already.
    ASSERT_TRUE(d.AddComponent(QStringLiteral("C2"), d.FindPartType(QStringLiteral("CAP-100N")), 0, 2000, 4000,
                               {{QStringLiteral("Value"), QStringLiteral("1U")}}, QStringLiteral("C0805")));
    ASSERT_TRUE(d.AddComponent(QStringLiteral("R5"), d.FindPartType(QStringLiteral("RES-10K")), 1, 3000, 4000, {},
                               QStringLiteral("R0603")));
    EXPECT_EQ(ListingsBySheet(d.PartTypeListings(), d.PartTypeSections()),
              QStringLiteral("RES-10K 74HC00 CAP-100N|74HC00 CAP-100N RES-10K"));
    EXPECT_EQ(ListingsBySheet(d.CaeDecalListings(), d.CaeDecalSections()), QStringLiteral("RES-H NAND2 CAP-H|NAND2 CAP-H RES-H"));
    const QByteArray once = d.Bytes();
    ASSERT_TRUE(d.SetPartType(QStringLiteral("R5"), QStringLiteral("CAP-100N"), QString()));
    ASSERT_TRUE(d.SetPartType(QStringLiteral("R5"), QStringLiteral("RES-10K"), QString()));
    EXPECT_EQ(d.Bytes(), once);
    // The copies read back as the first listings: the reader gives both new parts their families.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("edited.txt"));
    WriteBytes(path, d.Bytes());
    QList<SheetPart> expected{std::begin(kTwoSheetParts), std::end(kTwoSheetParts)};
    expected.insert(1, {"C2", "CAP-100N", "CAP", "CAP-H", false, "Main", "Value=1U"});
    expected.append({"R5", "RES-10K", "RES", "RES-H", true, "Filter", ""});
    ExpectSheetParts(ReadParts(path), expected);
}

TEST(LogicSheets, AnEditedPartIsReadAgainWithTheScansChecks)
{
    LogicDesign d = Parsed(ReadBytes(FixturePath(kTwoSheets)));
    const QByteArray before = d.Bytes();
    // A label line that would open a section cuts the part short where the scan reads it: the
    // edit is taken back whole.
    d.SetLabelVisible(d.Components()[d.FindComponent(QStringLiteral("C1"))].items.first(), QStringLiteral("*TEXT*"), true);
    EXPECT_EQ(d.Bytes(), before);
    EXPECT_EQ(d.Items().size(), 4);
    // An edit that reads keeps the other parts' lines and reads as the scan reads it.
    ASSERT_TRUE(d.SetAttribute(QStringLiteral("C1"), QStringLiteral("Tolerance"), QStringLiteral("10%")));
    const LogicDesign again = Parsed(d.Bytes());
    const LogicPartItem& c1 = again.Items()[again.Components()[again.FindComponent(QStringLiteral("C1"))].items.first()];
    EXPECT_EQ(c1.attributes.size(), 3);
    EXPECT_EQ(c1.decal, QStringLiteral("C0603"));
    EXPECT_EQ(d.Items()[d.Components()[d.FindComponent(QStringLiteral("C1"))].items.first()].count, c1.count);
}

TEST(LogicSheets, TheSessionOpensEditsAndExportsTheTwoSheets)
{
    QTemporaryDir dir;
    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};
    PadsStartOptions options;
    options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
    options.FileFolder = dir.filePath(QStringLiteral("designs"));
    ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
    const QString design = dir.filePath(QStringLiteral("two.txt"));
    WriteBytes(design, ReadBytes(FixturePath(kTwoSheets)));
    auto logic = session.Logic();
    ASSERT_TRUE(logic->OpenDocument(design).ok);
    auto doc = logic->ActiveDocument();
    ASSERT_NE(doc, nullptr);

    // Unedited, the export is the file.
    const QString out = dir.filePath(QStringLiteral("export.txt"));
    ASSERT_TRUE(doc->ExportASCII(out).ok);
    EXPECT_EQ(ReadBytes(out), ReadBytes(design));
    EXPECT_EQ(doc->Parttypes()->Count(), 3);
    ASSERT_EQ(doc->Sheets()->Count(), 2);
    for (const SheetPart& e : kTwoSheetParts)
        EXPECT_EQ(doc->Components()->Item(QString::fromLatin1(e.refDes))->PartTypeLogic(), QString::fromLatin1(e.family))
            << e.refDes;

    // A part added on sheet 1 of a part type listed on sheet 2 only, an attribute edit, a save.
    const PadsResult<QString> added = doc->Sheets()->Item(1)->AddComponent(QStringLiteral("CAP-100N"), 2000, 4000);
    ASSERT_TRUE(added.status.ok) << added.status.description.toStdString();
    ASSERT_TRUE(doc->Components()->Item(QStringLiteral("C1"))->Attributes()->Item(QStringLiteral("Value"))->SetValue(
        QStringLiteral("220N")).ok);
    ASSERT_TRUE(doc->Save().ok);
    ASSERT_TRUE(doc->ExportASCII(out).ok);
    EXPECT_EQ(ReadBytes(out), ReadBytes(design));
    const LogicDesign saved = Parsed(ReadBytes(design));
    EXPECT_EQ(ListingsBySheet(saved.PartTypeListings(), saved.PartTypeSections()),
              QStringLiteral("RES-10K 74HC00 CAP-100N|74HC00 CAP-100N"));
    EXPECT_EQ(ListingsBySheet(saved.CaeDecalListings(), saved.CaeDecalSections()), QStringLiteral("RES-H NAND2 CAP-H|NAND2 CAP-H"));
    QList<SheetPart> expected{std::begin(kTwoSheetParts), std::end(kTwoSheetParts)};
    expected[0].attrs = "Value=220N;Voltage=50V";
    const QList<DesignPartRec> parts = ReadParts(out);
    ASSERT_EQ(parts.size(), 4);
    const DesignPartRec* addedPart = Find(parts, added.value);
    ASSERT_NE(addedPart, nullptr);
    EXPECT_EQ(addedPart->LogicFamily, QStringLiteral("CAP"));
    EXPECT_EQ(addedPart->GateDecals, QStringLiteral("CAP-H"));
    EXPECT_EQ(addedPart->SheetNames, QStringList{QStringLiteral("Main")});
    QList<DesignPartRec> others = parts;
    others.removeIf([&](const DesignPartRec& p) { return p.RefDes == added.value; });
    ExpectSheetParts(others, expected);
}

TEST(LogicSheets, ACutOffSecondSheetIsRefusedByEveryRoadAtTheSameLine)
{
    // Cut inside sheet 2's part-type section: nothing of the file is read, the caller's list and
    // the open design stay as they were.
    const QByteArray whole = ReadBytes(FixturePath(kTwoSheets));
    const qsizetype cut = whole.indexOf("CAP-100N CAP");
    const QByteArray bytes = whole.left(whole.indexOf('\n', cut) + 1);
    const int lastLine = int(bytes.count('\n'));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.txt"));
    WriteBytes(path, bytes);

    ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    QList<DesignPartRec> parts{DesignPartRec()}, table;
    EXPECT_FALSE(ReadAttrsFrLogicFile(path, {}, {}, {}, parts, table, nullptr, {}));
    ASSERT_EQ(parts.size(), 1);
    EXPECT_TRUE(parts.first().RefDes.isEmpty());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Last().text.endsWith(QStringLiteral("File: %1, line %2").arg(path).arg(lastLine)))
        << boxes.Last().text.toStdString();

    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};
    PadsStartOptions options;
    options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
    ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
    const QString design = dir.filePath(QStringLiteral("two.txt"));
    WriteBytes(design, whole);
    ASSERT_TRUE(session.Logic()->OpenDocument(design).ok);
    const PadsStatus refused = session.Logic()->OpenDocument(path);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.description.contains(QStringLiteral("line %1").arg(lastLine))) << refused.description.toStdString();
    EXPECT_EQ(session.Logic()->ActiveDocument()->FullName(), QFileInfo(design).absoluteFilePath());
    EXPECT_EQ(ReadBytes(design), whole);
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST(LogicSheets, ACodePage1250DesignKeepsItsTextOnEveryRoad)
{
    // The second sheet of the code-page 1250 export lists its own part type; the texts read as
    // the page writes them, and an edit in that page exports back in it.
    const QString fixture = FixturePath(QStringLiteral("pads/logic-cp1250.txt"));
    const QList<DesignPartRec> parts = ReadParts(fixture);
    const DesignPartRec* u1 = Find(parts, QStringLiteral("U1"));
    ASSERT_NE(u1, nullptr);
    EXPECT_EQ(u1->LogicFamily, QStringLiteral("TTL"));
    EXPECT_EQ(u1->GateDecals, QStringLiteral("NAND2"));
    EXPECT_EQ(u1->SheetNames.size(), 2);
    EXPECT_TRUE(Attrs(*u1).contains(QString::fromUtf8("Description=sv\u011btlovod"))) << Attrs(*u1).toStdString();
    const DesignPartRec* r1 = Find(parts, QStringLiteral("R1"));
    ASSERT_NE(r1, nullptr);
    EXPECT_TRUE(Attrs(*r1).contains(QString::fromUtf8("Note=P\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd k\u016f\u0148")))
        << Attrs(*r1).toStdString();

    QTemporaryDir dir;
    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};
    PadsStartOptions options;
    options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
    ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
    const QString design = dir.filePath(QStringLiteral("cz.txt"));
    WriteBytes(design, ReadBytes(fixture));
    ASSERT_TRUE(session.Logic()->OpenDocument(design).ok);
    auto doc = session.Logic()->ActiveDocument();
    const QString out = dir.filePath(QStringLiteral("export.txt"));
    ASSERT_TRUE(doc->ExportASCII(out).ok);
    EXPECT_EQ(ReadBytes(out), ReadBytes(fixture));
    const QString text = QString::fromUtf8("\u017elut\u00fd");
    ASSERT_TRUE(doc->Components()->Item(QStringLiteral("U1"))->Attributes()->Item(QStringLiteral("Description"))->SetValue(text).ok);
    ASSERT_TRUE(doc->ExportASCII(out).ok);
    const QList<DesignPartRec> edited = ReadParts(out);
    const DesignPartRec* again = Find(edited, QStringLiteral("U1"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(Attrs(*again).contains(QStringLiteral("Description=") + text)) << Attrs(*again).toStdString();
    EXPECT_EQ(again->LogicFamily, QStringLiteral("TTL"));
    // Both gates, on both sheets, took the edit: the bytes differ from the fixture's in those two lines.
    const QList<QByteArray> before = ReadBytes(fixture).split('\n');
    const QList<QByteArray> after = ReadBytes(out).split('\n');
    ASSERT_EQ(before.size(), after.size());
    int changed = 0;
    for (qsizetype k = 0; k < before.size(); ++k)
        changed += before[k] != after[k] ? 1 : 0;
    EXPECT_EQ(changed, 2);
}
