#pragma once
// Create Logic Variants on the simulated PADS Logic: the master schematic of the visibility
// fixture open, two variants in the Manager (V1 without R1, V2:B without R2), the variant output in
// mode 1 (parts not installed removed).

#include "VisibilityFixture.h"

#include "common/UiServices.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "variants/model/LoadedDesign.h"
#include "variants/model/VariantLibrary.h"
#include "variants/output/logic/CreateLogicVariants.h"

#include <QDir>

namespace korvane::test {

class VariantsHost : public IVariantManagerHost {
public:
    LoadedDesign design;
    QString selected;
    ProgressState progress;
    LoadedDesign& Design() override { return design; }
    bool UseNewMerge() const override { return false; }
    QList<VariantPropertyRec> VariantProperties() const override { return {}; }
    IProgress* Progress() override { return &progress; }
    QString Caption() const override { return {}; }
    void SetCaption(const QString&) override {}
    QString SelectedVariantsText() const override { return selected; }
};

// The files of Logic's folder with the change file, which stays there after each import.
inline QStringList WithEcoFile(QStringList files)
{
    if (!files.contains(QStringLiteral("$$$qxmodify.eco")))
        files << QStringLiteral("$$$qxmodify.eco");
    files.sort();
    return files;
}

class CreateLogicVariantsTest : public VisibilityTest {
protected:
    VariantsHost host;
    ScriptedDesktop desktop;
    QString master;

    void SetUp() override
    {
        VisibilityTest::SetUp();
        OpenSchematic();
        master = path(QStringLiteral("master.sch"));
        Pref(QStringLiteral("VarLogicMod"), QStringLiteral("1"));
        host.design.vmVariants = {Variant(QStringLiteral("V1")), Variant(QStringLiteral("V2"), QStringLiteral("B"))};
        host.design.vmParts = {
            PartWith(QStringLiteral("R1"), {NotInstalled(QStringLiteral("V1"))}, QStringLiteral("RES-10K")),
            PartWith(QStringLiteral("R2"), {NotInstalled(QStringLiteral("V2"), QStringLiteral("B"))}, QStringLiteral("RES-10K")),
        };
        desktop.AnswerAll(true);
    }
    // The box of a stop that says what is left, among the boxes from `from` on (a box about the
    // report may follow it).
    QString StopBoxText(int from) const
    {
        QString text;
        for (int i = from; i < boxes.Count(); ++i)
            if (boxes.Shown().at(i).text.contains(QStringLiteral(" is left")))
                text = boxes.Shown().at(i).text;
        return text;
    }
    QString OpenFile() const { return App()->ActiveDocument()->FullName(); }
};


} // namespace korvane::test
