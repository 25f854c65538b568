// The round trips of the comparison of incoming part records and of its writes on a server, at one
// and ten times the records and the main-table fields.

#include "aton/workflows/AtonLibraryUpdateFixture.h"

namespace korvane::test {
namespace {

// Ten times the records make the same round trips to a server, for the comparison and for the
// update: each chunk of records is looked up, read and written a few statements at a time. What is
// stored and reported is every record's.
TEST_F(AtonLibraryUpdateTest, TenTimesTheRecordsMakeTheSameRoundTrips)
{
    const int sizes[2] = {100, 1000};
    long long compared[2] = {0, 0};
    long long updated[2] = {0, 0};
    const auto count = [](const std::function<void()>& run) {
        if (!test::CurrentBackEndOnServer()) {
            run();
            return 0LL;
        }
        return test::RoundTripsOf(run);
    };
    for (int s = 0; s < 2; ++s) {
        const QString library = QStringLiteral("G%1").arg(sizes[s]);
        const QString prefix = library + u'_';
        ASSERT_TRUE(AddPartTypes(library, prefix, sizes[s], {QStringLiteral("Extra")}));
        ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET item_code = 'K' || QX_PTypeName WHERE [QX_LIBRARY NAME] = :lib"),
                                 {{QStringLiteral(":lib"), library}}));
        // Each record changes a column, adds an attribute row and, every other one, changes a row.
        QList<AtonPartRec> parts;
        for (int i = 1; i <= sizes[s]; ++i) {
            const QString name = prefix + QString::number(i);
            parts << Part(QStringLiteral("K") + name,
                          {A(QStringLiteral("Tolerance"), QStringLiteral("t%1").arg(i)),
                           A(QStringLiteral("Extra"), i % 2 ? QStringLiteral("%1k").arg(i) : QStringLiteral("e%1").arg(i)),
                           A(QStringLiteral("Fresh"), QStringLiteral("f%1").arg(i))},
                          name, library);
        }
        const int lines = sizes[s] * 2 + sizes[s] / 2;
        for (const bool write : {false, true}) {
            Outcome out;
            (write ? updated : compared)[s] = count([&] { out = Run(write, true, parts, {QStringLiteral("Tolerance")}); });
            EXPECT_EQ(out.result, sizes[s]);
            EXPECT_EQ(out.matches, sizes[s]);
            ASSERT_EQ(out.report.size(), lines);
            EXPECT_EQ(out.report.at(lines - 1), QStringLiteral("%1%2:\tFresh\tOld (missing)\tNew: f%2").arg(prefix).arg(sizes[s]));
        }
        const QVariantMap lib{{QStringLiteral(":lib"), library}};
        EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT COUNT(*) FROM Parttypes WHERE [QX_LIBRARY NAME] = :lib "
                                                        "AND Tolerance = 't' || substr(QX_PTypeName, :from)"),
                              {{QStringLiteral(":lib"), library}, {QStringLiteral(":from"), prefix.size() + 1}})
                      .toInt(),
                  sizes[s]);
        EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT COUNT(*) FROM QX_Attributes a JOIN Parttypes p ON p.QX_ID = "
                                                        "a.ID_Parttype WHERE p.[QX_LIBRARY NAME] = :lib AND a.AttributeValue = "
                                                        "(CASE a.AttributeName WHEN 'Fresh' THEN 'f' ELSE 'e' END) || "
                                                        "substr(p.QX_PTypeName, :from)"),
                              {{QStringLiteral(":lib"), library}, {QStringLiteral(":from"), prefix.size() + 1}})
                      .toInt(),
                  sizes[s] + sizes[s] / 2);
        EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT COUNT(*) FROM QX_Attributes a JOIN Parttypes p ON p.QX_ID = "
                                                        "a.ID_Parttype WHERE p.[QX_LIBRARY NAME] = :lib"),
                              lib)
                      .toInt(),
                  2 * sizes[s]);
    }
    if (!test::CurrentBackEndOnServer())
        return;
    std::cout << "[round trips] Aton library update: compare " << compared[0] << " at " << sizes[0] << " records, "
              << compared[1] << " at " << sizes[1] << "; update " << updated[0] << " at " << sizes[0] << ", " << updated[1]
              << " at " << sizes[1] << std::endl;
    EXPECT_EQ(compared[1], compared[0]);
    EXPECT_EQ(updated[1], updated[0]);
}

