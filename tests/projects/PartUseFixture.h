#pragma once
// Stored versions that use part types in every way the parts-versus-library check and the
// where-used window tell apart: as parts, as substitutes installed, not installed and empty, in a
// letter case other than the library's, and missing from the library.

#include "DesignStoreFixture.h"
#include "projects/DesignStore.h"

#include <QMap>

namespace korvane::test {

class PartUseFixture : public DesignStoreFixture {
protected:
    QMap<QString, qint32> ids;   // "P1" -> ID

    void SetUp() override
    {
        DesignStoreFixture::SetUp();
        backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName) VALUES ('RES-10K'), ('OTHER'), ('PX'), ('PY'), "
                                    "('PZ'), ('SUBZ')"));
        // P1: MISS-A placed twice; res-10k differs from the library only in case; R2's substitute
        // SUB-X is installed, R3's SUB-NI is not, R1 is installed as drawn.
        DesignPartRec r1 = Part(QStringLiteral("R1"), QStringLiteral("MISS-A"), 0, 0);
        r1.Variants = {Entry(QStringLiteral("V1"), QStringLiteral("A"), true)};
        DesignPartRec r2 = Part(QStringLiteral("R2"), QStringLiteral("MISS-A"), 0, 0);
        r2.Variants = {Entry(QStringLiteral("V1"), QStringLiteral("A"), true, QStringLiteral("SUB-X"))};
        DesignPartRec r3 = Part(QStringLiteral("R3"), QStringLiteral("res-10k"), 0, 0);
        r3.Variants = {Entry(QStringLiteral("V1"), QStringLiteral("A"), false, QStringLiteral("SUB-NI"))};
        Save(QStringLiteral("P1"), {r1, r2, r3});
        // P2: MISS-A once more.
        Save(QStringLiteral("P2"), {Part(QStringLiteral("R5"), QStringLiteral("MISS-A"), 0, 0)});
        // P3: MISS-A only as an installed substitute.
        DesignPartRec r7 = Part(QStringLiteral("R7"), QStringLiteral("OTHER"), 0, 0);
        r7.Variants = {Entry(QStringLiteral("V1"), QStringLiteral("A"), true, QStringLiteral("MISS-A"))};
        Save(QStringLiteral("P3"), {r7});
        // P4: PX carried by R1 (own), R2 (substitute) and R3 (both).
        DesignPartRec p1 = Part(QStringLiteral("R1"), QStringLiteral("PX"), 0, 0);
        DesignPartRec p2 = Part(QStringLiteral("R2"), QStringLiteral("PY"), 0, 0);
        p2.Variants = {Entry(QStringLiteral("V1"), QStringLiteral("A"), true, QStringLiteral("PX"))};
        DesignPartRec p3 = Part(QStringLiteral("R3"), QStringLiteral("PX"), 0, 0);
        p3.Variants = {Entry(QStringLiteral("V1"), QStringLiteral("A"), false, QStringLiteral("PX"))};
        Save(QStringLiteral("P4"), {p1, p2, p3});
        // P5: PZ substituted by SUBZ for three parts in V1, and for R1 again in V2.
        QList<DesignPartRec> p5;
        for (const char* refDes : {"R1", "R2", "R3"}) {
            DesignPartRec p = Part(QLatin1String(refDes), QStringLiteral("PZ"), 0, 0);
            p.Variants = {Entry(QStringLiteral("V1"), QStringLiteral("A"), true, QStringLiteral("SUBZ"))};
            p5 << p;
        }
        p5[0].Variants << Entry(QStringLiteral("V2"), QStringLiteral("B"), false, QStringLiteral("SUBZ"));
        Save(QStringLiteral("P5"), p5);
    }

    void Save(const QString& project, QList<DesignPartRec> parts)
    {
        ProjectHeaderRec h = Header(project, QStringLiteral("1"));
        const QList<VariantRec> variants = {Variant(QStringLiteral("V1"), QStringLiteral("A"), 1),
                                            Variant(QStringLiteral("V2"), QStringLiteral("B"), 2)};
        qint32 id = 0;
        ASSERT_EQ(SaveDesignVersion(h, parts, variants, false, id), VersionSave::Saved);
        ids.insert(project, id);
    }
};

} // namespace korvane::test
