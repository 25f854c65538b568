// Steps of Save to Logic on the simulated PADS Logic: the table names and sheets, the temporary
// library check, the sheet names of the update records, and the old table removed with its
// position recorded while a user's own part type sharing the prefix stays.

#include "VisibilityFixture.h"

#include "common/Clock.h"
#include "common/RunState.h"
#include "common/VariantTexts.h"
#include "support/VariantBuilders.h"
#include "variants/output/logic/SaveToLogicSteps.h"
#include "variants/output/table/VarTableNames.h"

#include <QDateTime>

namespace korvane::test {
namespace {

// The two moments are chosen so that month, day, hour, minute and second give the same digits when
// written without leading zeros: 1-11-1-57-9 and 11-1-15-7-9 both read 1111579. Only two-digit
// fields keep the stamps apart, 0111015709 against 1101150709.
TEST(VarTableNamesTest, StampsOfDifferentMomentsDiffer)
{
    QString first;
    {
        // Each pinned clock lives in its own block, so the two settings never overlap; the stamp
        // is kept outside to be compared later.
        ScopedNow now(QDateTime(QDate(2026, 1, 11), QTime(1, 57, 9)));
        first = MakeTableNameStamp();
    }
    EXPECT_EQ(first, QStringLiteral("0111015709"));
    {
        ScopedNow now(QDateTime(QDate(2026, 11, 1), QTime(15, 7, 9)));
        EXPECT_NE(MakeTableNameStamp(), first);
    }
    // The prefix is put in upper case and the stamp is followed by "_0". Without a number nothing
    // more is added, and 10 is appended as it is, giving "_010".
    EXPECT_EQ(TableNameBase(QStringLiteral("vt"), first), QStringLiteral("VT0111015709_0"));
    EXPECT_EQ(TableNameBase(QStringLiteral("vt"), first, 10), QStringLiteral("VT0111015709_010"));
    // Number 2 and a further digit give VT0111015709_021. The name is still recognised, although
    // the prefix is passed in lower case.
    EXPECT_TRUE(IsGeneratedTableName(TableNameBase(QStringLiteral("vt"), first, 2) + QStringLiteral("1"), QStringLiteral("vt")));
}

TEST(VarTableNamesTest, SheetsOfThePartsEachOnce)
{
    const QList<VariantRec> v{MakeVariant(QStringLiteral("A"))};
    QList<PartVarUpdate> parts{MakeUpdate(QStringLiteral("R1"), v, {}), MakeUpdate(QStringLiteral("R2"), v, {}),
                               MakeUpdate(QStringLiteral("R3"), v, {})};
    // R2 keeps an empty list, so the collection must also get past a part without sheets.
    parts[0].SheetNames = {QStringLiteral("S2"), QStringLiteral("S1")};
    parts[2].SheetNames = {QStringLiteral("S1"), QStringLiteral("s1")};
    // Sheets come in the order they are first met, not sorted. The second "S1" is dropped, while
    // "s1" stays because the comparison respects case.
    EXPECT_EQ(CollectVarPartSheets(parts), (QStringList{"S2", "S1", "s1"}));
    EXPECT_TRUE(CollectVarPartSheets({}).isEmpty());

    DesignPartRec r1;
    r1.RefDes = QStringLiteral("R1");
    r1.SheetNames = {QStringLiteral("Main")};
    // Records are matched to updates by RefDes. The list of R1 is replaced, not extended: S2 and
    // S1 are gone and only Main remains.
    CopySheetNamesToUpdates({r1}, parts);
    EXPECT_EQ(parts[0].SheetNames, QStringList{QStringLiteral("Main")});
    EXPECT_EQ(parts[2].SheetNames, (QStringList{"S1", "s1"})) << "no part: the list stays";
}

// Adds the library list to the schematic fixture, since the library check finds the folder of a
// library through powerlogic.ini.
class SaveToLogicStepsTest : public VisibilityTest {
protected:
    // Writes a list with the single entry QXTMP, so any other name counts as not included. It does
    // not create the library files; each test writes those it needs.
    void WriteLibraryList(const QString& folder)
    {
        writeFile(path(QStringLiteral("pads/powerlogic.ini")),
                  ("[Library_List]\r\nLib1=\"QXTMP\" \"" + folder + "/\" YYY\r\n").toUtf8());
    }
};

// Starts from a complete library that passes, then breaks one condition at a time. Each failure
// has its own box text and title, which is how the test tells the causes apart.
TEST_F(SaveToLogicStepsTest, TheTemporaryLibraryCheck)
{
    OpenSchematic();
    // Emptied so that the "9" expected below can only have been set by the check itself.
    CurrentRun().strLibExtension.clear();
    const QString folder = path(QStringLiteral("lib"));
    WriteLibraryList(folder);
    // The four files share the ending digit 9, which the check stores as the library extension of
    // the run.
    for (const char* ext : {".pt9", ".pd9", ".ld9", ".ln9"})
        WriteBytes(folder + QStringLiteral("/QXTMP") + QLatin1String(ext), "*END*\r\n");
    EXPECT_TRUE(CheckVarTempLib(*App(), QStringLiteral("qxtmp"))) << "the name ignoring case";
    EXPECT_EQ(CurrentRun().strLibExtension, QStringLiteral("9"));

    // A box is announced before the call that raises it, here and in the other tests.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Temp library 'OTHER' not included in Logic Library path. Please fix and retry."));
    EXPECT_FALSE(CheckVarTempLib(*App(), QStringLiteral("OTHER")));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No temp lib..."));

    // Only the CAE decal file loses its write permission; the other three stay writable, so one
    // read-only file is enough to fail the check.
    QFile ld(folder + QStringLiteral("/QXTMP.ld9"));
    ASSERT_TRUE(ld.setPermissions(QFileDevice::ReadOwner));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("'") + folder + QStringLiteral("/QXTMP.ld9' temp library is read-only. Please allow write and retry."));
    EXPECT_FALSE(CheckVarTempLib(*App(), QStringLiteral("QXTMP")));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Could not write to temp lib..."));
    // The permission is given back so that the next case can fail only because of the missing part
    // type file.
    ASSERT_TRUE(ld.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    // The extension is still 9 from the first check, so the message can name the missing file in
    // full. It uses the caller's spelling, "qxtmp", not the one of the list.
    QFile::remove(folder + QStringLiteral("/QXTMP.pt9"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to check library existence 'qxtmp.pt9'."));
    EXPECT_FALSE(CheckVarTempLib(*App(), QStringLiteral("qxtmp")));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV:"));
}

// Both part types begin with the prefix, but only T1 has a generated name of stamp and number. T1
// is removed without a question, while T2 depends on the user's answer.
TEST_F(SaveToLogicStepsTest, TheOldTableGoesAndAUsersOwnPartTypeIsAskedAbout)
{
    OpenSchematic({QStringLiteral("VT0101010101_00"), QStringLiteral("VTX-1000")});
    // The entry has the form "part type: components". The generated type is left out, so the user
    // is asked only about parts that may be their own.
    EXPECT_EQ(ListOtherTableParts(*App(), QStringLiteral("vt")), QStringList{QStringLiteral("VTX-1000: T2")});
    boxes.Expect(MsgAnswer::No, QStringLiteral("VTX-1000: T2"));
    // The No given here becomes false in removeOthers, which RemoveVariantTableParts then takes as
    // its order to leave T2 alone.
    const bool removeOthers = AskRemoveOtherTableParts(QStringLiteral("vt"), ListOtherTableParts(*App(), QStringLiteral("vt")));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Variant table parts?"));

    // Two blank records go in and one comes out, which shows that earlier contents are replaced
    // once an old table is found.
    QList<DesignPartRec> removed{DesignPartRec{}, DesignPartRec{}};
    EXPECT_TRUE(RemoveVariantTableParts(*App(), QStringLiteral("vt"), removeOthers, removed));
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0].RefDes, QStringLiteral("T1"));
    // The position and the sheet have to be read before the component is deleted, because
    // afterwards the schematic can no longer give them. The new table is placed from this record.
    EXPECT_EQ(removed[0].Xloc, 1000);
    EXPECT_EQ(removed[0].Yloc, 3000);
    EXPECT_EQ(removed[0].SheetCount, 1);
    EXPECT_EQ(removed[0].SheetNames.size(), 1);
    EXPECT_FALSE(Part(QStringLiteral("T1")));
    EXPECT_TRUE(Part(QStringLiteral("T2"))) << "No keeps the user's part";

    // Nothing of the prefix left: the list stays as it was; an empty prefix removes nothing.
    const QList<DesignPartRec> before = removed;
    // T2 still begins with the prefix but is passed over because removeOthers is false. Finding no
    // table is a success, and the record of T1 from the first call must survive it.
    EXPECT_TRUE(RemoveVariantTableParts(*App(), QStringLiteral("vt"), false, removed));
    EXPECT_EQ(removed.size(), before.size());
    // Every name begins with an empty prefix, so with removeOthers true a plain prefix comparison
    // would delete T2 and everything else on the schematic.
    EXPECT_TRUE(RemoveVariantTableParts(*App(), QString(), true, removed));
    EXPECT_TRUE(Part(QStringLiteral("T2")));
}

// Covers a generated part type that is still in the design although its last component is gone.
// The type is found, but there is no position to record.
TEST_F(SaveToLogicStepsTest, ATablePartTypeWithoutComponentsLeavesOneEmptyRecord)
{
    OpenSchematic({QStringLiteral("VT0101010101_00")});
    // Deletes the component alone, so the part type stays behind for the removal to meet.
    ASSERT_TRUE(Part(QStringLiteral("T1"))->Delete().ok);
    QList<DesignPartRec> removed{DesignPartRec{}, DesignPartRec{}};
    // A marker: if the old first record were merely kept when the list shrinks to one, "OLD" would
    // still be there afterwards.
    removed[0].RefDes = QStringLiteral("OLD");
    EXPECT_TRUE(RemoveVariantTableParts(*App(), QStringLiteral("VT"), false, removed));
    // The one record left is blank. Having no sheet name, it cannot match any sheet when a
    // position for the new table is looked up.
    ASSERT_EQ(removed.size(), 1);
    EXPECT_TRUE(removed[0].RefDes.isEmpty());
    EXPECT_TRUE(removed[0].SheetNames.isEmpty());
}

// The list comes in already filled with the user's part T1, and the removal has to take it out
// again. A record left here would put the new table on top of a part that is still on the
// schematic.
TEST_F(SaveToLogicStepsTest, AUsersPartKeptIsNoOldTablePosition)
{
    // The design reader sets a part apart by the prefix alone; kept on the schematic, no table
    // takes its place.
    OpenSchematic({QStringLiteral("VTX-1000")});
    DesignPartRec read;
    read.RefDes = QStringLiteral("T1");
    read.Xloc = 1000;
    read.Yloc = 3000;
    read.SheetNames = {QStringLiteral("Sheet 1")};
    QList<DesignPartRec> removed{read};
    EXPECT_TRUE(RemoveVariantTableParts(*App(), QStringLiteral("VT"), false, removed));
    EXPECT_TRUE(removed.isEmpty());
    EXPECT_TRUE(Part(QStringLiteral("T1")));
}

} // namespace
} // namespace korvane::test

