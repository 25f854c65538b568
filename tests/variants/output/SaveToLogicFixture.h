/*
 * Prepares a simulated Logic session for tests of the save command and gives them the means to
 * look at the result. SetUp builds on the base fixture, puts the scripted input box and a fixed
 * clock in force, stores the preferences, opens the generated schematic, writes the library and
 * last fills the host's design. The same names run through the schematic text, the preferences and
 * the design, so a rename in one of them has to be carried into the others. Afterwards a test
 * compares the outcome through the host's fields, the exported text, the design fields and the
 * component list.
 */
#pragma once
// Save to Logic on the simulated PADS Logic: a Variant Manager stand-in holding the loaded design,
// the check boxes and the load source; a schematic of three sheets built here (variant parts on
// each, U1 with a gate on two sheets, the old table T9 "VT0101010101_00" on "Power" at
// (100.6, 50.5), a user's part X1 "VTX-1000" on "Main", R5 carrying a stale variant attribute, the
// design fields of an earlier run); a temporary library "QXTMP" listed in powerlogic.ini; the
// variant settings; scripted boxes and input boxes.

#include "VisibilityFixture.h"

#include "common/Clock.h"
#include "common/Folders.h"
#include "common/RunState.h"
#include "common/Services.h"
#include "common/UiServices.h"
#include "pads/PadsLibraryText.h"
#include "support/ScriptedUiServices.h"
#include "variants/model/LoadedDesign.h"
#include "variants/model/VariantLibrary.h"
#include "variants/model/VariantOutputCommands.h"
#include "variants/output/logic/SaveToLogicCommand.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPair>

#include <functional>
#include <memory>

namespace korvane::test {

// Answers the host interface from plain public fields, so a test sets the check boxes, load source
// and design directly and reads back what was changed. Design, progress, table parts and output
// state are handed out by reference or pointer into this object, so it must outlive whatever uses
// them.
class LogicHost : public IVariantManagerHost {
public:
    LoadedDesign design;
    ProgressState progress;
    QString caption = QStringLiteral("Variant Manager");
    bool createTable = false;
    bool updateVisibility = false;
    QString loadedFile;
    QString loadSource;
    QList<DesignPartRec> tableParts;
    std::unique_ptr<IVariantOutputState> state;

