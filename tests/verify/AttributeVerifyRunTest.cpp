// The attribute verification run and the design-side builders on the fixture designs open in the
// simulated PADS Logic and PADS Layout, on the small verification library: full and one-part runs,
// the decal run, the endings, the failure path and the helpers.

#include "verify/AttributeVerifyRun.h"

#include "VerifyWindowFixture.h"
#include "pads/PadsSessions.h"
#include "database/SqlHelpers.h"
#include "support/AttrNamePairs.h"
#include "support/UsersHand.h"
#include "library/formats/PtypeExport.h"
#include "library/formats/PtypeRecords.h"
#include "verify/engine/DesignCompareRecs.h"
#include "verify/engine/VerifyRunState.h"

namespace korvane {
namespace {

using namespace test;

class RecordingView : public IAttrVerifyView {
public:
    QStringList calls;
    void ClearPartsAndGridRows(bool fullRun) override { calls << QStringLiteral("clear %1").arg(fullRun); }
    void FillNotInLibrary(const QStringList& refDeses) override { calls << "lstNL " + refDeses.join(','); }
    void ShowPartsWithDifferences() override { calls << QStringLiteral("show"); }
};

// "name:first=second/state" per pair.
QString PairsOf(const CompareResultRec& result)
{
    QStringList out;
    for (const AttrPairRec& p : result.Pairs)
        out << (p.First.Name.isEmpty() ? p.Second.Name : p.First.Name) + ":" + p.First.Value + "=" + p.Second.Value +
                   "/" + QString::number(p.State);
    return out.join(' ');
}

const CompareResultRec* ResultOf(const QString& name)
{
    for (const CompareResultRec& r : VerifyRun().VerifyResults.Results)
        if (r.FirstName == name)
            return &r;
    return nullptr;
}

QStringList ResultNames()
{
    QStringList names;
    for (const CompareResultRec& r : VerifyRun().VerifyResults.Results)
        names << r.FirstName;
    return names;
}

class AttributeVerifyRunTest : public VerifyWindowFixture {
protected:
    RecordingView view;
    ProgressState progress;
    AttributeVerifyRun run{&view};

