// Libraries loaded through the simulated PADS Logic into a back end that records GBK: PADS reads
// and exports a library in the user's ANSI code page, and the load reads the export in it too. A
// member whose setting is still Windows-1252 gets neither part types nor decals stored (the box
// names both pages, the library is not stamped); with the setting GBK both are stored as real
// characters.

#include "library/manage/LibLoad.h"

#include "LibLoadTestSupport.h"

#include "database/BackendCodePage.h"
#include "support/CodePageScope.h"

namespace korvane {
namespace {

using test::Count;
using test::Ptypes;
using test::Stamp;

// The decals of the tiny library with a GBK character ("高" is B8 DF) in a decal's name.
QByteArray GbkDecals()
{
    QByteArray bytes = test::ReadBytes(test::FixturePath(QStringLiteral("pads/lib/tiny.d")));
    return bytes.replace("HDR2 ", "HDR\xB8\xDF ");
}

class LibLoadCodePage : public test::LibLoadFixture {
protected:
    void SetUp() override
    {
        test::LibLoadFixture::SetUp();
        ASSERT_TRUE(RecordCodePage(backend.Db(), QStringLiteral("GBK")));
        AddLibraryFrom(QStringLiteral("chips"), test::FixturePath(QStringLiteral("library/gbk-parttypes.p")));
        test::WriteBytes(LibFile(QStringLiteral("chips"), QStringLiteral(".pd9")), GbkDecals());
    }
    QString PartTypeDescription() const
    {
        return QueryScalar(adoConn(), QStringLiteral("SELECT a.AttributeValue FROM QX_Attributes a JOIN Parttypes p ON "
                                                     "p.QX_ID = a.ID_Parttype WHERE p.QX_PTypeName = 'R-10K-0603' AND "
                                                     "a.AttributeName = 'Description'"))
            .toString();
    }
    QString DecalName() const
    {
        return QueryScalar(adoConn(), QStringLiteral("SELECT DecalName FROM QX_PCB_Decals WHERE DecalName LIKE 'HDR%'"))
            .toString();
    }
};

TEST_F(LibLoadCodePage, ThroughPadsALibraryIsStoredInTheBackEndsPageOrRefusedNamingBoth)
{
    struct Case {
        const char* what;
        QString userPage;
        bool stored;
    } const cases[] = {
        {"the member's setting from before", QStringLiteral("windows-1252"), false},
        {"the setting the back end's", QStringLiteral("GBK"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::CodePageScope user(c.userPage);
        const int shown = boxes.Count();
        QStringList report, loaded;
        bool duplicates = false;
        EXPECT_EQ(LoadSelectedPtypeLibs({"chips"}, report, true, duplicates, &loaded), c.stored);
        EXPECT_EQ(Ptypes(QStringLiteral("chips")), c.stored ? 2 : 0);
        EXPECT_EQ(Stamp(QStringLiteral("chips"), 0).isValid(), c.stored);
        if (c.stored)
            EXPECT_EQ(PartTypeDescription(), QStringLiteral("贴片电阻 0603 1%"));
        else
            EXPECT_TRUE(report.contains(QStringLiteral("Libraries not loaded: chips"))) << report.join(u'\n').toStdString();

        QStringList added;
        loaded.clear();
        LoadSelectedDecalLibs(true, {"chips"}, false, false, duplicates, added, &loaded);
        EXPECT_EQ(loaded, c.stored ? QStringList{QStringLiteral("chips")} : QStringList());
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Decals WHERE \"QX_LIBRARY NAME\" = ?"), QStringLiteral("chips")) > 0,
                  c.stored);
        EXPECT_EQ(Stamp(QStringLiteral("chips"), 1).isValid(), c.stored);
        if (c.stored)
            EXPECT_EQ(DecalName(), QStringLiteral("HDR高"));

        // Each refused store said so once, naming both pages and the library's own file (never
        // the export the load read), with the way on.
        QStringList refusals;
        for (const test::ShownBox& box : boxes.Shown().mid(shown))
            if (box.text.contains(QStringLiteral("but the text of this back end is in code page GBK")))
                refusals << box.text;
        EXPECT_EQ(refusals.size(), c.stored ? 0 : 2) << refusals.join(u'\n').toStdString();
        for (const QString& refusal : refusals)
            EXPECT_TRUE(refusal.contains(test::WholePageRefusal(QStringLiteral(
                "was read in code page windows-1252 (your ANSI code page)"))))
                << refusal.toStdString();
        if (!c.stored && refusals.size() == 2) {
            EXPECT_TRUE(refusals.at(0).startsWith(
                QStringLiteral("The text of \"%1\"").arg(LibFile(QStringLiteral("chips"), QStringLiteral(".pt9")))))
                << refusals.at(0).toStdString();
            EXPECT_TRUE(refusals.at(1).startsWith(
                QStringLiteral("The text of \"%1\"").arg(LibFile(QStringLiteral("chips"), QStringLiteral(".pd9")))))
                << refusals.at(1).toStdString();
            for (const QString& refusal : refusals)
                EXPECT_TRUE(refusal.endsWith(QStringLiteral("Set your ANSI code page to GBK in General Settings and try again.")));
        }
    }
}

} // namespace
} // namespace korvane