    LoadedDesign& Design() override { return design; }
    bool UseNewMerge() const override { return false; }
    QList<VariantPropertyRec> VariantProperties() const override { return {}; }
    IProgress* Progress() override { return &progress; }
    QString Caption() const override { return caption; }
    // Optional hook for watching caption changes as they happen; while it is empty, SetCaption
    // just stores the text.
    std::function<void(const QString& before, const QString& after)> onCaption;
    void SetCaption(const QString& text) override
    {
        // The old text is copied before the assignment, and the hook runs after it, so a hook that
        // calls Caption() already sees the new text.
        const QString before = caption;
        caption = text;
        if (onCaption)
            onCaption(before, text);
    }
    QString SelectedVariantsText() const override { return {}; }
    bool CreateTableChecked() const override { return createTable; }
    bool UpdateVisibilityChecked() const override { return updateVisibility; }
    QString LoadedFile() const override { return loadedFile; }
    QString LoadSource() const override { return loadSource; }
    QList<DesignPartRec>* VariantTablePartList() override { return &tableParts; }
    // Gives out the slot itself, not the state in it, so a caller can fill, replace or clear it
    // while the host remains the owner. What is left there lasts from one command run to the next
    // on the same host.
    std::unique_ptr<IVariantOutputState>* OutputStateSlot() override { return &state; }
    // Null when the slot is empty or holds another kind of state. The pointer doesn't own the
    // state and is dead once the slot is refilled.
    SaveToLogicState* Kept() const { return dynamic_cast<SaveToLogicState*>(state.get()); }
};

// One item of a part section: a one-gate part of the resistor symbol, or a gate of the 74HC00.
inline QByteArray PartItem(const QByteArray& name, const QByteArray& type, const QByteArray& x, const QByteArray& y,
                           const QList<QByteArray>& attrs)
{
    // The exact type name picks the form: 74HC00 gets three pin lines and the SO14 decal, and any
    // other type is written as a two-pin resistor with R0805.
    const bool nand = type == "74HC00";
    // The attribute count includes the "PCB DECAL" line added below, hence the + 1: R1 with its
    // one "Value" gives 2, X1 with none gives 1. The number after it is the count of pin lines, 3
    // or 2, and must change together with them.
    QByteArray text = name + "  " + type + "  " + x + " " + y + " 0 0 150 20 150 20 2 " +
                      QByteArray::number(attrs.size() + 1) + (nand ? " 3" : " 2") + " 0 0 0\r\n" +
                      "\"Default Font\"\r\n\"Default Font\"\r\n300 100 0 4 150 20 0 \"Default Font\"\r\nREF-DES\r\n"
                      "310 200 0 4 150 20 0 \"Default Font\"\r\nPART-TYPE\r\n";
    // Attributes are written as they come, so the caller supplies the quotes around the name, as
    // in "\"Value\" 10K".
    for (const QByteArray& a : attrs)
        text += a + "\r\n";
    text += nand ? "\"PCB DECAL\" SO14\r\n0 0 0 0 1\r\n1 0 0 0 1\r\n2 0 0 0 1\r\n"
                 : "\"PCB DECAL\" R0805\r\n0 20 -80 0 0\r\n1 20 -80 0 0\r\n";
    // The empty line closes the item, which lets items be joined by plain concatenation.
    return text + "\r\n";
}

// A part type with one gate of two pins, drawn with the RES-H symbol that SchematicText defines on
// the first sheet.
inline QByteArray ResPartType(const QByteArray& name)
{
    return name + " RES  1   0   0     0\r\nTIMESTAMP 2015.01.19.18.46.26\r\nGATE 1 2 0\r\nRES-H\r\n1 0 U\r\n2 0 U\r\n\r\n";
}

// A schematic of these sheets (name, part items), with the part types of the items and the design
// fields of an earlier run.
inline QByteArray SchematicText(const QList<QPair<QByteArray, QByteArray>>& sheets)
{
    // "VARV" and "VAR7" begin with the field prefix "VAR" that SetUp stores, while "Title" does
    // not, so the text holds both kinds of design field.
    QByteArray text =
        "*PADS-LOGIC-V9.0* DESIGN EXPORT FILE FROM PADS LOGIC V9.5\r\n"
        "*SCH*        GENERAL PARAMETERS OF THE SCHEMATIC DESIGN\r\n\r\nCUR SHEET    0              Current Active Sheet\r\n"
        "SHEET SIZE   C\r\n\r\n*FIELDS*    USER FIELDS\r\n\r\n\"Title\" Amplifier\r\n\"VARV\" old list\r\n"
        "\"VAR7\" old properties\r\n\r\n";
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        // Sheets are numbered from 1 in the file, the list from 0: "Power" at index 1 becomes
        // sheet 2.
        text += "*SHT*   " + QByteArray::number(i + 1) + " " + sheets.at(i).first + " -1 $$$NONE\r\n"
                "*CAE*        GENERAL PARAMETERS FOR THE SHEET\r\n\r\n";
        // Symbols and part types are written once, with the first sheet, and later sheets have
        // just their parts. An empty list therefore yields a text without any definitions.
        if (i == 0) {
            text +=
                "SCALE        3.765          Scale of window expansion\r\n\r\n*CAEDECAL*  ITEMS\r\n\r\n"
                "RES-H            32000 32000 150 20 150 20 2 1 0 2 0 0\r\nTIMESTAMP 2015.01.26.20.32.23\r\n"
                "\"Default Font\"\r\n\"Default Font\"\r\n300 100 0 4 150 20 \"Default Font\"\r\nREF-DES\r\n"
                "310 200 0 4 150 20 \"Default Font\"\r\nPART-TYPE\r\nOPEN   2   20  255\r\n100   0    \r\n500   0    \r\n"
                "T0     0     0 0 34 16 0 0 170 -30 0 8 PINSHORT\r\nP-80 -30 0 1 -70 10 0 1 0\r\n"
                "T600   0     0 1 0 20 0 0 170 -30 0 8 PINSHORT\r\nP-90 -20 0 1 -70 10 0 1 0\r\n\r\n"
                "NAND2            32000 32000 150 20 150 20 2 1 0 3 0 0\r\nTIMESTAMP 2015.01.26.20.32.23\r\n"
                "\"Default Font\"\r\n\"Default Font\"\r\n0 300 0 0 150 20 \"Default Font\"\r\nREF-DES\r\n"
                "0 -300 0 0 150 20 \"Default Font\"\r\nPART-TYPE\r\nCLOSED 5   10  255\r\n0     -200 \r\n400   -200 \r\n"
                "400   200  \r\n0     200  \r\n0     -200 \r\nT-200  100   0 0 34 16 0 0 170 -30 0 8 PINSHORT\r\n"
                "P-80 -30 0 1 -70 10 0 1 0\r\nT-200  -100  0 0 34 16 0 0 170 -30 0 8 PINSHORT\r\n"
                "P-80 -30 0 1 -70 10 0 1 0\r\nT600   0     0 1 0 20 0 0 170 -30 0 8 PINSHORT\r\n"
                "P-90 -20 0 1 -70 10 0 1 0\r\n\r\n*PARTTYPE*   ITEMS\r\n\r\n";
            // This list is fixed and not gathered from the items, so a part of a new type needs
            // its definition added here. RES-22K is on no part of the three sheets; it is the type
            // that variant V2 substitutes for R2 in SetUp.
            text += ResPartType("RES-10K") + ResPartType("RES-22K") + ResPartType("VT0101010101_00") +
                    ResPartType("VTX-1000");
            // Two gates of three pins, 1 to 3 and 4 to 6, stand behind U1-A and U1-B.
            text += "74HC00 TTL  2   0   0     0\r\nTIMESTAMP 2015.01.19.18.46.26\r\nGATE 1 3 0\r\nNAND2\r\n1 0 U\r\n"
                    "2 0 U\r\n3 0 U\r\nGATE 1 3 0\r\nNAND2\r\n4 0 U\r\n5 0 U\r\n6 0 U\r\n\r\n\r\n"
                    "*PART*       ITEMS\r\n\r\n\r\n\r\n";
        } else {
            text += "*PART*       ITEMS\r\n\r\n\r\n";
        }
        text += sheets.at(i).second + "*BUSSES*\r\n\r\n";
    }
    return text + "*END*     OF ASCII OUTPUT FILE\r\n";
}

