// The number, date and reference rules that every reader and writer of workbooks shares.

#include "common/workbook/CellRef.h"
#include "common/workbook/FormulaRefs.h"
#include "common/workbook/NumberFormats.h"
#include "common/workbook/WorkbookTestFiles.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace korvane::workbook;

namespace {

// Sets the default locale for the length of a test. That default belongs to the whole process, so
// the destructor puts the earlier one back, also when an ASSERT leaves the test early. saved_ is
// initialised before the constructor body runs and so holds the old locale, not the new one.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& l) : saved_(QLocale()) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

} // namespace

TEST(NumberText, ShowsUpToFifteenDigitsWithoutTrailingZeros)
{
    LocaleScope c(QLocale(QLocale::English, QLocale::UnitedStates));
    // The values sit on both sides of the limit of fifteen significant digits. 0.1 + 0.2 is stored
    // as 0.30000000000000004 and reads 0.3 once rounded to fifteen. 1e14 has exactly fifteen
    // digits and stays plain, while the eighteen digits of 123456789012345678 turn to an exponent,
    // with the last kept digit rounded up to 6.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {3, "3"},
        {0.1 + 0.2, "0.3"},
        {1234567.5, "1234567.5"},
        {-2.5, "-2.5"},
        {0, "0"},
        {100, "100"},
        {1e14, "100000000000000"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {0.000123, "0.000123"},
        {1.5e-12, "1.5E-12"},
        {2.0 / 3.0, "0.666666666666667"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(NumberText(k.value), QString::fromLatin1(k.text)) << k.value;
}

TEST(NumberText, UsesTheLocaleDecimalSeparatorAndNoGrouping)
{
    // German writes a comma before the decimals and groups thousands with points. The first must
    // show in the text and the second must not.
    LocaleScope de(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(NumberText(1234567.5), QStringLiteral("1234567,5"));
    EXPECT_EQ(NumberText(-0.25), QStringLiteral("-0,25"));
}

TEST(DateTimeText, ShortDateThenTimeUnlessMidnight)
{
    LocaleScope de(QLocale(QLocale::German, QLocale::Germany));
    // A default-constructed QLocale takes the locale just set, so this line has to follow the
    // scope. The expected dates are built from it because Qt's locale data decides how a short
    // date looks.
    const QLocale l;
    const QDate d(2024, 3, 15);
    EXPECT_EQ(DateTimeText(QDateTime(d, QTime(0, 0)), false), l.toString(d, QLocale::ShortFormat));
    EXPECT_EQ(DateTimeText(QDateTime(d, QTime(13, 45)), false),
              l.toString(d, QLocale::ShortFormat) + QStringLiteral(" 13:45"));
    EXPECT_EQ(DateTimeText(QDateTime(d, QTime(13, 45, 30)), false),
              l.toString(d, QLocale::ShortFormat) + QStringLiteral(" 13:45:30"));
    // With true as the second argument the date is left out and the time stands alone. Seconds
    // show when they are not zero, as in 13:45:30 above.
    EXPECT_EQ(DateTimeText(QDateTime(d, QTime(13, 45)), true), QStringLiteral("13:45"));
}

TEST(NumberFormats, DateFormatsAreRecognised)
{
    // Ids below 164 are built in, and 14 and 22 come with an empty code, so the id alone must be
    // enough to know them as dates. For ids from 164 on the code text decides, which is why 164
    // can stand here for both dates and plain numbers.
    struct Case {
        int id;
        const char* code;
        bool date;
        bool timeOnly;
    } cases[] = {
        {0, "General", false, false},
        {2, "0.00", false, false},
        {14, "", true, false},
        {22, "", true, false},
        {20, "h:mm", true, true},
        {46, "[h]:mm:ss", true, true},
        {164, "dd.mm.yyyy", true, false},
        {164, "yyyy-mm-dd hh:mm:ss", true, false},
        {164, "0.00 \"days\"", false, false},  // the d is quoted text
        {164, "[$-409]#,##0", false, false},   // and here inside brackets
        {164, "[Red]0.0", false, false},
        {164, "0\\d", false, false},           // an escaped letter
        {168, "h:mm", true, true},             // a built-in time code stored under a custom id
        {164, "@", false, false},
        // LibreOffice's own time codes, and what it gives a CSV "08:30".
        {164, "hh:mm", true, true},
        {165, "hh:mm:ss", true, true},
        {166, "hh:mm:ss AM/PM", true, true},
        {167, "[hh]:mm", true, true},            // elapsed hours
        {169, "[mm]:ss", true, true},
        {170, "mm:ss.00", true, true},
        {171, "dd.mm.yyyy hh:mm", true, false},
        {172, "0.0 \"h\"", false, false},      // a quoted unit is not a time
        {173, "#,##0 \\s", false, false},      // an escaped letter is not a time either
        {174, "mmm", false, false},              // no day, year, hour or second
        {175, "General", false, false},
        {176, "[$-409]h:mm AM/PM", true, true},
    };
    for (const Case& k : cases) {
        const QString code = QString::fromLatin1(k.code);
        EXPECT_EQ(IsDateFormat(k.id, code), k.date) << k.id << " " << k.code;
        // A time-only format is always a date format: both answers come from one reading.
        EXPECT_EQ(IsTimeOnlyFormat(k.id, code), k.timeOnly) << k.id << " " << k.code;
    }
}

TEST(NumberFormats, BuiltinCodes)
{
    EXPECT_EQ(BuiltinFormatCode(49), QStringLiteral("@"));
    EXPECT_EQ(BuiltinFormatCode(0), QStringLiteral("General"));
    EXPECT_EQ(BuiltinFormatCode(4), QStringLiteral("#,##0.00"));
    EXPECT_EQ(BuiltinFormatId(QStringLiteral("@")), 49);
    // A code that is not built in answers -1, because 0 is already the id of General.
    EXPECT_EQ(BuiltinFormatId(QStringLiteral("0.000")), -1);
    // Format 14 is the short date and follows the locale, unlike the codes checked above, so the
    // German locale is set just before it is asked for.
    LocaleScope de(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(BuiltinFormatCode(14), QStringLiteral("dd.mm.yy"));
}

TEST(Serials, NineteenHundredSystemKeepsItsLeapDay)
{
    // The 1900 system counts a 29 February 1900 that never was, as serial 60. So 59 is 28 February
    // and 61 is 1 March, and 60 has no real date to compare with. The fraction is the part of the
    // day gone by: 13:45:30 is 49530 of 86400 seconds, or 0.5732638889.
    struct Case {
        double serial;
        QDateTime when;
    } cases[] = {
        {1, QDateTime(QDate(1900, 1, 1), QTime(0, 0))},
        {59, QDateTime(QDate(1900, 2, 28), QTime(0, 0))},
        {61, QDateTime(QDate(1900, 3, 1), QTime(0, 0))},
        {45366, QDateTime(QDate(2024, 3, 15), QTime(0, 0))},
        {45366.5, QDateTime(QDate(2024, 3, 15), QTime(12, 0))},
        {45366.5732638889, QDateTime(QDate(2024, 3, 15), QTime(13, 45, 30))},
    };
    for (const Case& k : cases) {
        // The date is compared exactly although the last serial is rounded to ten decimals, about
        // a microsecond off. Going back, 1e-9 of a day allows less than a tenth of a millisecond.
        EXPECT_EQ(SerialToDateTime(k.serial, false), k.when) << k.serial;
        EXPECT_NEAR(DateTimeToSerial(k.when, false), k.serial, 1e-9) << k.serial;
    }
}

TEST(Serials, NumbersBeyondTheLastDateAreNoDates)
{
    // The last day is valid up to its end, so 2958465.5 passes and 2958466 does not. The 1904
    // system starts 1462 days later, which puts its last serial at 2958465 - 1462 = 2957003.
    // Infinity, NaN and 1e300 must be turned down before a conversion to a whole day number, which
    // C++ leaves undefined for them.
    struct Case {
        double serial;
        bool date1904;
        bool valid;
    } cases[] = {
        {0, false, true},
        {2958465, false, true},        // 31 December 9999
        {2958465.5, false, true},
        {2958466, false, false},
        {-1, false, false},
        {1e300, false, false},
        {-1e300, false, false},
        {std::numeric_limits<double>::infinity(), false, false},
        {std::nan(""), false, false},
        {2957003, true, true},         // 31 December 9999 counted from 1904
        {2957004, true, false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(IsDateSerial(k.serial, k.date1904), k.valid) << k.serial;
        // The check and the conversion must agree: a serial that is no date gives an invalid
        // QDateTime rather than a wrong one.
        EXPECT_EQ(SerialToDateTime(k.serial, k.date1904).isValid(), k.valid) << k.serial;
    }
    EXPECT_EQ(SerialToDateTime(2958465, false).date(), QDate(9999, 12, 31));
}

TEST(Serials, NineteenOhFourSystem)
{
    EXPECT_EQ(SerialToDateTime(0, true), QDateTime(QDate(1904, 1, 1), QTime(0, 0)));
    // The same day as serial 45366 in the 1900 system, less the 1462 days between the two starts.
    EXPECT_EQ(SerialToDateTime(43904, true), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(DateTimeToSerial(QDateTime(QDate(2024, 3, 15), QTime(0, 0)), true), 43904);
}

TEST(CellRefs, ColumnsAndAddresses)
{
    EXPECT_EQ(ColumnFromLetters(u"A"), 1);
    // Letters count in base 26 without a zero digit: K is 11 and N is 14, so KN is 11 * 26 + 14 =
    // 300. XFD is the last column a sheet has, so XFE answers 0, which is no column since they
    // count from 1.
    EXPECT_EQ(ColumnFromLetters(u"KN"), 300);
    EXPECT_EQ(ColumnFromLetters(u"XFD"), 16384);
    EXPECT_EQ(ColumnFromLetters(u"XFE"), 0);
    EXPECT_EQ(ColumnLetters(300), QStringLiteral("KN"));
    EXPECT_EQ(ColumnLetters(26), QStringLiteral("Z"));
    EXPECT_EQ(ColumnLetters(27), QStringLiteral("AA"));
    CellPos p;
    ASSERT_TRUE(ParseCellRef(u"$B$12", p));
    // CellPos holds the row first and the column second, the reverse of the written address: $B$12
    // is {12, 2}.
    EXPECT_EQ(p, (CellPos{12, 2}));
    EXPECT_FALSE(ParseCellRef(u"B0", p));
    EXPECT_FALSE(ParseCellRef(u"12", p));
    // Two rows go in at row 3. A1:B4 starts above it and ends below, so just its end moves; D7
    // moves whole; C:C names no row and stays.
    EXPECT_EQ(ShiftRowsInRangeList(QStringLiteral("A1:B4 D7 C:C"), 3, 2), QStringLiteral("A1:B6 D9 C:C"));
}

TEST(FormulaRefs, InsertedRowsMoveReferencesAtAndBelow)
{
    // A row number of 3 or more grows by 2, each end of a range on its own. The 1E5 case guards
    // against reading an exponent as column E, row 5, and Table1 must not pass for a cell either.
    struct Case {
        const char* formula;
        const char* shifted; // rows inserted at 3, count 2, on sheet "Parts"
    } cases[] = {
        {"SUM(D2:D4)", "SUM(D2:D6)"},               // a range around the insertion widens
        {"1*(+B3*C3)", "1*(+B5*C5)"},
        {"$A$1+$B$7", "$A$1+$B$9"},                  // absolute references move too
        {"Parts!A5+'Parts'!B2", "Parts!A7+'Parts'!B2"},
        {"Other!A5", "Other!A5"},                    // another sheet's cells did not move
        {"\"A5\"&A5", "\"A5\"&A7"},                  // text is never a reference
        {"LOG10(A5)", "LOG10(A7)"},                  // a function name is not a cell
        {"SUM(3:5)", "SUM(5:7)"},                   // whole rows at the insertion move
        {"SUM(A:A)", "SUM(A:A)"},
        {"A5*1E5", "A7*1E5"},
        {"'It''s'!A5", "'It''s'!A5"},
        {"Table1[Qty]+A4", "Table1[Qty]+A6"},
    };
    for (const Case& k : cases) {
        // The true says that the formula stands on the sheet that got the rows, so references
        // without a sheet name move as well.
        EXPECT_EQ(ShiftFormulaRows(QString::fromLatin1(k.formula), QStringLiteral("Parts"), true, 3, 2),
                  QString::fromLatin1(k.shifted))
            << k.formula;
    }
    // Defined names only follow references that name the sheet.
    EXPECT_EQ(ShiftFormulaRows(QStringLiteral("Parts!$A$1:$D$5"), QStringLiteral("Parts"), false, 3, 2),
              QStringLiteral("Parts!$A$1:$D$7"));
    // Row 1 lies above the insertion, so even a reference that names the sheet stays as it is.
    EXPECT_EQ(ShiftFormulaRows(QStringLiteral("Parts!$1:$1"), QStringLiteral("Parts"), false, 3, 2),
              QStringLiteral("Parts!$1:$1"));
}

TEST(FormulaRefs, CopiedFormulasMoveRelativeParts)
{
    // The numbers are the rows and then the columns the copy lies away from its source.
    EXPECT_EQ(TranslateFormula(QStringLiteral("1*(+B2*C2)"), 1, 0), QStringLiteral("1*(+B3*C3)"));
    // Two rows down and one column right: $B2 keeps its column and becomes $B4, C$2 keeps its row
    // and becomes D$2, and $D$2 stays.
    EXPECT_EQ(TranslateFormula(QStringLiteral("$B2*C$2+$D$2"), 2, 1), QStringLiteral("$B4*D$2+$D$2"));
    EXPECT_EQ(TranslateFormula(QStringLiteral("SUM(A1:A3)"), 0, 2), QStringLiteral("SUM(C1:C3)"));
}
