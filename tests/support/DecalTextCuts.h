#pragma once
// What the tests of the decal grammars share: the lines of a fixture, a read of every decal of a
// file as its readers do it, and the walk that cuts a file after each of its lines.

#include <QList>
#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <utility>

namespace korvane {

// The lines of a fixture.
template <std::size_t N>
QStringList DecalFixtureLines(const char* const (&lines)[N])
{
    QStringList out;
    for (const char* line : lines)
        out << QString::fromLatin1(line);
    return out;
}

// Every decal of `lines`, header after header up to "*END*". Throws the reader's fault.
template <typename Reader>
auto ReadAllDecals(const QStringList& lines)
{
    const Reader reader(lines, lines.size());
    QList<decltype(reader.Read(std::declval<qsizetype&>()))> decals;
    qsizetype pos = 0;
    while (reader.NextHeader(pos))
        decals << reader.Read(pos);
    return decals;
}

// Cuts `lines` (whose last line is "*END*") after each line from the first to the one before
// "*END*", ends what is left with "*END*" and reads it. A cut in `wholeDecals` falls between decals
// and reads the decals it maps to; any other falls inside a decal, and the fault is a cut-off file
// named on `countLine(cut)`, the line whose count runs out.
template <typename Reader, typename Fault>
void ExpectEachCutReadsOrNamesItsCountLine(const QStringList& lines, const QMap<qsizetype, qsizetype>& wholeDecals,
                                           const std::function<qsizetype(qsizetype)>& countLine)
{
    for (qsizetype cut = 1; cut < lines.size() - 1; ++cut) {
        SCOPED_TRACE(cut);
        QStringList cutLines = lines.first(cut);
        cutLines << QStringLiteral("*END*");
        try {
            const auto decals = ReadAllDecals<Reader>(cutLines);
            EXPECT_TRUE(wholeDecals.contains(cut));
            EXPECT_EQ(decals.size(), wholeDecals.value(cut));
        } catch (const Fault& fault) {
            EXPECT_FALSE(wholeDecals.contains(cut));
            EXPECT_EQ(fault.kind, Fault::CutOff);
            EXPECT_EQ(fault.lineIndex, countLine(cut));
        }
    }
}

} // namespace korvane
