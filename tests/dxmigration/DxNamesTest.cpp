// Legal, unique names of a map and of single entries: characters replaced, clashes resolved by
// the table order, the two clash steps and the names they cannot resolve alone.

#include "dxmigration/DxNames.h"
#include "dxmigration/IllegalChars.h"

#include <QSet>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// NewName stays empty for the code under test to fill. Entry i of the map is pair i of the input,
// which the index-based checks below rely on.
DxNameMap MapOf(const QList<QPair<QString, QString>>& libAndName)
{
    DxNameMap map;
    for (const auto& [lib, name] : libAndName) {
        RenameRec rec;
        rec.LibName = lib;
        rec.OldName = name;
        map.Append(rec);
    }
    return map;
}

TEST(DxNames, TheClashStepsAddAndDropOneUnderscore)
{
    // An underscore already in the name is doubled; a name without one gets it in front. Dropping
    // takes out the first underscore only.
    EXPECT_EQ(AddUnderscore(QStringLiteral("AB_C")), QStringLiteral("AB__C"));
    EXPECT_EQ(AddUnderscore(QStringLiteral("ABC")), QStringLiteral("_ABC"));
    EXPECT_EQ(DropUnderscore(QStringLiteral("A_B_C")), QStringLiteral("AB_C"));
}

TEST(DxNames, MapsAreNamedInTableOrderWithTheirReport)
{
    const QStringList chars = PtypeCharDefaults();
    // These two lengths sit on either side of the limit of 40 characters. The 39-character name
    // can take one more underscore on a clash; the 40-character one would reach 41, so it loses
    // its underscore instead.
    const QString n39 = QString(37, u'x') + QStringLiteral("_y");
    const QString n40 = QString(38, u'x') + QStringLiteral("_y");
    // Flag 0 means unchanged, 1 characters replaced, 2 renamed because of a clash. Earlier entries
    // win: "A.B" takes "A_B" first, so the entry that was "A_B" from the start must become "A__B".
    // Steps repeat while the name is taken: "CAP" tries "_CAP", which equals "_cap" without case,
    // and ends as "__CAP".
    const struct {
        QList<QPair<QString, QString>> input;
        QStringList names;
        QList<int> flags;
    } cases[] = {
        {{{"L", "A.B"}, {"L", "A_B"}}, {"A_B", "A__B"}, {1, 2}},
        {{{"L", "A_B"}, {"L", "A.B"}}, {"A_B", "A__B"}, {0, 2}},
        {{{"lib1", "R0805"}, {"lib2", "R0805"}}, {"R0805", "_R0805"}, {0, 2}},
        {{{"lib1", "R_0805"}, {"lib2", "R_0805"}}, {"R_0805", "R__0805"}, {0, 2}},
        {{{"L", n39}, {"M", n39}}, {n39, QString(37, u'x') + QStringLiteral("__y")}, {0, 2}},
        {{{"L", n40}, {"M", n40}}, {n40, QString(38, u'x') + QStringLiteral("y")}, {0, 2}},
        {{{"L", "a.b,c'd"}}, {"a_b_c_d"}, {1}},
        {{{"L", ""}, {"L", ""}}, {"", "_"}, {0, 2}},
        // Databook keys and library items compare without case: the later spelling is renamed.
        {{{"L", "RES_100R"}, {"L", "res_100r"}}, {"RES_100R", "res__100r"}, {0, 2}},
        {{{"L", "Cap"}, {"M", "cap"}, {"N", "CAP"}}, {"Cap", "_cap", "__CAP"}, {0, 2, 2}},
    };
    for (const auto& c : cases) {
        DxNameMap map = MapOf(c.input);
        const QStringList report = FindLegalnamesForParttypes(map, chars);
        QStringList expectedReport;
        for (qint64 i = 0; i < map.Count(); ++i) {
            SCOPED_TRACE(c.input[i].second.toStdString());
            EXPECT_EQ(map.At(i).NewName, c.names[i]);
            EXPECT_EQ(map.At(i).Flag, c.flags[i]);
            // Only entries with a flag are reported, in map order, as library, old name and new
            // name separated by tabs.
            if (c.flags[i] > 0)
                expectedReport << c.input[i].first + u'\t' + c.input[i].second + u'\t' + c.names[i];
        }
        EXPECT_EQ(report, expectedReport);
    }
    DxNameMap unchanged = MapOf({{QStringLiteral("L"), QStringLiteral("R1")}, {QStringLiteral("L"), QStringLiteral("R2")}});
    EXPECT_TRUE(FindLegalnamesForParttypes(unchanged, chars).isEmpty());
}

