// The verification's Logic loader and the lookups the design side shares: the schematic read
// with ignored attributes and metric values, the suppressed families dropped, part-type values
// of the library and the remap by a design attribute.

#include "pads/load/DesignLoader.h"
#include "pads/load/LogicVerifyLoader.h"

#include "common/RunState.h"
#include "library/formats/PtypeExport.h"
#include "common/UiServices.h"
#include "pads/PadsSessions.h"
#include "pads/load/LoaderTestSupport.h"
#include "support/TestFiles.h"
#include "support/UsersHand.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// Only the designator and the family are set, and the other fields keep their defaults. An empty
// `family` stands for a part without one.
DesignPartRec PartOf(const char* refDes, const char* family)
{
    DesignPartRec p;
    p.RefDes = QString::fromLatin1(refDes);
    p.LogicFamily = QString::fromLatin1(family);
    return p;
}

// Keeps the order of `parts`, so comparing with a literal list checks the order as well as which
// parts are there.
QStringList RefDeses(const QList<DesignPartRec>& parts)
{
    QStringList names;
    for (const DesignPartRec& p : parts)
        names << p.RefDes;
    return names;
}

class LogicVerifyLoaderTest : public LoaderFixture {
protected:
    // The preferences are stored before the design is opened and loaded. ASSERT macros need a void
    // function, so a failed lookup is only recorded here and each caller has to assert the
    // returned pointer before using it.
    std::shared_ptr<ILogicApplication> OpenLoaderDesign()
    {
        Pref("AVAttrName", QStringLiteral("Variants"));
        Pref("VarDisplayParttype", QStringLiteral("VT"));
        Open(PadsApp::Logic, CopyFixture(QStringLiteral("pads/logic-loader.txt"), QStringLiteral("ctrl.sch")));
        std::shared_ptr<ILogicApplication> app;
        EXPECT_TRUE(GetLogicAppObject(app));
        return app;
    }
};

} // namespace

TEST_F(LogicVerifyLoaderTest, ReadsTheOrderedPartsWithoutIgnoredAttributes)
{
    const auto app = OpenLoaderDesign();
    ASSERT_TRUE(app);
    {
        // The inner block ends `hand` before any load runs. The added Height is the one value in
        // millimetres that the two passes below compare.
        const UsersHand hand;
        ASSERT_TRUE(app->ActiveDocument()->Components()->Item(QStringLiteral("R2"))->Attributes()->Add(
            QStringLiteral("Height"), QStringLiteral("1.5mm")).ok);
    }
    // A stale export of PADS Layout under the same name is deleted, never read.
    WriteBytes(LogicVerifyExportPath(), ReadBytes(FixturePath(QStringLiteral("pads/layout-board.asc"))));

    // Only the first pass meets the stale file, because each pass has to leave the export path
    // empty.
    for (const bool metric : {false, true}) {
        SCOPED_TRACE(metric ? "metric" : "as written");
        QList<DesignPartRec> parts;
        ProgressState progress;
        // The star in "Descr*" matches any ending, so Description is left out. Naming TTL here
        // does not remove U1: taking parts out by family is the separate step of
        // DropPartsOfLogicFamilies.
        ASSERT_TRUE(LoadLogicPartsForVerify(*app, metric, QString(), false, {QStringLiteral("TTL")},
                                            {QStringLiteral("Descr*")}, parts, &progress));
        EXPECT_EQ(RefDeses(parts), (QStringList{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("U1")}));
        const DesignPartRec& r2 = parts[1];
        EXPECT_EQ(r2.Decal, QStringLiteral("R0805"));
        // Height is the only attribute left on R2, so index 0 below is certain to be it.
        ASSERT_EQ(r2.Attributes.size(), 1);
        if (metric)
            EXPECT_EQ(r2.Attributes[0].Value, ConvertMmValue(QStringLiteral("1.5mm")));
        else
            EXPECT_EQ(r2.Attributes[0].Value, QStringLiteral("1.5mm"));
        // Checks the unit apart from ConvertMmValue. If that function returned its input
        // unchanged, the comparison above would still hold in the metric pass, but this one would
        // fail.
        EXPECT_EQ(r2.Attributes[0].Value.endsWith(QStringLiteral("mm")), !metric);
        // "Description" is ignored, "PCB DECAL" is the decal; U1 of the family TTL is still there.
        const DesignPartRec& u1 = parts[2];
        ASSERT_EQ(u1.Attributes.size(), 1);
        EXPECT_EQ(u1.Attributes[0].Name, QStringLiteral("Value"));
        EXPECT_EQ(u1.LogicFamily, QStringLiteral("TTL"));
        // The variant attribute fills the entries.
        EXPECT_EQ(parts[0].VariantCount, 2);
        // The progress is back at zero once the load is over, and the export is removed after a
        // success too.
        EXPECT_EQ(progress.Value(), 0);
        EXPECT_FALSE(QFileInfo::exists(LogicVerifyExportPath()));
    }
}

