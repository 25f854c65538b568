// The index ranges that serve a case-blind LIKE with a literal beginning: each spelling of the
// beginning that folds to it, and the same rows as the plain LIKE on either engine.

#include "database/LikeRanges.h"

#include "database/SqlHelpers.h"
#include "support/QueryPlan.h"
#include "support/TempBackend.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane {

// GoogleTest finds this printer by argument-dependent lookup, so it stands outside the unnamed
// namespace. The unequal brackets show that low belongs to the range and high does not.
void PrintTo(const NocaseRange& range, std::ostream* os)
{
    *os << "[" << range.low.toStdString() << ", " << range.high.toStdString() << ")";
}

namespace {

TEST(LikePrefixRanges, EachSpellingOfTheBeginningIsOneRange)
{
    // These two characters fold to k and s, but SQLite's NOCASE folds ASCII letters alone. In the
    // index they sort far from k and s, so each needs a range of its own.
    const QString kelvin = QString(QChar(0x212A));
    const QString longS = QString(QChar(0x017F));
    struct Case {
        const char* what;
        QString pattern;
        QChar escape;
        // Spellings multiply with each letter. For "sk" the s has two and the k has two, which
        // makes four and exceeds a bound of 3, so the beginning is cut to "s" with two ranges.
        int maxRanges;
        QList<NocaseRange> ranges;
    } const cases[] = {
        {"ASCII letters: NOCASE orders both cases alike", QStringLiteral("QFP%"), QChar(), 16,
         {{QStringLiteral("qfp"), QStringLiteral("qfq")}}},
        {"s also spelled as a long s", QStringLiteral("SOT%"), QChar(), 16,
         {{QStringLiteral("sot"), QStringLiteral("sou")}, {longS + QStringLiteral("ot"), longS + QStringLiteral("ou")}}},
        {"a wildcard ends the beginning", QStringLiteral("Q_P%"), QChar(), 16, {{QStringLiteral("q"), QStringLiteral("r")}}},
        {"the last letter z: the next code point", QStringLiteral("DIZ%"), QChar(), 16,
         {{QStringLiteral("diz"), QStringLiteral("di{")}}},
        {"an escaped wildcard is literal", QStringLiteral("DIP\\_8%"), QLatin1Char('\\'), 16,
         {{QStringLiteral("dip_8"), QStringLiteral("dip_9")}}},
        {"without an escape the backslash is literal", QStringLiteral("A\\_"), QChar(), 16,
         {{QStringLiteral("a\\"), QStringLiteral("a]")}}},
        {"a letter with a capital beyond ASCII", QStringLiteral("ž%"), QChar(), 16,
         {{QStringLiteral("ž"), QStringLiteral("ſ")}, {QStringLiteral("Ž"), QStringLiteral("ž")}}},
        {"k also spelled with the Kelvin sign", QStringLiteral("K1"), QChar(), 16,
         {{QStringLiteral("k1"), QStringLiteral("k2")}, {kelvin + u'1', kelvin + u'2'}}},
        {"as many characters as keep within the bound", QStringLiteral("sk"), QChar(), 3,
         {{QStringLiteral("s"), QStringLiteral("t")}, {longS, QString(QChar(0x0180))}}},
        {"a wildcard first: no range", QStringLiteral("%SO"), QChar(), 16, {}},
        {"an empty pattern: no range", QString(), QChar(), 16, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Comparing the lists also fixes the order of the ranges: the lower-case spelling comes
        // first.
        EXPECT_EQ(LikePrefixRanges(c.pattern, c.escape, c.maxRanges), c.ranges);
    }
}

class PrefixLikeConditionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        // The names hold near misses on purpose: SO_8 beside SOx8 for an escaped underscore, 50%
        // beside 500 for an escaped percent sign, and K10 spelled with the Kelvin sign beside k10.
        const QStringList names = {
            QStringLiteral("SOT23"), QStringLiteral("sot223"), QStringLiteral("SoIC8"), QStringLiteral("SO_8"),
            QStringLiteral("SOx8"), QStringLiteral("ŽLUTÁ"), QStringLiteral("žlutá"), QStringLiteral("Žába"),
            QString(QChar(0x212A)) + QStringLiteral("10"), QStringLiteral("k10"), QStringLiteral("K100"),
            QString(QChar(0x017F)) + QStringLiteral("OT"), QStringLiteral("ΩR"), QStringLiteral("ωr5"),
            QStringLiteral("50%"), QStringLiteral("500"), QStringLiteral("T"), QString()};
        for (const QString& name : names)
            ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Decals (QX_DECAL) VALUES (:n)"), {{QStringLiteral(":n"), name}}));
        // NULL satisfies neither LIKE nor a range comparison, so this row must stay out of the
        // results.
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Decals (QX_DECAL) VALUES (NULL)")));
    }