// The three-sheet schematic: Main (R1, U1-A, X1, R5), Power (U1-B, R2, T9), IO (R3, R4).
inline QByteArray ThreeSheetSchematic()
{
    // Both gates of U1 sit on different sheets but are one part, "U1", in the design list. X1 and
    // T9 are missing from that list, and the attribute on R5 has the name stored as AVAttrName
    // although the design gives R5 no variant entries.
    return SchematicText(
        {{"Main", PartItem("R1", "RES-10K", "1000", "2000", {"\"Value\" 10K"}) +
                      PartItem("U1-A", "74HC00", "3000", "2000", {"\"Value\" 74HC00"}) +
                      PartItem("X1", "VTX-1000", "6000", "2000", {}) +
                      PartItem("R5", "RES-10K", "1000", "4000", {"\"VARIANTS\" OLD:::-NI-"})},
         {"Power", PartItem("U1-B", "74HC00", "5000", "2000", {"\"Value\" 74HC00"}) +
                       PartItem("R2", "RES-10K", "1000", "3000", {}) +
                       PartItem("T9", "VT0101010101_00", "100.6", "50.5", {})},
         {"IO", PartItem("R3", "RES-10K", "1000", "3000", {}) + PartItem("R4", "RES-10K", "2000", "3000", {})}});
}

