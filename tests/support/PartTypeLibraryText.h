#pragma once
// A part-type library in the layout of a PADS export, for tests that load one: each named part
// type (a two-pin resistor with a time stamp, "Value" and "Tolerance" and one gate), then "*END*".

#include <QString>
#include <QStringList>

namespace korvane::test {

inline QStringList PartTypeLibraryLines(const QStringList& names)
{
    QStringList lines{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V9*"), QString()};
    for (qsizetype p = 0; p < names.size(); ++p) {
        lines << QStringLiteral("%1 R0805 I RES 2 1 0 0 0").arg(names.at(p));
        lines << QStringLiteral("TIMESTAMP 2026.01.02.03.04.05");
        lines << QStringLiteral("\"Value\" %1k").arg(p % 1000);
        lines << QStringLiteral("\"Tolerance\" %1%").arg(1 + p % 5);
        lines << QStringLiteral("GATE 1 2 0") << QStringLiteral("RES") << QStringLiteral("1 0 U")
              << QStringLiteral("2 0 U") << QString();
    }
    lines << QStringLiteral("*END*");
    return lines;
}

// The names prefix0, prefix1, ... of `count` part types.
inline QStringList NumberedNames(const QString& prefix, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << prefix + QString::number(i);
    return names;
}

} // namespace korvane::test
