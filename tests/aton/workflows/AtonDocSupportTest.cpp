// The PADS Layout helpers of the Aton values and the document support: folders, the module
// check, the import URLs, the declaration cut, and where a board keeps its Aton values.

#include "AtonWorkflowsFixture.h"

#include "aton/broker/AtonLayoutHelpers.h"
#include "common/RegistrySettings.h"
#include "common/TypedArrays.h"

namespace korvane::test {
namespace {

// Tests built on this fixture start with the holder part type named in the preferences and a
// Layout running, so the helpers under test can be called on app() at once. They store values
// through one helper and read them back through another, or straight from the board, on the same
// open document.
class AtonLayoutTest : public AtonWorkflowsTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first; the preference and the running Layout are laid on top of it.
        // A failed ASSERT here also keeps the test body from running, so app() is not reached
        // while m_app is still null.
        AtonWorkflowsTest::SetUp();
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonPtypNm"), QStringLiteral("atonholder")));
        StartLayout();
        m_app = layout();
    }
    ILayoutApplication& app() { return *m_app; }
    // Shared ownership keeps the application alive for as long as a test uses the plain reference
    // from app(), which dereferences this pointer without a check.
    std::shared_ptr<ILayoutApplication> m_app;
};

TEST_F(AtonLayoutTest, DocumentAttributesAreReadAddedAndChanged)
{
    EXPECT_EQ(GetLayoutDocAttr(app(), QStringLiteral("doc_id")), QString());
    EXPECT_TRUE(SetLayoutDocAttr(app(), QStringLiteral("doc_id"), QStringLiteral("D-1")));
    EXPECT_TRUE(SetLayoutDocAttr(app(), QStringLiteral("doc_id"), QStringLiteral("D-2")));
    EXPECT_EQ(GetLayoutDocAttr(app(), QStringLiteral("doc_id")), QStringLiteral("D-2"));
    // Reading by name can't show a second attribute of the same name, so the test walks the whole
    // collection and counts: two writes of doc_id must leave one attribute, changed in place.
    int count = 0;
    // Held in a local so that what the call returns lives for the whole loop.
    const auto attributes = app().ActiveDocument()->Attributes();
    for (const auto& a : *attributes)
        count += a->Name() == QLatin1String("doc_id") ? 1 : 0;
    EXPECT_EQ(count, 1);
}

// The number of a new holder comes from what stands on the board: with none placed the next is
// YATON1, after two adds it is YATON3. Asking for the next name reserves nothing, since the first
// add still gets YATON1.
TEST_F(AtonLayoutTest, HolderComponentsAreAddedByImportWithConsecutiveNumbers)
{
    EXPECT_TRUE(IsItemInLibraryPCB(app(), QStringLiteral("ATONHOLDER")));
    EXPECT_FALSE(IsItemInLibraryPCB(app(), QStringLiteral("NOSUCHPART")));
    EXPECT_EQ(NextFreeAtonRefDes(app()), QStringLiteral("YATON1"));
    ASSERT_TRUE(AddAtonPartToLayout(app(), QStringLiteral("ATONHOLDER")));
    // The helper places the part by writing a small ASCII file into the temp folder and importing
    // it. The file stays there afterwards, which lets the test compare its exact bytes, CR LF line
    // ends included.
    const QString file = QDir(GetTempFolder()).filePath(kAtonHolderAsciiName);
    QFile ascii(file);
    ASSERT_TRUE(ascii.open(QIODevice::ReadOnly));
    EXPECT_EQ(ascii.readAll(), QByteArray("!PADS-POWERPCB-V2007.0-BASIC! DESIGN DATABASE ASCII FILE 1.0\r\n"
                                          "*PART*       ITEMS\r\nYATON1  ATONHOLDER\r\n*END*\r\n"));
    // Closed before the next add, so that no handle of the test stays on the import file while the
    // helper works again.
    ascii.close();
    ASSERT_TRUE(AddAtonPartToLayout(app(), QStringLiteral("ATONHOLDER")));
    EXPECT_TRUE(ComponentExists(app(), QStringLiteral("YATON1")));
    EXPECT_TRUE(ComponentExists(app(), QStringLiteral("YATON2")));
    EXPECT_EQ(NextFreeAtonRefDes(app()), QStringLiteral("YATON3"));
    EXPECT_TRUE(QFile::exists(file));

    // The prefix is a preference and numbers are counted for each prefix: YATON1 and YATON2 are on
    // the board, yet HOLD starts again at 1.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonRefDes"), QStringLiteral("HOLD")));
    EXPECT_EQ(NextFreeAtonRefDes(app()), QStringLiteral("HOLD1"));

    // A part type the library lacks makes the import fail; the caller gets false after the user
    // has seen the box. The expected box has to be queued before the call that shows it.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to add atonpart to Layout using ascii import. Please check and retry."));
    EXPECT_FALSE(AddAtonPartToLayout(app(), QStringLiteral("NOSUCHPART")));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Ascii import failed..."));
}

