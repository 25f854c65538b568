// The attribute visibility of variant parts on the simulated PADS Logic: the stored text and its
// reader, the passes of ShowAttrs, the capture before any change, the restore and the working
// copy of Create Logic Variants.

#include "VisibilityFixture.h"

#include "common/UiServices.h"
#include "common/VariantTexts.h"
#include "support/VariantBuilders.h"
#include "variants/output/logic/RestoreVisibility.h"
#include "variants/output/logic/VariantVisibility.h"
#include "variants/output/settings/VariantOutputSettings.h"

namespace korvane::test {
namespace {

// These three names are handed to ShowAttrs with the display text. kSave holds the recorded
// visibility text, kDisp is the display attribute that is kept out of that text, and kVar is the
// third attribute removed from parts that are no longer variant parts.
const QString kSave = QStringLiteral("VARVIS");
const QString kDisp = QStringLiteral("VARIND");
const QString kVar = QStringLiteral("VARINFO");

NameValueRec NV(const QString& name, const QString& value)
{
    NameValueRec a;
    a.Name = name;
    a.Value = value;
    return a;
}

// Builds a part record whose counts agree with its lists: AttrCount follows attrs, and Variants
// gets as many default entries as VariantCount says. With hadEntries set and entries 0, the record
// has variant data but no entries left, which is the lost variant part.
DesignPartRec Rec(const QString& refDes, const QList<NameValueRec>& attrs, qsizetype entries, bool hadEntries = false)
{
    DesignPartRec p;
    p.RefDes = refDes;
    p.Attributes = attrs;
    p.AttrCount = attrs.size();
    p.VariantCount = entries;
    p.Variants.resize(entries);
    p.HasVariantData = hadEntries || entries > 0;
    return p;
}

// The index must be the part's position in the list given to ShowAttrs together with the update.
// The states belong to variants A and B in that order, and an empty state means that variant
// changes nothing.
PartVarUpdate Update(const QString& refDes, qsizetype index, const QStringList& states)
{
    const QList<VariantRec> variants{MakeVariant(QStringLiteral("A")), MakeVariant(QStringLiteral("B"))};
    PartVarUpdate u = MakeUpdate(refDes, variants, states);
    u.PartIndex = index;
    return u;
}

// Reads the saving text from the record, not from the schematic, and looks only at the first
// AttrCount attributes. Values are joined with a bar so that an attribute added twice shows up, as
// "1;A|1;A", instead of passing for one.
QString SavingOf(const DesignPartRec& part)
{
    QStringList values;
    for (const NameValueRec& a : part.Attributes.mid(0, part.AttrCount))
        if (a.Name == kSave)
            values << a.Value;
    return values.join(u'|');
}

} // namespace

// The text is a colon-separated list of gate;attribute items, ordered by gate and then by the
// order of the attribute list. Here gate 1 shows Value and Tolerance and gate 2 only Value, which
// gives "1;Value:1;Tolerance:2;Value". VARIND is visible on both gates but is left out as the
// display attribute.
TEST_F(VisibilityTest, TheStoredTextListsVisibleAttributesPerGateAndReadsBack)
{
    OpenSchematic();
    Attr(QStringLiteral("U1"), QStringLiteral("Value"), QStringLiteral("74HC00"), {true, true});
    Attr(QStringLiteral("U1"), QStringLiteral("Tolerance"), QStringLiteral("5%"), {true, false});
    Attr(QStringLiteral("U1"), kDisp, QStringLiteral("*"), {true, true});
    const QList<NameValueRec> attrs{NV(QStringLiteral("Value"), {}), NV(QStringLiteral("Description"), {}),
                                    NV(QStringLiteral("Tolerance"), {}), NV(kDisp, {})};
    QList<CodeGroupRec> groups;
    bool any = false;
    const QString text = CollectVisibleAttrs(*Part(QStringLiteral("U1"))->Gates(), attrs, kDisp, groups, any);
    EXPECT_EQ(text, QStringLiteral("1;Value:1;Tolerance:2;Value"));
    EXPECT_TRUE(any);
    // The groups filled while collecting must equal those parsed from the text: one group per gate
    // number, with the same members in the same order. The sizes are asserted first because the
    // loops index both lists.
    const CodeGroupRead back = SplitPairList(text);
    ASSERT_TRUE(back.ok);
    ASSERT_EQ(back.Groups.size(), groups.size());
    for (qsizetype g = 0; g < groups.size(); ++g) {
        EXPECT_EQ(back.Groups[g].Code, groups[g].Code);
        ASSERT_EQ(back.Groups[g].Members.size(), groups[g].Members.size());
        for (qsizetype m = 0; m < groups[g].Members.size(); ++m)
            EXPECT_EQ(back.Groups[g].Members[m].Text, groups[g].Members[m].Text);
    }
    // Nothing visible but the display attribute: no text.
    const QString none = CollectVisibleAttrs(*Part(QStringLiteral("R2"))->Gates(), {NV(kDisp, {})}, kDisp, groups, any);
    EXPECT_TRUE(none.isEmpty());
    // The flag is still true from the first call, so this also shows that the collector clears it
    // itself when it finds nothing.
    EXPECT_FALSE(any);
}

// Runs ShowAttrs twice for each setting of HideAttrsForVariants. The first run records the
// visibility as "1;A", since B is hidden and VARIND is left out. The second must keep that record
// although the component has changed in between, because by then the schematic may show the hidden
// state instead of the original one.
TEST_F(VisibilityTest, AVariantPartRecordsItsVisibilityOnceAndHidesItWhenAsked)
{
    for (const bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hide" : "keep");
        OpenSchematic();
        Pref(VarKey::HideAttrsForVariants, hide ? QStringLiteral("1") : QStringLiteral("0"));
        Attr(QStringLiteral("R1"), QStringLiteral("B"), QStringLiteral("b"), {false});
        Attr(QStringLiteral("R1"), kDisp, QStringLiteral("*"), {true});
        Attr(QStringLiteral("R1"), QStringLiteral("A"), QStringLiteral("a"), {true});
        QList<DesignPartRec> parts{Rec(QStringLiteral("R1"), {NV(QStringLiteral("A"), {}), NV(QStringLiteral("B"), {}), NV(kDisp, {})}, 2),
                                   Rec(QStringLiteral("R2"), {NV(kDisp, {})}, 2)};
        Attr(QStringLiteral("R2"), kDisp, QStringLiteral("*"), {true});
        // R1 is at position 0 and R2 at position 1 of parts, and the updates carry the same
        // positions.
        const QList<PartVarUpdate> updates{Update(QStringLiteral("R1"), 0, {QStringLiteral("-NI-"), {}}),
                                           Update(QStringLiteral("R2"), 1, {QStringLiteral("-NI-"), {}})};
        ProgressState progress;
        ShowAttrs(*App(), updates, parts, {}, {kSave, kDisp, QStringLiteral("*"), kVar}, &progress);
        EXPECT_EQ(Value(QStringLiteral("R1"), kSave), QStringLiteral("1;A"));
        // The text goes into the record as well as onto the component. The second run below
        // depends on this copy.
        EXPECT_EQ(SavingOf(parts[0]), QStringLiteral("1;A"));
        // ShownOn lists the gate numbers on which the attribute is visible, separated by commas,
        // and is empty when no gate shows it.
        EXPECT_EQ(ShownOn(QStringLiteral("R1"), QStringLiteral("A")), hide ? QString() : QStringLiteral("1"));
        EXPECT_EQ(ShownOn(QStringLiteral("R1"), kDisp), QStringLiteral("1"));
        EXPECT_EQ(progress.Value(), 0);
        // Nothing visible but the display attribute: no saving attribute, nothing hidden.
        EXPECT_EQ(Value(QStringLiteral("R2"), kSave), QStringLiteral("<none>"));
        EXPECT_TRUE(SavingOf(parts[1]).isEmpty());

        // The next run takes the stored text and puts it on the component again.
        ASSERT_TRUE(Part(QStringLiteral("R1"))->Attributes()->Delete(kSave).ok);
        // With B visible, a fresh capture would put B into the text. Getting "1;A" again therefore
        // proves that the stored text was used.
        ASSERT_TRUE(Part(QStringLiteral("R1"))->Gates()->Item(1)->SetVisibility(QStringLiteral("B"), true).ok);
        ShowAttrs(*App(), updates, parts, {}, {kSave, kDisp, QStringLiteral("*"), kVar}, &progress);
        EXPECT_EQ(Value(QStringLiteral("R1"), kSave), QStringLiteral("1;A"));
        EXPECT_EQ(SavingOf(parts[0]), QStringLiteral("1;A"));
        // B stays visible even with hiding on, because only attributes named in the recorded text
        // are hidden.
        EXPECT_EQ(ShownOn(QStringLiteral("R1"), QStringLiteral("B")), QStringLiteral("1"));
        session.Quit(PadsApp::Logic);
    }
}

// One call handles three kinds of part: one with a substitution, one whose update changes nothing,
// and one without entries. HideAttrsForVariants is off, so the hiding seen on U1 comes from the
// substitution and not from the setting.
TEST_F(VisibilityTest, EachKindOfPartMeetsItsPasses)
{
    OpenSchematic();
    Pref(VarKey::HideAttrsForVariants, QStringLiteral("0"));
    // U1: substituted, two gates; R1: an update that changes nothing; R2: no entries, carrying the
    // three variant attributes.
    Attr(QStringLiteral("U1"), QStringLiteral("Tol"), QStringLiteral("5%"), {true, false});
    // The display attribute starts hidden on both gates, so finding it on "1,2" later is the work
    // of ShowAttrs.
    Attr(QStringLiteral("U1"), kDisp, QStringLiteral("*"), {false, false});
    Attr(QStringLiteral("R1"), kSave, QStringLiteral("1;Value"), {false});
    Attr(QStringLiteral("R1"), kVar, QStringLiteral("A::-NI-:"), {false});
    for (const QString& name : {kSave, kDisp, kVar})
        Attr(QStringLiteral("R2"), name, QStringLiteral("x"), {false});
    QList<DesignPartRec> parts{
        Rec(QStringLiteral("U1"), {NV(QStringLiteral("Value"), {}), NV(QStringLiteral("Tol"), {}), NV(kDisp, {})}, 2),
        Rec(QStringLiteral("R1"), {NV(QStringLiteral("Value"), {}), NV(kSave, QStringLiteral("1;Value")), NV(kVar, {})}, 2),
        Rec(QStringLiteral("R2"), {NV(kSave, QStringLiteral("x")), NV(kDisp, {}), NV(kVar, {})}, 0)};
    // The state 74HC04 replaces the part in variant A, while R1 has two empty states and so no
    // change in either variant.
    const QList<PartVarUpdate> updates{Update(QStringLiteral("U1"), 0, {QStringLiteral("74HC04"), {}}),
                                       Update(QStringLiteral("R1"), 1, {{}, {}})};
    // The display text is empty and no progress object is given; the call has to work without
    // both.
    ShowAttrs(*App(), updates, parts, {}, {kSave, kDisp, QString(), kVar}, nullptr);
    // Substituted: recorded attributes hidden, the display attribute shown on every gate.
    EXPECT_EQ(Value(QStringLiteral("U1"), kSave), QStringLiteral("1;Value:1;Tol")); // gate B shows no Value
    EXPECT_EQ(ShownOn(QStringLiteral("U1"), QStringLiteral("Value")), QString());
    EXPECT_EQ(ShownOn(QStringLiteral("U1"), QStringLiteral("Tol")), QString());
    EXPECT_EQ(ShownOn(QStringLiteral("U1"), kDisp), QStringLiteral("1,2"));
    // No change in any variant: the plain pass removes the attributes, the variant pass adds the
    // saving one again from the record.
    EXPECT_EQ(Value(QStringLiteral("R1"), kSave), QStringLiteral("1;Value"));
    // The variant attribute was removed by the same pass as the saving one, but unlike it is not
    // written again.
    EXPECT_EQ(Value(QStringLiteral("R1"), kVar), QStringLiteral("<none>"));
    // No entries: the cleanup removes the three.
    for (const QString& name : {kSave, kDisp, kVar})
        EXPECT_EQ(Value(QStringLiteral("R2"), name), QStringLiteral("<none>")) << name.toStdString();
}

// The number in each item is the gate's own number, not the position of the item in the text. The
// first half shows this for hiding, the second for giving the visibility back to ex-variant parts.
TEST_F(VisibilityTest, GroupsApplyByGateNumberAndExVariantPartsGetTheirVisibilityBack)
{
    OpenSchematic();
    Pref(VarKey::HideAttrsForVariants, QStringLiteral("1"));
    Attr(QStringLiteral("U1"), QStringLiteral("X"), QStringLiteral("x"), {true, true});
    // Only gate 2 is recorded although X is visible on both, so hiding must leave X on gate 1.
    // Going by position would take it from gate 1 instead.
    Attr(QStringLiteral("U1"), kSave, QStringLiteral("2;X"), {false, false});
    QList<DesignPartRec> parts{Rec(QStringLiteral("U1"), {NV(QStringLiteral("X"), {}), NV(kSave, QStringLiteral("2;X"))}, 2)};
    ShowAttrs(*App(), {Update(QStringLiteral("U1"), 0, {QStringLiteral("-NI-"), {}})}, parts, {},
              {kSave, kDisp, QString(), kVar}, nullptr);
    EXPECT_EQ(ShownOn(QStringLiteral("U1"), QStringLiteral("X")), QStringLiteral("1"));

    // As ex-variant parts, U1 (in the loaded design) and R1 (not in it, its text read from the
    // schematic): gate 2 shows X, gate 1 is untouched, no box, and the three attributes go.
    ASSERT_TRUE(Part(QStringLiteral("U1"))->Gates()->Item(1)->SetVisibility(QStringLiteral("X"), false).ok);
    // Both gates are hidden first, so that X on gate 2 can only come from the saved text, and its
    // absence on gate 1 shows that the gate was left alone.
    ASSERT_TRUE(Part(QStringLiteral("U1"))->Gates()->Item(2)->SetVisibility(QStringLiteral("X"), false).ok);
    Attr(QStringLiteral("U1"), kDisp, QStringLiteral("*"), {true, true});
    Attr(QStringLiteral("R1"), QStringLiteral("Y"), QStringLiteral("y"), {false});
    Attr(QStringLiteral("R1"), kSave, QStringLiteral("1;Y"), {false});
    // Without entries U1 no longer counts as a variant part, while its record stays in the loaded
    // design.
    parts[0].VariantCount = 0;
    // The update list is empty; the fourth argument names the ex-variant parts by reference
    // designator.
    ShowAttrs(*App(), {}, parts, {QStringLiteral("U1"), QStringLiteral("R1")}, {kSave, kDisp, QString(), kVar}, nullptr);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(ShownOn(QStringLiteral("U1"), QStringLiteral("X")), QStringLiteral("2"));
    EXPECT_EQ(ShownOn(QStringLiteral("R1"), QStringLiteral("Y")), QStringLiteral("1"));
    for (const QString& name : {kSave, kDisp}) {
        EXPECT_EQ(Value(QStringLiteral("U1"), name), QStringLiteral("<none>"));
        EXPECT_EQ(Value(QStringLiteral("R1"), name), QStringLiteral("<none>"));
    }
    // A text that names gate 3 of a two-gate part changes nothing and fails nothing.
    Attr(QStringLiteral("U1"), kSave, QStringLiteral("3;X"), {false, false});
    ShowAttrs(*App(), {}, parts, {QStringLiteral("U1")}, {kSave, kDisp, QString(), kVar}, nullptr);
    EXPECT_EQ(ShownOn(QStringLiteral("U1"), QStringLiteral("X")), QStringLiteral("2"));
    EXPECT_EQ(boxes.Count(), 0);
}

// A lost variant part has variant data but no entries, and is named neither in the updates nor
// among the ex-variant parts. ShowAttrs must find it from the record alone and show what its saved
// text lists.
TEST_F(VisibilityTest, LostVariantPartsShowTheirSavedAttributes)
{
    OpenSchematic();
    Attr(QStringLiteral("R1"), QStringLiteral("A"), QStringLiteral("a"), {false});
    Attr(QStringLiteral("R1"), QStringLiteral("*"), QStringLiteral("ind"), {true});
    // The saved text "1;A" exists only in the record, as the component gets no saving attribute
    // here. The last argument of Rec marks the part as one that had entries.
    QList<DesignPartRec> parts{Rec(QStringLiteral("R1"), {NV(QStringLiteral("A"), {}), NV(kSave, QStringLiteral("1;A"))}, 0, true)};
    // With no display text the pass does not run.
    ShowAttrs(*App(), {}, parts, {}, {kSave, kDisp, QString(), kVar}, nullptr);
    EXPECT_EQ(ShownOn(QStringLiteral("R1"), QStringLiteral("A")), QString());
    ShowAttrs(*App(), {}, parts, {}, {kSave, kDisp, QStringLiteral("*"), kVar}, nullptr);
    EXPECT_EQ(ShownOn(QStringLiteral("R1"), QStringLiteral("A")), QStringLiteral("1"));
}

// CheckAndUpdateForVarDispAttrNm edits the text in place and returns whether any item is left.
// "1;VALUE:1;VARIND:2;REF" loses its middle item, and "1;varind:2;Tol" shows that the name is
// compared without regard to case. "VALUE:REF" has no gate numbers, so both items are dropped and
// the result is empty and false.
TEST(VariantVisibilityText, CleaningDropsTheDisplayAttributeAndBrokenItems)
{
    const struct {
        const char* text;
        const char* cleaned;
        bool kept;
    } cases[] = {
        {"1;VALUE:1;VARIND:2;REF", "1;VALUE:2;REF", true},
        {"1;varind:2;Tol", "2;Tol", true},
        {"1;VARIND:2;VARIND", "", false},
        {"VALUE:REF", "", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(CheckAndUpdateForVarDispAttrNm(text, kDisp), c.kept) << c.text;
        EXPECT_EQ(text, QLatin1String(c.cleaned)) << c.text;
    }
    // Split at the colons, the text gives empty pieces, "1;A", "bad" and "2;B;x". Empty pieces and
    // the one without a semicolon are passed over, and only the second field counts as the name,
    // so x is ignored.
    EXPECT_EQ(VisibilityTextNames(QStringLiteral("::1;A:bad:2;B;x:")), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

// SaveOrigVisibility changes the records, not the updates or entries. A usable saved text is
// cleaned and kept, an empty one is replaced by a capture from the schematic, and a part without
// entries is passed by.
TEST_F(VisibilityTest, TheCaptureRecordsOnlyPartsWithoutAUsableText)
{
    OpenSchematic();
    Attr(QStringLiteral("R1"), QStringLiteral("A"), QStringLiteral("a"), {true});
    QList<DesignPartRec> parts{
        Rec(QStringLiteral("R1"), {NV(QStringLiteral("A"), {}), NV(kSave, QString())}, 1),           // empty text: captured
        Rec(QStringLiteral("U1"), {NV(QStringLiteral("Value"), {}), NV(kSave, QStringLiteral("1;VARIND:2;Value"))}, 1),
        Rec(QStringLiteral("R9"), {NV(QStringLiteral("A"), {})}, 1),                               // not in the schematic
        Rec(QStringLiteral("R2"), {NV(QStringLiteral("A"), {})}, 0)};                              // no entries
    SaveOrigVisibility(*App(), parts, kSave, kDisp);
    EXPECT_EQ(SavingOf(parts[0]), QStringLiteral("1;A"));
    EXPECT_TRUE(parts[0].HasOrigVisAttr);
    // The existing text was only cleaned of VARIND and not captured again: it still names gate 2
    // for Value.
    EXPECT_EQ(SavingOf(parts[1]), QStringLiteral("2;Value"));
    EXPECT_EQ(SavingOf(parts[2]), QString());
    // R9 gets a saving attribute with an empty value. SavingOf returns the same empty text for a
    // missing attribute, so the count going from 1 to 2 is what shows the addition.
    EXPECT_EQ(parts[2].AttrCount, 2);
    EXPECT_EQ(parts[3].AttrCount, 1);
    // A record with no attributes at all is left as it is: nothing is added and the count stays 0.
    DesignPartRec bare = Rec(QStringLiteral("R5"), {}, 1);
    AddAttrIfMissing(bare, kSave, QStringLiteral("1;A"));
    EXPECT_EQ(bare.AttrCount, 0);
}

// Drives the command through a cancelled and an accepted default name, then through an empty
// schematic and a closed Logic. Each expected box has to be queued before the call that raises it.
TEST_F(VisibilityTest, RestorePutsTheSavedVisibilityBack)
{
    OpenSchematic();
    Pref(VarKey::VarDispAttr, kDisp);
    Attr(QStringLiteral("U1"), QStringLiteral("A"), QStringLiteral("a"), {false, false});
    Attr(QStringLiteral("U1"), QStringLiteral("B"), QStringLiteral("b"), {false, false});
    Attr(QStringLiteral("U1"), kDisp, QStringLiteral("*"), {true, true});
    // VARATTRVISIBILITY is the default name the command offers. The text also has an empty item
    // and one without a gate number, which must not stop the valid items from being restored.
    Attr(QStringLiteral("U1"), QStringLiteral("VARATTRVISIBILITY"), QStringLiteral("1;A::2;B:bad"), {false, false});
    Attr(QStringLiteral("R1"), kDisp, QStringLiteral("*"), {true});
    Attr(QStringLiteral("R1"), QStringLiteral("VARATTRVISIBILITY"), QStringLiteral("1;VARIND"), {false});
    Attr(QStringLiteral("R2"), kDisp, QStringLiteral("*"), {true});
    ProgressState progress;

    // No saving attribute set: the default is offered; Cancel changes nothing.
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Attribute name for saving attribute visibility was not defined."));
    RestoreAttrVisibilityCommand(&progress);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Ok to use a default parameter?"));
    // Cancel leaves the setting empty, which is why the next call asks again.
    EXPECT_EQ(GetPrefValue(VarKey::VarAttrForOrigVis), QString());
    EXPECT_EQ(ShownOn(QStringLiteral("U1"), kDisp), QStringLiteral("1,2"));

    boxes.Expect(MsgAnswer::OK);
    RestoreAttrVisibilityCommand(&progress);
    EXPECT_EQ(GetPrefValue(VarKey::VarAttrForOrigVis), QStringLiteral("VARATTRVISIBILITY"));
    // Restore uses only the names in the text and shows them on every gate: "1;A" and "2;B" both
    // end on "1,2". This differs from ShowAttrs, which keeps to the recorded gate.
    EXPECT_EQ(ShownOn(QStringLiteral("U1"), QStringLiteral("A")), QStringLiteral("1,2"));
    EXPECT_EQ(ShownOn(QStringLiteral("U1"), QStringLiteral("B")), QStringLiteral("1,2"));
    // The display attribute is hidden because U1's text does not name it, in contrast to R1 below.
    EXPECT_EQ(ShownOn(QStringLiteral("U1"), kDisp), QString());
    EXPECT_EQ(ShownOn(QStringLiteral("U1"), QStringLiteral("Value")), QStringLiteral("1"));  // as it was
    EXPECT_EQ(ShownOn(QStringLiteral("R1"), kDisp), QStringLiteral("1"));  // named in the text: hidden, then shown
    EXPECT_EQ(ShownOn(QStringLiteral("R2"), kDisp), QStringLiteral("1"));  // no text: untouched
    EXPECT_EQ(progress.Value(), 0);
    EXPECT_TRUE(progress.Visible());

    // Opening a document with an empty name and discarding the edits leaves Logic running with no
    // components, the case the first message is for. Quitting afterwards leads to the second.
    ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, QString(), UnsavedEdits::Discard).ok);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No components in the current Logic schematic. Please load the master schematic and retry."));
    RestoreAttrVisibilityCommand(&progress);
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Logic Active. Please launch with the schematic file and retry."));
    RestoreAttrVisibilityCommand(&progress);
}

// Part types that follow the drawn table's pattern are deleted without a question. Others that
// merely begin with the prefix are deleted only if the user answers Yes. The components T1 to T8
// carry the types in list order.
TEST_F(VisibilityTest, TheWorkingCopyLosesTheTableAndAsksAboutLookAlikes)
{
    // In the first three types digits, an underscore and more digits follow the prefix, so they
    // count as drawn tables. The next four are look-alikes. The last differs in case only.
    const QStringList types{QStringLiteral("VT1209230507_00"), QStringLiteral("VT911235_010"), QStringLiteral("VT1209230507_01"),
                            QStringLiteral("VT"),              QStringLiteral("VTABLE1"),      QStringLiteral("VT2"),
                            QStringLiteral("VTX-1000"),        QStringLiteral("vt1")};
    struct Case {
        const char* prefix;
        MsgAnswer answer;   // OK: no question expected
        QStringList kept;   // T numbers that stay
    };
    // Setting the prefix to "vt" works like "VT", yet type vt1 (T8) stays even after Yes: the
    // prefix is raised to upper case and the types are compared as written. An empty prefix must
    // delete nothing and ask nothing, since every type begins with an empty text.
    const Case cases[] = {
        {"vt", MsgAnswer::Yes, {QStringLiteral("T8")}},
        {"VT", MsgAnswer::No, {QStringLiteral("T4"), QStringLiteral("T5"), QStringLiteral("T6"), QStringLiteral("T7"), QStringLiteral("T8")}},
        {"", MsgAnswer::OK, {QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3"), QStringLiteral("T4"), QStringLiteral("T5"),
                             QStringLiteral("T6"), QStringLiteral("T7"), QStringLiteral("T8")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        OpenSchematic(types);
        Pref(VarKey::VarDisplayParttype, QString::fromLatin1(c.prefix));
        if (c.answer != MsgAnswer::OK)
            boxes.Expect(c.answer, QStringLiteral("These parts begin with the variant table prefix 'VT' but were not drawn as variant tables:"));
        EXPECT_TRUE(PrepareVariantWorkingCopy(*App(), {}).ok);
        if (c.answer != MsgAnswer::OK) {
            EXPECT_EQ(boxes.Last().title, QStringLiteral("Variant table parts?"));
            EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("VTX-1000: T7")));
            EXPECT_FALSE(boxes.Last().text.contains(QStringLiteral("VT911235_010")));
        }
        QStringList kept;
        for (int i = 1; i <= types.size(); ++i)
            if (Part(QStringLiteral("T%1").arg(i)))
                kept << QStringLiteral("T%1").arg(i);
        EXPECT_EQ(kept, c.kept);
        // No queued answer may be left over, which proves that the question was really asked in
        // the cases that expect it.
        EXPECT_EQ(boxes.Pending(), 0);
        session.Quit(PadsApp::Logic);
    }
}

// The records carry no attributes, so the saved texts must come from the schematic. U1 has one and
// is restored from it, with A on every gate and the display attribute hidden. R1 has none and
// loses its display attribute altogether.
TEST_F(VisibilityTest, TheWorkingCopyHidesTheDisplayAttributeOfVariantParts)
{
    OpenSchematic();
    Pref(VarKey::VarDispAttr, kDisp);
    Pref(VarKey::VarAttrForOrigVis, kSave);
    Attr(QStringLiteral("R1"), kDisp, QStringLiteral("*"), {true});
    Attr(QStringLiteral("U1"), kDisp, QStringLiteral("*"), {true, true});
    Attr(QStringLiteral("U1"), QStringLiteral("A"), QStringLiteral("a"), {false, false});
    Attr(QStringLiteral("U1"), kSave, QStringLiteral("1;A"), {false, false});
    Attr(QStringLiteral("R2"), kDisp, QStringLiteral("*"), {true});
    const QList<DesignPartRec> parts{Rec(QStringLiteral("R1"), {}, 1), Rec(QStringLiteral("U1"), {}, 1), Rec(QStringLiteral("R2"), {}, 0)};
    EXPECT_TRUE(PrepareVariantWorkingCopy(*App(), parts).ok);
    EXPECT_EQ(Value(QStringLiteral("R1"), kDisp), QStringLiteral("<none>"));
    EXPECT_EQ(ShownOn(QStringLiteral("R1"), kDisp), QString());
    EXPECT_EQ(ShownOn(QStringLiteral("U1"), QStringLiteral("A")), QStringLiteral("1,2"));
    EXPECT_EQ(ShownOn(QStringLiteral("U1"), kDisp), QString());
    EXPECT_EQ(Value(QStringLiteral("R2"), kDisp), QStringLiteral("*"));  // no entries: untouched
    // A variant part the schematic lacks ends the preparation with its failure.
    const PadsStatus missing = PrepareVariantWorkingCopy(*App(), {Rec(QStringLiteral("R77"), {}, 1)});
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.description.contains(QStringLiteral("R77")));
}

} // namespace korvane::test

