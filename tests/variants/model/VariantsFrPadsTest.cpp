/*
 * Tests how variants are read out of a PADS design: from the design fields in Logic and from the
 * assembly options of components in Layout. A test stores the field prefix and the delimiter as
 * preferences, opens a copied fixture design in a simulated session, adds fields where needed and
 * runs a reader on it. The Logic side has two readers, one that can ask the user and a quiet one,
 * and they differ in what they answer when the list or the property fields are absent. Property
 * rows are first collected and then attached to the variant with the same name and revision. The
 * last tests run the cleaning of board entries and the attaching of rows on lists built by hand.
 */
#include "variants/model/basVariantsFrPads.h"

#include "common/VariantTexts.h"
#include "database/Preferences.h"
#include "pads/PadsApplications.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/SimApplications.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::FixturePath;
using korvane::test::ScriptedMessageBox;
using korvane::test::TempBackend;

namespace {

// A fresh back end with the variant field prefix VAR and the Layout delimiter "__", and a
// simulated PADS session of the test's own.
class VariantsFrPadsTest : public ::testing::Test {
protected:
    TempBackend be;
    ScriptedMessageBox boxes;
    QTemporaryDir dir;
    // Has to stay below dir, since its initialiser asks dir for a path and members are built in
    // the order of declaration. In the reverse order of destruction the session also goes before
    // the folder is deleted.
    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};

    void SetUp() override
    {
        ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
        // The field names in these tests are built on this prefix: VARV holds the variant list,
        // and VAR followed by a number holds properties.
        ASSERT_TRUE(SetPrefValue(QStringLiteral("VarAttrFieldPrefix"), QStringLiteral("VAR")));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("VarRevDelimiterLayout"), QStringLiteral("__")));
    }

    // The fixture schematic open in PADS Logic, with these design fields added to its own.
    std::shared_ptr<ILogicApplication> Logic(const QList<std::pair<QString, QString>>& fields)
    {
        PadsStartOptions options;
        options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
        EXPECT_TRUE(session.Start(PadsApp::Logic, options).ok);
        const QString design = dir.filePath(QStringLiteral("amp.txt"));
        // QFile::copy does not overwrite an existing file. A test that calls this helper twice
        // would fail at the copy without the removal.
        QFile::remove(design);
        EXPECT_TRUE(QFile::copy(FixturePath(QStringLiteral("pads/logic-design.txt")), design));
        // QFile::copy carries the permissions over, so a read-only fixture would give a read-only
        // design.
        QFile::setPermissions(design, QFile::ReadOwner | QFile::WriteOwner);
        // On a second call the document of the first one may still be open with its added fields.
        // Discarding them keeps fields of one pass out of the next.
        EXPECT_TRUE(session.OpenDocument(PadsApp::Logic, design, UnsavedEdits::Discard).ok);
        auto logic = session.Logic();
        auto designFields = logic->ActiveDocument()->Fields();
        for (const auto& [name, value] : fields)
            EXPECT_TRUE(designFields->Add(name, value).ok) << name.toStdString();
        return logic;
    }

    std::shared_ptr<ILayoutDocument> Board()
    {
        PadsStartOptions options;
        options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
        EXPECT_TRUE(session.Start(PadsApp::Layout, options).ok);
        const QString board = dir.filePath(QStringLiteral("board.pcb"));
        // There is no removal here as in the Logic helper, so one test can call this only once; a
        // second copy to the same name would fail.
        EXPECT_TRUE(QFile::copy(FixturePath(QStringLiteral("variants/board-options.asc")), board));
        QFile::setPermissions(board, QFile::ReadOwner | QFile::WriteOwner);
        auto layout = session.Layout();
        EXPECT_TRUE(layout->OpenDocument(board).ok);
        return layout->ActiveDocument();
    }
};

// Variants are separated by semicolons, with name, revision, released flag and order inside. This
// reads as A revision 1, released, order 2, and B without revision, not released, order 1, so the
// text order is the opposite of the sorted one.
const QString kList = QStringLiteral("A:1:Y:2;B::N:1");
// The parts are variant name, property name, value, visible flag, order and, at the end, the
// revision of the variant. Name and revision together tie the row to A/1.
const QString kProps = QStringLiteral("A:Desc:First board:Y:1:1");

// Leaves the revision empty, so the result is a different variant from one with the same name and
// a revision.
VariantRec Variant(const QString& name, int order)
{
    VariantRec v;
    v.Name = name;
    v.Order = order;
    return v;
}