    void SetUp() override
    {
        VerifyWindowFixture::SetUp();
        Pref("VarSubstAttr", QStringLiteral("Value"));
        run.Progress = &progress;
    }
    AttrVerifyResult Full()
    {
        bool stillDiffers = true;
        const AttrVerifyResult result = run.RunAttributeVerification(false, stillDiffers, QString(), QString());
        EXPECT_FALSE(stillDiffers);
        return result;
    }
    AttrVerifyResult One(const QString& name, const QString& ptype, bool& stillDiffers)
    {
        return run.RunAttributeVerification(true, stillDiffers, name, ptype);
    }
    void SetAttr(PadsApp app, const QString& refDes, const QString& name, const QString& value)
    {
        const UsersHand hand;
        if (app == PadsApp::Logic) {
            std::shared_ptr<ILogicApplication> logic;
            ASSERT_TRUE(GetLogicAppObject(logic));
            ASSERT_TRUE(logic->ActiveDocument()->Components()->Item(refDes)->Attributes()->Add(name, value).ok);
        } else {
            std::shared_ptr<ILayoutApplication> layout;
            ASSERT_TRUE(GetLayoutAppObject(layout));
            ASSERT_TRUE(layout->ActiveDocument()->Components()->Item(refDes)->Attributes()->Add(name, value).ok);
        }
    }
};

TEST_F(AttributeVerifyRunTest, AFullLogicRunComparesTheStoredPartsAndTheSubstitutes)
{
    OpenLogicDesign();
    const AttrVerifyResult result = Full();
    EXPECT_TRUE(result.Verified);
    EXPECT_FALSE(result.Failed);
    EXPECT_EQ(result.Message, "Verify completed.");
    const CompareResultSet& set = VerifyRun().VerifyResults;
    EXPECT_EQ(set.FirstWord, "Logic");
    EXPECT_EQ(set.SecondWord, "Library");
    // U1's part type is missing: listed, not compared. J1 of family CON is suppressed.
    EXPECT_EQ(run.NotInLibraryRefs, QStringList{"U1"});
    EXPECT_EQ(ResultNames(), (QStringList{"R1", "R2", "R3", "R5", "R7", "R5:PROTO", "R5:B"}));
    const CompareResultRec* r3 = ResultOf("R3");
    ASSERT_NE(r3, nullptr);
    EXPECT_TRUE(PairsOf(*r3).contains("Value:22k=10k/1")) << PairsOf(*r3).toStdString();
    // "MFG_PN" matches the 'QX_Global' entry "mfg*" on both sides: no pair at all.
    for (const CompareResultRec& r : set.Results)
        EXPECT_FALSE(PairsOf(r).contains("MFG_PN", Qt::CaseInsensitive)) << r.FirstName.toStdString();
    EXPECT_EQ(PairsOf(*ResultOf("R5:B")), "Value:22n=100nF/1");
    EXPECT_EQ(PairsOf(*ResultOf("R5:PROTO")), "Value:1k=Missing/1");
    EXPECT_EQ(ResultOf("R7")->SecondState, 0) << "R'S meets its stored name R_/_S";
    EXPECT_FALSE(run.RemappedFound);
    EXPECT_EQ(view.calls, (QStringList{"clear 1", "lstNL U1", "show"}));
    EXPECT_EQ(progress.Value(), 0);
}

// A main-table column is compared under its stored name as the back end tells names apart: the
// letter case of A to Z aside and "." as "__" it is the design's attribute, every other letter as
// it stands ("HÖHE" in the design is not the column "Höhe"); a name that is not plain A to Z
// refuses no run.
TEST_F(AttributeVerifyRunTest, MainTableColumnsMeetTheDesignsAttributesByTheOneRule)
{
    for (const AttrNamePair& pair : AttrNamePairs()) {
        ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN %1 TEXT").arg(QuoteIdent(pair.stored))));
        ASSERT_TRUE(be.Exec(QStringLiteral("UPDATE Parttypes SET %1 = 'held' WHERE QX_ID = 1").arg(QuoteIdent(pair.stored))));
    }
    // A part of RES-0805 in each program's design, holding every given name; a full run of each.
    for (const auto& [app, refDes] : {std::pair{PadsApp::Logic, "R3"}, std::pair{PadsApp::Layout, "R1"}}) {
        SCOPED_TRACE(refDes);
        if (app == PadsApp::Logic) {
            OpenLogicDesign();
        } else {
            Stop(PadsApp::Logic);
            OpenLayoutDesign();
            run.Options.Logic = false;
        }
        for (const AttrNamePair& pair : AttrNamePairs())
            SetAttr(app, refDes, DecodeAttrName(pair.given), QStringLiteral("held"));
        const AttrVerifyResult result = Full();
        EXPECT_TRUE(result.Verified) << result.Message.toStdString() << result.Description.toStdString();
        EXPECT_FALSE(result.Failed);
        const CompareResultRec* found = ResultOf(refDes);
        ASSERT_NE(found, nullptr);
        const auto differs = [found](const QString& name) {
            return std::any_of(found->Pairs.cbegin(), found->Pairs.cend(), [&](const AttrPairRec& p) {
                return (p.First.Name == name || p.Second.Name == name) && p.State != kPairEqual;
            });
        };
        for (const AttrNamePair& pair : AttrNamePairs()) {
            SCOPED_TRACE(pair.what);
            // One attribute compares equal, no difference; two are each missing on the other side.
            EXPECT_EQ(differs(DecodeAttrName(pair.given)), !pair.same) << PairsOf(*found).toStdString();
            EXPECT_EQ(differs(DecodeAttrName(pair.stored)), !pair.same) << PairsOf(*found).toStdString();
        }
    }
}

TEST_F(AttributeVerifyRunTest, RemappingAndTheFamilies)
{
    OpenLogicDesign();
    CurrentRun().blnUseRemapping = true;
    CurrentRun().strRemapAttribute = QStringLiteral("libname");
    Full();
    EXPECT_TRUE(run.NotInLibraryRefs.isEmpty()) << "U1 is remapped to the stored IC-SO8";
    EXPECT_TRUE(run.RemappedFound);
    EXPECT_EQ(ResultOf("U1")->FirstKey, "IC-SO8");

    // With 'SuppressedLF' empty, J1 is verified.
    CurrentRun().blnUseRemapping = false;
    be.Exec(QStringLiteral("DELETE FROM QX_IgnoredAttributes WHERE ID_Setting = 2"));
    Full();
    EXPECT_TRUE(ResultNames().contains("J1"));
    EXPECT_TRUE(run.RemappedFound) << "left as it was while remapping is off";
}

TEST_F(AttributeVerifyRunTest, OnePartRunsMergeOrBlankTheirRows)
{
    OpenLogicDesign();
    run.Options.MissingAsEmpty = true;
    Full();
    const qsizetype count = VerifyRun().VerifyResults.Count;
    ASSERT_NE(ResultOf("R3"), nullptr);

    // Corrected in the design: its rows are blanked, the others stay.
    SetAttr(PadsApp::Logic, "R3", "Value", "10k");
    SetAttr(PadsApp::Logic, "R3", "Part.No", "PN-100");
    bool stillDiffers = true;
    AttrVerifyResult result = One("R3", "RES-0805", stillDiffers);
    EXPECT_TRUE(result.Verified);
    EXPECT_FALSE(stillDiffers);
    EXPECT_EQ(VerifyRun().VerifyResults.Count, count);
    EXPECT_EQ(ResultOf("R3"), nullptr);
    EXPECT_NE(ResultOf("R2"), nullptr);

    SetAttr(PadsApp::Logic, "R3", "Value", "33k");
    result = One("R3", "RES-0805", stillDiffers);
    EXPECT_TRUE(stillDiffers);
    ASSERT_NE(ResultOf("R3"), nullptr);
    EXPECT_TRUE(PairsOf(*ResultOf("R3")).contains("Value:33k=10k/1"));
    EXPECT_EQ(view.calls.last(), "clear 0") << "a one-part run leaves lstNL alone";

    // J1 of the suppressed family is left out as by the full run.
    result = One("J1", "CONN-2", stillDiffers);
    EXPECT_TRUE(result.Verified);
    EXPECT_FALSE(stillDiffers);

    // PADS closed: an early end, told apart from a clean part.
    Stop(PadsApp::Logic);
    result = One("R3", "RES-0805", stillDiffers);
    EXPECT_FALSE(result.Verified);
    EXPECT_FALSE(stillDiffers);
    EXPECT_EQ(result.Message, "No Logic session detected. Please open a file and retry.");
    EXPECT_NE(ResultOf("R3"), nullptr);
}

TEST_F(AttributeVerifyRunTest, TheEndingsOfARun)
{
    VerifyRun().VerifyResults.Count = 1;
    VerifyRun().VerifyResults.Results = {CompareResultRec{}};
    VerifyRun().VerifyResults.Results[0].FirstName = "KEEP";
    const struct {
        bool logic;
        const char* message;
    } cases[] = {
        {true, "No Logic session detected. Please open a file and retry."},
        {false, "No Layout session detected. Please open a file and retry."},
    };
    for (const auto& c : cases) {
        run.Options.Logic = c.logic;
        const AttrVerifyResult result = Full();
        EXPECT_EQ(result.Message, c.message);
        EXPECT_FALSE(result.Verified);
    }
    Open(PadsApp::Logic, QString());
    Open(PadsApp::Layout, QString());
    run.Options.Logic = true;
    EXPECT_EQ(Full().Message, "No parts in current Logic session. Please load a file and retry.");
    run.Options.Logic = false;
    EXPECT_EQ(Full().Message, "No parts in current Layout session. Please load a file and retry.");
    EXPECT_EQ(ResultNames(), QStringList{"KEEP"});
}

// A board of footprints alone has no parts: both Layout runs end with the empty board's message.
TEST_F(AttributeVerifyRunTest, AFootprintOnlyBoardEndsTheLayoutRunsWithNoParts)
{
    Open(PadsApp::Layout, CopyFixture(QStringLiteral("pads/layout-footprint-only.asc"), QStringLiteral("fp.asc")));
    run.Options.Logic = false;
    for (const bool decals : {false, true}) {
        SCOPED_TRACE(decals ? "by decal" : "by part type");
        run.Options.Decals = decals;
        const AttrVerifyResult result = Full();
        EXPECT_EQ(result.Message, "No parts in current Layout session. Please load a file and retry.");
        EXPECT_FALSE(result.Failed);
        EXPECT_FALSE(result.Verified);
    }
}

TEST_F(AttributeVerifyRunTest, AFailureInTheMiddleLeavesTheResultsAsTheyWere)
{
    OpenLogicDesign();
    Full();
    const QStringList before = ResultNames();
    const QStringList missingBefore = run.NotInLibraryRefs;
    be.Exec(QStringLiteral("DROP TABLE QX_Attributes"));
    const AttrVerifyResult result = Full();
    EXPECT_TRUE(result.Failed);
    EXPECT_FALSE(result.Verified);
    EXPECT_NE(result.Number, 0);
    EXPECT_FALSE(result.Description.isEmpty());
    EXPECT_EQ(ResultNames(), before);
    EXPECT_EQ(run.NotInLibraryRefs, missingBefore);

    // A failed export is a failure, never "no parts".
    ScriptedLogicSession failing(
        [](const QString&) { return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("Disk locked")); });
    const AttrVerifyResult exported = Full();
    EXPECT_TRUE(exported.Failed);
    EXPECT_EQ(exported.Number, 70);
    EXPECT_EQ(exported.Description, "Disk locked");
}

TEST_F(AttributeVerifyRunTest, LayoutRunsByPartTypeAndByDecal)
{
    OpenLayoutDesign();
    run.Options.Logic = false;
    EXPECT_EQ(Full().Message, "Verify completed.");
    EXPECT_EQ(VerifyRun().VerifyResults.FirstWord, "Layout");
    EXPECT_EQ(run.NotInLibraryRefs, (QStringList{"F1", "U1", "X1"}));
    EXPECT_TRUE(ResultNames().contains("R2"));

    // One part, corrected in the design: its rows are blanked.
    bool stillDiffers = false;
    AttrVerifyResult one = One("R1", "RES-0805", stillDiffers);
    EXPECT_TRUE(one.Verified);
    EXPECT_TRUE(stillDiffers);
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Pitch.Row", "2.54mm"}, {"Power", "0.125W"}, {"Value", "10k"}, {"Part.No", "PN-100"}})
        SetAttr(PadsApp::Layout, "R1", name, value);
    one = One("R1", "RES-0805", stillDiffers);
    EXPECT_TRUE(one.Verified);
    EXPECT_FALSE(stillDiffers);
    EXPECT_EQ(ResultOf("R1"), nullptr);
    EXPECT_NE(ResultOf("R2"), nullptr);
}

TEST_F(AttributeVerifyRunTest, TheLayoutDecalRun)
{
    // The decal reader takes only parts whose part type the board lists: X1 stays out of this board.
    QByteArray board = ReadBytes(FixturePath(QStringLiteral("verify/design-layout.asc")));
    const qsizetype x1 = board.indexOf("X1 ");
    board.remove(x1, board.indexOf('\n', x1) - x1 + 1);
    const QString file = path(QStringLiteral("decals.asc"));
    WriteBytes(file, board);
    Open(PadsApp::Layout, file);
    run.Options.Logic = false;
    run.Options.Decals = true;
    EXPECT_EQ(Full().Message, "Verify completed.");
    // R0805W is no stored decal: "R1 1" and "R2 1" are listed once each.
    EXPECT_EQ(run.NotInLibraryRefs, (QStringList{"F1", "R1 1", "R2 1", "U1"}));
    ASSERT_NE(ResultOf("R1 0"), nullptr);
    EXPECT_EQ(PairsOf(*ResultOf("R1 0")).toStdString(), "Height:0.7=0.5/1");

    // The decal run's one-part run reads the part's decal records again.
    bool stillDiffers = false;
    const AttrVerifyResult one = One("R1 0", "RES-0805", stillDiffers);
    EXPECT_TRUE(one.Verified);
    EXPECT_TRUE(stillDiffers);
}

TEST_F(AttributeVerifyRunTest, TheHelpers)
{
    // Substitutes: no substitute, no property pairs and a suppressed family are skipped.
    DesignPartRec part;
    part.RefDes = "R5";
    const auto entry = [](const char* variant, const char* substitute, bool withPair) {
        PartVariantEntry e;
        e.VariantName = QString::fromLatin1(variant);
        e.Substitute = QString::fromLatin1(substitute);
        if (withPair)
            e.Properties = {StringPairRec{"Value", "1k"}};
        return e;
    };
    part.Variants = {entry("", "", false), entry("A", "", true), entry("B", "CAP-0603", true),
                     entry("C", "SUBST-X", false), entry("D", "CONN-2", true)};
    part.VariantCount = part.Variants.size();
    QList<DesignPartRec> substitutes;
    EXPECT_TRUE(BuildVariantSubstituteParts({part}, substitutes, {"CON", ""}));
    ASSERT_EQ(substitutes.size(), 1);
    EXPECT_EQ(substitutes[0].Parttype, "CAP-0603");
    EXPECT_EQ(substitutes[0].LogicFamily, "CAP");
    EXPECT_EQ(substitutes[0].Attributes[1].Value, "B");

    // Design records: ignore patterns in any case, metric values, a trailing decal not counted.
    DesignPartRec r;
    r.RefDes = "R3";
    r.Parttype = "RES-0805";
    r.Decal = "R0805";
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"MFG_PN", "X"}, {"Pitch", "2.54mm"}, {"A", "mm"}, {"B", "2.54MM"}, {"C", "2.54 mm "}})
    {
        NameValueRec attr;
        attr.Name = QString::fromLatin1(name);
        attr.Value = QString::fromLatin1(value);
        r.Attributes.append(attr);
    }
    r.AttrCount = r.Attributes.size();
    const QList<CompareRec> records = PartsToCompareObjs({r}, nullptr, true, true, {"mfg*"});
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].AttrCount, 4);
    EXPECT_EQ(records[0].Attributes[0].Value, ConvertMmValue("2.54mm"));
    EXPECT_NE(records[0].Attributes[0].Value, "2.54mm");
    EXPECT_EQ(records[0].Attributes[1].Value, "mm");
    EXPECT_EQ(records[0].Attributes[2].Value, "2.54MM");
    EXPECT_EQ(records[0].Attributes[3].Value, "2.54 mm ");
    EXPECT_EQ(records[0].Attributes.last().Name, "Decal");
    EXPECT_EQ(records[0].Extra2, "R0805");

    // Decals: a copy per stored decal, an unknown one listed once, no decal dropped.
    DesignPartRec twoDecals = r;
    twoDecals.Decal = "R0805:R0805W:R0805X";
    DesignPartRec none = r;
    none.RefDes = "R9";
    none.Decal.clear();
    QList<DesignPartRec> parts{twoDecals, none};
    QStringList missing;
    ASSERT_TRUE(KeepPartsWithLibraryDecals(parts, missing));
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts[0].Decal, "R0805");
    EXPECT_EQ(missing, QStringList{"R3"});

    // The library's decal attributes: empty values and ignored names left out.
    qsizetype count = -1;
    const QList<NameValueRec> decalAttrs = GetDecalAttrsForCompare("R0805", {"mfg*"}, false, count);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(decalAttrs.size(), 2);
    EXPECT_EQ(decalAttrs[0].Name, "Height");
    EXPECT_EQ(decalAttrs[1].Name, "Courtyard");
    EXPECT_TRUE(GetDecalAttrsForCompare("NONE", {}, false, count).isEmpty());
    EXPECT_EQ(count, 0);

    CompareResultSet set;
    set.Results = {CompareResultRec{}, CompareResultRec{}};
    set.Results[0].FirstName = "R1";
    set.Results[1].FirstName = "R2";
    set.Count = 2;
    BlankResultsOfPart("R1", set);
    EXPECT_EQ(set.Count, 2);
    EXPECT_TRUE(set.Results[0].FirstName.isEmpty());
    EXPECT_EQ(set.Results[1].FirstName, "R2");
}

