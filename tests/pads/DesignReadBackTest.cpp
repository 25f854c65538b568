// The design readers against the simulated PADS session: a design opened there, exported as PADS
// does, reads back to exactly what the session holds.

#include "common/TextFiles.h"
#include "pads/DesignPartLists.h"
#include "pads/DesignPartsLogic.h"
#include "pads/LayoutPartAttrs.h"
#include "pads/PadsApplications.h"
#include "pads/sim/PadsSession.h"
#include "support/Paths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvane;
using korvane::test::FixturePath;

namespace {

// The order of the members matters: the session's settings path comes from dir, so dir must be
// built first. Members are destroyed in reverse, so the session ends before its folder is deleted.
class DesignReadBackTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};

    // Gives the test a file of its own to open and change. QFile::copy does not overwrite, so each
    // name can be used once per folder, and it carries over the source's permissions, so a
    // read-only fixture needs the write permission set here.
    QString Copy(const QString& source, const QString& name)
    {
        const QString target = dir.filePath(name);
        EXPECT_TRUE(QFile::copy(source, target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
    // The verification's export lies at a path of its own, not under dir, so it is removed here,
    // even after a test that stopped at a failed ASSERT.
    void TearDown() override { QFile::remove(LayoutVerifyExportPath()); }
};

// Items count from 1. A null collection gives an empty map, a null item is skipped, and of two
// attributes with the same name the later one stays.
QMap<QString, QString> SessionAttrs(const std::shared_ptr<IPadsAttributes>& attrs)
{
    QMap<QString, QString> map;
    for (int i = 1; attrs && i <= attrs->Count(); ++i)
        if (const auto a = attrs->Item(i))
            map.insert(a->Name(), a->Value());
    return map;
}

// Opens the design in the session, exports it, reads the export and compares the parts with the
// session's components. It returns void because the ASSERT macros need that; a failed one leaves
// only this function, so callers should do nothing after it that relies on success.
void ReadsBackLogic(PadsSession& session, const QString& design, QTemporaryDir& dir)
{
    PadsStartOptions options;
    options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
    ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
    const std::shared_ptr<ILogicApplication> app = session.Logic();
    ASSERT_TRUE(app);
    const PadsStatus opened = app->OpenDocument(design);
    ASSERT_TRUE(opened.ok) << opened.description.toStdString();
    const std::shared_ptr<ILogicDocument> doc = app->ActiveDocument();
    const QString exported = dir.filePath(QStringLiteral("export.txt"));
    ASSERT_TRUE(doc->ExportASCII(exported).ok);

    QList<DesignPartRec> parts;
    QList<DesignPartRec> table;
    ASSERT_TRUE(ReadAttrsFrLogicFile(exported, {}, {}, {}, parts, table, nullptr, {}));
    const std::shared_ptr<ILogicComponents> components = doc->Components();
    QStringList names;
    for (int i = 1; i <= components->Count(); ++i) {
        const QString name = components->Item(i)->Name();
        // The session lists gates one by one while the reader gives one record per designator:
        // U2-A and U2-B both become U2, which is added once.
        const QString refDes = IsMultiGate(name) ? name.section(u'-', 0, 0) : name;
        if (!names.contains(refDes))
            names.append(refDes);
    }
    QStringList read;
    for (const DesignPartRec& p : parts)
        read.append(p.RefDes);
    // The reader returns natural order, R2 before R10, but a plain string sort puts R10 first.
    // Sorting both lists the same way leaves only the contents to compare, including a designator
    // read twice.
    names.sort();
    read.sort();
    EXPECT_EQ(read, names);

    for (const DesignPartRec& p : parts) {
        SCOPED_TRACE(p.RefDes.toStdString());
        std::shared_ptr<ILogicComponent> comp = components->Item(p.RefDes);
        // Runs only when no component has the bare designator, as with a part of several gates,
        // and takes its first gate. The dash in the prefix keeps U2 from matching U20-A.
        for (int i = 1; !comp && i <= components->Count(); ++i)
            if (components->Item(i)->Name().startsWith(p.RefDes + QLatin1Char('-')))
                comp = components->Item(i);
        ASSERT_TRUE(comp);
        EXPECT_EQ(p.Parttype, comp->Parttype());
        EXPECT_EQ(p.Decal, comp->PCBDecal());
        QMap<QString, QString> held = SessionAttrs(comp->Attributes());
        // The session holds the decal among the attributes, while the reader moves it to Decal,
        // which is compared above.
        held.remove(QStringLiteral("PCB DECAL"));
        QMap<QString, QString> got;
        for (const NameValueRec& a : p.Attributes)
            got.insert(a.Name, a.Value);
        EXPECT_EQ(got, held);
    }
}

TEST_F(DesignReadBackTest, LogicFixture)
{
    // The session writes coordinates with "." only.
    const QString design = Copy(FixturePath(QStringLiteral("pads/logic-reader.txt")), QStringLiteral("r.txt"));
    QFile file(design);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // Both texts have the same length and the file is opened without text mode, so the other bytes
    // and the line ends stay as they were.
    bytes.replace("1000,5", "1000.5");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ReadsBackLogic(session, design, dir);
}

TEST_F(DesignReadBackTest, LogicSample)
{
    KORVANE_REQUIRE_SAMPLE(sample, "logic_v9_schematic.txt");
    ReadsBackLogic(session, Copy(sample, QStringLiteral("s.txt")), dir);
}

TEST_F(DesignReadBackTest, LayoutFixture)
{
    PadsStartOptions options;
    options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
    ASSERT_TRUE(session.Start(PadsApp::Layout, options).ok);
    const std::shared_ptr<ILayoutApplication> app = session.Layout();
    const QString board = Copy(FixturePath(QStringLiteral("pads/layout-board-variants.asc")), QStringLiteral("board.pcb"));
    ASSERT_TRUE(app && app->OpenDocument(board).ok);
    QList<DesignPartRec> parts;
    ASSERT_TRUE(ReadLayoutPartsWithAttrs(*app, parts, {}, {}, nullptr));
    // The verification's export is gone once read: the options are read from the board's own file.
    const QList<DesignPartRec> withOptions = test::ExportParts(ReadTextFileToArray(board), QStringLiteral("__"));
    const std::shared_ptr<ILayoutDocument> doc = app->ActiveDocument();
    const std::shared_ptr<ILayoutComponents> components = doc->Components();
    // The loop below visits only the parts that were read, so this count is what reveals a
    // component the reader left out.
    ASSERT_EQ(parts.size(), components->Count());
    const std::shared_ptr<ILayoutAssemblyOptions> boardOptions = doc->AssemblyOptions();
    for (const DesignPartRec& p : parts) {
        SCOPED_TRACE(p.RefDes.toStdString());
        const std::shared_ptr<ILayoutComponent> comp = components->Item(p.RefDes);
        ASSERT_TRUE(comp);
        EXPECT_EQ(p.Parttype, comp->Parttype());
        // The family is the word after the units letter; the simulated component answers word 3.
        EXPECT_EQ(p.LogicFamily.isEmpty(), comp->PartTypeLogic().isEmpty());
        EXPECT_EQ(p.Decal, comp->DecalCompatibleList().join(u':'));
        // Every attribute the component holds, with its value (a part type's value fills an empty one).
        const QMap<QString, QString> held = SessionAttrs(comp->Attributes());
        // Goes from the session to the part only: attributes the part has beyond the held ones are
        // not compared.
        for (auto it = held.cbegin(); it != held.cend(); ++it) {
            const auto found = std::find_if(p.Attributes.cbegin(), p.Attributes.cend(),
                                            [&it](const NameValueRec& a) { return a.Name == it.key(); });
            ASSERT_NE(found, p.Attributes.cend()) << it.key().toStdString();
            if (!it.value().isEmpty()) {
                EXPECT_EQ(found->Value, it.value()) << it.key().toStdString();
            }
        }
        // Every option state the board holds for the part.
        const auto part = std::find_if(withOptions.cbegin(), withOptions.cend(),
                                       [&p](const DesignPartRec& r) { return r.RefDes == p.RefDes; });
        ASSERT_NE(part, withOptions.cend());
        // Parts without options, such as U1, pass through without a check. For R1 the entry Var2/A
        // has to match a state that is installed and substituted with RES-1K.
        for (const PartVariantEntry& e : part->Variants) {
            // Puts back together the label that the reader split, with the same "__" as passed to
            // ExportParts above: "Var1" and "A" give "Var1__A". Without a revision the name stands
            // alone, as a trailing delimiter would name another option.
            const QString label = e.VariantRev.isEmpty() ? e.VariantName : e.VariantName + QStringLiteral("__") + e.VariantRev;
            const std::shared_ptr<ILayoutAssemblyOption> option = boardOptions->Item(label);
            ASSERT_TRUE(option) << label.toStdString();
            const std::shared_ptr<ILayoutOptionState> state = option->Components(p.RefDes);
            ASSERT_TRUE(state);
            EXPECT_EQ(e.Installed, state->Installed());
            EXPECT_EQ(e.HasSubstitute, state->Substituted());
            EXPECT_EQ(e.Substitute, state->SubstitutePartType());
        }
    }
}

} // namespace
