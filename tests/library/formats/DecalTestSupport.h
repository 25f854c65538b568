/*
 * Turns a decal file into records and a record into plain text. The file goes through the two
 * steps of the production reader, first into an array and then into decal records. The text
 * follows the order of the record: header, time, attributes, labels, pieces, texts, terminals,
 * stacks, geometry. Rows that belong to a piece or a stack are indented beneath it, so a
 * difference between two dumps points to its owner.
 */
#pragma once
// Helpers of the decal tests: reading a decal fixture and a text form of a decal record that
// shows every field, so two readings can be compared whole.

#include "library/formats/DecalRecords.h"
#include "library/formats/PcbDecalReader.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"

#include <QLocale>
#include <QStringList>

namespace korvane::test {

inline QString DecalFixture(const QString& name)
{
    return FixturePath(QStringLiteral("library/") + name);
}

// decals.asc holds one decal whose name has a double quote: reading it shows one warning.
inline QList<DecalItemRec> ReadDecalFixture()
{
    // The scripted answer has to be in place before the read below, because the warning comes up
    // while the records are built.
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Illegal character found in decal name  CAP\"Q"));
    const QString path = DecalFixture(QStringLiteral("decals.asc"));
    const DecalReadResult read = PCBDecalAsciiToPD_Items(ReadDecalAsciiToArray(path), nullptr, path);
    // A failed read marks the test as failed but does not stop it: the caller still gets whatever
    // decals were read, so it should check the list before indexing into it.
    EXPECT_TRUE(read.Loaded());
    return read.decals;
}

inline QString DumpDecal(const DecalItemRec& d)
{
    QStringList out;
    // The shortest text that reads back as the same double: 0.1 stays "0.1", while 1 and 1.0000001
    // stay different, which the default six digits would merge.
    const auto n = [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); };
    const DecalHeaderRec& h = d.Header;
    // The counts are the header's own fields, not the sizes of the lists, so a count of 3 above
    // two piece lines shows up in the text.
    out << QStringLiteral("header %1 %2 %3 %4 %5 %6 %7 %8 %9 %10")
               .arg(h.Name)
               .arg(h.UnitsFlag)
               .arg(n(h.X), n(h.Y))
               .arg(h.AttrCount)
               .arg(h.LabelCount)
               .arg(h.PieceCount)
               .arg(h.TextCount)
               .arg(h.TerminalCount)
               .arg(h.StackCount);
    out << QStringLiteral("time ") + d.TimeStamp.TimeStamp.toString(Qt::ISODate);
    // The brackets make empty values and trailing blanks visible: an empty value ends in "[]".
    for (const NameValueRec& a : d.Attributes)
        out << QStringLiteral("attr [%1] [%2]").arg(a.Name, a.Value);
    for (const DecalLabelRec& l : d.Labels)
        out << QStringLiteral("label %1 %2 %3 %4 %5 %6 %7 %8 %9 [%10]")
                   .arg(n(l.X), n(l.Y), n(l.Rotation))
                   .arg(l.Mirror)
                   .arg(n(l.Height), n(l.Width))
                   .arg(l.Layer)
                   .arg(l.Justification)
                   .arg(l.Flags)
                   .arg(l.Text);
    for (const DecalPieceRec& p : d.Pieces) {
        out << QStringLiteral("piece %1 %2 %3 %4 %5").arg(p.PieceType).arg(p.CoordCount).arg(n(p.Width)).arg(p.Layer).arg(p.LineStyle);
        for (const DecalCoordRec& c : p.Coords)
            out << QStringLiteral("  coord %1 %2 %3 %4 %5 %6 %7 %8 %9")
                       .arg(n(c.X), n(c.Y), n(c.AB), n(c.AA), n(c.AX1), n(c.AY1), n(c.AX2), n(c.AY2))
                       .arg(c.IsArc);
    }
    for (const DecalTextRec& t : d.Texts)
        out << QStringLiteral("text [%1] [%2]").arg(t.HeaderLine, t.TextLine);
    for (const DecalTerminalRec& t : d.Terminals)
        out << QStringLiteral("terminal %1 %2").arg(n(t.X), n(t.Y));
    for (const DecalStackRec& s : d.Stacks) {
        out << QStringLiteral("stack [%1] %2 %3 %4 %5 %6 %7 %8")
                   .arg(s.HeaderLine)
                   .arg(s.PinNumber)
                   .arg(s.LayerLineCount)
                   .arg(s.Plated)
                   .arg(n(s.DrillDiameter), n(s.DrillOrientation), n(s.DrillLength), n(s.DrillOffset));
        for (const DecalStackLayerRec& l : s.LayerLines)
            out << QStringLiteral("  layer %1 %2 %3 %4 %5 %6 %7 %8 %9")
                       .arg(l.LayerNumber)
                       .arg(n(l.Width))
                       .arg(l.Shape)
                       .arg(n(l.InternalDiameter), n(l.FingerOrientation), n(l.FingerLength), n(l.FingerOffset),
                            n(l.ThermalSpokeWidth))
                       .arg(l.NumOfThermalSpokes);
    }
    const DecalGeometryRec& g = d.Geometry;
    // An arg call fills the lowest markers still open: the count takes %1, the nine numbers %2 to
    // %10, the last call %11 to %13. Arguments must therefore keep the order of the markers.
    out << QStringLiteral("geometry %1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 [%13]")
               .arg(g.PinCount)
               .arg(n(g.PinPitch), n(g.RowPitchOO), n(g.RowPitchCC), n(g.RowPitchII), n(g.Dx), n(g.Dy), n(g.Angle),
                    n(g.BodyX1), n(g.BodyY1))
               .arg(n(g.BodyX2), n(g.BodyY2), g.Height);
    return out.join(u'\n');
}

} // namespace korvane::test