TEST(DxNames, ClashesTheStepsCannotResolveStillEndUniqueWithFlagTwo)
{
    // Here the two steps run in circles. The third copy of the 39-character name grows to 40 and
    // finds that taken, then drops back to 39, which the first copy holds. The 45-character name
    // is over the limit and has no underscore to drop.
    const QString n39 = QString(37, u'x') + QStringLiteral("_y");
    const QString n45 = QString(45, u'z');
    const QString n38 = QString(36, u'w') + QStringLiteral("_v");
    const struct {
        QString name;
        int copies;
    } cases[] = {{n39, 3}, {n45, 2}, {n38, 300}};
    // With 300 copies of a 38-character name the steps offer far too few different names, so the
    // naming must both come to an end and still find a free name for each.
    for (const auto& c : cases) {
        QList<QPair<QString, QString>> input;
        for (int i = 0; i < c.copies; ++i)
            input << qMakePair(QStringLiteral("lib%1").arg(i), c.name);
        DxNameMap map = MapOf(input);
        // An empty character list rules out replacements, so a flag can only come from a clash.
        FindLegalnamesForParttypes(map, {});
        QSet<QString> names;
        for (qint64 i = 0; i < map.Count(); ++i) {
            names.insert(map.At(i).NewName);
            EXPECT_EQ(map.At(i).Flag, i == 0 ? 0 : 2);
        }
        EXPECT_EQ(names.size(), c.copies) << c.name.size();
        // The first copy keeps its name even at 45 characters; being too long is no reason for a
        // change without a clash.
        EXPECT_EQ(map.At(0).NewName, c.name);
    }
}

TEST(DxNames, SingleEntriesAreNamedAgainstTheEntriesBeforeThemOnly)
{
    DxMigrationState state;
    state.GateChars = GateCharDefaults();
    state.DecalChars = DecalCharDefaults();
    RenameRec first;
    first.OldName = QStringLiteral("OP AMP");
    state.GateMap.Append(first);
    EXPECT_EQ(FindLegalnamesForGateSingle(state, QStringLiteral("OP AMP"), 0), QStringLiteral("OP_AMP"));
    EXPECT_EQ(state.GateMap.At(0).Flag, 1);
    state.GateMap.Append(RenameRec{QStringLiteral("OP(AMP")});
    RenameRec later;
    later.OldName = QStringLiteral("X");
    later.NewName = QStringLiteral("OP__AMP"); // an entry after the index does not count
    state.GateMap.Append(later);
    // "OP(AMP" becomes "OP_AMP", which entry 0 holds, so an underscore is added. Entry 2 already
    // has "OP__AMP", but for index 1 only entry 0 is compared.
    EXPECT_EQ(FindLegalnamesForGateSingle(state, QStringLiteral("OP(AMP"), 1), QStringLiteral("OP__AMP"));
    EXPECT_EQ(state.GateMap.At(1).Flag, 2);
    EXPECT_EQ(state.GateMap.At(1).NewName, QStringLiteral("OP__AMP"));

    // Without case, against the entries before the index as they stand now.
    state.GateMap.Append(RenameRec{QStringLiteral("op_amp")});
    // From index 3 all three earlier entries count: "op_amp" meets entry 0, "op__amp" meets
    // entries 1 and 2, and "op___amp" is free.
    EXPECT_EQ(FindLegalnamesForGateSingle(state, QStringLiteral("op_amp"), 3), QStringLiteral("op___amp"));
    EXPECT_EQ(state.GateMap.At(3).Flag, 2);
    // Renaming the earlier entries frees "op_amp", so the same call now gives the plain name. The
    // names are read from the map at each call, and the entry's own former "op___amp" does not
    // count.
    state.GateMap[0].NewName = QStringLiteral("FREE");
    state.GateMap[1].NewName = QStringLiteral("ALSO_FREE");
    state.GateMap[2].NewName = QStringLiteral("OTHER");
    state.GateMap[3].Flag = 0;
    EXPECT_EQ(FindLegalnamesForGateSingle(state, QStringLiteral("op_amp"), 3), QStringLiteral("op_amp"));

    state.DecalMap.Append(RenameRec{QStringLiteral("SO8(W)")});
    EXPECT_EQ(FindLegalnamesForDecals(state, QStringLiteral("SO8(W)"), 0), QStringLiteral("SO8_W_"));
}

} // namespace
} // namespace korvane
