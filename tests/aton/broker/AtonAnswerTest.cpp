// The answer readers on hand-written answers: exact names, the last element deciding where it
// should, the field list growing with all fields, and the parse-error box of three pickers only.

#include "AtonBrokerFixture.h"

namespace korvane::test {
namespace {

// Runs a stored answer through the real parser; a failed parse comes back as an answer with
// parseError set.
AtonAnswer Answer(const QString& fixture)
{
    return ParseAtonAnswer(ReadAtonFixture(QStringLiteral("answers/") + fixture));
}

// Shows each record as "Name=Value", so an empty record reads "=". The record's remaining field is
// not shown, so these tests do not compare it.
QStringList Names(const QList<NameValueRec>& list)
{
    QStringList out;
    for (const NameValueRec& rec : list)
        out.append(rec.Name + QLatin1Char('=') + rec.Value);
    return out;
}

TEST(AtonAnswer, ElementTextsAreFoundByTheirExactNames)
{
    // Qt compares a null and an empty string as equal, so QString() here stands for an element
    // without text as well as for one that is not found. The search_wizard_sch.xml pair shows that
    // "item_ver" does not match "item_version".
    const struct {
        const char* fixture;
        const char* tag;
        QString text;
    } cases[] = {
        {"register_wizard.xml", "response_code", QStringLiteral("2")},
        {"register_wizard.xml", "doc_id", QStringLiteral("D-1001")},
        {"register_wizard.xml", "document_path", QStringLiteral("C:\\aton\\work\\amp_board.sch")},
        {"register_cancelled.xml", "response_code", QStringLiteral("1")},
        {"register_empty_code.xml", "response_code", QString()},
        {"register_cancelled.xml", "doc_id", QString()},
        {"search_wizard_sch.xml", "item_ver", QString()},
        {"search_wizard_sch.xml", "item_version", QStringLiteral("4")},
        {"search_wizard_direct.xml", "item_ver", QString()},
        {"capitalised.xml", "response_code", QString()},
        {"item_info_by_code_9.xml", "code", QStringLiteral("9")},
        {"item_info_by_code_9.xml", "message", QStringLiteral("Item found")},
        {"release_2_3_UPDATE.xml", "release_operation", QStringLiteral("3_UPDATE")},
    };
    for (const auto& c : cases) {
        // Names the fixture and tag in any failure, since all cases share the same checks.
        SCOPED_TRACE(std::string(c.fixture) + " " + c.tag);
        const AtonAnswer answer = Answer(QString::fromLatin1(c.fixture));
        ASSERT_FALSE(answer.parseError) << answer.parseErrorText.toStdString();
        EXPECT_EQ(GetElementText(answer.documentElement(), QString::fromLatin1(c.tag)), c.text);
    }
}

// GetDocPathFrElement gives an empty string when it finds no such path, as the last two cases
// expect.
TEST(AtonAnswer, DocumentPathIsTheFirstChildFileWithAThreeLetterExtension)
{
    const struct {
        const char* fixture;
        QString path;
    } cases[] = {
        {"search_wizard_sch.xml", QStringLiteral("C:\\aton\\work\\amp_board.sch")},
        {"search_wizard_pdf.xml", QStringLiteral("C:\\aton\\work\\amp_board.pdf")},
        {"search_wizard_direct.xml", QString()},
        {"register_cancelled.xml", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const AtonAnswer answer = Answer(QString::fromLatin1(c.fixture));
        EXPECT_EQ(GetDocPathFrElement(answer.documentElement(), QStringLiteral("document_path")), c.path);
    }
}

TEST(AtonAnswer, BodiesThatAreNotPlainXmlDocumentsAreParseErrors)
{
    // Both a broken document and one with a doctype are refused.
    for (const char* fixture : {"not_wellformed.xml", "doctype.xml"}) {
        SCOPED_TRACE(fixture);
        const AtonAnswer answer = Answer(QString::fromLatin1(fixture));
        EXPECT_TRUE(answer.parseError);
        // After a failed parse the root is a null element, so no half-read content can be picked.
        EXPECT_TRUE(answer.documentElement().isNull());
    }
    // An empty body, blanks alone and plain text fail in the same way.
    EXPECT_TRUE(ParseAtonAnswer(QByteArray()).parseError);
    EXPECT_TRUE(ParseAtonAnswer("   \r\n").parseError);
    EXPECT_TRUE(ParseAtonAnswer("plain text").parseError);
}

TEST(AtonAnswer, TechnicalAttributesComeFromTheLastAttributesElement)
{
    QList<NameValueRec> attrs;
    QStringList fields;
    // The count and the records come from the last attributes element only, while fields gathers
    // names from all of them: 1 record, but 5 names.
    EXPECT_EQ(PickTechnicalAttributesN(Answer(QStringLiteral("two_attributes.xml")), fields, true, attrs), 1);
    EXPECT_EQ(Names(attrs), QStringList{QStringLiteral("Note=no path here")});
    // Every attributes element passed on the way adds its names.
    EXPECT_EQ(fields, (QStringList{QStringLiteral("Title"), QStringLiteral("library_path"), QStringLiteral("Designer"),
                                   QStringLiteral("Status"), QStringLiteral("Note")}));

    // All fields adds every name; a later pick without all fields over that list keeps them.
    fields.clear();
    const AtonAnswer wizard = Answer(QStringLiteral("register_wizard.xml"));
    EXPECT_EQ(PickTechnicalAttributesN(wizard, fields, true, attrs), 3);
    EXPECT_EQ(fields, (QStringList{QStringLiteral("Title"), QStringLiteral("Designer"), QStringLiteral("Status")}));
    // Emptied so that the three records below can only come from the second pick.
    attrs.clear();
    EXPECT_EQ(PickTechnicalAttributesN(wizard, fields, false, attrs), 3);
    EXPECT_EQ(Names(attrs), (QStringList{QStringLiteral("Title=Amplifier board"), QStringLiteral("Designer=R. Brandt"),
                                         QStringLiteral("Status=Draft")}));

    // Only the listed names, exactly.
    fields = {QStringLiteral("Status"), QStringLiteral("title")};
    // "title" does not match "Title", as case counts, so only Status is found.
    EXPECT_EQ(PickTechnicalAttributesN(wizard, fields, false, attrs), 1);
    EXPECT_EQ(Names(attrs), QStringList{QStringLiteral("Status=Draft")});

    // No match: one empty record and 0.
    fields = {QStringLiteral("Nothing")};
    // The return value is 0 although the list now holds one record. Callers must go by the count,
    // not by the size of the list.
    EXPECT_EQ(PickTechnicalAttributesN(wizard, fields, false, attrs), 0);
    EXPECT_EQ(Names(attrs), QStringList{QStringLiteral("=")});

    // No attributes element: the list is not touched.
    attrs = {NameValueRec{QString(), QStringLiteral("kept"), QStringLiteral("1")}};
    // Also 0, but here the old records survive, so a 0 does not tell which of the two happened.
    EXPECT_EQ(PickTechnicalAttributesN(Answer(QStringLiteral("register_cancelled.xml")), fields, true, attrs), 0);
    EXPECT_EQ(Names(attrs), QStringList{QStringLiteral("kept=1")});
}

TEST(AtonAnswer, ObjectArrayItemsAndNestedArraysGiveRecords)
{
    const AtonAnswer answer = Answer(QStringLiteral("item_info_attributes.xml"));
    QList<NameValueRec> attrs;
    QStringList fields;
    // A value without a name still counts as a record, the fifth here. Unlike
    // PickTechnicalAttributesN, this picker leaves fields empty even with all fields asked for.
    EXPECT_EQ(PickTechnicalAttributesDocN2(answer, fields, true, attrs), 5);
    EXPECT_EQ(Names(attrs), (QStringList{QStringLiteral("Title=Amplifier board"), QStringLiteral("Designer=R. Brandt"),
                                         QStringLiteral("Weight=120 g"), QStringLiteral("Finish=ENIG"),
                                         QStringLiteral("=orphan value")}));
    EXPECT_TRUE(fields.isEmpty());

    // The records follow the order of the answer, not that of the field list: Finish is listed
    // first, yet Title comes out first.
    fields = {QStringLiteral("Finish"), QStringLiteral("Title")};
    EXPECT_EQ(PickTechnicalAttributesDocN2(answer, fields, false, attrs), 2);
    EXPECT_EQ(Names(attrs), (QStringList{QStringLiteral("Title=Amplifier board"), QStringLiteral("Finish=ENIG")}));

    // A pick with no record leaves the list as it was.
    fields = {QStringLiteral("Nothing")};
    EXPECT_EQ(PickTechnicalAttributesDocN2(answer, fields, false, attrs), 0);
    // The two records are those of the pick before; no empty record is put in their place.
    EXPECT_EQ(attrs.size(), 2);
    EXPECT_EQ(PickTechnicalAttributesDocN2(Answer(QStringLiteral("capitalised.xml")), fields, true, attrs), 0);
    EXPECT_EQ(attrs.size(), 2);
}

TEST(AtonAnswer, ItemAndDocAttributes)
{
    QList<NameValueRec> attrs;
    QStringList fields{QStringLiteral("Owner")};
    const AtonAnswer item = Answer(QStringLiteral("item_info_full.xml"));
    // Without all fields, only the one listed name is picked.
    EXPECT_EQ(PickDocItemAttributesN(item, fields, false, attrs), 1);
    EXPECT_EQ(Names(attrs), QStringList{QStringLiteral("Owner=Design")});

    // No matching child: as many empty records as the field list has names.
    fields = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    // The third way of finding nothing: the count is 0, but the list holds three empty records,
    // one for each of A, B and C.
    EXPECT_EQ(PickDocItemAttributesN(item, fields, false, attrs), 0);
    EXPECT_EQ(Names(attrs), (QStringList{QStringLiteral("="), QStringLiteral("="), QStringLiteral("=")}));

    EXPECT_EQ(PickDocItemAttributesN(item, fields, true, attrs), 3);
    // The list grows and is not replaced: 3 names already there and 3 found make 6.
    EXPECT_EQ(fields.size(), 6);

    // This picker takes no field list and returns every record it finds.
    EXPECT_EQ(PickTechnicalAttributesDoc3N(Answer(QStringLiteral("doc_info_full.xml")), attrs), 3);
    EXPECT_EQ(Names(attrs), (QStringList{QStringLiteral("doc_code=DC-77"), QStringLiteral("document_rev=C"),
                                         QStringLiteral("Approved=yes")}));
}

TEST(AtonAnswer, SingleAttributeComesFromTheLastElementThatHasIt)
{
    QString value = QStringLiteral("kept");
    // Two elements carry library_path; the value of the later one wins.
    EXPECT_TRUE(PickSingleAttribute(Answer(QStringLiteral("two_attributes.xml")), QStringLiteral("library_path"), value,
                                    QStringLiteral("attributes")));
    EXPECT_EQ(value, QStringLiteral("/srv/aton/export/second.xml"));
    EXPECT_TRUE(PickSingleAttribute(Answer(QStringLiteral("loadlibrary.xml")), QStringLiteral("library_path"), value,
                                    QStringLiteral("attributes")));
    EXPECT_EQ(value, QStringLiteral("/srv/aton/export/lib_0001.xml"));
    // Reset to a known text, to show that a failed pick returns false and leaves value alone.
    value = QStringLiteral("kept");
    EXPECT_FALSE(PickSingleAttribute(Answer(QStringLiteral("register_wizard.xml")), QStringLiteral("library_path"),
                                     value, QStringLiteral("attributes")));
    EXPECT_EQ(value, QStringLiteral("kept"));
}

// Through the client: the run's list, and the box of the three pickers that test for a parse error.
TEST_F(AtonBrokerTest, OnlyThreePickersShowTheParseErrorBox)
{
    // The client's pickers take no list from the caller; their records go to run.arrAtonAttrs.
    krvAtonsvr* client = run.NewAtonClient();
    const AtonAnswer bad = Answer(QStringLiteral("not_wellformed.xml"));
    QStringList fields{QStringLiteral("Title")};
    QString value;
    // The boxes are modal, so their answers are scripted before the first pick that can show one.
    boxes.AnswerAll(MsgAnswer::OK);

    EXPECT_EQ(client->PickTechnicalAttributesN(bad, fields, true), 0);
    EXPECT_EQ(client->PickTechnicalAttributesDocN2(bad, fields, true), 0);
    // Counted between the two groups: the two pickers above stay silent, so the three boxes
    // checked later belong to the three calls below.
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_FALSE(client->PickSingleAttribute(bad, QStringLiteral("library_path"), value, QStringLiteral("attributes")));
    EXPECT_EQ(client->PickDocItemAttributesN(bad, fields, true), 0);
    EXPECT_EQ(client->PickTechnicalAttributesDoc3N(bad), 0);
    ASSERT_EQ(boxes.Count(), 3);
    for (const ShownBox& box : boxes.Shown()) {
        EXPECT_EQ(box.text, QStringLiteral("Parse error in reading xml message..."));
        EXPECT_EQ(box.title, QStringLiteral("Problem..."));
    }

    // The client still works after the failed picks. Title comes first in fields because none of
    // them touched the list, and the two new names follow it.
    EXPECT_EQ(client->PickTechnicalAttributesN(Answer(QStringLiteral("create_component.xml")), fields, true), 2);
    EXPECT_EQ(Names(run.arrAtonAttrs), (QStringList{QStringLiteral("Value=10k"), QStringLiteral("Tolerance=1%")}));
    EXPECT_EQ(fields, (QStringList{QStringLiteral("Title"), QStringLiteral("Value"), QStringLiteral("Tolerance")}));
}

// An answer nested deeper than any answer of the broker is a failed load, refused before the
// document is built (100,000 levels kept the document builder busy past any time limit).
TEST_F(AtonBrokerTest, AnswersNestedDeeperThanTheBrokersAreRefusedWithTheParseErrorBox)
{
    // Builds exactly depth levels: depth - 1 item elements with Title as the innermost. For 3 that
    // is item, item, Title.
    const auto nested = [](int depth) {
        QByteArray body = "<?xml version=\"1.0\"?>";
        body += QByteArray("<item>").repeated(depth - 1) + "<Title>deep</Title>" + QByteArray("</item>").repeated(depth - 1);
        return body;
    };
    // The limit itself is still accepted, and the text at the bottom can be read.
    const AtonAnswer deepest = ParseAtonAnswer(nested(kMaxAtonAnswerDepth));
    ASSERT_FALSE(deepest.parseError) << deepest.parseErrorText.toStdString();
    EXPECT_EQ(GetElementText(deepest.documentElement(), QStringLiteral("Title")), QStringLiteral("deep"));

    krvAtonsvr* client = run.NewAtonClient();
    boxes.AnswerAll(MsgAnswer::OK);
    // One level too many pins the exact limit; 100000 shows that extreme depth ends in the same
    // refusal.
    for (const int depth : {kMaxAtonAnswerDepth + 1, 100000}) {
        SCOPED_TRACE(depth);
        const AtonAnswer answer = ParseAtonAnswer(nested(depth));
        EXPECT_TRUE(answer.parseError);
        EXPECT_TRUE(answer.documentElement().isNull());
        EXPECT_TRUE(answer.parseErrorText.contains(QStringLiteral("nested deeper")));
        NameValueRec kept;
        kept.Name = QStringLiteral("kept");
        kept.Value = QStringLiteral("1");
        // Refilled on each round, so that a pick which empties or overwrites the run's list is
        // noticed.
        run.arrAtonAttrs = {kept};
        QStringList fields{QStringLiteral("Title")};
        // Boxes add up over the rounds, so each round checks for one more than before.
        const int shown = boxes.Count();
        EXPECT_EQ(client->PickDocItemAttributesN(answer, fields, true), 0);
        ASSERT_EQ(boxes.Count(), shown + 1);
        EXPECT_EQ(boxes.Shown().last().text, QStringLiteral("Parse error in reading xml message..."));
        EXPECT_EQ(Names(run.arrAtonAttrs), QStringList{QStringLiteral("kept=1")});
        // All fields was asked for, yet the refused answer adds no name.
        EXPECT_EQ(fields, QStringList{QStringLiteral("Title")});
    }
}

} // namespace
} // namespace korvane::test