// Numbering must look for the lowest unused number rather than count the holders or go one past
// the highest: with YATON2 alone on the board, both of those would miss the free YATON1.
TEST_F(AtonLayoutTest, TheFirstFreeNumberFillsAGap)
{
    ASSERT_TRUE(AddAtonPartToLayout(app(), QStringLiteral("ATONHOLDER")));
    ASSERT_TRUE(AddAtonPartToLayout(app(), QStringLiteral("ATONHOLDER")));
    ASSERT_TRUE(app().ActiveDocument()->Components()->Item(QStringLiteral("YATON1")));
    // Only YATON2 placed: a board opened from the export without YATON1.
    const QString out = path(QStringLiteral("gap.asc"));
    // The gap is made in the text of an export: write the board out, cut one component's line,
    // then open the result as a new board.
    ASSERT_TRUE(app().ActiveDocument()->ExportASCII(out, 0).ok);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    // The leading line break and the trailing space tie the match to a line that starts with
    // exactly this name, so YATON10 or a mention inside a line would not be hit.
    const qsizetype line = bytes.indexOf("\nYATON1 ");
    ASSERT_GE(line, 0);
    // The search starts one past the line break just found, or it would find that same one again.
    // Removing from the first break up to the second takes "\nYATON1 ..." out and leaves the next
    // line its own break, so no blank line appears.
    const qsizetype nextLine = bytes.indexOf('\n', line + 1);
    bytes.remove(line, nextLine - line);
    const QString gap = path(QStringLiteral("gap.pcb"));
    QFile g(gap);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(bytes);
    g.close();
    // Discard drops the open board with its two added holders, so the document that app() then
    // shows is the edited one.
    const PadsStatus opened = session.OpenDocument(PadsApp::Layout, gap, UnsavedEdits::Discard);
    ASSERT_TRUE(opened.ok) << opened.description.toStdString();
    // Checked first because the expectation below proves nothing unless YATON1 is really gone from
    // the opened board.
    ASSERT_FALSE(ComponentExists(app(), QStringLiteral("YATON1")));
    EXPECT_EQ(NextFreeAtonRefDes(app()), QStringLiteral("YATON1"));
}

// With the preference for design attributes not set by this test, the values land on a holder
// component, which is added on the first save. The part type is given in lower case and still
// found; the refdes of the component that answered comes back in the last argument.
TEST_F(AtonLayoutTest, HolderValuesAreReadThroughTheUpperCasedPartTypeAndItsRefdes)
{
    ASSERT_TRUE(SaveAtonIdListToLayout(app(), {NameValueRec{{}, QStringLiteral("Doc_ID"), QStringLiteral("D-1")},
                                               NameValueRec{{}, QStringLiteral("item_id"), QStringLiteral("I-1")}}));
    bool found = false;
    QString refdes;
    EXPECT_EQ(ReadFromPtypeObj(app(), QStringLiteral("atonholder"), QStringLiteral("item_id"), found, refdes), QStringLiteral("I-1"));
    EXPECT_TRUE(found);
    EXPECT_EQ(refdes, QStringLiteral("YATON1"));
    EXPECT_EQ(ReadFromPtypeObj(app(), QStringLiteral("atonholder"), QStringLiteral("Doc_ID"), found, refdes), QStringLiteral("D-1"));
    // Attribute names, unlike the part type, are compared with their case: Doc_ID holds D-1, but
    // doc_id reads as empty.
    EXPECT_EQ(ReadFromPtypeObj(app(), QStringLiteral("atonholder"), QStringLiteral("doc_id"), found, refdes), QString());

    // The flag reports that a component of the part type was found, not that it has the attribute:
    // it turns true here although the value for "none" is empty.
    bool first = false;
    EXPECT_EQ(GetPtypeFirstCompAttr(app(), QStringLiteral("ATONHOLDER"), QStringLiteral("none"), first), QString());
    EXPECT_TRUE(first);

    // Stored again: the holder is found, not added a second time.
    ASSERT_TRUE(SaveAtonIdsToLayout(app(), QStringLiteral("item_id"), QStringLiteral("I-2")));
    EXPECT_FALSE(ComponentExists(app(), QStringLiteral("YATON2")));
    EXPECT_EQ(CompAttr(QStringLiteral("YATON1"), QStringLiteral("item_id")), QStringLiteral("I-2"));
    EXPECT_TRUE(PtypeExistsInLayout(app(), QStringLiteral("AtonHolder")));
}