// Ten times the main-table fields make the same round trips to a server: every column the
// records of a chunk write goes in one statement, and which of them take numbers only is asked
// once. A record that writes some of the columns leaves the others as they were; a number column
// takes the record's number.
TEST_F(AtonLibraryUpdateTest, TenTimesTheMainTableFieldsMakeTheSameRoundTrips)
{
    const int sizes[2] = {2, 20};
    const int records = 10;
    const auto isNumber = [](int f) { return f % 5 == 0; };
    for (int f = 1; f <= sizes[1]; ++f)
        ASSERT_TRUE(backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN [Field%1] %2")
                                     .arg(f)
                                     .arg(isNumber(f) ? QStringLiteral("DOUBLE") : QStringLiteral("VARCHAR(255)"))));
    long long updated[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        const QString library = QStringLiteral("F%1").arg(sizes[s]);
        const QString prefix = library + u'_';
        ASSERT_TRUE(AddPartTypes(library, prefix, records));
        ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET item_code = 'K' || QX_PTypeName WHERE [QX_LIBRARY NAME] = :lib"),
                                 {{QStringLiteral(":lib"), library}}));
        // Every record writes the odd fields; the even ones only every other record.
        QStringList fields;
        QList<AtonPartRec> parts;
        QList<QStringList> expected;
        for (int f = 1; f <= sizes[s]; ++f)
            fields << QStringLiteral("Field%1").arg(f);
        for (int i = 1; i <= records; ++i) {
            QList<NameValueRec> attrs;
            QStringList stored;
            for (int f = 1; f <= sizes[s]; ++f) {
                const QString value = isNumber(f) ? QStringLiteral("%1.5").arg(i * 100 + f) : QStringLiteral("v%1_%2").arg(i).arg(f);
                const bool written = f % 2 == 1 || i % 2 == 1;
                if (written)
                    attrs << A(fields.at(f - 1), value);
                stored << (written ? value : QStringLiteral("<null>"));
            }
            const QString name = prefix + QString::number(i);
            parts << Part(QStringLiteral("K") + name, attrs, name, library);
            expected << stored;
        }
        Outcome out;
        const auto run = [&] { out = Run(true, false, parts, fields); };
        if (test::CurrentBackEndOnServer())
            updated[s] = test::RoundTripsOf(run);
        else
            run();
        EXPECT_EQ(out.result, records);
        EXPECT_EQ(out.matches, records);
        for (int i = 1; i <= records; ++i) {
            for (int f = 1; f <= sizes[s]; ++f) {
                const QString column = isNumber(f) ? QStringLiteral("CAST(Field%1 AS TEXT)").arg(f) : QStringLiteral("Field%1").arg(f);
                EXPECT_EQ(Value(QStringLiteral("SELECT %1 FROM Parttypes WHERE QX_PTypeName = '%2%3'").arg(column, prefix).arg(i)),
                          expected.at(i - 1).at(f - 1))
                    << "part type " << i << ", field " << f;
            }
        }
    }
    if (!test::CurrentBackEndOnServer())
        return;
    std::cout << "[round trips] Aton library update: " << updated[0] << " at " << sizes[0] << " fields, " << updated[1] << " at "
              << sizes[1] << std::endl;
    EXPECT_GT(updated[0], 0);
    EXPECT_EQ(updated[1], updated[0]);
}

} // namespace
} // namespace korvane::test
