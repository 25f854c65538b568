// Part types read from the back end a chunk at a time for a library export and for writing part
// types into PADS: every record holds exactly its own part type's lines, attributes and file form,
// as the part type's own reads give them, and on a server ten times the part types make the same
// round trips.

#include "library/formats/PtypeExport.h"

#include "common/TextFiles.h"
#include "database/ColumnLists.h"
#include "library/formats/AttrSideTables.h"
#include "library/formats/ExportTestSupport.h"
#include "library/formats/LoadTestSupport.h"
#include "support/RoundTripCount.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <iostream>

namespace korvane {
namespace {

using test::Joined;
using test::One;


// A library of `count` part types in the layout of a PADS export: part type p, named "<prefix><p>",
// has the value "V<p>", the note "n<p>", a gate of p % 3 + 1 pins and p % 2 signal pins.
QString WriteLibrary(const QString& folder, const QString& prefix, int count)
{
    QStringList lines{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"), QString()};
    for (int p = 0; p < count; ++p) {
        const int pins = p % 3 + 1;
        lines << QStringLiteral("%1%2 DEC%2 I FAM 2 1 %3 0 0").arg(prefix).arg(p).arg(p % 2)
              << QStringLiteral("TIMESTAMP 2024.01.02.03.04.05") << QStringLiteral("\"Value\" V%1").arg(p)
              << QStringLiteral("\"Note\" n%1").arg(p) << QStringLiteral("GATE 1 %1 0").arg(pins)
              << QStringLiteral("G%1").arg(p);
        for (int k = 1; k <= pins; ++k)
            lines << QStringLiteral("%1 0 L N%2").arg(k).arg(p);
        if (p % 2)
            lines << QStringLiteral("%1 GND%2").arg(pins + 1).arg(p);
        lines << QString();
    }
    lines << QStringLiteral("*END*");
    const QString path = folder + QStringLiteral("/gen.p");
    return WriteArrayToFile(lines, path) ? path : QString();
}

class PtypeExportBatches : public test::LoadTest {};

// Three libraries, one of them with side-table attributes: each record of a library export holds
// what the part type's own reads give, and a list of names finds each in its library.
TEST_F(PtypeExportBatches, EachRecordHoldsItsOwnPartTypesRows)
{
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("LibB")).read);
    CurrentRun().blnAttrTables = true;
    ASSERT_TRUE(Import(QStringLiteral("sidetables.p"), QStringLiteral("Side")).read);
    CurrentRun().blnAttrTables = false;
    const QStringList columns = GetPtypeAttrColumns();

    QList<std::pair<QString, QString>> asked;
    for (const QString& library : {QStringLiteral("Lib1"), QStringLiteral("Side")}) {
        SCOPED_TRACE(library.toStdString());
        int count = 0;
        bool ok = false;
        const QList<PtypeItemRec> items = ExpLibraryFromQXToPtypeItems(library, nullptr, count, QString(), &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(items.size(), count);
        ASSERT_GE(count, 2);
        for (const PtypeItemRec& item : items) {
            SCOPED_TRACE(item.Name.toStdString());
            const qint64 id = One(QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = '%1' AND "
                                                 "`QX_LIBRARY NAME` = '%2'")
                                      .arg(item.Name, library))
                                  .toLongLong();
            EXPECT_EQ(item.LibraryName, library);
            EXPECT_EQ(item.GateLines, GetGateLinesFromQX(id));
            EXPECT_EQ(item.SigPinLines, GetSigPinsFromQX(id));
            EXPECT_EQ(item.AlphaPinLines, GetAlphaPinsFromQX(id));
            EXPECT_EQ(item.UnusedPinLines, GetUnusedPinsFromQX(id));
            QList<NameValueRec> own = GetPtypeAttrsForAscii(id, columns);
            OrderAttrsByPlaces(own, item.AttrPlaces);
            EXPECT_EQ(Joined(item.Attributes), Joined(own));
            // The whole record as the one-part-type read gives it.
            const PtypeItemRec one = GetPtypeItemFromQX(item.Name, library, columns, QString(), false, QDateTime());
            EXPECT_EQ(PtypeItemToAscii(item, false, false, QDateTime()),
                      PtypeItemToAscii(one, false, false, QDateTime()));
            if (item.Name == QStringLiteral("SIDE2"))
                EXPECT_TRUE(Joined(item.Attributes).contains(QStringLiteral("Cost=0.20"))) << Joined(item.Attributes).toStdString();
            asked.append({item.Name.toLower(), library.toUpper()});
        }
    }

    // Names in another letter case, one under a library that has it not, one unknown, one asked twice.
    asked.insert(1, {QStringLiteral("SIDE1"), QStringLiteral("Lib1")});
    asked.append({QStringLiteral("nope"), QStringLiteral("Lib1")});
    asked.append(asked.first());
    QList<qint64> rowIds;
    DbError err;
    const QList<std::optional<PtypeItemRec>> found = GetPtypeItemsFromQX(asked, columns, rowIds, &err);
    ASSERT_FALSE(err.IsSet()) << err.description.toStdString();
    ASSERT_EQ(found.size(), asked.size());
    ASSERT_EQ(rowIds.size(), asked.size());
    for (qsizetype i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(asked[i].first.toStdString() + " in " + asked[i].second.toStdString());
        const PtypeItemRec one = GetPtypeItemFromQX(asked[i].first, asked[i].second, columns, QString(), false, QDateTime());
        ASSERT_EQ(found[i].has_value(), !one.Name.isEmpty());
        if (!found[i])
            continue;
        EXPECT_EQ(rowIds[i], One(QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = '%1' AND "
                                                "`QX_LIBRARY NAME` = '%2'")
                                     .arg(asked[i].first, asked[i].second))
                                 .toLongLong());
        EXPECT_EQ(PtypeItemToAscii(found[i], true, false, QDateTime()), PtypeItemToAscii(one, true, false, QDateTime()));
    }
    EXPECT_FALSE(found[1].has_value());
    EXPECT_FALSE(found[asked.size() - 2].has_value());
}

// A library export of ten times the part types makes the same round trips: the part types'
// rows are read a chunk of part types per statement and table.
TEST_F(PtypeExportBatches, TenTimesThePartTypesMakeTheSameRoundTrips)
{
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "the round trips of a server";
    const int sizes[2] = {100, 1000};
    long long roundTrips[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        const QString library = QStringLiteral("Gen%1").arg(sizes[s]);
        ASSERT_TRUE(Import(WriteLibrary(backend.Folder(), library + u'_', sizes[s]), library).read);
        const QString folder = backend.Folder() + QStringLiteral("/out%1").arg(s);
        ASSERT_TRUE(QDir().mkpath(folder));
        QString message;
        bool exported = false;
        roundTrips[s] = test::RoundTripsOf([&] { exported = ExpLibraryToPtypeFile(library, folder, nullptr, message); });
        ASSERT_TRUE(exported) << message.toStdString();
        QFile file(folder + u'/' + library + QStringLiteral(".p"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        EXPECT_EQ(text.count("\r\nGATE 1 "), sizes[s]);
        EXPECT_TRUE(text.contains(QStringLiteral("\r\n\"Note\" n%1\r\n").arg(sizes[s] - 1).toLatin1()));
    }
    std::cout << "[round trips] library export: " << roundTrips[0] << " at " << sizes[0] << " part types, "
              << roundTrips[1] << " at " << sizes[1] << std::endl;
    EXPECT_EQ(roundTrips[1], roundTrips[0]);
}

} // namespace
} // namespace korvane