TEST_F(AtonLayoutTest, DesignAttributeModeWritesThePairsInOrder)
{
    // Despite the preference's name, the value 1 sends the values to the attributes of the design,
    // and no holder component is placed.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonSaveToPtype"), QStringLiteral("1")));
    ASSERT_TRUE(SaveAtonIdListToLayout(app(), {NameValueRec{{}, QStringLiteral("doc_id"), QStringLiteral("D-1")}}));
    EXPECT_EQ(DocAttr(QStringLiteral("doc_id")), QStringLiteral("D-1"));
    EXPECT_FALSE(ComponentExists(app(), QStringLiteral("YATON1")));
    // An empty list counts as success; there is nothing to write and no box.
    EXPECT_TRUE(SaveAtonIdListToLayout(app(), {}));

    // The session refuses an attribute without a name: the pair before it stays written.
    NameValueRec second{{}, QStringLiteral("item_id"), QStringLiteral("I-1")};
    // The list is written pair by pair and stops at the first refusal. The doc_code before the
    // nameless pair is stored, the item_id after it is never reached, and nothing is rolled back.
    EXPECT_FALSE(SaveAtonIdsToDesAttrs(app(), {NameValueRec{{}, QStringLiteral("doc_code"), QStringLiteral("C-1")},
                                               NameValueRec{{}, QString(), QStringLiteral("x")}, second}));
    EXPECT_EQ(DocAttr(QStringLiteral("doc_code")), QStringLiteral("C-1"));
    EXPECT_EQ(DocAttr(QStringLiteral("item_id")), QStringLiteral("<none>"));
    // The single-value call reports the refusal in a box. The attribute name is empty, hence the
    // bare space before the full stop in its text.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to update field: . Contents: x"));
    EXPECT_FALSE(SaveAtonIdsToLayout(app(), QString(), QStringLiteral("x")));
}

// Two different failures are told apart by the title of the box: no part type name set at all, and
// a name that the library does not know. Both return false.
TEST_F(AtonLayoutTest, AMissingHolderNameGivesItsBoxAndAddsNothing)
{
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonPtypNm"), QString()));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Missing definition. Please open Settings and check the name of the parttype"));
    EXPECT_FALSE(SaveAtonIdsToHolderPtype(app(), {NameValueRec{{}, QStringLiteral("doc_id"), QStringLiteral("D-1")}}));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Ptypename?"));
    EXPECT_FALSE(ComponentExists(app(), QStringLiteral("YATON1")));

    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonPtypNm"), QStringLiteral("NOSUCHPART")));
    // The number of boxes is left open here, since the failed add may show its own before the one
    // checked; the title of the last one decides.
    boxes.AnswerAll(MsgAnswer::OK);
    EXPECT_FALSE(SaveAtonIdsToHolderPtype(app(), {NameValueRec{{}, QStringLiteral("doc_id"), QStringLiteral("D-1")}}));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Parttype?"));
}

TEST_F(AtonWorkflowsTest, PartTypesAreFoundOnlyByTheirUpperCaseName)
{
    StartLayout();
    // The lookup turns the name it is asked for into upper case before comparing. A type added as
    // atonholder is therefore found as AtonHolder, while a board type called Res would be looked
    // up as RES and missed.
    ASSERT_TRUE(AddAtonPartToLayout(*layout(), QStringLiteral("atonholder")));
    EXPECT_TRUE(PtypeExistsInLayout(*layout(), QStringLiteral("AtonHolder")));
    // The board's own part types in lower case are never found.
    bool lowerFound = false;
    const auto types = layout()->ActiveDocument()->Parttypes();
    for (const auto& t : *types) {
        if (t->Name() != t->Name().toUpper())
            lowerFound = lowerFound || PtypeExistsInLayout(*layout(), t->Name());
    }
    EXPECT_FALSE(lowerFound);
}

// ---- document support

TEST_F(AtonWorkflowsTest, InputFolderCheckIgnoresOneTrailingSeparator)
{
    const QString folder = path(QStringLiteral("in"));
    QDir().mkpath(folder);
    // The same folder is accepted bare, with a slash and with a backslash. The box below names the
    // missing folder without its slash, so the separator is cut before the message is made.
    EXPECT_TRUE(CheckInputFolders(folder));
    EXPECT_TRUE(CheckInputFolders(folder + QLatin1Char('/')));
    EXPECT_TRUE(CheckInputFolders(folder + QLatin1Char('\\')));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Folder ") + path(QStringLiteral("nope")) + QStringLiteral(" does not exist."));
    EXPECT_FALSE(CheckInputFolders(path(QStringLiteral("nope")) + QLatin1Char('/')));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Invalid parameter..."));
    // An empty folder name is refused with a box too; its wording is not pinned down.
    boxes.Expect(MsgAnswer::OK);
    EXPECT_FALSE(CheckInputFolders(QString()));
}

