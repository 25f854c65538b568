#include "common/VariantTexts.h"

#include "common/MessageBox.h"
#include "common/StringArrays.h"

#include <algorithm>

namespace korvane {

namespace {

const QString kColon = QStringLiteral(":");
const QString kSemicolon = QStringLiteral(";");

// A whole number written in decimal, blanks around it allowed; 0 when it is not one.
int NumberOrZero(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString FieldAt(const QStringList& fields, qsizetype i) { return i < fields.size() ? fields.at(i) : QString(); }

// The separators named in the refusal, quoted and joined as a sentence: "':' or ';'".
QString SeparatorList(const QStringList& separators)
{
    QStringList quoted;
    for (const QString& s : separators)
        quoted << QLatin1Char('\'') + s + QLatin1Char('\'');
    if (quoted.size() == 1)
        return quoted.first();
    const QString last = quoted.takeLast();
    return quoted.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// A control character (tab, line break and the like) ends or splits a line of every file these
// texts go into.
bool HasControlCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

// A refused text as the box lists it: control characters shown as escapes, so each text keeps its line.
QString VisibleText(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

void AddEntryTexts(const PartVariantEntry& entry, QStringList& names, QStringList& texts)
{
    names << entry.VariantName << entry.VariantRev;
    if (entry.Installed)
        texts << entry.Substitute;
    if (!entry.Properties.isEmpty())
        texts << entry.Properties.first().Content;
}

QString CodeOf(const PartVariantEntry& entry)
{
    return entry.Properties.isEmpty() ? QString() : entry.Properties.first().Content;
}

} // namespace

bool IsSameVariant(const QString& nameA, const QString& revA, const QString& nameB, const QString& revB)
{
    // QString treats a null and an empty text as equal, which is what an empty revision means.
    return nameA == nameB && revA == revB;
}

bool IsSameVariant(const VariantRec& a, const VariantRec& b) { return IsSameVariant(a.Name, a.Rev, b.Name, b.Rev); }

bool IsEntryOfVariant(const PartVariantEntry& entry, const VariantRec& variant)
{
    return IsSameVariant(entry.VariantName, entry.VariantRev, variant.Name, variant.Rev);
}

QString VariantLabel(const QString& name, const QString& rev)
{
    return rev.isEmpty() ? name : name + kColon + rev;
}

QString VariantLabel(const VariantRec& variant) { return VariantLabel(variant.Name, variant.Rev); }

InstallState EntryInstallState(const PartVariantEntry& entry)
{
    if (!entry.Installed)
        return InstallState::NotInstalled;
    return entry.HasSubstitute ? InstallState::Substituted : InstallState::AsDrawn;
}

VariantTextCheck CheckVariantTexts(const QStringList& texts, const QStringList& moreSeparators)
{
    return CheckVariantTextsAndNames(texts, QStringList(), moreSeparators);
}

VariantTextCheck CheckVariantTextsAndNames(const QStringList& texts, const QStringList& names, const QStringList& moreSeparators)
{
    QStringList separators{kColon, kSemicolon};
    for (const QString& s : moreSeparators)
        if (!s.isEmpty() && !separators.contains(s))
            separators << s;
    const auto hasSeparator = [&](const QString& text) {
        return std::any_of(separators.cbegin(), separators.cend(), [&](const QString& s) { return text.contains(s); });
    };
    VariantTextCheck check;
    QStringList broken; // texts refused for a control character or, in a name, white space
    for (const QString& text : texts) {
        const bool control = HasControlCharacter(text);
        if ((control || hasSeparator(text)) && !check.Refused.contains(text)) {
            check.Refused << text;
            if (control)
                broken << text;
        }
    }
    for (const QString& name : names) {
        const bool blank = HasControlCharacter(name) || std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isSpace(); });
        if ((blank || hasSeparator(name)) && !check.Refused.contains(name)) {
            check.Refused << name;
            if (blank)
                broken << name;
        }
    }
    if (check.ok())
        return check;
    QStringList shown;
    for (const QString& text : check.Refused)
        shown << VisibleText(text);
    if (broken.isEmpty())
        check.Message = QStringLiteral("Variant texts cannot contain %1. Please change:\n").arg(SeparatorList(separators));
    else
        check.Message = QStringLiteral("Variant texts cannot contain %1, tabs or line breaks, and variant names and "
                                       "revisions cannot contain blanks. Please change:\n")
                            .arg(SeparatorList(separators));
    check.Message += shown.join(QLatin1Char('\n'));
    return check;
}

VariantTextCheck CheckVariantTexts(const QList<VariantRec>& variants)
{
    QStringList texts, names;
    for (const VariantRec& v : variants) {
        names << v.Name << v.Rev;
        for (const VariantPropertyRec& p : v.Properties)
            texts << p.Name << p.Value;
    }
    return CheckVariantTextsAndNames(texts, names);
}

VariantTextCheck CheckVariantTexts(const QList<PartVariantEntry>& entries)
{
    QStringList texts, names;
    for (const PartVariantEntry& e : entries)
        AddEntryTexts(e, names, texts);
    return CheckVariantTextsAndNames(texts, names);
}

void ShowVariantTextRefusal(const VariantTextCheck& check)
{
    if (!check.ok())
        MsgBox(check.Message, MsgButtons::OK, kVariantTextCheckTitle, MsgIcon::Exclamation);
}

// ---- A part's variant attribute ----

VariantText BuildVariantAttrValue(const QList<PartVariantEntry>& entries)
{
    VariantText out;
    out.Check = CheckVariantTexts(entries);
    if (!out.ok())
        return out;
    QStringList items;
    for (const PartVariantEntry& e : entries) {
        const QString install = e.Installed ? e.Substitute : kNotInstalled;
        items << QStringList{e.VariantName, e.VariantRev, install, CodeOf(e)}.join(kColon);
    }
    out.Text = items.join(kSemicolon);
    return out;
}

QList<PartVariantEntry> VariantEntriesFrAttrValue(const QString& text, qsizetype& count, const QString& propertyName,
                                                  QStringList* malformedItems)
{
    QList<PartVariantEntry> entries;
    for (const QString& item : SplitText(text, kSemicolon)) {
        if (item.isEmpty())
            continue;
        PartVariantEntry entry;
        const QStringList fields = SplitText(item, kColon);
        if (fields.size() >= 4) {
            entry.VariantName = fields.at(0);
            entry.VariantRev = fields.at(1);
            if (fields.at(2) != kNotInstalled) {
                entry.Installed = true;
                entry.HasSubstitute = true;
                entry.Substitute = fields.at(2);
                entry.Properties = {StringPairRec{propertyName, fields.at(3)}};
                entry.PropertyCount = 1;
            }
        } else if (malformedItems) {
            malformedItems->append(item);
        }
        entries.append(entry);
    }
    count = entries.size();
    return entries;
}

bool ReadVariantAttrItems(const QString& text, QList<VariantAttrItem>& items)
{
    items.clear();
    for (const QString& item : SplitText(text, kSemicolon)) {
        if (item.isEmpty())
            continue;
        const QStringList fields = SplitText(item, kColon);
        if (fields.size() != 4) {
            items.clear();
            return false;
        }
        items.append(VariantAttrItem{fields.at(0), fields.at(1), fields.at(2), fields.at(3)});
    }
    return true;
}

VariantText BuildVariantInfoValue(const QList<VariantInfoSegment>& segments)
{
    VariantText out;
    QStringList texts, names;
    for (const VariantInfoSegment& s : segments)
        if (s.HasData) {
            names << s.VariantName << s.VariantRev;
            texts << s.PartType << s.Code;
        }
    out.Check = CheckVariantTextsAndNames(texts, names);
    if (!out.ok())
        return out;
    QStringList parts;
    for (const VariantInfoSegment& s : segments)
        parts << (s.HasData ? QStringList{s.VariantName, s.VariantRev, s.PartType, s.Code}.join(kColon) : QString());
    out.Text = parts.join(kSemicolon);
    return out;
}

// ---- The code-group text ----

CodeGroupRead SplitPairList(const QString& text)
{
    CodeGroupRead read;
    for (const QString& item : SplitText(text, kColon)) {
        const QStringList parts = SplitText(item, kSemicolon);
        bool isNumber = false;
        const int code = parts.isEmpty() ? 0 : parts.first().trimmed().toInt(&isNumber);
        if (parts.size() < 2 || !isNumber) {
            read.Groups.clear();
            read.ok = false;
            read.Problem = item.isEmpty() ? QStringLiteral("an empty item")
                           : parts.size() < 2 ? QStringLiteral("the item '%1' has no ';'").arg(item)
                                              : QStringLiteral("the code of the item '%1' is not a number").arg(item);
            return read;
        }
        const CodeGroupMemberRec member{0, parts.at(1), true};
        auto group = std::find_if(read.Groups.begin(), read.Groups.end(),
                                  [code](const CodeGroupRec& g) { return g.Code == code; });
        if (group != read.Groups.end()) {
            group->Members.append(member);
            ++group->MemberCount;
        } else {
            read.Groups.append(CodeGroupRec{code, 1, {member}});
        }
    }
    return read;
}

CodeGroupRead CodeGroupsFrAttribute(const QList<NameValueRec>& attrs, const QString& attrName)
{
    for (const NameValueRec& a : attrs)
        if (a.Name.compare(attrName, Qt::CaseInsensitive) == 0)
            return SplitPairList(a.Value);
    return {};
}

// ---- The variant design fields of a PADS Logic schematic ----

void ParseVariantListField(const QString& value, QList<VariantRec>& variants, int* skipped)
{
    if (skipped)
        *skipped = 0;
    if (value.isEmpty())
        return;
    QList<VariantRec> read;
    for (const QString& item : SplitText(value, kSemicolon)) {
        const QStringList fields = SplitText(item, kColon);
        // An item without a name (a trailing ";", two in a row) is no variant.
        if (FieldAt(fields, 0).isEmpty()) {
            if (skipped)
                ++*skipped;
            continue;
        }
        VariantRec v;
        v.Name = FieldAt(fields, 0);
        v.Rev = FieldAt(fields, 1);
        v.Released = FieldAt(fields, 2) == QLatin1String("Y");
        v.Order = NumberOrZero(FieldAt(fields, 3));
        v.Source = QStringLiteral("Logic");
        read.append(v);
    }
    std::stable_sort(read.begin(), read.end(),
                     [](const VariantRec& a, const VariantRec& b) { return a.Order < b.Order; });
    variants = read;
}

VariantText BuildVariantListField(const QList<VariantRec>& variants)
{
    VariantText out;
    QStringList names;
    for (const VariantRec& v : variants)
        names << v.Name << v.Rev;
    out.Check = CheckVariantTextsAndNames(QStringList(), names);
    if (!out.ok())
        return out;
    QStringList items;
    for (const VariantRec& v : variants)
        items << QStringList{v.Name, v.Rev, v.Released ? QStringLiteral("Y") : QStringLiteral("N"),
                             QString::number(v.Order)}
                     .join(kColon);
    out.Text = items.join(kSemicolon);
    return out;
}

void ParseVarPropertyField(QList<VariantPropertyRec>& rows, const QString& value)
{
    for (const QString& item : SplitText(value, kSemicolon)) {
        const QStringList fields = SplitText(item, kColon);
        if (fields.size() < 2 || fields.at(0).isEmpty() || fields.at(1).isEmpty())
            continue;
        VariantPropertyRec row;
        row.VariantName = fields.at(0);
        row.Name = fields.at(1);
        row.Value = FieldAt(fields, 2);
        row.Visible = FieldAt(fields, 3) == QLatin1String("Y");
        if (fields.size() == 5) {
            row.VariantRev = fields.at(4);
        } else if (fields.size() == 6) {
            row.LOrder = NumberOrZero(fields.at(4));
            row.VariantRev = fields.at(5);
        }
        rows.append(row);
    }
}

VariantText BuildVarPropertyField(const VariantRec& variant)
{
    VariantText out;
    const qsizetype n = std::min(variant.PropertyCount, variant.Properties.size());
    QStringList texts;
    for (qsizetype i = 0; i < n; ++i)
        texts << variant.Properties.at(i).Name << variant.Properties.at(i).Value;
    out.Check = CheckVariantTextsAndNames(texts, {variant.Name, variant.Rev});
    if (!out.ok())
        return out;
    QStringList items;
    for (qsizetype i = 0; i < n; ++i) {
        const VariantPropertyRec& p = variant.Properties.at(i);
        items << QStringList{variant.Name, p.Name, p.Value, p.Visible ? QStringLiteral("Y") : QStringLiteral("N"),
                             QString::number(p.LOrder), variant.Rev}
                     .join(kColon);
    }
    out.Text = items.join(kSemicolon);
    return out;
}

// ---- PADS Layout assembly-option names ----

bool ParseAssyOptionLabel(const QString& optionName, VariantRec& variant, const QString& delimiter)
{
    variant = VariantRec{};
    const QString label = optionName.section(kColon, 0, 0);
    if (label.isEmpty())
        return false;
    const QStringList fields = delimiter.isEmpty() ? QStringList{label} : label.split(delimiter);
    variant.Name = fields.first();
    if (fields.size() == 2)
        variant.Rev = fields.at(1);
    return true;
}

QString SplitAssyOptionName(const QString& optionName, const QString& delimiter, QString& revision)
{
    VariantRec variant;
    ParseAssyOptionLabel(optionName, variant, delimiter);
    revision = variant.Rev;
    return variant.Name;
}

VariantText BuildAssyOptionLabel(const QString& name, const QString& rev, const QString& delimiter)
{
    VariantText out;
    out.Check = CheckVariantTextsAndNames(QStringList(), {name, rev}, {QStringLiteral(","), delimiter});
    if (!out.ok())
        return out;
    out.Text = rev.isEmpty() ? name : name + delimiter + rev;
    return out;
}

bool IsGeneratedTableName(const QString& partType, const QString& prefix)
{
    const QString upper = prefix.toUpper();
    if (upper.isEmpty() || !partType.startsWith(upper))
        return false;
    auto digitsFrom = [&partType](qsizetype i) {
        qsizetype j = i;
        while (j < partType.size() && partType.at(j) >= u'0' && partType.at(j) <= u'9')
            ++j;
        return j - i;
    };
    const qsizetype stampAt = upper.size();
    const qsizetype stamp = digitsFrom(stampAt);
    if (stamp == 0)
        return false;
    // The stamp ends at the first character that is not a digit; there "_0" must follow.
    const qsizetype mark = stampAt + stamp;
    if (partType.mid(mark, 2) != QLatin1String("_0"))
        return false;
    const qsizetype piece = digitsFrom(mark + 2);
    return piece > 0 && mark + 2 + piece == partType.size();
}

} // namespace korvane
