// The attribute getters of components, the SMD test by the first pin and the Logic design field
// reader, on the simulated session's own designs.

#include "pads/ComponentAttrValues.h"
#include "pads/LogicDesignFields.h"

#include "pads/PadsApplications.h"
#include "pads/sim/PadsSession.h"
#include "support/Paths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::FixturePath;

namespace {

// Each test gets its own temporary folder, which holds the session's settings file, the program
// folder and the design copies. The helpers start an application and open a copy in it, so the
// shared fixtures are never edited.
class ComponentAttrValuesTest : public ::testing::Test {
protected:
    // Must stay declared before the session: members are initialised in this order and the
    // session's settings path is built from the folder. Destruction runs the other way, so the
    // folder outlives the session.
    QTemporaryDir dir;
    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};

    // QFile::copy does not overwrite, so within one test each target name can be used only once.
    QString Copy(const QString& fixture, const QString& name)
    {
        const QString target = dir.filePath(name);
        EXPECT_TRUE(QFile::copy(FixturePath(fixture), target));
        // QFile::copy carries the source's permissions over, so a read-only fixture would
        // otherwise give a read-only copy.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
    std::shared_ptr<ILayoutDocument> Board()
    {
        PadsStartOptions options;
        options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
        EXPECT_TRUE(session.Start(PadsApp::Layout, options).ok);
        auto app = session.Layout();
        EXPECT_TRUE(app->OpenDocument(Copy(QStringLiteral("pads/layout-board-variants.asc"), QStringLiteral("b.pcb"))).ok);
        return app->ActiveDocument();
    }
    // Returns the application, not the document as Board() does, because the design field readers
    // take the application.
    std::shared_ptr<ILogicApplication> Schematic()
    {
        PadsStartOptions options;
        options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
        EXPECT_TRUE(session.Start(PadsApp::Logic, options).ok);
        auto app = session.Logic();
        EXPECT_TRUE(app->OpenDocument(Copy(QStringLiteral("pads/logic-design.txt"), QStringLiteral("s.txt"))).ok);
        return app;
    }
};

} // namespace

TEST_F(ComponentAttrValuesTest, LayoutGetterAndUserAttributesInNameOrder)
{
    const auto board = Board();
    const auto r2 = board->Components()->Item(QStringLiteral("R2"));
    // Stops the test here, before a null component is dereferenced below.
    ASSERT_TRUE(r2);
    QString value = QStringLiteral("before");
    EXPECT_TRUE(GetCompAttrValueLayout(QStringLiteral("part number"), *r2, value));
    EXPECT_EQ(value, QStringLiteral("RC0805-10K"));
    // Set again because the hit above overwrote it; the miss must leave the caller's text alone.
    value = QStringLiteral("before");
    EXPECT_FALSE(GetCompAttrValueLayout(QStringLiteral("Missing"), *r2, value));
    EXPECT_EQ(value, QStringLiteral("before"));

    // No real count is negative, so a leftover -5 shows that the function did not write it.
    qsizetype count = -5;
    const QList<NameValueRec> attrs = GetCompUserAttrs(
        {QStringLiteral("Part Number"), QStringLiteral("Missing"), QStringLiteral("Value")}, *r2, count);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(attrs.size(), 2);
    EXPECT_EQ(attrs[0].Name, QStringLiteral("Part Number"));
    EXPECT_EQ(attrs[1].Name, QStringLiteral("Value"));
    EXPECT_EQ(attrs[1].Value, QStringLiteral("10K"));

    // An empty name list leaves the count unwritten, unlike the call above, which set it to 2 for
    // three names with one missing.
    count = -5;
    EXPECT_TRUE(GetCompUserAttrs({}, *r2, count).isEmpty());
    EXPECT_EQ(count, -5);
}

TEST_F(ComponentAttrValuesTest, SmdByTheFirstPinsDrill)
{
    const auto board = Board();
    const auto comps = board->Components();
    // Q1's first pin is a surface pad of a drilled decal; H1 has no pins; U1 is drilled.
    EXPECT_TRUE(IsSmdByPin1Drill(*comps->Item(QStringLiteral("Q1"))));
    // The component's own flag disagrees with the drill test for the same part, so the two are not
    // interchangeable.
    EXPECT_FALSE(comps->Item(QStringLiteral("Q1"))->IsSMD());
    EXPECT_FALSE(IsSmdByPin1Drill(*comps->Item(QStringLiteral("H1"))));
    EXPECT_TRUE(IsSmdByPin1Drill(*comps->Item(QStringLiteral("R1"))));
}

TEST_F(ComponentAttrValuesTest, LogicGetterAndDesignFields)
{
    const auto app = Schematic();
    const auto u1 = app->ActiveDocument()->Components()->Item(QStringLiteral("U1"));
    ASSERT_TRUE(u1);
    QString value = QStringLiteral("before");
    EXPECT_TRUE(GetCompAttrValueLogic(QStringLiteral("Description"), *u1, value));
    EXPECT_EQ(value, QStringLiteral("QUAD NAND"));
    value = QStringLiteral("before");
    EXPECT_FALSE(GetCompAttrValueLogic(QStringLiteral("Missing"), *u1, value));
    EXPECT_EQ(value, QStringLiteral("before"));

    EXPECT_EQ(GetLogicDesignField(*app, QStringLiteral("Title")), QStringLiteral("Amplifier"));
    EXPECT_EQ(GetLogicDesignFieldLate(*app, QStringLiteral("revision")), QStringLiteral("B"));
    // A missing field and an empty name both read as empty text. QString() compares equal to any
    // empty string, so null and empty both pass.
    EXPECT_EQ(GetLogicDesignField(*app, QStringLiteral("Missing")), QString());
    EXPECT_EQ(GetLogicDesignFieldLate(*app, QString()), QString());
}