// The two flags cover the cases the cleaning tells apart. An entry that is installed and has no
// substitute is no deviation from the design.
PartVariantEntry Entry(bool installed, bool substitutes)
{
    PartVariantEntry e;
    e.VariantName = QStringLiteral("V");
    e.Installed = installed;
    e.HasSubstitute = substitutes;
    return e;
}

} // namespace

TEST_F(VariantsFrPadsTest, TheListAndAPropertyFieldGiveSortedVariantsWithProperties)
{
    auto logic = Logic({{QStringLiteral("VARV"), kList}, {QStringLiteral("VAR0"), kProps}});
    QList<VariantPropertyRec> rows;
    QList<VariantRec> variants;
    ProgressState progress;
    // Starts as an error, so that an ok status afterwards can only come from the reader. For the
    // same reason the progress display is hidden before the call.
    PadsStatus status = PadsStatus::Error(1, QStringLiteral("stale"));
    progress.SetVisible(false);
    ASSERT_TRUE(ReadVarsFrLogicFieldsShowProgress(*logic, rows, variants, &progress, &status));
    EXPECT_TRUE(status.ok);
    EXPECT_EQ(progress.Value(), 0);
    EXPECT_TRUE(progress.Visible());

    ASSERT_EQ(variants.size(), 2);
    // B has order 1 and comes first although the field lists it second.
    EXPECT_EQ(variants[0].Name, QStringLiteral("B"));
    EXPECT_EQ(variants[0].Order, 1);
    EXPECT_TRUE(variants[0].Rev.isEmpty());
    EXPECT_FALSE(variants[0].Released);
    EXPECT_EQ(variants[0].PropertyCount, 0);
    EXPECT_EQ(variants[1].Name, QStringLiteral("A"));
    EXPECT_EQ(variants[1].Rev, QStringLiteral("1"));
    EXPECT_TRUE(variants[1].Released);
    ASSERT_EQ(variants[1].PropertyCount, 1);
    const VariantPropertyRec& desc = variants[1].Properties[0];
    EXPECT_EQ(desc.Name, QStringLiteral("Desc"));
    EXPECT_EQ(desc.Value, QStringLiteral("First board"));
    EXPECT_TRUE(desc.Visible);
    EXPECT_EQ(desc.LOrder, 1);
    // The row stays in the list of rows as well; attaching it to A does not take it out.
    EXPECT_EQ(rows.size(), 1);

    QList<VariantPropertyRec> quietRows;
    QList<VariantRec> quiet;
    EXPECT_TRUE(ReadVarsFrLogicFields(*logic, quietRows, quiet, nullptr));
    ASSERT_EQ(quiet.size(), 2);
    EXPECT_EQ(quiet[1].PropertyCount, 1);
}

// Without a property field both readers fill the variants and still answer false. A caller must
// therefore not take false to mean that nothing was read.
TEST_F(VariantsFrPadsTest, OnlyTheListFieldReadsTheVariantsButAnswersFalse)
{
    auto logic = Logic({{QStringLiteral("VARV"), kList}});
    QList<VariantPropertyRec> rows;
    QList<VariantRec> variants;
    EXPECT_FALSE(ReadVarsFrLogicFieldsShowProgress(*logic, rows, variants, nullptr));
    EXPECT_EQ(variants.size(), 2);
    // Emptied so that the two variants checked next come from the quiet reader and not from the
    // call before.
    variants.clear();
    EXPECT_FALSE(ReadVarsFrLogicFields(*logic, rows, variants, nullptr));
    ASSERT_EQ(variants.size(), 2);
    EXPECT_EQ(variants[0].Name, QStringLiteral("B"));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(VariantsFrPadsTest, PropertyFieldsWithoutTheListField)
{
    // VARv is not the list field: names match exactly, case included.
    for (const QString& fieldName : {QStringLiteral("VAR0"), QStringLiteral("VARv")}) {
        auto logic = Logic({{fieldName, QStringLiteral("C:Desc:x:Y:1:")}});
        const QList<VariantRec> given{Variant(QStringLiteral("A"), 1), Variant(QStringLiteral("B"), 2)};
        QList<VariantPropertyRec> rows;
        QList<VariantRec> variants = given;
        // Only the reader with progress asks the user about the missing list field, so one box is
        // announced per pass.
        boxes.Expect(MsgAnswer::OK);
        EXPECT_FALSE(ReadVarsFrLogicFieldsShowProgress(*logic, rows, variants, nullptr)) << fieldName.toStdString();
        EXPECT_EQ(boxes.Last().text, QStringLiteral("Variant field not recognized. Please check settings and retry."));
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Variant field?"));

        // The first reader has worked on both lists, so they are set back before the quiet one
        // runs.
        rows.clear();
        variants = given;
        // The quiet reader accepts the missing list field: it keeps the variants it was given and
        // answers true, because it did read a property row.
        EXPECT_TRUE(ReadVarsFrLogicFields(*logic, rows, variants, nullptr)) << fieldName.toStdString();
        ASSERT_EQ(variants.size(), 2);
        EXPECT_EQ(variants[0].Name, QStringLiteral("A"));
        EXPECT_EQ(variants[0].PropertyCount, 0); // the row of C belongs to no variant
        EXPECT_EQ(variants[1].Order, 2);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].VariantName, QStringLiteral("C"));
    }
    // One box for each of the two field names. A third would mean that the quiet reader had asked
    // as well.
    EXPECT_EQ(boxes.Count(), 2);
}

