// The variant table read back unchanged changes no part: each part keeps its variant attribute,
// one of it, under the name and with the text it had, also where the design spells that attribute
// in another letter case than the setting names it.

#include "variants/model/manager/VariantManagerFixture.h"

#include "common/Services.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedUiServices.h"
#include "variants/model/VariantLibrary.h"
#include "variants/model/basCellEdits.h"

using namespace korvane;
using namespace korvane::test;

namespace {

// Each pass exports the design to a workbook, imports that same file untouched and compares every
// part's attributes with a copy taken before. The setting names the attribute "Variants" in both
// passes, while the design spells it "Variants" in the first and "VARIANTS" in the second. The
// scripted desktop supplies the exported path, which is then queued as the file the import picks.
class VariantTableUnchangedTest : public VariantManagerFixture {
protected:
    ScriptedFileDialogs dialogs;
    std::unique_ptr<ScopedServices> scoped;

    void SetUp() override
    {
        VariantManagerFixture::SetUp();
        Services bundle = AppServices();
        bundle.fileDialogs = &dialogs;
        scoped = std::make_unique<ScopedServices>(bundle);
        AddPnumColumn(be);
        AddPtype(be, QStringLiteral("SUBW"), QStringLiteral("C1"), QStringLiteral("SO8"));
        Pref("AVAttrName", QStringLiteral("Variants"));
        Pref("VarSubstAttr", QStringLiteral("PNUM"));
        OpenWindow();
    }
    void TearDown() override
    {
        // Ends the service override before the fixture's own teardown, the reverse of SetUp.
        scoped.reset();
        VariantManagerFixture::TearDown();
    }
};

} // namespace

TEST_F(VariantTableUnchangedTest, AnUnchangedTableChangesNoPartWhateverTheAttributesLetterCase)
{
    for (const QString& spelling : {QStringLiteral("Variants"), QStringLiteral("VARIANTS")}) {
        SCOPED_TRACE(spelling.toStdString());
        // The design is built anew in each pass, so nothing from the first spelling reaches the
        // second.
        design.vmParts = {PartWith(QStringLiteral("R1"), {NotInstalled(QStringLiteral("PROTO"), QStringLiteral("A"))}),
                          PartWith(QStringLiteral("R2"), {Substituted(QStringLiteral("LITE"), QStringLiteral("01"),
                                                                      QStringLiteral("SUBW"), QStringLiteral("PNUM"),
                                                                      QStringLiteral("C1"))}),
                          PartWith(QStringLiteral("R3"), {})};
        // The design holds each part's variant attribute as it was read, other attributes before it.
        for (DesignPartRec& part : design.vmParts) {
            // Another attribute stands first, so a change in the order of the list would show too.
            part.Attributes = {NameValueRec{{}, QStringLiteral("Value"), QStringLiteral("10k")}};
            part.AttrCount = 1;
            // Builds the attribute from the part's entries under this pass's spelling, as if the
            // design had been read that way.
            ASSERT_TRUE(RewriteVariantAttribute(part, spelling));
        }
        design.vmVariants = {Variant(QStringLiteral("PROTO"), QStringLiteral("A")),
                             Variant(QStringLiteral("LITE"), QStringLiteral("01"))};
        design.vmVariants[0].Order = 1;
        design.vmVariants[1].Order = 2;
        const QList<DesignPartRec> before = design.vmParts;

        // Local to the pass, so the first path opened is this pass's export.
        ScriptedDesktop desktop;
        desktop.AnswerAll(true);
        form->cmdToExcel_Click();
        const QString file = desktop.Opened().value(0);
        ASSERT_FALSE(file.isEmpty());
        dialogs.ExpectOpen({file});
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Found following variants:"));
        form->cmdFrExcel_Click();

        // Must hold before the loop, which reads both lists by the same index.
        ASSERT_EQ(design.vmParts.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(before[i].RefDes.toStdString());
            QStringList was, is;
            // Only the first AttrCount attributes count. In the second pass R2 gives "Value=10k"
            // and "VARIANTS=LITE:01:SUBW:C1".
            for (const NameValueRec& a : before[i].Attributes.mid(0, before[i].AttrCount))
                was << a.Name + u'=' + a.Value;
            for (const NameValueRec& a : design.vmParts[i].Attributes.mid(0, design.vmParts[i].AttrCount))
                is << a.Name + u'=' + a.Value;
            // Compares names, values, order and number at once: a second attribute added as
            // "Variants" beside "VARIANTS" would make the list longer and fail.
            EXPECT_EQ(is, was);
        }
    }
}