// ---- A schematic whose components refuse to be deleted ----

#include "pads/sim/SimApplications.h"
#include "pads/sim/SimLogicDocument.h"

namespace korvane::test {
namespace {

// Forwards every call to the real component except Delete, so the removal can read name,
// attributes and gates as usual and fails only at the last step.
class UndeletableComponent : public ILogicComponent {
public:
    explicit UndeletableComponent(std::shared_ptr<ILogicComponent> c) : m_c(std::move(c)) {}
    QString Name() const override { return m_c->Name(); }
    QString Parttype() const override { return m_c->Parttype(); }
    QString PartTypeLogic() const override { return m_c->PartTypeLogic(); }
    QString PCBDecal() const override { return m_c->PCBDecal(); }
    std::shared_ptr<IPadsAttributes> Attributes() override { return m_c->Attributes(); }
    std::shared_ptr<ILogicGates> Gates() override { return m_c->Gates(); }
    bool Selected() const override { return m_c->Selected(); }
    PadsStatus SetSelected(bool s) override { return m_c->SetSelected(s); }
    PadsStatus ZoomSelected(bool pan) override { return m_c->ZoomSelected(pan); }
    PadsStatus ChangePartType(int a, int b, const QString& t) override { return m_c->ChangePartType(a, b, t); }
    // Returns an error without touching the wrapped component, so T1 must still be on the
    // schematic after the attempt.
    PadsStatus Delete() override { return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("refused")); }
    bool IsValid() const override { return m_c->IsValid(); }

private:
    std::shared_ptr<ILogicComponent> m_c;
};

// Hands out its components wrapped, by index and by name alike. If one of the two returned the
// real object, a deletion through it would succeed.
class UndeletableComponents : public ILogicComponents {
public:
    explicit UndeletableComponents(std::shared_ptr<ILogicComponents> all) : m_all(std::move(all)) {}
    int Count() const override { return m_all->Count(); }
    std::shared_ptr<ILogicComponent> Item(int i) const override { return Wrap(m_all->Item(i)); }
    std::shared_ptr<ILogicComponent> Item(const QString& n) const override { return Wrap(m_all->Item(n)); }
    PadsStatus Select(bool s) override { return m_all->Select(s); }

private:
    // A null result stays null, so a lookup that finds nothing looks the same to the caller as
    // without the wrapper.
    static std::shared_ptr<ILogicComponent> Wrap(std::shared_ptr<ILogicComponent> c)
    {
        return c ? std::make_shared<UndeletableComponent>(std::move(c)) : nullptr;
    }
    std::shared_ptr<ILogicComponents> m_all;
};

// Passes the refusal on from the part type to its components, the next link between the document
// and the single component.
class UndeletablePartType : public ILogicPartType {
public:
    explicit UndeletablePartType(std::shared_ptr<ILogicPartType> t) : m_t(std::move(t)) {}
    QString Name() const override { return m_t->Name(); }
    std::shared_ptr<ILogicComponents> Components() override
    {
        return std::make_shared<UndeletableComponents>(m_t->Components());
    }

private:
    std::shared_ptr<ILogicPartType> m_t;
};

// Both lookups go through Wrap, as in UndeletableComponents, so no route from the document leads
// to a component that can be deleted.
class UndeletablePartTypes : public ILogicPartTypes {
public:
    explicit UndeletablePartTypes(std::shared_ptr<ILogicPartTypes> all) : m_all(std::move(all)) {}
    int Count() const override { return m_all->Count(); }
    std::shared_ptr<ILogicPartType> Item(int i) const override { return Wrap(m_all->Item(i)); }
    std::shared_ptr<ILogicPartType> Item(const QString& n) const override { return Wrap(m_all->Item(n)); }

private:
    static std::shared_ptr<ILogicPartType> Wrap(std::shared_ptr<ILogicPartType> t)
    {
        return t ? std::make_shared<UndeletablePartType>(std::move(t)) : nullptr;
    }
    std::shared_ptr<ILogicPartTypes> m_all;
};

// A simulated document that differs only in its part types; all else is inherited, so it reads the
// same schematic data.
class UndeletableDocument : public SimLogicDocument {
public:
    using SimLogicDocument::SimLogicDocument;
    std::shared_ptr<ILogicPartTypes> Parttypes() override
    {
        // The base class is named explicitly because an unqualified call would come back to this
        // override and recurse without end.
        return std::make_shared<UndeletablePartTypes>(SimLogicDocument::Parttypes());
    }
};

// Entry of the chain: application, document, part types, part type, components, component. Only
// the application is handed to the code under test, which reaches the refusing Delete by itself.
class UndeletableLogic : public SimLogicApplication {
public:
    using SimLogicApplication::SimLogicApplication;
    std::shared_ptr<ILogicDocument> ActiveDocument() override
    {
        // Each call builds a new document on the session's file, so the wrapping is there however
        // often the active document is asked for.
        return std::make_shared<UndeletableDocument>(m_session.SessionFile());
    }
};

} // namespace