    QStringList Names(const QString& where, const QVariantMap& values)
    {
        // Sorting by rowid makes two results comparable, since an index would hand out the rows in
        // name order. A query that fails is reported here and gives an empty list.
        QSqlQuery q(backend.Db());
        QStringList out;
        EXPECT_TRUE(RunQuery(q, QStringLiteral("SELECT QX_DECAL FROM Decals WHERE ") + where + QStringLiteral(" ORDER BY rowid"),
                             values));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    test::TempBackend backend;
};

struct PatternCase {
    QString pattern;
    QChar escape;
    int found; // on a back-end file, whose LIKE folds every letter's case
};

// The count 6 for "so%" is made of SOT23, sot223, SoIC8, SO_8, SOx8 and the name that begins with
// a long s. With the underscore escaped, SO_8 alone is left. "5_0" finds 500 but not 50%, whose
// third character is no 0.
const PatternCase kPatterns[] = {
    {QStringLiteral("so%"), QChar(), 6},        {QStringLiteral("SOT%"), QChar(), 3},
    {QStringLiteral("so\\_%"), QLatin1Char('\\'), 1}, {QStringLiteral("ŽLUT%"), QChar(), 2},
    {QStringLiteral("žá%"), QChar(), 1},        {QStringLiteral("k10%"), QChar(), 3},
    {QStringLiteral("ωR%"), QChar(), 2},        {QStringLiteral("50\\%%"), QLatin1Char('\\'), 1},
    {QStringLiteral("5_0"), QChar(), 1},        {QStringLiteral("%8"), QChar(), 3},
    {QStringLiteral("t"), QChar(), 1},          {QStringLiteral("x%"), QChar(), 0},
};

QString PlainLike(const PatternCase& c)
{
    QString plain = QStringLiteral("QX_DECAL LIKE :p");
    // A null escape means that the pattern has none, so the clause is left out; SQLite demands
    // exactly one character after ESCAPE.
    if (!c.escape.isNull())
        plain += QStringLiteral(" ESCAPE '") + c.escape + u'\'';
    return plain;
}

TEST_F(PrefixLikeConditionTest, FindsWhatThePlainLikeFinds)
{
    for (const PatternCase& c : kPatterns) {
        SCOPED_TRACE(c.pattern.toStdString());
        const BoundCondition condition =
            PrefixLikeCondition(backend.Db(), QStringLiteral("QX_DECAL"), QStringLiteral(":p"), c.pattern, c.escape);
        // The plain LIKE on the same connection is the yardstick here, not the stored count, so
        // the test does not depend on how an engine folds letters beyond ASCII.
        EXPECT_EQ(Names(condition.sql, condition.values), Names(PlainLike(c), {{QStringLiteral(":p"), c.pattern}}));
    }
}

// The back end's own LIKE keeps SQLite off the name index; the ranges put it back on and find
// every spelling.
TEST_F(PrefixLikeConditionTest, APrefixIsReadFromTheIndexOnAFileBackEnd)
{
    const QString select = QStringLiteral("SELECT QX_DECAL FROM Decals WHERE ");
    const QStringList plainScans = test::TableScans(backend.Db(), select + QStringLiteral("QX_DECAL LIKE :p ESCAPE '\\'"));
    // Fatal, because the next line reads element 0. This scan is the baseline: without it, an
    // index in the later plans would prove nothing about the ranges.
    ASSERT_EQ(plainScans.size(), 1);
    EXPECT_TRUE(plainScans[0].startsWith(QLatin1String("SCAN Decals"))) << plainScans[0].toStdString();
    for (const PatternCase& c : kPatterns) {
        SCOPED_TRACE(c.pattern.toStdString());
        const BoundCondition condition =
            PrefixLikeCondition(backend.Db(), QStringLiteral("QX_DECAL"), QStringLiteral(":p"), c.pattern, c.escape);
        EXPECT_EQ(Names(condition.sql, condition.values).size(), c.found);
        // "%8" has no literal beginning and so no range to look up. "5_0" still goes on, as its
        // "5" is enough.
        if (c.pattern.startsWith(u'%'))
            continue;
        QString error;
        const QString plan = test::QueryPlan(backend.Db(), select + condition.sql, &error).join(u'\n');
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        // A pattern with several spellings needs the index for each of them; one left without it
        // would bring back a table scan.
        EXPECT_TRUE(test::TableScans(backend.Db(), select + condition.sql).isEmpty()) << plan.toStdString();
        // Both comparisons must appear in the plan: with the lower bound alone, SQLite would read
        // on to the end of the index.
        EXPECT_TRUE(plan.contains(QLatin1String("INDEX Decals_QX_DECAL (QX_DECAL>? AND QX_DECAL<?)")))
            << plan.toStdString();
    }
}

} // namespace
} // namespace korvane
