// The command Save to Logic on the simulated PADS Logic: full runs over the three-sheet schematic
// and the sample schematic, the page question, the re-read rule, and the runs that end early.

#include "SaveToLogicFixture.h"

#include "common/Folders.h"
#include "pads/load/DesignLoader.h"
#include "variants/model/basVariantsFrPads.h"
#include "variants/output/logic/VariantLogicWriters.h"

#include <utility>

namespace korvane::test {
namespace {

// The loaded design's variants and part states as "R1 V1:-NI-", "R2 V2:B:RES-22K", ...
QStringList States(const QList<DesignPartRec>& parts)
{
    // An entry that is not installed prints "-NI-" even if it also names a substitute, and a
    // fitted part without a substitute ends in a bare colon. R2 fitted as is in V1 gives "R2 V1:",
    // and its substitute in V2 rev B gives "R2 V2:B:RES-22K".
    QStringList states;
    // VariantCount, not the length of the list, says how many entries count, so whatever stands
    // behind it is left out of the comparison.
    for (const DesignPartRec& p : parts)
        for (const PartVariantEntry& e : p.Variants.mid(0, p.VariantCount))
            states << p.RefDes + QLatin1Char(' ') + e.VariantName + (e.VariantRev.isEmpty() ? QString() : ':' + e.VariantRev) +
                          QLatin1Char(':') + (!e.Installed ? QStringLiteral("-NI-") : e.HasSubstitute ? e.Substitute : QString());
    // Sorting lets two lists be compared whose parts were read in a different order. Duplicates
    // are kept, so a state written twice still makes the lists differ.
    states.sort();
    return states;
}

// Unlike States, this keeps the order it is given, so a comparison of labels also checks the order
// of the variants. A name with a revision becomes "V2:B", one without stays "V1".
QStringList Labels(const QList<VariantRec>& variants)
{
    QStringList labels;
    for (const VariantRec& v : variants)
        labels << (v.Rev.isEmpty() ? v.Name : v.Name + ':' + v.Rev);
    return labels;
}

// The schematic read back through the design loader.
struct ReadBack {
    QList<DesignPartRec> parts;
    QList<VariantRec> variants;
    QList<DesignPartRec> tableParts;
};
// Two reads make up the result: the design loader fills the parts and the variant list, then the
// reader of the design fields gets that same list. The loader has to run first. A failed load is
// only an EXPECT, so the caller still gets whatever was filled and its own comparisons fail as
// well.
ReadBack ReadSchematicBack(ILogicApplication& app)
{
    ReadBack back;
    ProjectHeaderRec header;
    QList<VariantPropertyRec> properties;
    bool fromApp = false;
    QString file;
    EXPECT_TRUE(LoadDesignFromPads(back.parts, header, back.variants, properties, fromApp, QStringLiteral("Logic"), file,
                                   back.tableParts, nullptr));
    // The field reader needs somewhere to put its property rows. They are dropped here, because
    // the callers compare only parts and variants.
    QList<VariantPropertyRec> rows;
    ReadVarsFrLogicFieldsShowProgress(app, rows, back.variants, nullptr);
    return back;
}

// The main path from start to end: the table question, attributes, design fields, removal of the
// old table, one new table per sheet, then a round trip through the loader. The checks after the
// run follow about the same order, so the first failure tells which step broke.
TEST_F(SaveToLogicTest, DistributedRunOverThreeSheets)
{
    host.createTable = true;
    host.updateVisibility = true;
    // Taken before the run, because the run appends its table parts to this same list. The round
    // trip at the end compares the schematic with this copy.
    const QStringList managerStates = States(host.design.vmParts);
    boxes.Expect(MsgAnswer::No, QStringLiteral("VTX-1000: X1"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Some table parameters were added to your database."));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Completed:\r\n4 parts updated.\r\nSave table to Logic completed."));
    // The attribute and indicator ECO imports leave no report of PADS Logic behind.
    const QStringList logicFiles = FilesIn(App()->DefaultFilePath());
    SaveToLogicCommand(host);
    EXPECT_EQ(FilesIn(App()->DefaultFilePath()), logicFiles) << "PADS Logic's \"eco.err\" is gone";
    // An ASSERT, since the next lines index the shown boxes and would read past the list if one
    // were lacking.
    ASSERT_EQ(boxes.Count(), 3);
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Variant table parts?"));
    EXPECT_EQ(boxes.Shown()[1].title, QStringLiteral("Parameters added."));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Report:"));
    // The script above matches only a part of the text. Here the whole report is compared, with
    // the line that names the schematic written into.
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Completed:\r\n4 parts updated.\r\nSave table to Logic completed.") + WrittenInto(master));

    // Attributes: on the variant parts, gone from R5 that lost its variants.
    for (const char* ref : {"R1", "U1", "R2", "R3"}) {
        EXPECT_NE(Value(QLatin1String(ref), QStringLiteral("VARIANTS")), QStringLiteral("<none>")) << ref;
        EXPECT_EQ(Value(QLatin1String(ref), QStringLiteral("VARIND")), QStringLiteral("*")) << ref;
    }
    EXPECT_EQ(Value(QStringLiteral("R5"), QStringLiteral("VARIANTS")), QStringLiteral("<none>"));
    EXPECT_EQ(Value(QStringLiteral("R4"), QStringLiteral("VARIND")), QStringLiteral("<none>"));
    // The design fields of this run replace those of the earlier one.
    EXPECT_EQ(FieldValue(QStringLiteral("VAR7")), QStringLiteral("<none>"));
    // Only the old content is ruled out here. The labels compared at the end show that the new
    // fields can be read as variants.
    EXPECT_NE(FieldValue(QStringLiteral("VARV")), QStringLiteral("old list"));
    // Visibility: the substituted part shows its indicator.
    EXPECT_EQ(ShownOn(QStringLiteral("R2"), QStringLiteral("VARIND")), QStringLiteral("1"));

    // The old table is gone and recorded; the user's part stays and is not recorded.
    EXPECT_FALSE(Part(QStringLiteral("T9")));
    // X1 survives because the table question was answered with No. NoPartDiffersInAnyVariant
    // covers the answer Yes.
    EXPECT_TRUE(Part(QStringLiteral("X1")));
    ASSERT_EQ(host.tableParts.size(), 1);
    EXPECT_EQ(host.tableParts[0].RefDes, QStringLiteral("T9"));
    // The record keeps the fractions of the old position, although the new table is placed on
    // whole units.
    EXPECT_DOUBLE_EQ(host.tableParts[0].Xloc, 100.6);
    EXPECT_DOUBLE_EQ(host.tableParts[0].Yloc, 50.5);
    EXPECT_EQ(host.tableParts[0].SheetNames, QStringList{QStringLiteral("Power")});

    // One new table per sheet, appended to the parts: where the old one stood on Power, at the
    // sheet's top right corner elsewhere.
    const QStringList tables = ComponentsOfType(QStringLiteral("VT01"));
    ASSERT_EQ(tables.size(), 3) << tables.join(u',').toStdString();
    QStringList placed;
    // The six parts of the Manager stay in front and the run appends behind them, so mid(6) is
    // exactly what this run recorded.
    for (const DesignPartRec& p : host.design.vmParts.mid(6))
        placed << p.Parttype + QLatin1Char('@') + p.SheetNames.value(0) + QStringLiteral(" %1,%2").arg(p.Xloc).arg(p.Yloc);
    // Guards the three indexes below and shows that one record was made for each sheet.
    ASSERT_EQ(placed.size(), 3);
    EXPECT_TRUE(placed[0].startsWith(QStringLiteral("VT0102030405_000@Main "))) << placed[0].toStdString();
    // The old table stood at 100.6,50.5 and the new one stands at 101,50. Cutting off the fraction
    // would give 100, and rounding halves up would give 51 for the second value: halves go to the
    // even number.
    EXPECT_EQ(placed[1], QStringLiteral("VT0102030405_010@Power 101,50"));
    EXPECT_TRUE(placed[2].startsWith(QStringLiteral("VT0102030405_020@IO "))) << placed[2].toStdString();
    // section(' ', 1) is the text after the first blank, here "x,y". It works because neither the
    // part type nor these sheet names hold a blank.
    EXPECT_EQ(placed[0].section(u' ', 1), placed[2].section(u' ', 1)) << "the same corner on sheets of one size";
    const auto view = App()->ActiveDocument()->ActiveView();
    // The corners of the view are those of what it currently shows, so the view has to be set to
    // the whole sheet before they are read.
    view->SetExtentsToSheet();
    // The top right corner is put together from the right edge of one corner and the top edge of
    // the other. Both sides are formatted by the same kind of arg call, so the number of digits
    // cannot make them differ.
    EXPECT_EQ(placed[0].section(u' ', 1), QStringLiteral("%1,%2").arg(view->BottomRightX(2)).arg(view->TopLeftY(2)))
        << "the sheet's top right corner";

    const SaveToLogicState* kept = host.Kept();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->VarInfoAttrName, QStringLiteral("VARIANTS"));
    EXPECT_GT(kept->SheetExtentW, 0);
    EXPECT_GT(kept->SheetExtentH, 0);
    // Seven parts against the six the Manager held before the run, so this list cannot be a copy
    // of the Manager's. It stays empty when the export is skipped, which other tests use as their
    // sign that no re-read took place.
    EXPECT_EQ(kept->SchematicParts.size(), 7) << "re-read: the Manager's parts came from the back end";
    EXPECT_EQ(host.caption, QStringLiteral("Variant Manager"));
    EXPECT_TRUE(LogicVisible());
    EXPECT_FALSE(QFile::exists(GetTempFolder() + QStringLiteral("/$$$korvanetmp.asc")));
    // Other tests rely on this: if the file is missing after a run, the indicator step was not
    // reached.
    EXPECT_TRUE(QFile::exists(VariantEcoFilePath())) << "the indicator ECO leaves its file";