TEST_F(SaveToLogicStepsTest, AFailedDeletionEndsTheRemovalWithItsBox)
{
    OpenSchematic({QStringLiteral("VT0101010101_00")});
    // Opened on the same session file as the fixture's own application, so Part() below looks at
    // the schematic the removal worked on.
    UndeletableLogic app(session.SessionFile());
    QList<DesignPartRec> removed;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not remove a table."));
    // The refused deletion is reported by a box and by the false result, which lets the caller
    // stop before a new table is placed beside the old one.
    EXPECT_FALSE(RemoveVariantTableParts(app, QStringLiteral("VT"), false, removed));
    EXPECT_EQ(boxes.Last().title, QString());
    EXPECT_TRUE(Part(QStringLiteral("T1")));
    // The record is made before Delete is called, so T1 is listed although it was not removed.
    ASSERT_EQ(removed.size(), 1) << "what was met before the failure stays recorded";
    EXPECT_EQ(removed[0].RefDes, QStringLiteral("T1"));
}

} // namespace korvane::test

// ---- The temporary library check says what is missing, passes a library without CAE decals, and
// names the setting left empty ----

namespace korvane::test {
namespace {

// Runs the check once for each row, with one file missing and the folder writable or not, and then
// once with an empty library name.
TEST_F(SaveToLogicStepsTest, TheLibraryCheckSaysWhatIsMissingAndPassesALibraryWithoutCaeDecals)
{
    OpenSchematic();
    // Set beforehand so that the missing file can be named with its extension.
    CurrentRun().strLibExtension = QStringLiteral("9");
    const QString folder = path(QStringLiteral("lib"));
    WriteLibraryList(folder);
    const QString pt = folder + QStringLiteral("/QXTMP.pt9");
    const QString ld = folder + QStringLiteral("/QXTMP.ld9");
    // The folder's permission decides the first two rows: a missing .ld9 passes as long as the
    // file can still be created. A missing .pt9 fails even in a writable folder.
    const struct {
        const char* missing;
        bool folderReadOnly;
        bool passes;
        QString text; // the box
        const char* title;
    } cases[] = {
        // No CAE decals, no CAE decal file: the table's import makes it.
        {".ld9", false, true, QString(), ""},
        {".ld9", true, false,
         QStringLiteral("Temp library 'qxtmp' has no CAE decal file '") + ld + QStringLiteral("', and its folder '") +
             folder + QStringLiteral("' is read-only, so the table's decals cannot be stored. Please allow write and retry."),
         "Could not write to temp lib..."},
        {".pt9", false, false,
         QStringLiteral("Failed to check library existence 'qxtmp.pt9'.\r\nNo part-type file '") + pt +
             QStringLiteral("': the library is not in the folder Logic's library list names. Please check the "
                            "library list and retry."),
         "kRV:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.missing) + (c.folderReadOnly ? ", folder read-only" : ""));
        // The order matters: the folder is made writable first, because the round before may have
        // left it read-only and the files could not be written again.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        for (const char* ext : {".pt9", ".pd9", ".ld9", ".ln9"})
            WriteBytes(folder + QStringLiteral("/QXTMP") + QLatin1String(ext), "*END*\r\n");
        ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/QXTMP") + QLatin1String(c.missing)));
        // Taken after the removal and compared after the check, so a file created as a trial and
        // left behind would be noticed.
        const QStringList files = QDir(folder).entryList(QDir::Files);
        if (c.folderReadOnly)
            ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const int before = boxes.Count();
        if (!c.passes)
            boxes.Expect(MsgAnswer::OK, c.text);
        EXPECT_EQ(CheckVarTempLib(*App(), QStringLiteral("qxtmp")), c.passes);
        // The count proves that a passing check shows no box. It is asserted before Last() is
        // read, which would otherwise give an older box.
        ASSERT_EQ(boxes.Count(), before + (c.passes ? 0 : 1));
        if (!c.passes) {
            // The whole text is compared here, because an expected box is also accepted when only
            // part of its text is given, as the other tests do.
            EXPECT_EQ(boxes.Last().text, c.text);
            EXPECT_EQ(boxes.Last().title, QLatin1String(c.title));
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), files) << "the check writes nothing";
    }
    // Leaves the folder writable whichever row comes last in the table.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Without a name there is no library to look for, so the message leads the user to the setting
    // instead.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("(setting 'VarTempLib'). Set in Variant Settings, tab 'Graphical "
                                               "parameters for table', field 'Temp lib'."));
    EXPECT_FALSE(CheckVarTempLib(*App(), QString()));
    EXPECT_FALSE(boxes.Last().text.contains(QStringLiteral("''"))) << "no empty name in the message";
}

} // namespace
} // namespace korvane::test
