#pragma once
// The records the readers give, written out as text, so that a target can check that an unchanged
// input read twice gives the same records (the records have no comparison of their own; a "nan"
// coordinate compares equal as text).

#include "common/Records.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace korvane::fuzz {

inline QString Described(const QList<NameValueRec>& attrs)
{
    QStringList out;
    for (const NameValueRec& attr : attrs)
        out << attr.SourceName + QLatin1Char('|') + attr.Name + QLatin1Char('=') + attr.Value + QLatin1Char('|')
                   + attr.Spare;
    return out.join(QLatin1Char(';'));
}

inline QString Described(const DesignPartRec& part)
{
    QStringList out{part.RefDes, part.Parttype, part.Decal, part.GateDecals, part.LogicFamily,
                    QString::number(part.AltDecalIndex), QString::number(part.Layer),
                    QString::number(part.SourceKind), QString::number(part.Xloc), QString::number(part.Yloc),
                    QString::number(part.Rotation), QString::number(part.ECORegistered),
                    QString::number(part.OnSheet), QString::number(part.Remapped),
                    QString::number(part.AttrCount), Described(part.Attributes),
                    QString::number(part.SheetCount), part.SheetNames.join(QLatin1Char(',')),
                    QString::number(part.VariantCount)};
    for (const PartVariantEntry& v : part.Variants)
        out << v.VariantName + QLatin1Char(',') + QString::number(v.Installed) + QLatin1Char(',')
                   + QString::number(v.HasSubstitute) + QLatin1Char(',') + v.Substitute + QLatin1Char(',')
                   + v.VariantRev;
    return out.join(QLatin1Char('\n'));
}

inline QStringList Described(const QList<DesignPartRec>& parts)
{
    QStringList out;
    for (const DesignPartRec& part : parts)
        out << Described(part);
    return out;
}

inline QStringList Described(const QList<AtonPartRec>& parts)
{
    QStringList out;
    for (const AtonPartRec& part : parts)
        out << part.ItemCode + QLatin1Char('|') + part.ItemVer + QLatin1Char('|') + part.LibraryName
                   + QLatin1Char('|') + part.PtypeName + QLatin1Char('|') + QString::number(part.AttrCount)
                   + QLatin1Char('|') + QString::number(part.Found) + QLatin1Char('|') + Described(part.Attributes);
    return out;
}

// True when no two records carry the same designator (compared exactly).
inline bool OneRecordPerDesignator(const QList<DesignPartRec>& parts)
{
    QSet<QString> seen;
    for (const DesignPartRec& part : parts) {
        if (seen.contains(part.RefDes))
            return false;
        seen.insert(part.RefDes);
    }
    return true;
}

} // namespace korvane::fuzz
