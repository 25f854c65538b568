// Attribute lines as the verification reads them: the one line splitter of common/ with the
// library formats' metric conversion handed in, over every example and edge case of the rules.

#include "common/PadsLineWords.h"
#include "library/formats/PtypeExport.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(VerifyLineParsing, AttributeLinesWithTheMetricRule)
{
    const MetricConversion metric = ConvertMmValue;
    const struct {
        const char* line;
        bool convert;
        const char* name;
        const char* value;
    } cases[] = {
        {"\"Part Number\" ABC-1", true, "Part Number", "ABC-1"},
        {"Value 10k", true, "Value", "10k"},
        {"Height 2.5mm", true, "Height", "2.5"},
        {"Height 2.5mm", false, "Height", "2.5mm"},
        {"Height 10mm", true, "Height", "10"},
        {"Value  10k", true, "Value", " 10k"},
        {"Tol 5% \"A\"", true, "Tol 5% ", "\""},
        {"\"Description\"", true, "Description", ""},
        {"\"Value\"10k", true, "Value", "0k"},
        {"\"Height\"x2.54mm", true, "Height", "2.54"},
        {" Value 10k", true, "Value", "10k"},
        {"V", true, "V", ""},
        {"\"", true, "", ""},
        {"", true, "", ""},
        // Not metric values: two characters only, upper case, a trailing blank, no number.
        {"Pad mm", true, "Pad", "mm"},
        {"Height 2.54MM", true, "Height", "2.54MM"},
        {"Height 2.54 mm ", true, "Height", "2.54 mm "},
        {"Code abcmm", true, "Code", "abcmm"},
        {"Offset -1mm", true, "Offset", "-1mm"},
    };
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    for (const auto& c : cases) {
        const NameValueRec attr = GetAttrFrLine(QString::fromUtf8(c.line), c.convert ? metric : MetricConversion());
        EXPECT_EQ(attr.Name.toStdString(), c.name) << "'" << c.line << "'";
        EXPECT_EQ(attr.Value.toStdString(), c.value) << "'" << c.line << "'";
    }
    QLocale::setDefault(before);
}

} // namespace
} // namespace korvane
