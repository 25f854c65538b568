// Numbers typed as text and compared as text: what a number column takes for a typed text, and a
// LIKE on a floating-point column, each answered alike by a back-end file and a server back end
// (the suite runs on both).

#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"

#include "support/TempBackend.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// A text for a number column: blank is Null, a number its number; a whole-number column takes a
// number of any notation whose value is whole, as that whole number, and refuses a fraction, which
// it cannot hold on a server, and a whole number beyond its 64 bits (never wrapped round to the other
// end). The values are stored in a whole-number column of the back end and read back the same on
// both engines.
TEST(TypedNumbers, ATextForANumberColumnIsItsNumberOrARefusalNamingTheColumn)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
    struct Case {
        const char* text;
        StrictNumbers kind;
        bool ok;
        QVariant value;
        const char* refusal;
    } const cases[] = {
        {"", StrictNumbers::Whole, true, QVariant(), nullptr},
        {"  ", StrictNumbers::Whole, true, QVariant(), nullptr},
        {" 5 ", StrictNumbers::Whole, true, qlonglong(5), nullptr},
        {"-12", StrictNumbers::Whole, true, qlonglong(-12), nullptr},
        {"1e3", StrictNumbers::Whole, true, qlonglong(1000), nullptr},
        {"7.0", StrictNumbers::Whole, true, qlonglong(7), nullptr},
        {"9007199254740993", StrictNumbers::Whole, true, qlonglong(9007199254740993LL), nullptr},
        {"1.5", StrictNumbers::Whole, false, QVariant(), "is not a whole number"},
        {"1e30", StrictNumbers::Whole, false, QVariant(), "is beyond the whole numbers"},
        // The ends of the 64-bit range, in every notation a user may type them.
        {"9223372036854775807", StrictNumbers::Whole, true, qlonglong(9223372036854775807LL), nullptr},
        {"9223372036854775807.0", StrictNumbers::Whole, true, qlonglong(9223372036854775807LL), nullptr},
        {"9.223372036854775807e18", StrictNumbers::Whole, true, qlonglong(9223372036854775807LL), nullptr},
        {"-9223372036854775808", StrictNumbers::Whole, true, qlonglong(-9223372036854775807LL - 1), nullptr},
        {"-92233720368547758080e-1", StrictNumbers::Whole, true, qlonglong(-9223372036854775807LL - 1), nullptr},
        {"9223372036854775806.0", StrictNumbers::Whole, true, qlonglong(9223372036854775806LL), nullptr},
        {"9223372036854775808", StrictNumbers::Whole, false, QVariant(), "is beyond the whole numbers"},
        {"9.223372036854775808e18", StrictNumbers::Whole, false, QVariant(), "is beyond the whole numbers"},
        {"-9223372036854775809", StrictNumbers::Whole, false, QVariant(), "is beyond the whole numbers"},
        {"1e9999999999", StrictNumbers::Whole, false, QVariant(), "is beyond the whole numbers"},
        {"9223372036854775807.5", StrictNumbers::Whole, false, QVariant(), "is not a whole number"},
        {"1e-9999999999", StrictNumbers::Whole, false, QVariant(), "is not a whole number"},
        {"-0.0e5", StrictNumbers::Whole, true, qlonglong(0), nullptr},
        {"1e", StrictNumbers::Whole, false, QVariant(), "is not a number"},
        {"10k", StrictNumbers::Whole, false, QVariant(), "is not a number"},
        {"inf", StrictNumbers::Whole, false, QVariant(), "is not a number"},
        {"1.5", StrictNumbers::Any, true, QStringLiteral("1.5"), nullptr},
        {" 1e3 ", StrictNumbers::Any, true, QStringLiteral("1e3"), nullptr},
        {"10k", StrictNumbers::Any, false, QVariant(), "is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "' " + (c.kind == StrictNumbers::Whole ? "whole" : "any"));
        QVariant value = QStringLiteral("untouched");
        DbError err;
        ASSERT_EQ(NumberColumnValue(QStringLiteral("Decals"), QStringLiteral("QX_PinCount"), c.kind,
                                    QString::fromLatin1(c.text), &value, &err),
                  c.ok);
        if (!c.ok) {
            EXPECT_EQ(value, QStringLiteral("untouched"));
            EXPECT_TRUE(err.description.contains(QLatin1String(c.refusal))) << err.description.toStdString();
            EXPECT_TRUE(err.description.contains(QStringLiteral("'%1'").arg(QString::fromLatin1(c.text))));
            EXPECT_TRUE(err.description.contains(QLatin1String("'QX_PinCount' of table 'Decals'")));
            continue;
        }
        EXPECT_EQ(value, c.value);
        if (c.kind != StrictNumbers::Whole)
            continue;
        ASSERT_TRUE(RunStatement(backend.Db(), QStringLiteral("DELETE FROM Decals")));
        DbError stored;
        ASSERT_TRUE(RunStatement(backend.Db(), QStringLiteral("INSERT INTO Decals (QX_DECAL, QX_PinCount) VALUES ('D', :v)"),
                                 {{QStringLiteral(":v"), value}}, &stored))
            << stored.description.toStdString();
        const QVariant back = QueryScalar(backend.Db(), QStringLiteral("SELECT QX_PinCount FROM Decals"));
        if (c.value.isNull())
            EXPECT_TRUE(back.isNull());
        else
            EXPECT_EQ(back.toLongLong(), c.value.toLongLong());
    }
}

// A LIKE on a floating-point column compares the number's text as the part browser shows it and a
// server writes it: "10500", never the file engine's own "10500.0".
TEST(TypedNumbers, ALikeOnAFloatingPointColumnComparesTheNumberAsItIsShown)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
    const struct {
        const char* name;
        double value;
    } parts[] = {
        {"R10K5", 10500.0}, {"C100N", 0.1},     {"R2R5", -2.5},        {"L10U", 1e-5},
        {"X1", 0.0001},     {"BIG14", 1e14},    {"BIG15", 1e15},       {"R123", 123456.789},
        {"ZERO", 0.0},
    };
    for (const auto& p : parts)
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_Abs_value) VALUES (:n, :v)"),
                                 {{QStringLiteral(":n"), QString::fromLatin1(p.name)}, {QStringLiteral(":v"), p.value}}));
    const struct {
        const char* pattern;
        const char* found;   // the part types found, by name
    } cases[] = {
        {"10500", "R10K5"},
        {"%.0", ""},
        {"10500.0", ""},
        {"0.1", "C100N"},
        {"-2.5", "R2R5"},
        {"1e-05", "L10U"},
        {"0.0001", "X1"},
        {"100000000000000", "BIG14"},
        {"1e+15", "BIG15"},
        {"%456.78%", "R123"},
        {"0", "ZERO"},
        {"%5%", "BIG15,L10U,R10K5,R123,R2R5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        QSqlQuery q(backend.Db());
        ASSERT_TRUE(RunQuery(q, QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE QX_Abs_value LIKE :p "
                                               "ORDER BY QX_PTypeName"),
                             {{QStringLiteral(":p"), QString::fromLatin1(c.pattern)}}));
        QStringList found;
        while (q.next())
            found << q.value(0).toString();
        EXPECT_EQ(found.join(u',').toStdString(), c.found);
    }
}

} // namespace
} // namespace korvane
