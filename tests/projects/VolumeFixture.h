#pragma once
// Stored revisions with main and variant volumes for the volume routines and the volume window:
// RES placed three times in P/1 (main volume 10) and twice in P/2 (5); variant V of P/1 (volume 7)
// substitutes SUB for R1 and R2 (installed) and for R3 (not installed); ZERO placed in P/3 whose
// main volume is 0; MISSING placed in P/1 but absent from Parttypes; a stale tblPartQtys row.

#include "DesignStoreFixture.h"
#include "projects/DesignStore.h"

#include <QMap>

namespace korvane::test {

class VolumeFixture : public DesignStoreFixture {
protected:
    QMap<QString, qint32> ids;   // "P/1" -> ID

    void SetUp() override
    {
        DesignStoreFixture::SetUp();
        backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName) VALUES ('RES'), ('SUB'), ('ZERO'), ('UNUSED')"));
        DesignPartRec r1 = Part(QStringLiteral("R1"), QStringLiteral("RES"), 0, 0);
        r1.Variants = {Entry(QStringLiteral("V"), QStringLiteral("A"), true, QStringLiteral("SUB"))};
        DesignPartRec r2 = Part(QStringLiteral("R2"), QStringLiteral("RES"), 0, 0);
        r2.Variants = {Entry(QStringLiteral("V"), QStringLiteral("A"), true, QStringLiteral("SUB"))};
        DesignPartRec r3 = Part(QStringLiteral("R3"), QStringLiteral("RES"), 0, 0);
        r3.Variants = {Entry(QStringLiteral("V"), QStringLiteral("A"), false, QStringLiteral("SUB"))};
        Save(QStringLiteral("1"), {r1, r2, r3, Part(QStringLiteral("M1"), QStringLiteral("MISSING"), 0, 0)},
             {Variant(QStringLiteral("V"), QStringLiteral("A"), 1)});
        Save(QStringLiteral("2"), {Part(QStringLiteral("R1"), QStringLiteral("RES"), 0, 0),
                                   Part(QStringLiteral("R2"), QStringLiteral("RES"), 0, 0)}, {});
        Save(QStringLiteral("3"), {Part(QStringLiteral("Z1"), QStringLiteral("ZERO"), 0, 0)}, {});
        Exec(QStringLiteral("INSERT INTO tblProjQtys (projID, Qty) VALUES (%1, 10), (%2, 5), (%3, 0)")
                 .arg(ids["P/1"]).arg(ids["P/2"]).arg(ids["P/3"]));
        Exec(QStringLiteral("INSERT INTO tblProjVarQtys (projID, avID, vQty) SELECT projID, avID, 7 FROM QX_MG_AVnames"));
        Exec(QStringLiteral("INSERT INTO tblPartQtys (pTyp, Qty) VALUES ('STALE', 3), ('MISSING', 99)"));
    }
    void Save(const QString& version, QList<DesignPartRec> parts, const QList<VariantRec>& variants)
    {
        ProjectHeaderRec h = Header(QStringLiteral("P"), version);
        qint32 id = 0;
        ASSERT_EQ(SaveDesignVersion(h, parts, variants, false, id), VersionSave::Saved);
        ids.insert(QStringLiteral("P/") + version, id);
    }
    void Exec(const QString& sql) { backend.Exec(sql); }
    QString Volume(const QString& partType)
    {
        return One(QStringLiteral("SELECT Qty FROM tblPartQtys WHERE pTyp = '") + partType + QStringLiteral("'"));
    }
};

} // namespace korvane::test