    // Read back: the Manager's variants and states.
    const ReadBack back = ReadSchematicBack(*App());
    EXPECT_EQ(Labels(back.variants), (QStringList{"V1", "V2:B"}));
    // The stale variant of R5 must be gone and the new table parts must bring no states of their
    // own, otherwise the two lists would differ in length.
    EXPECT_EQ(States(back.parts), managerStates);
}

// A temporary library without CAE decals has no CAE decal file: the run draws its tables all the
// same, and their import makes the file.
TEST_F(SaveToLogicTest, ATemporaryLibraryWithoutACaeDecalFileTakesTheTables)
{
    host.createTable = true;
    const QString decals = libFolder + QStringLiteral("/QXTMP.ld9");
    // An ASSERT, because with the file still in place the last check could pass without the import
    // having made anything.
    ASSERT_TRUE(QFile::remove(decals));
    boxes.Expect(MsgAnswer::No, QStringLiteral("VTX-1000: X1"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Some table parameters were added to your database."));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Completed:\r\n4 parts updated.\r\nSave table to Logic completed."));
    SaveToLogicCommand(host);
    ASSERT_EQ(boxes.Count(), 3);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Report:"));
    EXPECT_EQ(ComponentsOfType(QStringLiteral("VT01")).size(), 3);
    // The file was removed above, so finding the new decal name in it proves both that it was made
    // again and that the table's decal went into it.
    EXPECT_TRUE(ReadBytes(decals).contains("VT0102030405_000")) << "the import made the CAE decal file";
}

TEST_F(SaveToLogicTest, WithoutCreateTableTheRunEndsAfterTheFields)
{
    // Visibility is asked for on purpose although no table is. The checks below show that the
    // indicator and the visibility belong to the table part of the run and are left alone without
    // it.
    host.updateVisibility = true;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Completed:"));
    SaveToLogicCommand(host);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Completed:\r\n4 parts updated.") + WrittenInto(master));
    EXPECT_NE(Value(QStringLiteral("R1"), QStringLiteral("VARIANTS")), QStringLiteral("<none>"));
    EXPECT_EQ(Value(QStringLiteral("R5"), QStringLiteral("VARIANTS")), QStringLiteral("<none>"));
    EXPECT_FALSE(QFile::exists(VariantEcoFilePath())) << "no indicator ECO (it leaves its file)";
    EXPECT_EQ(ShownOn(QStringLiteral("R2"), QStringLiteral("VARIND")), QString()) << "no visibility change";
    EXPECT_EQ(FieldValue(QStringLiteral("VAR7")), QStringLiteral("<none>"));
    EXPECT_TRUE(Part(QStringLiteral("T9")));
    // The old table matches the prefix "VT01" too. Finding it alone, still on its sheet, shows at
    // once that nothing was deleted and nothing drawn.
    EXPECT_EQ(ComponentsOfType(QStringLiteral("VT01")), QStringList{QStringLiteral("T9@Power")});
    EXPECT_TRUE(LogicVisible());
}

TEST_F(SaveToLogicTest, WithoutCreateTableNoTablePrefixIsNeeded)
{
    // createTable is left off here, so the empty prefix must not stop the run. The row
    // NoTablePrefix has the same setting with createTable on, and there the run ends.
    Pref(QStringLiteral("VarDisplayParttype"), QString());
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Completed:"));
    SaveToLogicCommand(host);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Completed:\r\n4 parts updated.") + WrittenInto(master));
    EXPECT_NE(Value(QStringLiteral("R1"), QStringLiteral("VARIANTS")), QStringLiteral("<none>"));
}

TEST_F(SaveToLogicTest, NoPartDiffersInAnyVariant)
{
    host.createTable = true;
    for (DesignPartRec& p : host.design.vmParts) {
        // List and count are cleared together, since readers go by the count and a count left
        // behind would point past the empty list.
        p.Variants.clear();
        p.VariantCount = 0;
    }
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("VTX-1000: X1"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Completed:"));
    SaveToLogicCommand(host);
    ASSERT_EQ(boxes.Count(), 2);
    // The report has neither a count of parts nor a line on the table, though a table was asked
    // for: with no part differing there is nothing to draw, and the run turns into a clean-up.
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Completed:\r\nVariant attributes removed.") + WrittenInto(master));
    EXPECT_EQ(Value(QStringLiteral("R5"), QStringLiteral("VARIANTS")), QStringLiteral("<none>"));
    // The design fields are written even without variant parts, so the earlier list does not stay
    // behind.
    EXPECT_NE(FieldValue(QStringLiteral("VARV")), QStringLiteral("old list"));
    EXPECT_FALSE(Part(QStringLiteral("T9"))) << "the old table is still deleted";
    EXPECT_FALSE(Part(QStringLiteral("X1"))) << "Yes removes the user's part too";
    EXPECT_TRUE(ComponentsOfType(QStringLiteral("VT")).isEmpty()) << "no table drawn";
}

TEST_F(SaveToLogicTest, APartTheSchematicLacksIsNamedBeforeAnythingChanges)
{
    // R9 is not on the schematic: Cancel leaves it as it was, OK goes on without R9.
    host.createTable = true;
    // R9 becomes the seventh part of the Manager and has no counterpart on the schematic. It stays
    // in the list for both runs below.
    host.design.vmParts << PartWith(QStringLiteral("R9"), {NotInstalled(QStringLiteral("V1"))}, QStringLiteral("RES-10K"));
    const QByteArray before = Exported();
    // The line break directly after R9 shows that the list ends there and no part that is on the
    // schematic was named with it.
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Variant components missing from Logic: R9\r\n"));
    SaveToLogicCommand(host);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Component check failed..."));
    EXPECT_EQ(Exported(), before);

    // Second run on the same host. That it starts from the same question shows that the cancelled
    // run left no state behind which would skip the check.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Variant components missing from Logic: R9"));
    boxes.Expect(MsgAnswer::No, QStringLiteral("VTX-1000: X1"));
    boxes.AnswerAll(MsgAnswer::OK);
    SaveToLogicCommand(host);
    // Still four parts, as in a run without R9: the part that was passed over is not counted as
    // updated.
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Completed:\r\n4 parts updated.\r\nSave table to Logic completed.") + WrittenInto(master));
    EXPECT_EQ(Value(QStringLiteral("R1"), QStringLiteral("VARIND")), QStringLiteral("*"));
    EXPECT_EQ(ComponentsOfType(QStringLiteral("VT0102")).size(), 3);
}

// Passes every box on to the script, after running `hook` once at the first box whose text holds
// `text`.
class HookedBox : public IMessageBox {
public:
    // The constructor puts this box in front of the service in use and the destructor puts that
    // one back. Such boxes must therefore end in the reverse order of their making, which a local
    // variable in a test gives without further care.
    HookedBox(QString text, std::function<void()> hook)
        : m_text(std::move(text)), m_hook(std::move(hook)), m_previous(SetMessageBoxService(this))
    {
    }
    ~HookedBox() override { SetMessageBoxService(m_previous); }
    MsgAnswer Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override
    {
        // The hook is taken out of the member before it is called, so a box shown from inside the
        // hook, or a later box with the same text, does not run it again.
        if (m_hook && text.contains(m_text))
            std::exchange(m_hook, nullptr)();
        return m_previous->Show(text, title, buttons, icon);
    }

private:
    QString m_text;
    std::function<void()> m_hook;
    IMessageBox* m_previous;
};

// Something that cannot be deleted at the ECO file's path.
void MakeEcoPathBusy() { WriteBytes(VariantEcoFilePath() + QStringLiteral("/inside.txt"), "x"); }

TEST_F(SaveToLogicTest, ABusyVariantAttributeFileEndsTheRunBeforeAnythingIsWritten)
{
    // The file turns busy after the checks, while the last question is open.
    host.createTable = true;
    const QByteArray before = Exported();
    // Made before the boxes are scripted, but it only acts once the run shows its question. By
    // then the run's own check of the file has passed, so what is tested is the second look just
    // before writing.
    HookedBox hooked(QStringLiteral("VTX-1000: X1"), MakeEcoPathBusy);
    boxes.Expect(MsgAnswer::No, QStringLiteral("VTX-1000: X1"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("is busy. Please check and retry."));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error 5 Variant attributes not updated. in function 'cmdSaveToLogic'."));
    SaveToLogicCommand(host);
    ASSERT_EQ(boxes.Count(), 3);
    // The error box lists what was changed only if something was. Its absence here is the
    // counterpart to the list checked in the next test.
    EXPECT_FALSE(boxes.Last().text.contains(QStringLiteral("Left changed"))) << boxes.Last().text.toStdString();
    // The helper left a folder with a file inside, which a plain file removal cannot clear, so the
    // whole tree is taken away.
    QDir(VariantEcoFilePath()).removeRecursively();
    EXPECT_EQ(Exported(), before) << "no fields, no table removed, no old attributes removed";
    EXPECT_EQ(FieldValue(QStringLiteral("VARV")), QStringLiteral("old list"));
    EXPECT_TRUE(Part(QStringLiteral("T9")));
    EXPECT_EQ(host.design.vmParts.size(), 6);
    EXPECT_EQ(host.caption, QStringLiteral("Variant Manager"));
}

TEST_F(SaveToLogicTest, ABusyIndicatorFileTakesTheErrorPathNamingWhatIsLeftChanged)
{
    // The file turns busy once the variant attributes are in.
    host.createTable = true;
    // The hook gets the caption that is being replaced. When that one says "...Updating
    // attributes", this step has just ended, so the path turns busy after the variant attributes
    // went in and before the indicator file is written.
    host.onCaption = [](const QString& before, const QString&) {
        if (before.contains(QStringLiteral("...Updating attributes")))
            MakeEcoPathBusy();
    };
    boxes.Expect(MsgAnswer::No, QStringLiteral("VTX-1000: X1"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("is busy. Please check and retry."));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error 5 "));
    SaveToLogicCommand(host);
    ASSERT_EQ(boxes.Count(), 3);
    // Only the end is compared, because the text of the error itself comes first. The three items
    // are the steps that had finished, in the order they were made: attributes, design fields,
    // removal of the old table.
    EXPECT_TRUE(boxes.Last().text.endsWith(
        QStringLiteral(" in function 'cmdSaveToLogic'.\r\nLeft changed in the schematic (not saved): the variant "
                       "attributes (4 parts updated.); the variant design fields; the old variant table removed (T9).")))
        << boxes.Last().text.toStdString();
    EXPECT_NE(Value(QStringLiteral("R1"), QStringLiteral("VARIANTS")), QStringLiteral("<none>"));
    EXPECT_FALSE(Part(QStringLiteral("T9")));
    EXPECT_TRUE(ComponentsOfType(QStringLiteral("VT01")).isEmpty()) << "no table drawn";
    // The removed table is gone from the schematic, yet no new record was added: parts are
    // recorded only for tables that were drawn.
    EXPECT_EQ(host.design.vmParts.size(), 6);
    EXPECT_TRUE(LogicVisible());
    EXPECT_EQ(host.caption, QStringLiteral("Variant Manager"));
}

TEST_F(SaveToLogicTest, EachRunKeepsOneRecordPerTablePart)
{
    host.createTable = true;
    boxes.AnswerAll(MsgAnswer::No);
    SaveToLogicCommand(host);
    // Six parts of the Manager and one table for each of three sheets.
    ASSERT_EQ(host.design.vmParts.size(), 9);
    const QList<DesignPartRec> first = host.design.vmParts;
    // The tables of the first run are the old tables of this one. If their records were not
    // replaced along with them, the list would grow to twelve.
    SaveToLogicCommand(host);
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Completed:"))) << boxes.Last().text.toStdString();
    QStringList refs;
    for (const DesignPartRec& p : host.design.vmParts)
        refs << p.RefDes;
    EXPECT_EQ(refs.size(), 9) << refs.join(u',').toStdString();
    // removeDuplicates answers how many entries it took out, so 0 means that the reference
    // designators are all different. It changes the list, which is why the size is checked first.
    EXPECT_EQ(refs.removeDuplicates(), 0) << refs.join(u',').toStdString();
    QStringList placed;
    // Written as "T9@Power", the form in which ComponentsOfType names a part, so the two lists can
    // be compared directly.
    for (const DesignPartRec& p : host.design.vmParts.mid(6))
        placed << p.RefDes + QLatin1Char('@') + p.SheetNames.value(0);
    QStringList drawn = ComponentsOfType(QStringLiteral("VT01"));
    // Records and components may be listed in different orders, and only their content matters
    // here.
    placed.sort();
    drawn.sort();
    EXPECT_EQ(placed, drawn);
}

TEST_F(SaveToLogicTest, AnEmptySavingAttributeNameAcceptedIsStoredAndUsed)
{
    host.createTable = true;
    Pref(QStringLiteral("VarAttrForOrigVis"), QString());
    // "1.0" has to be read as the number 1. A comparison with the text "1" would take it for a
    // distributed table, and the page question expected below would not come.
    Pref(QStringLiteral("VarTblDistributed"), QStringLiteral("1.0"));
    input.Expect(QStringLiteral("2"), QStringLiteral("2: Power"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Press OK to use 'VARATTRVISIBILITY' or Cancel to interrupt"));
    boxes.Expect(MsgAnswer::No, QStringLiteral("VTX-1000: X1"));
    boxes.AnswerAll(MsgAnswer::OK);
    SaveToLogicCommand(host);
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Ok to use a default parameter?"));
    // OK does more than carry on: the default name is stored in the settings, so the next run has
    // it. The cancel tests check that Cancel leaves the setting empty.
    EXPECT_EQ(GetPrefValue(QStringLiteral("VarAttrForOrigVis")), QStringLiteral("VARATTRVISIBILITY"));
    const auto& r1 = host.design.vmParts[0];
    // The default must also be used in this very run, so the first part has to carry an attribute
    // of that name already.
    EXPECT_TRUE(std::any_of(r1.Attributes.cbegin(), r1.Attributes.cend(),
                            [](const NameValueRec& a) { return a.Name == QStringLiteral("VARATTRVISIBILITY"); }));
    // The stored text "1.0" is a single table: the page was asked and the table is on Power.
    ASSERT_EQ(input.Calls().size(), 1);
    EXPECT_EQ(ComponentsOfType(QStringLiteral("VT01")).size(), 1);
    EXPECT_TRUE(ComponentsOfType(QStringLiteral("VT01")).value(0).endsWith(QStringLiteral("@Power")));
}

} // namespace
} // namespace korvane::test

// ---- The runs that end early: one row each, driven by scripted answers.

#include <functional>

namespace korvane::test {
namespace {

// Answers any question with the same text and runs the hook before it does, so a test can change
// the surroundings while the run waits for its page.
class HookedInputBox : public IInputBox {
public:
    std::function<void()> hook;
    QString answer;
    QString ShowInputBox(const QString&, const QString&, const QString&) override
    {
        if (hook)
            hook();
        return answer;
    }
};

// Needed because the two types refer to each other: a case holds a function that takes the test,
// and the test takes the case as its parameter.
class SaveToLogicStopTest;

// The two flags stand last and have defaults, so a row names them only when it departs from the
// usual end: Logic running, visible and unchanged.
struct StopCase {
    const char* name;
    std::function<void(SaveToLogicStopTest&)> setup;
    QList<QPair<MsgAnswer, QString>> boxes;  // answer and text expected, in order
    QString title;                           // of the last box
    bool logicAtEnd = true;                  // Logic runs: its export unchanged and it is visible
    // With this set only the comparison of the export is left out. Logic must still be visible and
    // no table part may be recorded.
    bool changes = false;                    // the run failed after changing the schematic
};

// The functions of the rows are not members of the class, so they reach the fixture's host,
// session, input box and settings through these public accessors.
class SaveToLogicStopTest : public SaveToLogicTest, public ::testing::WithParamInterface<StopCase> {
public:
    LogicHost& Host() { return host; }
    PadsSession& Session() { return session; }
    ScriptedInputBox& Input() { return input; }
    void Set(const char* key, const QString& value) { Pref(QLatin1String(key), value); }
    QString Lib(const char* ext) const { return libFolder + QStringLiteral("/QXTMP") + QLatin1String(ext); }
    QString PathOf(const QString& name) const { return path(name); }
    // The file has to be opened again after it is rewritten, since the simulated Logic works on
    // what it loaded. The ASSERT leaves only this function, and the test body looks for the
    // failure after the setup.
    void Reopen(const QByteArray& bytes)
    {
        writeFile(master, bytes);
        ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, master).ok);
    }
    // Copies the services in use and replaces only the input box, so the scripted message boxes
    // stay in place. The box is not owned and has to live until the scope is reset.
    void UseInputBox(IInputBox* box)
    {
        Services bundle = AppServices();
        bundle.inputBox = box;
        hooked = std::make_unique<ScopedServices>(bundle);
    }
    // Declared before the scope that points to it. Members are destroyed in reverse order, so the
    // box outlives its use as a service.
    HookedInputBox hookedBox;
    std::unique_ptr<ScopedServices> hooked;

    // The input box is put back before the fixture's own teardown, because nested scopes have to
    // be undone from the inside out. The library files get their write permission back, as some
    // rows leave them read-only and such files cannot be deleted on Windows. For a file that a row
    // removed, setPermissions merely answers false.
    void TearDown() override
    {
        hooked.reset();
        QFile(Lib(".pt9")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile(Lib(".ld9")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        SaveToLogicTest::TearDown();
    }
};

// The mode "1" asks for one table, which is what brings up the page question. The full prompt is
// expected here, so the rows that use this differ only in the answer.
void SingleTable(SaveToLogicStopTest& t, const QString& answer)
{
    t.Host().createTable = true;
    t.Set("VarTblDistributed", QStringLiteral("1"));
    t.Input().Expect(answer, QStringLiteral("Please type the page number for the Variant table\r\n1: Main\r\n2: Power\r\n3: IO"));
}

// Must stay above the table of rows: objects at namespace scope are built in the order they stand
// in the file, and the rows copy this text while they are built.
const QString kNoPage = QStringLiteral("No valid page number entered. Please retry.");

// A row gives a name, a setup, the boxes in order, the title of the last box and, if needed, the
// two flags. Box texts are matched in part, so paths and long endings can be left out. The test
// counts the boxes as well, so a row also states that nothing is asked after its last one.
const StopCase kStops[] = {
    {"SeveralLogicWindows", [](SaveToLogicStopTest& t) { ASSERT_TRUE(t.Session().AddWindow(QStringLiteral("Untitled - PADS Logic")).ok); },
     {{MsgAnswer::OK, "Multiple Logic sessions detected:\r\n"}}, "Multiple sessions?"},
    {"NoLogic", [](SaveToLogicStopTest& t) { ASSERT_TRUE(t.Session().Quit(PadsApp::Logic).ok); },
     {{MsgAnswer::OK, "No Logic Active. Please launch with the schematic file and retry."}}, "", false},
    {"NoComponents", [](SaveToLogicStopTest& t) { ASSERT_TRUE(t.Session().OpenDocument(PadsApp::Logic, QString()).ok); },
     {{MsgAnswer::OK, "No components in the current Logic schematic. Please load the master schematic and retry."}}, ""},
    // Another schematic of the Manager's own application is refused, naming both, as by every output.
    {"AnotherSchematicOfTheManager",
     [](SaveToLogicStopTest& t) {
         // The design came from Logic itself, so another name means another schematic and the run
         // refuses with a plain OK. In the next row the design came from Layout, where differing
         // names are normal, and the user may choose.
         t.Host().loadedFile = QStringLiteral("/d/other.sch");
         t.Host().design.vmHeader.FullFileName = QStringLiteral("/d/other.sch");
         t.Host().design.vmHeader.ImportApp = QStringLiteral("Logic");
     },
     {{MsgAnswer::OK, "The variants in the Variant Manager are those of \"/d/other.sch\", but PADS Logic has \""}},
     "Another design open?"},
    // A board's variants going into a schematic of another name are asked about, naming both.
    {"ABoardOfAnotherNameCancel",
     [](SaveToLogicStopTest& t) {
         t.Host().design.vmHeader.FullFileName = QStringLiteral("/d/lite.pcb");
         t.Host().design.vmHeader.ImportApp = QStringLiteral("Layout");
     },
     {{MsgAnswer::Cancel, "The variants in the Variant Manager are those of \"/d/lite.pcb\", and PADS Logic has \""}},
     "Another design open?"},
    {"TempLibraryNotListed", [](SaveToLogicStopTest& t) { t.Set("VarTempLib", QStringLiteral("OTHER")); },
     {{MsgAnswer::OK, "Temp library 'OTHER' not included in Logic Library path. Please fix and retry."}}, "No temp lib..."},
    {"TempLibraryReadOnly",
     [](SaveToLogicStopTest& t) { ASSERT_TRUE(QFile(t.Lib(".ld9")).setPermissions(QFileDevice::ReadOwner)); },
     {{MsgAnswer::OK, "QXTMP.ld9' temp library is read-only. Please allow write and retry."}}, "Could not write to temp lib..."},
    {"TempLibraryFileMissing", [](SaveToLogicStopTest& t) { ASSERT_TRUE(QFile::remove(t.Lib(".pt9"))); },
     {{MsgAnswer::OK, "Failed to check library existence 'QXTMP.pt9'.\r\nNo part-type file '"}}, "kRV:"},
    {"PageEmpty", [](SaveToLogicStopTest& t) { SingleTable(t, QString()); }, {{MsgAnswer::OK, kNoPage}}, ""},
    {"PageNotANumber", [](SaveToLogicStopTest& t) { SingleTable(t, QStringLiteral("two")); }, {{MsgAnswer::OK, kNoPage}}, ""},
    {"PageZero", [](SaveToLogicStopTest& t) { SingleTable(t, QStringLiteral("0")); }, {{MsgAnswer::OK, kNoPage}}, ""},
    {"PageAboveTheSheets", [](SaveToLogicStopTest& t) { SingleTable(t, QStringLiteral("4")); }, {{MsgAnswer::OK, kNoPage}}, ""},
    {"NoInformationAttribute", [](SaveToLogicStopTest& t) { t.Set("AVAttrName", QString()); },
     {{MsgAnswer::OK, "(setting 'AVAttrName'). Set in Variant Settings, tab 'Attributes and Fields'"}},
     "Missing definition"},
    {"NoSavingAttributeCancelWhileHidden",
     [](SaveToLogicStopTest& t) {
         t.Set("VarAttrForOrigVis", QString());
         // Logic is to be hidden in this row, so the check for visibility at the end shows that
         // cancelling early does not leave it hidden.
         t.Set("HideLogicDuringUpdate", QStringLiteral("1"));
     },
     {{MsgAnswer::Cancel, "Attribute name for saving attribute visibility was not defined.\r\nPress OK to use "
                          "'VARATTRVISIBILITY' or Cancel to interrupt"}},
     "Ok to use a default parameter?"},
    // The indicator written after the variant information into an attribute PADS takes for it
    // replaced the information in every part.
    {"IndicatorAttributeThatPadsTakesForTheInformationOne", [](SaveToLogicStopTest& t) { t.Set("VarDispAttr", QStringLiteral("Variants")); },
     {{MsgAnswer::OK, "PADS takes the attribute names \"VARIANTS\" and \"Variants\" for one attribute (it does not tell "
                      "letter case apart). Nothing was written. Open Variant settings and check."}},
     "Missing definition"},
    // So did the original visibility saved into one.
    {"VisibilityAttributeThatPadsTakesForTheInformationOne",
     [](SaveToLogicStopTest& t) { t.Set("VarAttrForOrigVis", QStringLiteral("variants")); },
     {{MsgAnswer::OK, "PADS takes the attribute names \"VARIANTS\" and \"variants\" for one attribute (it does not tell "
                      "letter case apart). Nothing was written. Open Variant settings and check."}},
     "Missing definition"},
    {"ExportFileCannotBeDeleted",
     [](SaveToLogicStopTest& t) {
         // Puts a folder with a subfolder where the export file goes. Removing it as a file fails,
         // which stands for a file held by another program.
         ASSERT_TRUE(QDir().mkpath(GetTempFolder() + QStringLiteral("/$$$korvanetmp.asc/kept")));
     },
     {{MsgAnswer::OK, "Could not remove temp file'"}}, "Temp file busy?"},
    {"ExportWithoutParts",
     [](SaveToLogicStopTest& t) { t.Reopen(SchematicText({{"Main", PartItem("T9", "VT0101010101_00", "100", "50", {})}})); },
     {{MsgAnswer::OK, "No parts?"}}, "No parts..."},
    {"TableModeMissing",
     [](SaveToLogicStopTest& t) {
         t.Host().createTable = true;
         t.Set("VarTblDistributed", QString());
     },
     {{MsgAnswer::OK, "(setting 'VarTblDistributed') is '', not a number."}}, "Missing definition"},
    {"TableModeNotANumber",
     [](SaveToLogicStopTest& t) {
         t.Host().createTable = true;
         t.Set("VarTblDistributed", QStringLiteral("single"));
     },
     {{MsgAnswer::OK, "(setting 'VarTblDistributed') is 'single', not a number."}}, "Missing definition"},
    {"TableSettingNotANumber",
     [](SaveToLogicStopTest& t) {
         t.Host().createTable = true;
         // A number followed by other characters is refused as a whole and not read as 12.
         t.Set("VarCellRowHeight", QStringLiteral("12x"));
     },
     {{MsgAnswer::OK, "VarCellRowHeight = '12x'"}}, "Invalid table setting..."},
    {"TableSettingOutOfRange",
     [](SaveToLogicStopTest& t) {
         t.Host().createTable = true;
         t.Set("VarCellMargin", QStringLiteral("70000"));
     },
     {{MsgAnswer::OK, "VarCellMargin = '70000'"}}, "Invalid table setting..."},
    {"NoFieldPrefix", [](SaveToLogicStopTest& t) { t.Set("VarAttrFieldPrefix", QString()); },
     {{MsgAnswer::OK, "'VarAttrFieldPrefix'"}}, "Missing definition"},
    {"NoTablePrefix",
     [](SaveToLogicStopTest& t) {
         // The prefix is required only because a table is wanted here. Without createTable the
         // same empty setting lets the run finish.
         t.Host().createTable = true;
         t.Set("VarDisplayParttype", QString());
     },
     {{MsgAnswer::OK, "'VarDisplayParttype'"}}, "Missing definition"},
    {"VariantTextThatCannotBeWritten",
     [](SaveToLogicStopTest& t) {
         VariantPropertyRec p;
         p.Name = QStringLiteral("Desc");
         p.Value = QStringLiteral("two\r\nlines");
         p.Visible = true;
         t.Host().design.vmVariants[0].Properties = {p};
         // The count has to go with the list, or the property would not be among those that are
         // read.
         t.Host().design.vmVariants[0].PropertyCount = 1;
     },
     {{MsgAnswer::OK, "two\r\nlines"}}, "Illegal character..."},
    {"ExportRefused",
     [](SaveToLogicStopTest& t) {
         // The refusal comes back as an error of the export and not from a check of its own, so
         // the box has the number and function name of the general error path, and an empty title.
         ASSERT_TRUE(t.Session().Update(PadsApp::Logic, [](PadsAppState& s) {
             s.Demo = true;
             return PadsStatus::Success();
         }).ok);
     },
     {{MsgAnswer::OK, "Error 424 Export is not allowed in demonstration mode in function 'cmdSaveToLogic'."}}, ""},
    {"EcoFileBusy",
     [](SaveToLogicStopTest&) { WriteBytes(VariantEcoFilePath() + QStringLiteral("/inside.txt"), "x"); },
     {{MsgAnswer::OK, "$$$korvanetmp.eco' is busy. Please check and retry."}}, "Could not write temp file"},
    {"TempLibraryReadOnlyAfterTheCheck",
     [](SaveToLogicStopTest& t) {
         t.Host().createTable = true;
         t.Set("VarTblDistributed", QStringLiteral("1"));
         t.hookedBox.answer = QStringLiteral("3");
         const QString file = t.Lib(".pt9");
         // The file turns read-only while the page question is open, after the check of the
         // library has passed, so the import fails in the middle of the run. The path is captured
         // by value because the hook runs long after the setup has returned.
         t.hookedBox.hook = [file] { QFile(file).setPermissions(QFileDevice::ReadOwner); };
         t.UseInputBox(&t.hookedBox);
     },
     {{MsgAnswer::No, "VTX-1000: X1"}, {MsgAnswer::OK, "Error 70 "}}, "", true, true},
};

TEST_P(SaveToLogicStopTest, EndsWithItsBoxAndLogicShown)
{
    const StopCase& c = GetParam();
    // An ASSERT inside the setup only leaves the setup itself, so the failure has to be looked for
    // before the run, or the command would start on a half-prepared state.
    c.setup(*this);
    if (HasFatalFailure())
        return;
    // Taken after the setup, since a row may open another schematic. Without a running Logic there
    // is nothing to export.
    const QByteArray before = c.logicAtEnd ? Exported() : QByteArray();
    for (const auto& [answer, text] : c.boxes)
        boxes.Expect(answer, text);
    SaveToLogicCommand(host);
    // The count proves that no further box followed, and it stops the test before Last() is used
    // on an empty list.
    ASSERT_EQ(boxes.Count(), c.boxes.size());
    EXPECT_EQ(boxes.Last().title, c.title);
    if (c.logicAtEnd) {
        EXPECT_TRUE(LogicVisible());
        if (!c.changes)
            EXPECT_EQ(Exported(), before) << "the schematic is as it was";
    }
    EXPECT_EQ(host.caption, QStringLiteral("Variant Manager"));
    // Holds for the row that fails after changing the schematic too: a table that was not drawn
    // leaves no record.
    EXPECT_TRUE(host.design.vmParts.size() == 6) << "no table part recorded";
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Stops, SaveToLogicStopTest, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvane::test

// ---- The page of the single table, and when the schematic is read again.

namespace korvane::test {
namespace {

TEST(SaveToLogicPageTest, TheAnswerPicksALineAndItsName)
{
    // The second sheet has a colon in its own name, to show what happens when the name is cut out
    // of the line again.
    const QStringList lines = SheetLinesForPage({QStringLiteral("Main"), QStringLiteral("A: B"), QStringLiteral("IO")});
    EXPECT_EQ(lines, (QStringList{"1: Main", "2: A: B", "3: IO"}));
    const struct {
        const char* answer;
        bool ok;
        const char* page;
    } cases[] = {{"3", true, "IO"},   {"2.5", true, "IO"}, {"1.5", true, "Main"}, {" 2 ", true, "A"},
                 {"0", false, ""},    {"4", false, ""},    {"", false, ""},    {"two", false, ""},
                 {"-1", false, ""},   {"3.5", true, "IO"},  {"4.5", false, ""}};
    for (const auto& c : cases) {
        QString page;
        EXPECT_EQ(PageNameFromAnswer(QLatin1String(c.answer), lines, page), c.ok) << c.answer;
        // The page is compared only after a success, so nothing is promised about its content when
        // the answer is refused.
        if (c.ok)
            EXPECT_EQ(page, QLatin1String(c.page)) << c.answer;
    }
}

TEST(SaveToLogicRereadTest, OnlyALogicLoadOfThisVerySchematicIsTrusted)
{
    const QString file = QStringLiteral("/d/master.sch");
    // The one case in which the Manager's parts may stand for the schematic: loaded from Logic and
    // from this same file. The cases below each break one of these conditions.
    EXPECT_FALSE(NeedsSchematicReread(kLoadSourceLogic, file, file));
    EXPECT_TRUE(NeedsSchematicReread(kLoadSourceLogic, QStringLiteral("/d/other.sch"), file));
    EXPECT_TRUE(NeedsSchematicReread(kLoadSourceLayout, file, file));
    EXPECT_TRUE(NeedsSchematicReread(kLoadSourceDatabase, file, file)) << "a stored project loaded after the schematic";
    EXPECT_TRUE(NeedsSchematicReread(QString(), file, file));
    // Two empty names are equal but name no file, so equality alone must not be enough to skip the
    // export.
    EXPECT_TRUE(NeedsSchematicReread(kLoadSourceLogic, QString(), QString()));
}

TEST_F(SaveToLogicTest, ThePageQuestionWithThreeSheets)
{
    host.createTable = true;
    Pref(QStringLiteral("VarTblDistributed"), QStringLiteral("1"));
    // Half a page on purpose: 2.5 less one is 1.5, which rounds to index 2, the third sheet. The
    // run thus has to use the same rule that the page test checks in isolation.
    input.Expect(QStringLiteral("2.5"));
    boxes.Expect(MsgAnswer::No, QStringLiteral("VTX-1000: X1"));
    boxes.AnswerAll(MsgAnswer::OK);
    SaveToLogicCommand(host);
    ASSERT_EQ(input.Calls().size(), 1);
    EXPECT_EQ(input.Calls()[0].title, QStringLiteral("Page for Variant table?"));
    EXPECT_EQ(input.Calls()[0].prompt,
              QStringLiteral("Please type the page number for the Variant table\r\n1: Main\r\n2: Power\r\n3: IO"));
    // The suggested page is the last line of the list.
    EXPECT_EQ(input.Calls()[0].defaultText, QStringLiteral("3"));
    // One table for every variant part, on the third sheet, centred (no old table there).
    const QStringList tables = ComponentsOfType(QStringLiteral("VT01"));
    ASSERT_EQ(tables.size(), 1);
    EXPECT_TRUE(tables[0].endsWith(QStringLiteral("@IO"))) << tables[0].toStdString();
    ASSERT_EQ(host.design.vmParts.size(), 7);
    // The name of the single table ends in two digits after the underscore. Those of a distributed
    // run have three, the middle one counting the sheets from 0.
    EXPECT_EQ(host.design.vmParts.last().Parttype, QStringLiteral("VT0102030405_00"));
}

TEST_F(SaveToLogicTest, PartsLoadedFromThisSchematicSkipTheExport)
{
    // The Manager's parts stand for the schematic: R5's stale attribute is not known to them, so
    // it stays; a Layout load of the same name does not count.
    host.loadSource = kLoadSourceLogic;
    // Together with the load source this is what lets the run skip the export. Either one alone
    // would not do.
    host.loadedFile = master;
    host.design.vmHeader.FullFileName = master;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Completed:"));
    SaveToLogicCommand(host);
    ASSERT_TRUE(host.Kept());
    // The list is filled by the re-read only, so an empty one shows that the Manager's own parts
    // were used.
    EXPECT_TRUE(host.Kept()->SchematicParts.isEmpty());
    EXPECT_EQ(Value(QStringLiteral("R5"), QStringLiteral("VARIANTS")), QStringLiteral("OLD:::-NI-"));

    // Only the source changes between the two runs while the file name stays the same, so the
    // difference in the result can come from nothing else.
    host.loadSource = kLoadSourceLayout;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Completed:"));
    SaveToLogicCommand(host);
    EXPECT_EQ(host.Kept()->SchematicParts.size(), 7);
    EXPECT_EQ(Value(QStringLiteral("R5"), QStringLiteral("VARIANTS")), QStringLiteral("<none>"));
    EXPECT_FALSE(QFile::exists(GetTempFolder() + QStringLiteral("/$$$korvanetmp.asc")));
}

TEST_F(SaveToLogicTest, SheetNamesComeFromTheSchematicAfterALayoutLoad)
{
    // Loaded from Layout: the Manager's parts have no sheets; the re-read gives them.
    host.createTable = true;
    host.loadSource = kLoadSourceLayout;
    // Both the source and the name now speak against the Manager's parts, which forces the re-read
    // that supplies the sheets.
    host.loadedFile = QStringLiteral("/d/board.pcb");
    // A board of another name than the schematic: asked about.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The variants in the Variant Manager are those of \"/d/board.pcb\""));
    boxes.Expect(MsgAnswer::No, QStringLiteral("VTX-1000: X1"));
    boxes.AnswerAll(MsgAnswer::OK);
    SaveToLogicCommand(host);
    QStringList sheets;
    for (const DesignPartRec& p : host.design.vmParts.mid(6))
        sheets << p.SheetNames.value(0);
    // If the sheet names were not carried over from the re-read parts, the tables could not be
    // split up. The records also come in the order of the sheets.
    EXPECT_EQ(sheets, (QStringList{"Main", "Power", "IO"}));
}

} // namespace
} // namespace korvane::test

// ---- The distributed table over three sheets, seen through the library imports.

#include "support/VariantBuilders.h"
#include "variants/output/table/SaveTableToLogic.h"

namespace korvane::test {
namespace {

// The temporary library as the table run reaches it: every imported file's text is kept, and the
// imports named in `skip` (counted from 0) answer success without importing anything.
class RecordingLibrary : public IPadsLibrary {
public:
    // The list of texts is held by reference and belongs to RecordingLogic. A new wrapper is made
    // at each lookup, so a list of its own would be lost between two imports and the numbering
    // would start again.
    explicit RecordingLibrary(std::shared_ptr<IPadsLibrary> inner, QStringList& texts, QList<int> skip)
        : m_inner(std::move(inner)), m_texts(texts), m_skip(std::move(skip))
    {
    }
    QString Name() const override { return m_inner->Name(); }
    QString fullName() const override { return m_inner->fullName(); }
    std::shared_ptr<IPadsLibraryItems> GetLibraryItems(PadsLibraryItemKind kind, const QString& filter) const override
    {
        return m_inner->GetLibraryItems(kind, filter);
    }
    PadsResult<QStringList> Import(const QString& path, int flag) override
    {
        // Read before the import is passed on, because the run writes its next text to disk later
        // and only the content at this moment is of interest.
        m_texts << QString::fromLatin1(ReadBytes(path));
        // The text has already been added, so its index is the size less one. With skip {3} the
        // fourth import is recorded and answered with success, but the library never sees it.
        if (m_skip.contains(int(m_texts.size()) - 1))
            return {PadsStatus::Success(), {}};
        return m_inner->Import(path, flag);
    }

private:
    std::shared_ptr<IPadsLibrary> m_inner;
    QStringList& m_texts;
    QList<int> m_skip;
};

class RecordingLibraries : public IPadsLibraries {
public:
    RecordingLibraries(std::shared_ptr<IPadsLibraries> inner, QStringList& texts, QList<int> skip)
        : m_inner(std::move(inner)), m_texts(texts), m_skip(std::move(skip))
    {
    }
    int Count() const override { return m_inner->Count(); }
    std::shared_ptr<IPadsLibrary> Item(int index) const override { return Wrap(m_inner->Item(index)); }
    std::shared_ptr<IPadsLibrary> Item(const QString& name) const override { return Wrap(m_inner->Item(name)); }

private:
    // A library that was not found stays null, so the run meets the same answer as without the
    // wrapper.
    std::shared_ptr<IPadsLibrary> Wrap(std::shared_ptr<IPadsLibrary> library) const
    {
        return library ? std::make_shared<RecordingLibrary>(library, m_texts, m_skip) : nullptr;
    }
    std::shared_ptr<IPadsLibraries> m_inner;
    QStringList& m_texts;
    QList<int> m_skip;
};

// PADS Logic with its libraries seen through RecordingLibraries.
class RecordingLogic : public ILogicApplication {
public:
    RecordingLogic(std::shared_ptr<ILogicApplication> inner, QList<int> skip) : m_inner(std::move(inner)), m_skip(skip) {}
    // Grows over the whole life of this object, whichever library wrapper an import came through.
    // The object must outlive the wrappers it hands out, as they refer to this list.
    QStringList texts;

    QString Name() const override { return m_inner->Name(); }
    QString Caption() const override { return m_inner->Caption(); }
    QString FullName() const override { return m_inner->FullName(); }
    QString Version() const override { return m_inner->Version(); }
    QString DefaultSystemPath() const override { return m_inner->DefaultSystemPath(); }
    QString DefaultFilePath() const override { return m_inner->DefaultFilePath(); }
    bool Visible() const override { return m_inner->Visible(); }
    void SetVisible(bool visible) override { m_inner->SetVisible(visible); }
    void BringToFront() override { m_inner->BringToFront(); }
    QString GetIniSetting(const QString& s, const QString& k, const QString& d) const override
    {
        return m_inner->GetIniSetting(s, k, d);
    }
    std::shared_ptr<IPadsLibraries> Libraries() override
    {
        // The one call that is not simply passed on. Everything else reaches the simulated Logic
        // unchanged.
        return std::make_shared<RecordingLibraries>(m_inner->Libraries(), texts, m_skip);
    }
    PadsStatus ExportLibraryItems(const QString& path, const IPadsLibraryItems& items) override
    {
        return m_inner->ExportLibraryItems(path, items);
    }
    PadsStatus CreateLibrary(const QString& path, bool replace) override { return m_inner->CreateLibrary(path, replace); }
    PadsStatus RunMacro(const QString& path, const QString& name) override { return m_inner->RunMacro(path, name); }
    PadsStatus OpenDocument(const QString& path) override { return m_inner->OpenDocument(path); }
    std::shared_ptr<ILogicDocument> ActiveDocument() override { return m_inner->ActiveDocument(); }
    void StartPlacement(const QString& partType) override { m_inner->StartPlacement(partType); }
    PadsStatus DrawDecals(const QString& partType, QImage* sch, QImage* pcb) override
    {
        return m_inner->DrawDecals(partType, sch, pcb);
    }
    PadsStatus DrawPcbDecal(const QString& decal, QImage* pcb) override { return m_inner->DrawPcbDecal(decal, pcb); }

private:
    std::shared_ptr<ILogicApplication> m_inner;
    QList<int> m_skip;
};

class DistributedTableTest : public SaveToLogicTest {
protected:
    // Input for the table step on its own, without the command around it. One variant part sits on
    // each of three sheets, so a distributed run has to draw three tables.
    VarTableRunInput Input() const
    {
        VarTableRunInput in;
        in.Variants = host.design.vmVariants;
        const QList<VariantRec>& v = in.Variants;
        // The states stand in the order of the variants: "-NI-" for not installed, an empty text
        // for fitted as is, and anything else for the substitute. R2 is thus unchanged in the
        // first variant and RES-22K in the second.
        in.VariantParts = {MakeUpdateOn("R1", v, {"-NI-", ""}, "Main"), MakeUpdateOn("R2", v, {"", "RES-22K"}, "Power"),
                           MakeUpdateOn("R3", v, {"", "-NI-"}, "IO")};
        in.Distributed = true;
        in.TempLib = QStringLiteral("QXTMP");
        // The command would take the size from the schematic. Called directly, the table step has
        // to be given it.
        in.SheetWidth = 17000;
        in.SheetHeight = 11000;
        return in;
    }
    static PartVarUpdate MakeUpdateOn(const char* ref, const QList<VariantRec>& v, const QStringList& states,
                                      const char* sheet)
    {
        PartVarUpdate u = MakeUpdate(QLatin1String(ref), v, states);
        u.SheetNames = {QLatin1String(sheet)};
        return u;
    }
};

TEST_F(DistributedTableTest, EachImportCarriesEveryTableSoFar)
{
    // An empty skip list, so the imports are recorded and also carried out.
    RecordingLogic app(App(), {});
    QList<DesignPartRec> parts;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Some table parameters were added"));
    EXPECT_EQ(SaveTableToLogic(app, Input(), parts, nullptr), QStringLiteral("Save table to Logic completed."));
    // Decals then part types, per sheet.
    ASSERT_EQ(app.texts.size(), 6);
    QStringList names;
    for (const DesignPartRec& p : parts)
        names << p.Parttype + QLatin1Char('@') + p.SheetNames.value(0);
    EXPECT_EQ(names, (QStringList{"VT0102030405_000@Main", "VT0102030405_010@Power", "VT0102030405_020@IO"}));
    for (const char* base : {"VT0102030405_000", "VT0102030405_010", "VT0102030405_020"}) {
        EXPECT_TRUE(app.texts[4].contains(QLatin1String(base))) << "the third sheet's decals carry " << base;
        EXPECT_TRUE(app.texts[5].contains(QLatin1String(base))) << "the third sheet's part types carry " << base;
    }
    // The opposite check: the first sheet's part types do not yet name the second table, so the
    // texts really grow from sheet to sheet.
    EXPECT_FALSE(app.texts[1].contains(QStringLiteral("VT0102030405_010")));
    // Text for further tables has to go in before the closing line. If it were appended behind it,
    // the file would no longer end this way.
    EXPECT_TRUE(app.texts[5].endsWith(QStringLiteral("*END*\r\n")));
}

TEST_F(DistributedTableTest, ASheetWhoseTableCannotBeAddedIsPassedOver)
{
    // The second sheet's part types never reach the library: its component cannot be added.
    RecordingLogic app(App(), {3});
    QList<DesignPartRec> parts;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Adding display table part failed. Please check that QX library is in "
                                               "Logic's search path and retry."));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Some table parameters were added"));
    // The result still reads as completed although one sheet is missing. The box shown for that
    // sheet is where the user learns of it.
    EXPECT_EQ(SaveTableToLogic(app, Input(), parts, nullptr), QStringLiteral("Save table to Logic completed."));
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("No table part?"));
    QStringList names;
    for (const DesignPartRec& p : parts)
        names << p.Parttype + QLatin1Char('@') + p.SheetNames.value(0);
    // Power is passed over, and IO keeps the number it would have had, so the names do not depend
    // on whether an earlier sheet succeeded.
    EXPECT_EQ(names, (QStringList{"VT0102030405_000@Main", "VT0102030405_020@IO"}));
    EXPECT_EQ(ComponentsOfType(QStringLiteral("VT0102")).size(), 2);
}

TEST_F(DistributedTableTest, ATableWhoseLibraryTextCannotBeWrittenIsReportedNotDrawn)
{
    // Something that cannot be deleted where the decal file goes.
    const QString decalPath = GetTempFolder() + QStringLiteral("/$$$korvanetmp.c");
    // Writing a file below this path turns the path itself into a folder, so the decal text can
    // neither replace it nor be written there.
    WriteBytes(decalPath + QStringLiteral("/inside.txt"), "x");
    const QByteArray library = ReadBytes(libFolder + QStringLiteral("/QXTMP.pt9"));
    QList<DesignPartRec> parts;
    boxes.AnswerAll(MsgAnswer::OK);
    const QString line = SaveTableToLogic(*App(), Input(), parts, nullptr);
    QDir(decalPath).removeRecursively();
    // One line for each sheet: the run goes on to the next after a failure and does not stop at
    // the first, and the heading changes to "not completed".
    EXPECT_EQ(line, QStringLiteral("Save table to Logic not completed.\r\n"
                                   "Variant table for sheet 'Main' not drawn: its library text could not be written.\r\n"
                                   "Variant table for sheet 'Power' not drawn: its library text could not be written.\r\n"
                                   "Variant table for sheet 'IO' not drawn: its library text could not be written."));
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Problem with temp file..."));
    EXPECT_TRUE(parts.isEmpty());
    EXPECT_TRUE(ComponentsOfType(QStringLiteral("VT0102")).isEmpty());
    // The library is compared byte by byte. A part type imported without its decal would show here
    // even though no component was drawn.
    EXPECT_EQ(ReadBytes(libFolder + QStringLiteral("/QXTMP.pt9")), library) << "nothing imported";
}

} // namespace
} // namespace korvane::test

// ---- The real PADS Logic export of the samples.

namespace korvane::test {
namespace {

TEST_F(SaveToLogicTest, SampleSchematicWithASingleTable)
{
    KORVANE_REQUIRE_SAMPLE(sample, "logic_v9_schematic.txt");
    const QString file = path(QStringLiteral("sample.sch"));
    // The test works on a copy because the run is aimed at the open schematic, and the sample has
    // to stay as it is for other tests.
    ASSERT_TRUE(QFile::copy(sample, file));
    // QFile::copy takes the permissions along, so a read-only sample would give a read-only
    // schematic.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, file).ok);

    // The Manager loaded this schematic from Logic; two variants are set on a few parts in memory.
    LoadedDesign& d = host.design;
    // The fixture's own parts and variants have to go first, or they would be mixed with those of
    // the sample.
    d.Clear();
    QList<VariantPropertyRec> properties;
    bool fromApp = false;
    // The loader also fills in the file name it read from. With the load source set below, this
    // meets the rule under which the export is skipped.
    ASSERT_TRUE(LoadDesignFromPads(d.vmParts, d.vmHeader, d.vmVariants, properties, fromApp, QStringLiteral("Logic"),
                                   host.loadedFile, host.tableParts, nullptr));
    host.loadSource = kLoadSourceLogic;
    // The indexes 0 to 3 are used below, the last one for its part type as the substitute.
    ASSERT_GE(d.vmParts.size(), 4);
    d.vmVariants = {Variant(QStringLiteral("BASIC")), Variant(QStringLiteral("FULL"), QStringLiteral("2"))};
    // Keeps the count in step with the list, since an entry beyond the count would be ignored by
    // States.
    const auto set = [&d](int i, const PartVariantEntry& e) {
        d.vmParts[i].Variants << e;
        d.vmParts[i].VariantCount = d.vmParts[i].Variants.size();
    };
    set(0, NotInstalled(QStringLiteral("BASIC")));
    set(1, NotInstalled(QStringLiteral("FULL"), QStringLiteral("2")));
    set(2, NotInstalled(QStringLiteral("BASIC")));
    set(2, Substituted(QStringLiteral("FULL"), QStringLiteral("2"), d.vmParts[3].Parttype));
    // Taken after the variants are set and before the run adds its table part, so it holds exactly
    // what the schematic must give back.
    const QStringList managerStates = States(d.vmParts);
    const qsizetype before = d.vmParts.size();

    host.createTable = true;
    host.updateVisibility = true;
    Pref(QStringLiteral("VarTblDistributed"), QStringLiteral("1"));
    input.Expect(QStringLiteral("1"), QStringLiteral("1: "));
    boxes.AnswerAll(MsgAnswer::OK);
    SaveToLogicCommand(host);
    ASSERT_FALSE(boxes.Shown().isEmpty());
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Report:"));
    // Four entries were set but three parts are reported, because the third part differs in both
    // variants and counts once.
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Completed:\r\n3 parts updated.\r\nSave table to Logic completed.") + WrittenInto(file));
    ASSERT_TRUE(host.Kept());
    EXPECT_TRUE(host.Kept()->SchematicParts.isEmpty()) << "loaded from this very schematic: no export";
    ASSERT_EQ(d.vmParts.size(), before + 1) << "one table of one piece";
    EXPECT_TRUE(Part(d.vmParts.last().RefDes));

    const ReadBack back = ReadSchematicBack(*App());
    EXPECT_EQ(Labels(back.variants), (QStringList{"BASIC", "FULL:2"}));
    // The round trip for a real export: installed, not installed and substituted states come back
    // as they were set.
    EXPECT_EQ(States(back.parts), managerStates);
    EXPECT_TRUE(LogicVisible());
}

} // namespace
} // namespace korvane::test

// ---- Logic hidden while the schematic changes.

namespace korvane::test {
namespace {

TEST_F(SaveToLogicTest, AHiddenLogicIsShownAgainThroughANewAttach)
{
    Pref(QStringLiteral("HideLogicDuringUpdate"), QStringLiteral("1"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Completed:\r\n4 parts updated."));
    SaveToLogicCommand(host);
    EXPECT_TRUE(LogicVisible());
    EXPECT_EQ(host.caption, QStringLiteral("Variant Manager"));
}

TEST_F(SaveToLogicTest, LogicGoneWhileHiddenStopsBeforeTheExport)
{
    // Logic quits at the page question, after it was hidden: the run finds its schematic gone
    // before the export and says so, and the closing cannot find Logic again.
    host.createTable = true;
    Pref(QStringLiteral("HideLogicDuringUpdate"), QStringLiteral("1"));
    Pref(QStringLiteral("VarTblDistributed"), QStringLiteral("1"));
    // Notes whether Logic was hidden before it quits it, since afterwards there would be no window
    // to ask. It then answers with a valid page, so the run does not end because of the answer.
    class QuittingInput : public IInputBox {
    public:
        PadsSession* session = nullptr;
        bool hiddenWhenAsked = false;
        QString ShowInputBox(const QString&, const QString&, const QString&) override
        {
            hiddenWhenAsked = !session->State(PadsApp::Logic).Visible;
            session->Quit(PadsApp::Logic);
            return QStringLiteral("1");
        }
    } quitting;
    quitting.session = &session;
    Services bundle = AppServices();
    bundle.inputBox = &quitting;
    // Declared after the input box, so the former services are back before the box is destroyed.
    ScopedServices scopedInput(bundle);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("This command writes into \"") + master +
                                    QStringLiteral("\", but PADS Logic is not running. Nothing was written."));
    // The second box comes from the closing step, which tries to show the hidden Logic again and
    // fails. It appears in addition to the first one and does not replace it.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to activate Logic..."));
    SaveToLogicCommand(host);
    EXPECT_TRUE(quitting.hiddenWhenAsked);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Shown().first().title, QStringLiteral("Another design open?"));
    EXPECT_EQ(host.caption, QStringLiteral("Variant Manager"));
    // With Logic gone there is no export to compare, so the file on disk is held against the text
    // the fixture wrote.
    EXPECT_EQ(ReadBytes(master), ThreeSheetSchematic()) << "nothing written";
}

} // namespace
} // namespace korvane::test

// ---- Every setting the run needs is checked before it starts ----

namespace korvane::test {
namespace {

TEST_F(SaveToLogicTest, EveryMissingSettingIsNamedInOneBoxBeforeAnythingRuns)
{
    host.createTable = true;
    // Five settings are emptied at once. A check that ended at the first missing one would name
    // only that one and need a run for each of the others.
    for (const char* key : {"VarAttrFieldPrefix", "AVAttrName", "VarTempLib", "VarDisplayParttype", "VarTblDistributed"})
        Pref(QLatin1String(key), QString());
    const QByteArray before = Exported();
    const QString exportFile = GetTempFolder() + QStringLiteral("/$$$korvanetmp.asc");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Save to Logic needs these settings:"));
    SaveToLogicCommand(host);
    ASSERT_EQ(boxes.Count(), 1) << "one box, not one per click";
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Missing definition"));
    const QString text = boxes.Last().text;
    // Each entry has to give the key and also the place where it is set: the tab, and for most of
    // them the field. An empty table mode is reported as "not a number", unlike the others.
    for (const char* named :
         {"(setting 'VarAttrFieldPrefix'). Set in Variant Settings, tab 'Attributes and Fields', field 'Field prefix",
          "(setting 'AVAttrName'). Set in Variant Settings, tab 'Attributes and Fields', field 'Part Attribute name",
          "(setting 'VarTempLib'). Set in Variant Settings, tab 'Graphical parameters for table', field 'Temp lib'",
          "(setting 'VarDisplayParttype'). Set in Variant Settings, tab 'Graphical parameters for table', field "
          "'Parttypename prefix for table part'",
          "(setting 'VarTblDistributed') is '', not a number. Set in Variant Settings"})
        EXPECT_TRUE(text.contains(QLatin1String(named))) << named << "\n" << text.toStdString();
    EXPECT_EQ(Exported(), before) << "the schematic is as it was";
    EXPECT_FALSE(QFileInfo::exists(exportFile));
    // The missing setting stays empty: naming it must not fill in a default on the side.
    EXPECT_EQ(GetPrefValue(QStringLiteral("VarTempLib")), QString()) << "no setting is written";
    EXPECT_EQ(GetPrefValue(QStringLiteral("VarAttrForOrigVis")), QStringLiteral("VARATTRVISIBILITY"));
    EXPECT_EQ(host.caption, QStringLiteral("Variant Manager"));

    // Without the table, the table's settings are not asked for.
    host.createTable = false;
    // Only the two attribute settings are restored. The temp library stays empty and is still
    // required without a table, while the two table settings stay empty and must not be mentioned.
    Pref(QStringLiteral("VarAttrFieldPrefix"), QStringLiteral("VAR"));
    Pref(QStringLiteral("AVAttrName"), QStringLiteral("VARIANTS"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("'VarTempLib'"));
    SaveToLogicCommand(host);
    // The boxes of both runs are counted together, so 2 means one box for the second run as well.
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_FALSE(boxes.Last().text.contains(QStringLiteral("VarDisplayParttype")));
    EXPECT_FALSE(boxes.Last().text.contains(QStringLiteral("VarTblDistributed")));
    // The export from before the first run still serves, since neither run may have written
    // anything.
    EXPECT_EQ(Exported(), before);
}

} // namespace
} // namespace korvane::test