TEST_F(VariantsFrPadsTest, AnEmptyPrefixReadsNothing)
{
    // Replaces the prefix from the set-up. Both fields exist in the design, so only the empty
    // prefix can be the reason that nothing is read.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("VarAttrFieldPrefix"), QString()));
    auto logic = Logic({{QStringLiteral("VARV"), kList}, {QStringLiteral("VAR0"), kProps}});
    QList<VariantPropertyRec> rows;
    QList<VariantRec> variants{Variant(QStringLiteral("kept"), 0)};
    ProgressState progress;
    // An unusual maximum that shows afterwards whether the readers set up the progress display
    // before giving up.
    progress.SetMax(42);
    EXPECT_FALSE(ReadVarsFrLogicFieldsShowProgress(*logic, rows, variants, &progress));
    EXPECT_FALSE(ReadVarsFrLogicFields(*logic, rows, variants, &progress));
    ASSERT_EQ(variants.size(), 1);
    EXPECT_EQ(variants[0].Name, QStringLiteral("kept"));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(progress.Max(), 42);
}

// PADS Logic answering without a document, as after the design was closed under the caller.
class NoDocumentLogic : public SimLogicApplication {
public:
    using SimLogicApplication::SimLogicApplication;
    std::shared_ptr<ILogicDocument> ActiveDocument() override { return nullptr; }
};