TEST_F(LogicVerifyLoaderTest, AFailedExportGivesFalseAndLeavesNoFile)
{
    const auto app = OpenLoaderDesign();
    ASSERT_TRUE(app);
    // The planted file is a readable schematic with parts. A loader that read it despite the
    // failed export would return true with parts, so the checks below would notice.
    WriteBytes(LogicVerifyExportPath(), ReadBytes(FixturePath(QStringLiteral("pads/logic-loader.txt"))));
    SetDemo(PadsApp::Logic);
    QList<DesignPartRec> parts;
    EXPECT_FALSE(LoadLogicPartsForVerify(*app, false, QString(), false, {}, {}, parts, nullptr));
    EXPECT_TRUE(parts.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(LogicVerifyExportPath()));

    // An export that writes nothing: the older file of the same name is not read.
    ASSERT_TRUE(session.Update(PadsApp::Logic, [](PadsAppState& st) {
                           st.Demo = false;
                           return PadsStatus::Success();
                       }).ok);
    // A real export through the ordinary session, made before the scripted one takes over, leaves
    // a complete older file at the path.
    ASSERT_TRUE(app->ActiveDocument()->ExportASCII(LogicVerifyExportPath()).ok);
    {
        // This export reports success but writes nothing, so the status alone cannot tell the
        // loader that there is a file to read. The closing brace restores the previous session
        // before the next one is installed.
        ScriptedLogicSession writesNothing([](const QString&) { return PadsStatus::Success(); });
        std::shared_ptr<ILogicApplication> scripted;
        ASSERT_TRUE(GetLogicAppObject(scripted));
        EXPECT_FALSE(LoadLogicPartsForVerify(*scripted, false, QString(), false, {}, {}, parts, nullptr));
        EXPECT_TRUE(parts.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(LogicVerifyExportPath()));
    }

    // An export that writes a file without parts.
    ScriptedLogicSession empty([](const QString& target) {
        // The file exists and has a header and an end mark, yet holds no parts. The loader counts
        // that as a failure and still deletes the file.
        WriteBytes(target, "*PADS-LOGIC-V9.0*\r\n*END*\r\n");
        return PadsStatus::Success();
    });
    std::shared_ptr<ILogicApplication> scripted;
    ASSERT_TRUE(GetLogicAppObject(scripted));
    EXPECT_FALSE(LoadLogicPartsForVerify(*scripted, false, QString(), false, {}, {}, parts, nullptr));
    EXPECT_FALSE(QFileInfo::exists(LogicVerifyExportPath()));
}

// R1, R2 and U1 belong to RES or TTL, so naming both families leaves an empty list.
TEST_F(LogicVerifyLoaderTest, EveryPartOfASuppressedFamily)
{
    const auto app = OpenLoaderDesign();
    ASSERT_TRUE(app);
    QList<DesignPartRec> parts;
    ASSERT_TRUE(LoadLogicPartsForVerify(*app, false, QString(), false, {}, {}, parts, nullptr));
    EXPECT_TRUE(DropPartsOfLogicFamilies(parts, {QStringLiteral("RES"), QStringLiteral("TTL")}).isEmpty());
}