// ---- A schematic whose one component refuses every visibility ----

#include "pads/sim/SimApplications.h"
#include "pads/sim/SimLogicDocument.h"

namespace korvane::test {
namespace {

// Passes every read on to the wrapped gate and refuses only the change of visibility. Collecting
// the visible attributes therefore still works, and the failure comes at the step that hides or
// shows them.
class RefusingGate : public ILogicGate {
public:
    explicit RefusingGate(std::shared_ptr<ILogicGate> gate) : m_gate(std::move(gate)) {}
    QString Name() const override { return m_gate->Name(); }
    int Number() const override { return m_gate->Number(); }
    double PositionX() const override { return m_gate->PositionX(); }
    double PositionY() const override { return m_gate->PositionY(); }
    std::shared_ptr<ILogicSheet> Sheet() const override { return m_gate->Sheet(); }
    bool Visibility(const QString& name) const override { return m_gate->Visibility(name); }
    PadsStatus SetVisibility(const QString&, bool) override { return PadsStatus::Error(5, QStringLiteral("refused")); }

private:
    std::shared_ptr<ILogicGate> m_gate;
};

// Both ways of fetching a gate, by number and by name, return the refusing wrapper, so no caller
// gets at a gate that would accept the change.
class RefusingGates : public ILogicGates {
public:
    explicit RefusingGates(std::shared_ptr<ILogicGates> gates) : m_gates(std::move(gates)) {}
    int Count() const override { return m_gates->Count(); }
    std::shared_ptr<ILogicGate> Item(int i) const override { return Wrap(m_gates->Item(i)); }
    std::shared_ptr<ILogicGate> Item(const QString& n) const override { return Wrap(m_gates->Item(n)); }

private:
    static std::shared_ptr<ILogicGate> Wrap(std::shared_ptr<ILogicGate> g)
    {
        // A missing gate stays null, so that callers can still tell it from a gate that refuses.
        return g ? std::make_shared<RefusingGate>(std::move(g)) : nullptr;
    }
    std::shared_ptr<ILogicGates> m_gates;
};

// Only Gates is replaced. Attributes reach the real component, so the saving text can still be
// written to a part that refuses its visibility.
class RefusingComponent : public ILogicComponent {
public:
    explicit RefusingComponent(std::shared_ptr<ILogicComponent> c) : m_c(std::move(c)) {}
    QString Name() const override { return m_c->Name(); }
    QString Parttype() const override { return m_c->Parttype(); }
    QString PartTypeLogic() const override { return m_c->PartTypeLogic(); }
    QString PCBDecal() const override { return m_c->PCBDecal(); }
    std::shared_ptr<IPadsAttributes> Attributes() override { return m_c->Attributes(); }
    std::shared_ptr<ILogicGates> Gates() override { return std::make_shared<RefusingGates>(m_c->Gates()); }
    bool Selected() const override { return m_c->Selected(); }
    PadsStatus SetSelected(bool s) override { return m_c->SetSelected(s); }
    PadsStatus ZoomSelected(bool pan) override { return m_c->ZoomSelected(pan); }
    PadsStatus ChangePartType(int a, int b, const QString& t) override { return m_c->ChangePartType(a, b, t); }
    PadsStatus Delete() override { return m_c->Delete(); }
    bool IsValid() const override { return m_c->IsValid(); }

private:
    std::shared_ptr<ILogicComponent> m_c;
};

// Wraps the one component with the given name and hands out the others unchanged, whether they are
// fetched by index or by name. The parts before and after it thus behave normally.
class OneRefusingComponents : public ILogicComponents {
public:
    OneRefusingComponents(std::shared_ptr<ILogicComponents> all, QString refusing)
        : m_all(std::move(all)), m_refusing(std::move(refusing))
    {
    }
    int Count() const override { return m_all->Count(); }
    std::shared_ptr<ILogicComponent> Item(int i) const override { return Wrap(m_all->Item(i)); }
    std::shared_ptr<ILogicComponent> Item(const QString& n) const override { return Wrap(m_all->Item(n)); }
    PadsStatus Select(bool s) override { return m_all->Select(s); }

private:
    std::shared_ptr<ILogicComponent> Wrap(std::shared_ptr<ILogicComponent> c) const
    {
        // The null check comes first because a lookup by name may find nothing, and that result
        // has to pass through as it is.
        if (c && c->Name() == m_refusing)
            return std::make_shared<RefusingComponent>(std::move(c));
        return c;
    }
    std::shared_ptr<ILogicComponents> m_all;
    QString m_refusing;
};

class OneRefusingDocument : public SimLogicDocument {
public:
    OneRefusingDocument(const QString& sessionFile, QString refusing)
        : SimLogicDocument(sessionFile), m_refusing(std::move(refusing))
    {
    }
    std::shared_ptr<ILogicComponents> Components() override
    {
        // The base class must be named here: an unqualified call would reach this override again
        // and recurse without end.
        return std::make_shared<OneRefusingComponents>(SimLogicDocument::Components(), m_refusing);
    }

private:
    QString m_refusing;
};

// The name of the refusing part travels from here through document and component list to the
// component. Each call of ActiveDocument builds a new document over the same session file, so the
// fixture's helpers see what ShowAttrs changed through this application.
class OneRefusingLogic : public SimLogicApplication {
public:
    OneRefusingLogic(const QString& sessionFile, QString refusing)
        : SimLogicApplication(sessionFile), m_refusing(std::move(refusing))
    {
    }
    std::shared_ptr<ILogicDocument> ActiveDocument() override
    {
        return std::make_shared<OneRefusingDocument>(m_session.SessionFile(), m_refusing);
    }

private:
    QString m_refusing;
};

} // namespace

// U1 stands between two parts that accept their changes, which shows where ShowAttrs stops: R1 is
// finished, U1 raises the box and R2 keeps its visibility. Restore behaves differently and goes on
// past the same refusal.
TEST_F(VisibilityTest, ARefusedVisibilityEndsShowAttrsWithItsBox)
{
    OpenSchematic();
    Pref(VarKey::HideAttrsForVariants, QStringLiteral("1"));
    Attr(QStringLiteral("R1"), QStringLiteral("A"), QStringLiteral("a"), {true});
    Attr(QStringLiteral("U1"), QStringLiteral("A"), QStringLiteral("a"), {true, true});
    Attr(QStringLiteral("R2"), QStringLiteral("A"), QStringLiteral("a"), {true});
    QList<DesignPartRec> parts{Rec(QStringLiteral("R1"), {NV(QStringLiteral("A"), {})}, 1),
                               Rec(QStringLiteral("U1"), {NV(QStringLiteral("A"), {})}, 1),
                               Rec(QStringLiteral("R2"), {NV(QStringLiteral("A"), {})}, 1)};
    const QList<PartVarUpdate> updates{Update(QStringLiteral("R1"), 0, {QStringLiteral("-NI-"), {}}),
                                       Update(QStringLiteral("U1"), 1, {QStringLiteral("-NI-"), {}}),
                                       Update(QStringLiteral("R2"), 2, {QStringLiteral("-NI-"), {}})};
    OneRefusingLogic app(PadsSession::DefaultSessionFile(), QStringLiteral("U1"));
    ProgressState progress;
    boxes.Expect(MsgAnswer::OK);
    ShowAttrs(app, updates, parts, {}, {kSave, kDisp, QString(), kVar}, &progress);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Error in 'ShowAttrs'"));
    // The box joins the status code 5 and its description with the message of the step and the
    // reference designator of the part.
    EXPECT_EQ(boxes.Last().text,
              QStringLiteral("5 refused,  Problem in setting the visibility of attributes for ex-variant parts. U1."));
    EXPECT_EQ(ShownOn(QStringLiteral("R1"), QStringLiteral("A")), QString());           // done before
    EXPECT_EQ(ShownOn(QStringLiteral("R2"), QStringLiteral("A")), QStringLiteral("1")); // never reached
    // The visibility of both gates was recorded before hiding was tried, so the text is on U1
    // although the hiding failed.
    EXPECT_EQ(Value(QStringLiteral("U1"), kSave), QStringLiteral("1;A:2;A"));
    // The progress goes back to 0 on the failing path too.
    EXPECT_EQ(progress.Value(), 0);

    // Restore passes the refusing component over and restores the others.
    Attr(QStringLiteral("R2"), kSave, QStringLiteral("1;A"), {false});
    // A is still visible on R2, as the hiding did not get that far. It is hidden by hand so that
    // the restore has something to show.
    ASSERT_TRUE(Part(QStringLiteral("R2"))->Gates()->Item(1)->SetVisibility(QStringLiteral("A"), false).ok);
    RestoreAttrVisibility(app, kSave, kDisp, &progress);
    EXPECT_EQ(ShownOn(QStringLiteral("R2"), QStringLiteral("A")), QStringLiteral("1"));
    // R1 gets no saving attribute from the test itself; the text used to restore it is the one
    // ShowAttrs wrote before it hid A.
    EXPECT_EQ(ShownOn(QStringLiteral("R1"), QStringLiteral("A")), QStringLiteral("1"));
}

} // namespace korvane::test
