#pragma once
// Helpers of the part-type format tests: fixture lines and record comparison.

#include "library/formats/PtypeRecords.h"
#include "support/Paths.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

namespace korvane::test {

// The lines of a library fixture (Windows-1252, CR LF).
inline QStringList LibraryFixtureLines(const QString& name)
{
    QFile file(FixturePath(QStringLiteral("library/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

inline std::string Str(const QString& text) { return text.toStdString(); }

// Every field the file carries; SourceName, AbsValue and LibraryName only when asked, since a
// new reading makes them afresh.
inline void ExpectSamePartType(const PtypeItemRec& a, const PtypeItemRec& b, bool fromReading)
{
    SCOPED_TRACE(Str(a.Name));
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.DecalList, b.DecalList);
    EXPECT_EQ(a.LogicFamily, b.LogicFamily);
    EXPECT_EQ(a.HeaderRest, b.HeaderRest);
    EXPECT_EQ(a.UnitsWord, b.UnitsWord);
    EXPECT_EQ(a.GateLines, b.GateLines);
    EXPECT_EQ(a.GateCount, b.GateCount);
    EXPECT_EQ(a.SigPinLines, b.SigPinLines);
    EXPECT_EQ(a.AlphaPinLines, b.AlphaPinLines);
    EXPECT_EQ(a.UnusedPinLines, b.UnusedPinLines);
    EXPECT_EQ(a.TimeStamp.TimeStamp, b.TimeStamp.TimeStamp);
    EXPECT_EQ(a.AttrCount, b.AttrCount);
    ASSERT_EQ(a.Attributes.size(), b.Attributes.size());
    for (qsizetype i = 0; i < a.Attributes.size(); ++i) {
        EXPECT_EQ(a.Attributes[i].Name, b.Attributes[i].Name) << i;
        EXPECT_EQ(a.Attributes[i].Value, b.Attributes[i].Value) << i;
        if (fromReading) {
            EXPECT_EQ(a.Attributes[i].SourceName, b.Attributes[i].SourceName) << i;
        }
    }
    if (fromReading) {
        EXPECT_EQ(a.LibraryName, b.LibraryName);
        EXPECT_DOUBLE_EQ(a.AbsValue, b.AbsValue);
    }
}

} // namespace korvane::test