TEST_F(AtonWorkflowsTest, ModuleCheckSetsThePathAndFollowsTheFile)
{
    // One checker is asked three times and its answer changes with the setting and the disk, so a
    // result must not be remembered between calls.
    AtonModulePathCheck check;
    ASSERT_TRUE(SaveRegSetting(QStringLiteral("padsupdatepath"), QString()));
    EXPECT_FALSE(check.IsAtonModulePathOK());
    const QString module = path(QStringLiteral("atonif"));
    ASSERT_TRUE(SaveRegSetting(QStringLiteral("padsupdatepath"), module));
    EXPECT_FALSE(check.IsAtonModulePathOK());
    // The path is copied into the run state even when the check fails, so a filled
    // strAtonModulePath does not mean that the module exists.
    EXPECT_EQ(CurrentRun().strAtonModulePath, module);
    QFile f(module);
    // An empty file is enough: the check goes by the file's presence, not its contents.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(check.IsAtonModulePathOK());
    // Cleared so that the setting does not keep a path into this test's own folder.
    ASSERT_TRUE(SaveRegSetting(QStringLiteral("padsupdatepath"), QString()));
}

TEST_F(AtonWorkflowsTest, ImportUrlsKeepTheKeyOrderAndEncodeEveryValue)
{
    const QString base = broker.BaseURL();
    // The whole URL is compared because order and encoding both matter. Slash, space and even the
    // dot of the extension are encoded (%2F, %20, %2E). filedir is the file's path without its
    // extension, not the folder it lies in.
    EXPECT_EQ(BuildPdfImportUrl(*client, QStringLiteral("/d/my board.pdf"), QStringLiteral("42")),
              base + QStringLiteral("/common/document/import?id=42&file.0=%2Fd%2Fmy%20board%2Epdf&filename.0=%2Fd%2Fmy%20board%2Epdf"
                                    "&filedir.0=%2Fd%2Fmy%20board&filetype.0=PDF&overwrite=true"));
    // The id goes through the same encoding: a raw # would start a fragment and cut off the rest
    // of the query, and a raw & in the file name would start a new parameter.
    EXPECT_EQ(BuildZipImportUrl(*client, QStringLiteral("/d/a&b.zip"), QStringLiteral("4#2")),
              base + QStringLiteral("/common/document/import?id=4%232&file.0=%2Fd%2Fa%26b%2Ezip&filename.0=%2Fd%2Fa%26b%2Ezip"
                                    "&filedir.0=%2Fd%2Fa%26b&filetype.0=ZIP&overwrite=true"));
    // With no broker address in the preferences the builder falls back to a local default instead
    // of failing.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonBrokerIPPort"), QString()));
    EXPECT_TRUE(BuildPdfImportUrl(*client, QStringLiteral("x.pdf"), QStringLiteral("1")).startsWith(QStringLiteral("http://127.0.0.1:4002/")));

    const QString design = StartLogic(QStringLiteral("t.sch"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("id=12345&file.0="));
    // The test URL is made from the open design: its last four characters, ".sch", give way to
    // ".pdf". The returned URL holds the path encoded, so the expectation encodes it the same way.
    EXPECT_TRUE(TestPdfImportUrl(*client).contains(client->URLEncode(design.left(design.size() - 4) + QStringLiteral(".pdf"))));
}

TEST_F(AtonWorkflowsTest, TextBeforeTheXmlDeclarationIsCut)
{
    // A byte order mark counts as text before the declaration and is cut like any other. A text
    // with no declaration comes back whole rather than emptied.
    const QList<QPair<QString, QString>> cases{
        {QStringLiteral("\xFEFF<?xml version=\"1.0\"?><a/>"), QStringLiteral("<?xml version=\"1.0\"?><a/>")},
        {QStringLiteral("junk <?xml?><a/>"), QStringLiteral("<?xml?><a/>")},
        {QStringLiteral("<a/>"), QStringLiteral("<a/>")},
        {QStringLiteral("<?XML?>"), QStringLiteral("<?XML?>")},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(StripBeforeXmlDecl(in), out);
}

TEST(AtonTypedArrays, AnyPartRemappedScansFromTheFirst)
{
    DesignPartRec plain, remapped;
    remapped.Remapped = true;
    EXPECT_FALSE(IsAnyPartRemapped(QList<DesignPartRec>{plain, plain}));
    // The remapped part stands in the middle, so a check of just the first or the last element
    // would fail here.
    EXPECT_TRUE(IsAnyPartRemapped(QList<DesignPartRec>{plain, remapped, plain}));
}

} // namespace
} // namespace korvane::test
