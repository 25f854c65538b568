/*
 * Turns the part-by-variant table into an ASCII file of ASSEMBLY_OPTIONS attributes for PADS
 * Layout, and removes such options from an open board. WriteLayoutVariantFile runs the steps in a
 * fixed order: StripEmptyVariants marks the variants that have content, the text check and the
 * line builder then skip the unmarked ones, and the file is written last. An item belongs to the
 * variant at the same index, so both lists must keep the same order.
 */
#include "variants/output/layout/LayoutVariantFile.h"

#include "common/CodePage.h"
#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/TextFiles.h"
#include "pads/LayoutObjects.h"
#include "pads/PadsApplications.h"
#include "variants/output/OutputFiles.h"


namespace korvane {

namespace {

const QString kComma = QStringLiteral(",");
const QString kBaseOption = QStringLiteral("BaseOption:");

// The part is fitted or substituted in the variant: it has an item there that is not "-NI-".
bool IsFittedIn(const VariantItem& item) { return item.PartType != kNotInstalled; }

// One token of a part's value: fitted as is (or fitted as drawn through an empty substitute)
// ",I", not installed ",U", substituted ",S,<part type>".
QString Token(const VariantItem& item, const QString& delimiter)
{
    const QString label = LayoutVariantLabel(item.VariantName, item.VariantRev, delimiter);
    // An item without data counts as fitted whatever part type it carries, so this test comes
    // before the one for "-NI-". With the delimiter "-", variant "A" revision "2" and the
    // substitute "RES10", the token is "A-2,S,RES10".
    if (!item.HasData || item.PartType.isEmpty())
        return label + QStringLiteral(",I");
    if (item.PartType == kNotInstalled)
        return label + QStringLiteral(",U");
    return label + QStringLiteral(",S,") + item.PartType;
}

void AddOnce(QStringList& list, const QString& text)
{
    if (!list.contains(text))
        list << text;
}

} // namespace

// Removes nothing from the list: it sets HasContent on the variants to be written. The flag is
// only ever raised, so a split-created variant with no fitted part keeps the value it came with.
// Returns false, after a message box, when a part's item count differs from the variant count.
bool StripEmptyVariants(const QList<PartVarUpdate>& parts, QList<VariantRec>& variants)
{
    // All counts are compared before the first flag is set, so a mismatch leaves the variants
    // untouched and the indexing below stays in range.
    for (const PartVarUpdate& part : parts) {
        if (part.Items.size() != variants.size()) {
            MsgBox(QStringLiteral("Error 9 Subscript out of range: part %1 has %2 variant items for %3 variants"
                                  " in function 'StripEmptyVariants'.")
                       .arg(part.RefDes)
                       .arg(part.Items.size())
                       .arg(variants.size()));
            return false;
        }
    }
    for (qsizetype i = 0; i < variants.size(); ++i) {
        VariantRec& variant = variants[i];
        // A variant not created by a split is kept even if none of its parts is fitted. A
        // split-created one needs at least one part that is not "-NI-".
        if (!variant.SplitCreated) {
            variant.HasContent = true;
            continue;
        }
        for (const PartVarUpdate& part : parts) {
            if (IsFittedIn(part.Items.at(i))) {
                variant.HasContent = true;
                break;
            }
        }
    }
    return true;
}

// The delimiter appears only together with a revision: "A" and "2" with "-" give "A-2", and "A"
// without a revision stays "A".
QString LayoutVariantLabel(const QString& name, const QString& rev, const QString& delimiter)
{
    return rev.isEmpty() ? name : name + delimiter + rev;
}

// Gathers the findings of all checks before returning, so the user sees them in one message, with
// a blank line between the sections. Only variants marked as having content are looked at, so
// HasContent must be set beforehand.
VariantTextCheck CheckLayoutVariantTexts(const QList<PartVarUpdate>& parts, const QList<VariantRec>& variants,
                                         const QString& delimiter)
{
    QStringList names;        // names and revisions
    QStringList partTypes;
    QList<QPair<QString, QString>> identities;
    // Names and revisions are checked as single texts, but reading back needs them as pairs, hence
    // the two collections.
    auto addIdentity = [&](const QString& name, const QString& rev) {
        names << name << rev;
        if (!identities.contains(qMakePair(name, rev)))
            identities << qMakePair(name, rev);
    };
    for (qsizetype i = 0; i < variants.size(); ++i) {
        if (!variants.at(i).HasContent)
            continue;
        addIdentity(variants.at(i).Name, variants.at(i).Rev);
        for (const PartVarUpdate& part : parts) {
            if (i >= part.Items.size())
                continue;
            const VariantItem& item = part.Items.at(i);
            // The item carries its own name and revision, and Token builds the part's label from
            // these, while the board's line uses the variant's. Both are therefore checked.
            addIdentity(item.VariantName, item.VariantRev);
            // Items without data or with "-NI-" write no part type, so theirs is not checked.
            if (item.HasData && item.PartType != kNotInstalled)
                partTypes << item.PartType;
        }
    }

    VariantTextCheck check;
    QStringList lines;
    // A comma separates the fields of a token and the delimiter splits a label, so names may hold
    // neither. Part types are checked for the comma alone, since they stand outside the label.
    const VariantTextCheck nameCheck = CheckVariantTextsAndNames(QStringList(), names, {kComma, delimiter});
    if (!nameCheck.ok()) {
        lines << nameCheck.Message;
        check.Refused << nameCheck.Refused;
    }
    const VariantTextCheck typeCheck = CheckVariantTexts(partTypes, {kComma});
    if (!typeCheck.ok()) {
        lines << typeCheck.Message;
        for (const QString& t : typeCheck.Refused)
            AddOnce(check.Refused, t);
    }
    // A label PADS Layout would give back as another name or revision loses the variant's part
    // states on the next load.
    QStringList unreadable;
    for (const auto& [name, rev] : identities) {
        // A pair with a text already refused is skipped, so that one cause is not reported twice.
        if (nameCheck.Refused.contains(name) || nameCheck.Refused.contains(rev))
            continue;
        const QString label = LayoutVariantLabel(name, rev, delimiter);
        VariantRec back;
        // A label without a name matches no variant when PADS Layout gives it back.
        if (name.isEmpty() || !ParseAssyOptionLabel(label, back, delimiter) || back.Name != name || back.Rev != rev) {
            AddOnce(unreadable, (name.isEmpty() ? QStringLiteral("(no name)") : name)
                                    + (rev.isEmpty() ? QString() : QStringLiteral(" revision ") + rev));
            AddOnce(check.Refused, label);
        }
    }
    // The options file is read by PADS Layout in the user's code page.
    const QString codePage = UserAnsiCodePage();
    QStringList notInPage;
    for (const QString& t : names + partTypes)
        if (!FirstCharNotIn(t, codePage).isEmpty())
            AddOnce(notInPage, t);
    if (!notInPage.isEmpty()) {
        lines << QStringLiteral("These texts hold a character that code page %1 cannot hold. Please change:\n").arg(codePage)
                     + notInPage.join(QLatin1Char('\n'));
        for (const QString& t : notInPage)
            AddOnce(check.Refused, t);
    }
    if (!unreadable.isEmpty())
        lines << QStringLiteral("These variants would not read back from PADS Layout with the revision delimiter "
                                "\"%1\" (setting VarRevDelimiterLayout). Please change:\n")
                         .arg(delimiter)
                     + unreadable.join(QLatin1Char('\n'));
    check.Message = lines.join(QStringLiteral("\n\n"));
    return check;
}

// Builds the file in memory: a fixed head that declares the attribute, one block for each part,
// and a closing block for the board. If R1 is not installed in "A" and fitted in "B" revision "1",
// its line with the delimiter "-" is "ASSEMBLY_OPTIONS A,U;B-1,I".
QStringList LayoutVariantFileLines(const QList<PartVarUpdate>& parts, const QList<VariantRec>& variants,
                                   const QString& delimiter)
{
    QStringList lines{
        QStringLiteral("!PADS-POWERPCB-V2007.0-BASIC! DESIGN DATABASE ASCII FILE 1.0"),
        QStringLiteral("*MISC*      MISCELLANEOUS PARAMETERS"),
        QStringLiteral("ATTRIBUTES DICTIONARY"),
        QStringLiteral("{"),
        QStringLiteral("ATTRIBUTE ASSEMBLY_OPTIONS"),
        QStringLiteral("{"),
        QStringLiteral("TYPE FREETEXT N"),
        QStringLiteral("INHERITANCE PCB"),
        QStringLiteral("INHERITANCE PART"),
        QStringLiteral("INHERITANCE JUMPER"),
        QStringLiteral("ECO_REGISTRATION Y"),
        QStringLiteral("READONLY Y"),
        QStringLiteral("SYSTEM Y"),
        QStringLiteral("HIDDEN Y"),
        QStringLiteral("}"),
        QStringLiteral("}"),
        QStringLiteral("ATTRIBUTE VALUES"),
        QStringLiteral("{"),
    };
    for (const PartVarUpdate& part : parts) {
        QStringList tokens;
        // The loop stops at the shorter of the two lists, and unmarked variants leave no gap
        // between the semicolons.
        for (qsizetype i = 0; i < part.Items.size() && i < variants.size(); ++i)
            if (variants.at(i).HasContent)
                tokens << Token(part.Items.at(i), delimiter);
        lines << QStringLiteral("PART ") + part.RefDes << QStringLiteral("{")
              << QStringLiteral("ASSEMBLY_OPTIONS ") + tokens.join(QLatin1Char(';')) << QStringLiteral("}");
    }
    // The board lists each marked variant once as ",I", whatever the parts say.
    QStringList board;
    for (const VariantRec& v : variants)
        if (v.HasContent)
            board << LayoutVariantLabel(v.Name, v.Rev, delimiter) + QStringLiteral(",I");
    // The first closing brace ends the board's block, the second the ATTRIBUTE VALUES section
    // opened in the head.
    lines << QStringLiteral("PCB DEFAULT") << QStringLiteral("{")
          << QStringLiteral("ASSEMBLY_OPTIONS ") + board.join(QLatin1Char(';')) << QStringLiteral("}")
          << QStringLiteral("}") << QStringLiteral("*END*     OF ASCII OUTPUT FILE");
    return lines;
}

// Returns true once the file is written. On failure, message is filled only when no variant has
// content, which is left to the caller to show; the other failures have already shown a box and
// leave it empty.
bool WriteLayoutVariantFile(const QList<PartVarUpdate>& parts, const QString& path, QList<VariantRec>& variants,
                            const QString& delimiter, QString& message)
{
    message.clear();
    // A file left by an earlier run is never taken for this one's.
    DeleteFileIfExists(path);
    if (!StripEmptyVariants(parts, variants))
        return false;
    // Meaningful only after StripEmptyVariants has set the flags. An empty variant list ends here
    // too.
    if (std::none_of(variants.cbegin(), variants.cend(), [](const VariantRec& v) { return v.HasContent; })) {
        message = kNoVariantData;
        return false;
    }
    const VariantTextCheck check = CheckLayoutVariantTexts(parts, variants, delimiter);
    if (!check.ok()) {
        ShowVariantTextRefusal(check);
        return false;
    }
    // The write reports only success or failure, so the reason is looked up afterwards for the
    // box.
    if (!WriteLinesToFile(LayoutVariantFileLines(parts, variants, delimiter), path)) {
        const FileFailure failure = TempWriteFailure(path);
        MsgBox(QStringLiteral("Error in writing temp file \"%1\", error: %2 %3")
                   .arg(path)
                   .arg(failure.number)
                   .arg(failure.description));
        return false;
    }
    return true;
}

// Removes the assembly options of the active document, except the base option. Returns false
// without a document or its options, and at the first option that cannot be fetched or removed;
// those removed before that stay removed. A board with no options gives true.
bool RemoveLayoutVariants(ILayoutApplication& app)
{
    const std::shared_ptr<ILayoutDocument> document = app.ActiveDocument();
    const std::shared_ptr<ILayoutAssemblyOptions> options = document ? document->AssemblyOptions() : nullptr;
    if (!options)
        return false;
    // Positions start at 1 and are walked from the end, because a removal moves later entries
    // down. With three options, removing the third leaves 1 and 2 where they were; going upwards
    // would skip entries.
    for (int position = options->Count(); position >= 1; --position) {
        const std::shared_ptr<ILayoutAssemblyOption> option = options->Item(position);
        if (!option)
            return false;
        const QString name = option->Name();
        // The base option is recognised by this text anywhere in its name.
        if (name.contains(kBaseOption))
            continue;
        if (!options->Remove(name).ok)
            return false;
    }
    return true;
}

} // namespace korvane