TEST_F(VariantsFrPadsTest, ADocumentThatCannotBeReadChangesNothingAndGivesItsStatus)
{
    NoDocumentLogic logic(session.SessionFile());
    QList<VariantPropertyRec> rows;
    // The entry "kept" would be lost if a reader emptied its out list before it had a document to
    // read.
    QList<VariantRec> variants{Variant(QStringLiteral("kept"), 0)};
    for (bool withProgress : {true, false}) {
        PadsStatus status;
        const bool read = withProgress ? ReadVarsFrLogicFieldsShowProgress(logic, rows, variants, nullptr, &status)
                                       : ReadVarsFrLogicFields(logic, rows, variants, nullptr, &status);
        EXPECT_FALSE(read);
        EXPECT_FALSE(status.ok);
        EXPECT_EQ(status.number, PadsStatus::NoDocument);
        ASSERT_EQ(variants.size(), 1);
        EXPECT_TRUE(rows.isEmpty());
    }
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(VariantsFrPadsTest, TheQuietReaderNumbersOrderZeroBeforeSorting)
{
    // Z has an x where the number belongs and reads as order 0, like X. Only Y comes with a usable
    // order.
    auto logic = Logic({{QStringLiteral("VARV"), QStringLiteral("X::N:0;Y::N:2;Z::N:x")},
                        {QStringLiteral("VAR1"), QStringLiteral("X:P:v:Y:1:")}});
    QList<VariantPropertyRec> rows;
    QList<VariantRec> variants;
    ASSERT_TRUE(ReadVarsFrLogicFields(*logic, rows, variants, nullptr));
    ASSERT_EQ(variants.size(), 3);
    // Read as X 0, Z 0, Y 2; the two zeros become 1 and 2; ties keep their place.
    EXPECT_EQ(variants[0].Name, QStringLiteral("X"));
    EXPECT_EQ(variants[0].Order, 1);
    EXPECT_EQ(variants[1].Name, QStringLiteral("Z"));
    EXPECT_EQ(variants[1].Order, 2);
    // Y shares order 2 with Z but stays behind it, because the zeros already stood ahead of Y when
    // they were numbered.
    EXPECT_EQ(variants[2].Name, QStringLiteral("Y"));
    EXPECT_EQ(variants[2].Order, 2);
    EXPECT_EQ(variants[0].PropertyCount, 1);
}

TEST_F(VariantsFrPadsTest, ReleasedSurvivesASaveToTheFieldsAndAReload)
{
    VariantRec a = Variant(QStringLiteral("A"), 1);
    a.Rev = QStringLiteral("1");
    a.Released = true;
    VariantPropertyRec cost;
    cost.Name = QStringLiteral("COST");
    cost.Value = QStringLiteral("12");
    cost.Visible = true;
    cost.LOrder = 3;
    a.Properties = {cost};
    // The count is kept beside the list and has to be set by hand whenever Properties is assigned.
    a.PropertyCount = 1;
    VariantRec b = Variant(QStringLiteral("B"), 2);
    const VariantText list = BuildVariantListField({a, b});
    const VariantText props = BuildVarPropertyField(a);
    ASSERT_TRUE(list.ok() && props.ok());
    // B has no revision, which leaves two colons side by side. The place must not be dropped, or
    // the flag and the order would move up by one.
    EXPECT_EQ(list.Text, QStringLiteral("A:1:Y:1;B::N:2"));

    auto logic = Logic({{QStringLiteral("VARV"), list.Text}, {QStringLiteral("VAR0"), props.Text}});
    QList<VariantPropertyRec> rows;
    QList<VariantRec> variants;
    ASSERT_TRUE(ReadVarsFrLogicFieldsShowProgress(*logic, rows, variants, nullptr));
    ASSERT_EQ(variants.size(), 2);
    EXPECT_TRUE(variants[0].Released);
    EXPECT_FALSE(variants[1].Released);
    ASSERT_EQ(variants[0].PropertyCount, 1);
    EXPECT_EQ(variants[0].Properties[0].Value, QStringLiteral("12"));
    EXPECT_EQ(variants[0].Properties[0].LOrder, 3);
}

TEST_F(VariantsFrPadsTest, ComponentEntriesMatchTheBoardsVariants)
{
    auto board = Board();
    auto options = board->AssemblyOptions();
    ASSERT_EQ(options->Count(), 6);

    // The board's variant list as the Layout reader builds it (its base test: "baseoption" in any case).
    QList<VariantRec> variants;
    // Options are numbered from 1 to Count, both included, unlike the lists in this code.
    for (int k = 1; k <= options->Count(); ++k) {
        const QString name = options->Item(k)->Name();
        VariantRec v;
        // The tests run from left to right, so only a name that is neither empty nor a base option
        // reaches the parsing, and v is added only if that succeeds.
        if (!name.isEmpty() && !name.startsWith(QStringLiteral("baseoption"), Qt::CaseInsensitive)
            && ParseAssyOptionLabel(name, v, QStringLiteral("__")))
            variants << v;
    }
    ASSERT_EQ(variants.size(), 2);
    EXPECT_EQ(VariantLabel(variants[0]), QStringLiteral("PROTO:A"));

    auto components = board->Components();
    // Starts with a blank entry. The expected size of 2 then shows that the call replaces the list
    // instead of adding to it.
    QList<PartVariantEntry> r1{PartVariantEntry{}};
    ASSERT_EQ(GetCompAssyOptions(*components->Item(QStringLiteral("R1")), r1), 2);
    ASSERT_EQ(r1.size(), 2);
    // "baseoption" is no base option for this reader (first ten characters "BaseOption" exactly).
    EXPECT_EQ(r1[0].VariantName, QStringLiteral("baseoption"));
    EXPECT_FALSE(r1[0].Installed);
    EXPECT_EQ(r1[1].VariantName, QStringLiteral("PROTO"));
    EXPECT_EQ(r1[1].VariantRev, QStringLiteral("A"));
    EXPECT_FALSE(r1[1].Installed);
    EXPECT_TRUE(IsEntryOfVariant(r1[1], variants[0]));

    QList<PartVariantEntry> r2;
    ASSERT_EQ(GetCompAssyOptions(*components->Item(QStringLiteral("R2")), r2, QStringLiteral("__")), 2);
    // The name contains no delimiter, so the whole of it is the variant name and the revision
    // stays empty.
    EXPECT_EQ(r2[1].VariantName, QStringLiteral("LITE"));
    EXPECT_TRUE(r2[1].VariantRev.isEmpty());
    EXPECT_TRUE(r2[1].Installed);
    // The part is installed and substituted at once. This is why the cleaning cannot go by
    // Installed alone.
    EXPECT_TRUE(r2[1].HasSubstitute);
    EXPECT_EQ(r2[1].Substitute, QStringLiteral("RES-1K"));
    EXPECT_TRUE(IsEntryOfVariant(r2[1], variants[1]));

    QList<PartVariantEntry> u1{PartVariantEntry{}};
    EXPECT_EQ(GetCompAssyOptions(*components->Item(QStringLiteral("U1")), u1), 0);
    // A component without options empties the list too, so no entries of an earlier component
    // remain.
    EXPECT_TRUE(u1.isEmpty());

    // The board's entries, with an installed one as a board lists it, cleaned to the deviations.
    DesignPartRec part;
    part.Variants = r2;
    // R2 brings two entries, and this one makes three. It is installed without a substitute, so
    // the cleaning takes it out and two remain.
    part.Variants.prepend(Entry(true, false));
    part.VariantCount = part.Variants.size();
    QList<DesignPartRec> parts{part};
    VariantsCleanLayout(parts);
    EXPECT_EQ(parts[0].VariantCount, 2);
    EXPECT_TRUE(parts[0].HasVariantData);
}

TEST(VariantsCleanLayout, KeepsTheDeviationsOnly)
{
    struct Case {
        QList<PartVariantEntry> entries;
        // The mark before the cleaning. A kept entry sets it, but dropping the last entry does not
        // clear it: the third case starts with true, keeps nothing and still ends with true.
        bool flagBefore;
        qsizetype kept;
        bool flagAfter;
    } cases[] = {
        {{Entry(true, false), Entry(false, false), Entry(true, true)}, false, 2, true},
        {{Entry(true, false), Entry(true, false)}, false, 0, false},
        {{Entry(true, false)}, true, 0, true},
        {{}, true, 0, true},
    };
    for (const Case& c : cases) {
        DesignPartRec part;
        part.Variants = c.entries;
        part.VariantCount = c.entries.size();
        part.HasVariantData = c.flagBefore;
        QList<DesignPartRec> parts{part};
        VariantsCleanLayout(parts);
        EXPECT_EQ(parts[0].VariantCount, c.kept);
        EXPECT_EQ(parts[0].Variants.size(), c.kept);
        EXPECT_EQ(parts[0].HasVariantData, c.flagAfter);
        // The kept entries stay in their order, the not installed one first and then the
        // substituted one.
        if (c.kept == 2) {
            EXPECT_FALSE(parts[0].Variants[0].Installed);
            EXPECT_TRUE(parts[0].Variants[1].HasSubstitute);
        }
    }
}

TEST(AttachPropsToVariants, RowsGoToTheirVariantAfterItsOwnProperties)
{
    VariantRec a = Variant(QStringLiteral("A"), 1);
    a.Rev = QStringLiteral("1");
    // A blank property that A/1 already owns. It has to stay at index 0, with the rows added
    // behind it.
    a.Properties = {VariantPropertyRec{}};
    a.PropertyCount = 1;
    QList<VariantRec> variants{a, Variant(QStringLiteral("A"), 2)};
    VariantPropertyRec row;
    row.VariantName = QStringLiteral("A");
    row.VariantRev = QStringLiteral("1");
    row.Name = QStringLiteral("Desc");
    VariantPropertyRec other = row;
    // Revision 2 belongs to neither variant, so this row is attached nowhere.
    other.VariantRev = QStringLiteral("2");
    ProgressState progress;
    AttachPropsToVariants({row, other, row}, variants, &progress);
    // One property of its own plus the same row passed twice gives three; repeated rows are not
    // merged.
    EXPECT_EQ(variants[0].PropertyCount, 3);
    EXPECT_EQ(variants[0].Properties[1].Name, QStringLiteral("Desc"));
    EXPECT_EQ(variants[1].PropertyCount, 0); // A without revision is another variant
    // The progress counts the two variants and not the three rows, and it is back at zero when the
    // work is done.
    EXPECT_EQ(progress.Max(), 2);
    EXPECT_EQ(progress.Value(), 0);
}