TEST_F(AttributeVerifyRunTest, TheLogicBuildersReadTheSessionsParts)
{
    OpenLogicDesign();
    std::shared_ptr<ILogicApplication> app;
    ASSERT_TRUE(GetLogicAppObject(app));
    const auto doc = app->ActiveDocument();
    CurrentRun().blnUseRemapping = true;
    CurrentRun().strRemapAttribute = QStringLiteral("LIBNAME");
    auto u1 = doc->Components()->Item("U1");
    ASSERT_NE(u1, nullptr);
    CompareRec rec = LogicPartToCompareRec(*u1, {}, false, false, true);
    EXPECT_EQ(rec.Key, "IC-SO8") << "the remap attribute in another case";
    EXPECT_EQ(rec.Attributes.first().Name, "Decal");
    EXPECT_EQ(rec.Attributes.first().Value, "NEWDEC");
    rec = LogicPartToCompareRec(*u1, {"lib*"}, false, false, true);
    EXPECT_EQ(rec.Key, "NEW-IC") << "a globally ignored remap attribute keeps the part type";

    // The metric conversion comes after the remap key.
    SetAttr(PadsApp::Logic, "U1", "LibName", "2.54mm");
    rec = LogicPartToCompareRec(*doc->Components()->Item("U1"), {}, true, false, false);
    EXPECT_EQ(rec.Key, "2.54mm");
    EXPECT_EQ(rec.Attributes.first().Value, ConvertMmValue("2.54mm"));

    // Suppressed families are left out and do not move the progress; the key pair keeps the part type.
    ProgressState counted;
    const QList<CompareRec> records =
        CollectLogicCompareRecs({doc->Components()->Item("J1"), doc->Components()->Item("U1")}, false, &counted, true,
                                true, true, {}, {"CON"});
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].ItemName, "U1");
    EXPECT_EQ(records[0].KeyPairs.first().Value, "NEW-IC");
    EXPECT_EQ(records[0].Source, "PowerLogic");
}

} // namespace
} // namespace korvane
