// The part editor's inventory rows and the reading of its two boxes.

#include "browser/basInventory.h"

#include "support/TempBackend.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(InventoryBoxes, QuantityAndPriceTexts)
{
    struct QtyCase {
        const char* text;
        bool ok;
        qint32 qty;
    };
    // An empty box counts as 0, surrounding blanks are ignored and 2.6 is rounded to 3. Letters
    // after the digits make the whole text invalid, and 3000000000 is refused because a qint32
    // ends at 2147483647.
    const QtyCase qtys[] = {{"", true, 0}, {"12", true, 12}, {"2.6", true, 3}, {" 7 ", true, 7}, {"-4", true, -4},
                            {"abc", false, 0}, {"12x", false, 0}, {"3000000000", false, 0}};
    for (const QtyCase& c : qtys) {
        // Starts at a value none of the cases expects, so a parser that accepts the empty text
        // without setting the number is caught.
        qint32 qty = -1;
        EXPECT_EQ(ParseInventoryQty(QLatin1String(c.text), qty), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(qty, c.qty) << c.text;
    }
    struct PriceCase {
        const char* text;
        bool ok;
        double price;
    };
    // A price takes a multiplier letter, 2k being 2000, where the quantity box refuses any letter.
    const PriceCase prices[] = {{"", true, 0}, {"1.5", true, 1.5}, {"2k", true, 2000}, {"0.25", true, 0.25},
                                {"abc", false, 0}};
    for (const PriceCase& c : prices) {
        double price = -1;
        EXPECT_EQ(ParseUnitPrice(QLatin1String(c.text), price), c.ok) << c.text;
        if (c.ok)
            EXPECT_DOUBLE_EQ(price, c.price) << c.text;
    }
}

TEST(InventoryRows, TheFirstSaveAddsTheRowAndTheNextUpdatesIt)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
    // Values no inventory row holds, to show that a lookup without a row succeeds and leaves both
    // arguments alone. Callers must therefore set their defaults beforehand.
    qint32 qty = 99;
    double price = 9.5;
    ASSERT_TRUE(GetInventoryQtyPrice(QStringLiteral("R10K"), qty, price));
    EXPECT_EQ(qty, 99) << "no row leaves the numbers as they were";
    EXPECT_EQ(price, 9.5);

    ASSERT_TRUE(SaveInventoryRow(QStringLiteral("R10K"), 12, 1.5));
    // The name differs only in case and must meet the row already there; the count of 1 below
    // proves that no second row was added.
    ASSERT_TRUE(SaveInventoryRow(QStringLiteral("r10k"), 3, 2000));
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT count(*) FROM QX_MG_Inventory")).toInt(), 1);
    ASSERT_TRUE(GetInventoryQtyPrice(QStringLiteral("R10K"), qty, price));
    EXPECT_EQ(qty, 3);
    EXPECT_EQ(price, 2000);

    // A failing table: false, with the error, nothing written.
    ASSERT_TRUE(backend.Exec(QStringLiteral("DROP TABLE QX_MG_Inventory")));
    DbError err;
    EXPECT_FALSE(SaveInventoryRow(QStringLiteral("R10K"), 1, 1, &err));
    EXPECT_TRUE(err.IsSet());
    // A table that cannot be read gives false, which sets a failure apart from the true returned
    // when there is merely no row.
    EXPECT_FALSE(GetInventoryQtyPrice(QStringLiteral("R10K"), qty, price));
}

} // namespace
} // namespace korvane
