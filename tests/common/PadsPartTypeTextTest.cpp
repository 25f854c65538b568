// The one grammar of the part-type library file: the pieces and extent of each part type in the
// forms real exports use, and the spots of a malformed one.

#include "common/PadsPartTypeText.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace {

QList<PartTypeText> ReadAll(const QString& text)
{
    QStringList ends;
    const QStringList lines = SplitLinesKeepingEnds(text, ends);
    const PartTypeTextReader reader(lines, ends, LastNonBlankLine(lines));
    QList<PartTypeText> items;
    qsizetype pos = 1;
    while (reader.NextHeader(pos))
        items << reader.Read(pos);
    return items;
}

} // namespace

// The two blanks after "REG3V3" stand for the empty decal field; without them its eight words
// would be a short header. Its six item lines are the header, the time stamp, one attribute and
// three gate lines; the blank line and "*END*" do not belong to it.
TEST(PadsPartTypeText, TheFormsOfRealExports)
{
    // An empty decal field, then a value over three lines in each line-end form.
    const QList<PartTypeText> noDecal =
        ReadAll(QStringLiteral("*H*\r\n\r\nREG3V3  I UND 1 1 0 0 0\r\nTIMESTAMP 2021.01.01.00.00.00\r\n\"Value\" 3.3V\r\n"
                               "GATE 1 1 0\r\nLDO\r\n1 0 U\r\n\r\n*END*\r\n"));
    ASSERT_EQ(noDecal.size(), 1);
    EXPECT_TRUE(noDecal[0].emptyDecal);
    EXPECT_EQ(noDecal[0].name, QStringLiteral("REG3V3"));
    EXPECT_EQ(noDecal[0].decalList, QString());
    EXPECT_EQ(noDecal[0].logicFamily, QStringLiteral("UND"));
    EXPECT_EQ(noDecal[0].headerRest, QStringLiteral("1 1 0 0 0"));
    EXPECT_EQ(noDecal[0].ItemLines().size(), 6);

    // <E> stands for a line's end and <I> for a break inside a value. The header counts 2
    // attributes although the first one covers three lines, so the count is of attributes, not of
    // lines.
    const QString body = QStringLiteral("*H*<E>LM317 TO220 I REG 2 1 0 0 0<E>TIMESTAMP 2021.01.01.00.00.00<E>"
                                        "\"Description\" a<I>b<I>c<E>\"Value\" LM317<E>GATE 1 1 0<E>REG<E>1 0 U<E><E>*END*<E>");
    // In the second form both breaks are a plain "\n", so the break alone does not tell a
    // continued value from a new line.
    for (const auto& [eol, inner] : {std::pair{"\r\n", "\r\r\n"}, std::pair{"\n", "\n"}}) {
        SCOPED_TRACE(inner);
        QString text = body;
        text.replace(QStringLiteral("<I>"), QLatin1String(inner)).replace(QStringLiteral("<E>"), QLatin1String(eol));
        const QList<PartTypeText> read = ReadAll(text);
        ASSERT_EQ(read.size(), 1);
        ASSERT_EQ(read[0].attributes.size(), 2);
        EXPECT_TRUE(read[0].attributes[0].continued);
        // The breaks inside the value come back as they were in the file, "\r\r\n" included, and
        // are not normalised.
        EXPECT_EQ(read[0].attributes[0].text, QStringLiteral("\"Description\" a%1b%1c").arg(QLatin1String(inner)));
        EXPECT_EQ(read[0].attributes[1].text, QStringLiteral("\"Value\" LM317"));
        EXPECT_EQ(read[0].gateLines, QStringList({"GATE 1 1 0", "REG", "1 0 U"}));
    }
    // Five words are enough for a candidate; a line of blanks is none.
    EXPECT_FALSE(IsFirstPartTypeHeaderCandidate(QStringLiteral("    ")));
    EXPECT_TRUE(IsFirstPartTypeHeaderCandidate(QStringLiteral("A B C D E")));
}

// The fault names the line that holds the bad count or text. In the gate case the header is at 1,
// the time stamp at 2 and "GATE 1 9 0" at 3, so 3 is named and not the header. A count as large as
// 2147483647 must be refused against the lines left before anything is read by it.
TEST(PadsPartTypeText, MalformedSpotsNameTheirLine)
{
    const struct {
        const char* what;
        QStringList lines; // line 0 is the file header
        PartTypeTextFault::Kind kind;
        qsizetype line;
    } cases[] = {
        {"eight words without the empty field", {"*H*", "P1 D1 I TTL 0 1 0 0", "TIMESTAMP x"}, PartTypeTextFault::ShortHeader, 1},
        {"a count that is no number", {"*H*", "P1 D1 I TTL x 0 0 0 0", "TIMESTAMP x"}, PartTypeTextFault::BadCount, 1},
        {"a count beyond the lines left", {"*H*", "P1 D1 I TTL 2147483647 0 0 0 0", "TIMESTAMP x"}, PartTypeTextFault::BadCount, 1},
        {"a gate block past the end", {"*H*", "P1 D1 I TTL 0 1 0 0 0", "TIMESTAMP x", "GATE 1 9 0", "G"}, PartTypeTextFault::BadCount, 3},
        {"one double quote", {"*H*", "P1 D1 I TTL 1 0 0 0 0", "TIMESTAMP x", "\"Value 1"}, PartTypeTextFault::BadLine, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PartTypeTextReader reader(c.lines, {}, c.lines.size());
        qsizetype pos = 1;
        try {
            reader.Read(pos);
            // Without this a reader that accepts the malformed text would pass unnoticed, as no
            // check below would run.
            ADD_FAILURE() << "read";
        } catch (const PartTypeTextFault& fault) {
            EXPECT_EQ(fault.kind, c.kind);
            EXPECT_EQ(fault.lineIndex, c.line);
        }
    }
}
