#pragma once
// A small library for the variant tests: part types with a PNUM column and a QX_DECAL list, and a
// part type whose PNUM lives only in QX_Attributes; plus builders for parts, entries and variants.

#include "common/Records.h"
#include "support/TempBackend.h"

#include <QString>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace korvane::test {

inline void AddPnumColumn(const TempBackend& be)
{
    ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN PNUM VARCHAR(50) COLLATE NOCASE")));
}

// A part type; an invalid `pnum` leaves the column Null.
inline void AddPtype(const TempBackend& be, const QString& name, const QVariant& pnum, const QString& decal = {})
{
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_DECAL, PNUM) VALUES (:n, :d, :p)"),
                        {{QStringLiteral(":n"), name}, {QStringLiteral(":d"), decal}, {QStringLiteral(":p"), pnum}}));
}

// A QX_Attributes row of the part type of that name.
inline void AddAttrRow(const TempBackend& be, const QString& ptype, const QString& attr, const QString& value)
{
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                       "SELECT QX_ID, :a, :v FROM Parttypes WHERE QX_PTypeName = :n"),
                        {{QStringLiteral(":n"), ptype}, {QStringLiteral(":a"), attr}, {QStringLiteral(":v"), value}}));
}

inline VariantRec Variant(const QString& name, const QString& rev = {}, const QString& source = {})
{
    VariantRec v;
    v.Name = name;
    v.Rev = rev;
    v.Source = source;
    return v;
}

inline PartVariantEntry NotInstalled(const QString& name, const QString& rev = {})
{
    PartVariantEntry e;
    e.VariantName = name;
    e.VariantRev = rev;
    return e;
}

inline PartVariantEntry AsDrawn(const QString& name, const QString& rev = {})
{
    PartVariantEntry e = NotInstalled(name, rev);
    e.Installed = true;
    return e;
}

// A substitution with the pair (attr, code) when `attr` is given.
inline PartVariantEntry Substituted(const QString& name, const QString& rev, const QString& substitute,
                                    const QString& attr = {}, const QString& code = {}, bool decalMismatch = false)
{
    PartVariantEntry e = AsDrawn(name, rev);
    e.HasSubstitute = true;
    e.Substitute = substitute;
    e.DecalMismatch = decalMismatch;
    if (!attr.isEmpty()) {
        e.Properties = {StringPairRec{attr, code}};
        e.PropertyCount = 1;
    }
    return e;
}

inline DesignPartRec PartWith(const QString& refDes, const QList<PartVariantEntry>& entries,
                              const QString& ptype = QStringLiteral("RES"))
{
    DesignPartRec p;
    p.RefDes = refDes;
    p.Parttype = ptype;
    p.Variants = entries;
    p.VariantCount = entries.size();
    return p;
}

} // namespace korvane::test