class SaveToLogicTest : public VisibilityTest {
protected:
    LogicHost host;
    ScriptedInputBox input;
    // Declared after the input box it refers to, so it is destroyed before it even if TearDown did
    // not reset it.
    std::unique_ptr<ScopedServices> scoped;
    std::unique_ptr<ScopedNow> now;
    QString libFolder;
    QString master;

    void SetUp() override
    {
        VisibilityTest::SetUp();
        Services bundle = AppServices();
        // Just the input box is exchanged; the copied bundle keeps the other services as they were
        // after the base SetUp.
        bundle.inputBox = &input;
        scoped = std::make_unique<ScopedServices>(bundle);
        // A fixed time makes text that contains the date or time comparable. It stays in force
        // through TearDown, as it is released with the fixture object.
        now = std::make_unique<ScopedNow>(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        CurrentRun().strLibExtension.clear();
        Pref(QStringLiteral("AVAttrName"), QStringLiteral("VARIANTS"));
        Pref(QStringLiteral("VarAttrFieldPrefix"), QStringLiteral("VAR"));
        // Lower case here, while the schematic has "VT0101010101_00" and "VTX-1000" in upper case.
        // Ignoring case, both begin with this text, so the prefix alone does not tell the user's
        // part X1 from the table T9.
        Pref(QStringLiteral("VarDisplayParttype"), QStringLiteral("vt"));
        // Must equal the library name used in WriteTempLibrary.
        Pref(QStringLiteral("VarTempLib"), QStringLiteral("QXTMP"));
        Pref(QStringLiteral("VarTblDistributed"), QStringLiteral("2"));
        Pref(QStringLiteral("VarAttrForOrigVis"), QStringLiteral("VARATTRVISIBILITY"));
        Pref(QStringLiteral("VarDispAttr"), QStringLiteral("VARIND"));
        Pref(QStringLiteral("VarDispAttrText"), QStringLiteral("*"));
        ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO tblVarAttrNms (AttrName, Attrtype, LOrder, AttrTitleHeader) "
                                           "VALUES ('Desc', 'Y', 1, NULL)")));
        StartWithSchematic(ThreeSheetSchematic());
        WriteTempLibrary(path(QStringLiteral("lib")));

        // V2 is created with "B", and the entries for V2 below repeat that "B"; the V1 entries
        // leave it out.
        host.design.vmVariants = {Variant(QStringLiteral("V1")), Variant(QStringLiteral("V2"), QStringLiteral("B"))};
        host.design.vmParts = {
            PartWith(QStringLiteral("R1"), {NotInstalled(QStringLiteral("V1"))}, QStringLiteral("RES-10K")),
            PartWith(QStringLiteral("U1"), {NotInstalled(QStringLiteral("V1"))}, QStringLiteral("74HC00")),
            PartWith(QStringLiteral("R2"), {Substituted(QStringLiteral("V2"), QStringLiteral("B"), QStringLiteral("RES-22K"))},
                     QStringLiteral("RES-10K")),
            PartWith(QStringLiteral("R3"), {NotInstalled(QStringLiteral("V2"), QStringLiteral("B"))}, QStringLiteral("RES-10K")),
            PartWith(QStringLiteral("R4"), {}, QStringLiteral("RES-10K")),
            PartWith(QStringLiteral("R5"), {}, QStringLiteral("RES-10K")),
        };
        host.loadSource = kLoadSourceDatabase;
    }
    void TearDown() override
    {
        // The scripted services are withdrawn before the base fixture is taken down.
        scoped.reset();
        // The temporary folder serves every test of the run.
        const QString exportPath = GetTempFolder() + QStringLiteral("/$$$korvanetmp.asc");
        // A test may leave a folder under the name of the export file. QFile::remove deletes files
        // but not folders, so a folder is removed with its contents first; if nothing is there,
        // the call just returns false.
        if (QFileInfo(exportPath).isDir())
            QDir(exportPath).removeRecursively();
        QFile::remove(exportPath);
        const QString ecoPath = GetTempFolder() + QStringLiteral("/$$$korvanetmp.eco");
        if (QFileInfo(ecoPath).isDir())
            QDir(ecoPath).removeRecursively();
        QFile::remove(ecoPath);
        VisibilityTest::TearDown();
    }

    // Writes the schematic, starts Logic and opens the file; a test can call it again with other
    // bytes. A failed ASSERT leaves this method but not its caller, so code after the call still
    // runs.
    void StartWithSchematic(const QByteArray& bytes)
    {
        master = path(QStringLiteral("master.sch"));
        writeFile(master, bytes);
        PadsStartOptions options;
        options.ProgramFolder = path(QStringLiteral("pads"));
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        const PadsStatus opened = session.OpenDocument(PadsApp::Logic, master);
        ASSERT_TRUE(opened.ok) << opened.description.toStdString();
        // Bound to the path of the schematic just opened, so it is set anew on each start.
        writes = DesignWrites(PadsDesignApp::Logic, master);
    }
    // The last line of a closing report: the schematic written.
    static QString WrittenInto(const QString& file)
    {
        return QStringLiteral("\r\nWritten into \"") + file + QStringLiteral("\".");
    }
    // "QXTMP" with its four files (header and "*END*") in `folder`, listed in powerlogic.ini.
    void WriteTempLibrary(const QString& folder)
    {
        // Remembered so that tests can find the library files, also after moving the library to
        // another folder.
        libFolder = folder;
        QDir().mkpath(folder);
        for (PadsLibraryItemKind kind : {PadsLibraryItemKind::PartTypes, PadsLibraryItemKind::PcbDecals,
                                         PadsLibraryItemKind::CaeDecals, PadsLibraryItemKind::Lines})
            WriteBytes(folder + QStringLiteral("/QXTMP") + LibraryFileExtension(kind, QStringLiteral("9")),
                       (LibraryHeaderLine(kind, QStringLiteral("9")) + QStringLiteral("\r\n*END*\r\n")).toLatin1());
        // Goes into the same "pads" folder that StartWithSchematic passes as the program folder.
        writeFile(path(QStringLiteral("pads/powerlogic.ini")),
                  ("[Library_List]\r\nLib1=\"QXTMP\" \"" + folder + "/\" YYY\r\n").toUtf8());
    }
    // The schematic as Logic exports it now (also while it runs in demonstration mode).
    QByteArray Exported()
    {
        const bool demo = session.State(PadsApp::Logic).Demo;
        const auto setDemo = [this](bool on) {
            session.Update(PadsApp::Logic, [on](PadsAppState& s) {
                s.Demo = on;
                return PadsStatus::Success();
            });
        };
        // Demonstration mode is lifted for the export and put back afterwards, so the test
        // continues in the mode it had chosen.
        if (demo)
            setDemo(false);
        const QString file = path(QStringLiteral("now.txt"));
        // Without this, a failed export could return the text of an earlier call.
        QFile::remove(file);
        const auto doc = App()->ActiveDocument();
        // EXPECT and not ASSERT: the method returns a value, which ASSERT does not allow, and the
        // mode must still be restored after a failure.
        EXPECT_TRUE(doc && doc->ExportASCII(file).ok);
        if (demo)
            setDemo(true);
        return ReadBytes(file);
    }
    bool LogicVisible() const { return session.State(PadsApp::Logic).Visible; }
    QString FieldValue(const QString& name) const
    {
        const auto doc = App()->ActiveDocument();
        const auto field = doc ? doc->Fields()->Item(name) : nullptr;
        return field ? field->Value() : QStringLiteral("<none>");
    }
    // The components of part types beginning with the text, "name@sheet".
    QStringList ComponentsOfType(const QString& prefix) const
    {
        QStringList found;
        const auto doc = App()->ActiveDocument();
        // The component and gate collections count from 1, so the loop includes Count() itself.
        for (int i = 1; i <= doc->Components()->Count(); ++i) {
            const auto c = doc->Components()->Item(i);
            if (c && c->Parttype().startsWith(prefix))
                found << c->Name() + QLatin1Char('@') + c->Gates()->Item(1)->Sheet()->Name();
        }
        return found;
    }
};

} // namespace korvane::test