TEST(DropPartsOfLogicFamilies, DropsExactFamiliesAndKeepsTheOrder)
{
    const QList<DesignPartRec> parts{PartOf("R1", "RES"), PartOf("U1", ""), PartOf("U2", "TTL"), PartOf("R2", "RES")};
    struct Case {
        QStringList families;
        QStringList kept;
    };
    // An empty family is a value like any other: a null QString equals U1's empty one and drops
    // only U1. Lower-case "res" matches nothing, and an empty list of families drops nothing. RES
    // alone takes out R1 and R2, leaving U1 and U2 in their old order.
    const Case cases[] = {
        {{QString()}, {"R1", "U2", "R2"}},
        {{QStringLiteral("res"), QStringLiteral("ttl")}, {"R1", "U1", "U2", "R2"}},
        {{}, {"R1", "U1", "U2", "R2"}},
        {{QStringLiteral("RES")}, {"U1", "U2"}},
        {{QStringLiteral("RES"), QStringLiteral("TTL"), QString()}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.families.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(RefDeses(DropPartsOfLogicFamilies(parts, c.families)), c.kept);
    }
    EXPECT_TRUE(DropPartsOfLogicFamilies({}, {QStringLiteral("RES")}).isEmpty());
}

TEST(RemapPartsByAttr, TheFirstAttributeOfTheExactNameCounts)
{
    // Every part starts as OLD, so a part type that was not remapped is easy to tell from one that
    // was.
    const auto part = [](const QList<std::pair<const char*, const char*>>& attrs) {
        DesignPartRec p;
        p.Parttype = QStringLiteral("OLD");
        for (const auto& [name, value] : attrs)
            p.Attributes.append(NameValueRec{QString(), QString::fromLatin1(name), QString::fromLatin1(value)});
        return p;
    };
    // In the second part the first Remap is empty and ends the search, so LATER is not used and
    // the type stays OLD. The third differs only in case and does not match. In the fourth, Other
    // is passed over and SECOND is taken.
    QList<DesignPartRec> parts{part({{"Remap", "NEW"}}), part({{"Remap", ""}, {"Remap", "LATER"}}),
                               part({{"remap", "CASE"}}), part({{"Other", "X"}, {"Remap", "SECOND"}})};
    RemapPartsByAttr(parts, QStringLiteral("Remap"));
    EXPECT_EQ(parts[0].Parttype, QStringLiteral("NEW"));
    EXPECT_TRUE(parts[0].Remapped);
    EXPECT_EQ(parts[1].Parttype, QStringLiteral("OLD"));
    EXPECT_FALSE(parts[1].Remapped);
    EXPECT_EQ(parts[2].Parttype, QStringLiteral("OLD"));
    EXPECT_EQ(parts[3].Parttype, QStringLiteral("SECOND"));
}

TEST(PartTypeLookups, ColumnValueAndLogicFamilyOfABackEnd)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    // The lookups below ask for "Tol.Class" while the column is Tol__Class, so a dot in the name
    // stands for two underscores in the table. The second row gives no Tol__Class, which leaves it
    // Null.
    ASSERT_TRUE(be.ExecScript(QStringLiteral(
        "ALTER TABLE Parttypes ADD COLUMN Tol__Class VARCHAR(255);"
        "INSERT INTO Parttypes (QX_PTypeName, QX_LogicFamily, \"QX_LIBRARY NAME\", Tol__Class) "
        "VALUES ('RES-1K', 'RES', 'passive', 'E96');"
        "INSERT INTO Parttypes (QX_PTypeName, QX_LogicFamily, \"QX_LIBRARY NAME\") VALUES ('74HC00', 'TTL', 'logic');")));
    EXPECT_EQ(GetPtypeColumnValue(QStringLiteral("Tol.Class"), QStringLiteral("RES-1K")), QStringLiteral("E96"));
    EXPECT_EQ(GetPtypeColumnValue(QStringLiteral("Tol.Class"), QStringLiteral("74HC00")), QString()); // Null
    // An unknown column, like an unknown part type, gives an empty string, the same result as a
    // Null value.
    EXPECT_EQ(GetPtypeColumnValue(QStringLiteral("No.Such"), QStringLiteral("RES-1K")), QString());
    EXPECT_EQ(GetPtypeColumnValue(QStringLiteral("Tol.Class"), QStringLiteral("MISSING")), QString());
    // A name holding SQL text is just another column that does not exist. The family lookup that
    // follows still finds 74HC00, which shows the table is intact.
    EXPECT_EQ(GetPtypeColumnValue(QStringLiteral("x]; DROP TABLE Parttypes; --"), QStringLiteral("RES-1K")), QString());
    EXPECT_EQ(GetPtypeLogicFamily(QStringLiteral("74HC00")), QStringLiteral("TTL"));
    EXPECT_EQ(GetPtypeLogicFamily(QStringLiteral("MISSING")), QString());
}
