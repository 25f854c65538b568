#include "library/formats/PartTypeAsciiWriter.h"

#include "common/CodePage.h"
#include "common/RunState.h"
#include "library/formats/PartTypeAsciiReader.h"
#include "library/formats/TimeStampLine.h"

#include <QFile>

namespace korvane {

namespace {

QString HeaderLine(const PtypeItemRec& item)
{
    return item.Name + u' ' + item.DecalList + u' ' + item.UnitsWord + u' ' + item.LogicFamily + u' '
           + item.HeaderRest;
}

bool HasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

bool StartsGateBlock(const QString& line)
{
    return line.startsWith(QLatin1String("GATE ")) || line == QLatin1String("GATE") || line.startsWith(QLatin1String("G:"));
}

// A value the reader takes back as it stands: one line, or the multi-line form PADS writes - every
// inner break CR CR LF, or every inner break LF with each further line not empty, not starting
// with a double quote and not a gate line, and a gate block after the attributes.
bool IsWritableValue(const QString& value, const PtypeItemRec& item)
{
    if (!HasLineBreak(value))
        return true;
    const QString crForm = QStringLiteral("\r\r\n");
    if (value.contains(crForm))
        return !HasLineBreak(QString(value).remove(crForm));
    if (value.contains(u'\r'))
        return false;
    if (item.GateLines.isEmpty() || !StartsGateBlock(item.GateLines.first()))
        return false;
    const QStringList parts = value.split(u'\n');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& line = parts.at(i);
        if (line.isEmpty() || line.startsWith(u'"') || StartsGateBlock(line))
            return false;
    }
    return true;
}

// The line of one attribute. An attribute the file held in the tab form ("name<tab>value" inside the
// quotes) keeps it: the file's own line while it still reads as this name and value, else the tab
// form with the value, unless the value is empty or holds a tab or a double quote, which the tab
// form cannot carry. Any other attribute: "name" value.
QString AttrLine(const NameValueRec& attr, const PtypeItemRec& item)
{
    const QString name = WrittenAttrName(attr);
    for (const PtypeAttrPlace& place : item.AttrPlaces) {
        if (place.tabLine.isEmpty() || place.name != name)
            continue;
        if (GetQuotedAttrName(place.tabLine) == name && GetAttrValueFrLine(place.tabLine) == attr.Value)
            return place.tabLine;
        if (!attr.Value.isEmpty() && !attr.Value.contains(u'\t') && !attr.Value.contains(u'"') && !HasLineBreak(attr.Value))
            return u'"' + name + u'\t' + attr.Value + u'"';
        break;
    }
    return u'"' + name + QStringLiteral("\" ") + attr.Value;
}

// Text that would change the file's fields or lines for PADS: the part type is refused whole.
bool CheckWritable(const PtypeItemRec& item, QString& errorText, const QString& codePage)
{
    auto refuse = [&](const QString& what) {
        errorText = QStringLiteral("Part type '%1' cannot be written to a PADS library: %2.").arg(item.Name, what);
        return false;
    };
    auto isWord = [](const QString& text) { return !HasLineBreak(text) && !text.contains(u' ') && !text.contains(u'\t'); };
    if (item.Name.isEmpty())
        return refuse(QStringLiteral("the part-type name is empty"));
    if (!isWord(item.Name))
        return refuse(QStringLiteral("the part-type name holds a blank or a line break"));
    if (!isWord(item.DecalList))
        return refuse(QStringLiteral("the PCB decal name \"%1\" holds a blank or a line break").arg(item.DecalList));
    if (!isWord(item.UnitsWord))
        return refuse(QStringLiteral("the units word \"%1\" holds a blank or a line break").arg(item.UnitsWord));
    if (!isWord(item.LogicFamily))
        return refuse(QStringLiteral("the logic family \"%1\" holds a blank or a line break").arg(item.LogicFamily));
    if (HasLineBreak(item.HeaderRest))
        return refuse(QStringLiteral("the header counts hold a line break"));
    for (const NameValueRec& attr : item.Attributes) {
        if (attr.Name == kPrefixListAttr) {
            if (HasLineBreak(attr.Value))
                return refuse(QStringLiteral("the prefix list holds a line break"));
            continue;
        }
        const QString name = WrittenAttrName(attr);
        if (name.contains(u'"') || name.contains(u'\t') || HasLineBreak(name))
            return refuse(QStringLiteral("the attribute name \"%1\" holds a double quote, a tab or a line break").arg(name));
        if (!IsWritableValue(attr.Value, item))
            return refuse(QStringLiteral("the value of attribute \"%1\" holds a line break PADS cannot read back").arg(name));
    }
    const QList<const QStringList*> blocks{&item.GateLines, &item.SigPinLines, &item.AlphaPinLines, &item.UnusedPinLines};
    const char* const blockNames[] = {"gate", "signal-pin", "alphanumeric pin", "unused-pin"};
    for (qsizetype b = 0; b < blocks.size(); ++b) {
        for (const QString& line : *blocks.at(b)) {
            if (HasLineBreak(line))
                return refuse(QStringLiteral("a %1 line holds a line break").arg(QLatin1String(blockNames[b])));
        }
    }
    // The file goes out in the user's code page: a character it cannot hold is refused, named, never
    // written as "?".
    const auto fits = [&](const QString& text, const QString& field) {
        const QString bad = FirstCharNotIn(text, codePage);
        if (bad.isEmpty())
            return true;
        return refuse(QStringLiteral("the character \"%1\" in \"%2\" (%3) cannot be written in code page %4")
                          .arg(bad, text, field, codePage));
    };
    if (!fits(item.Name, QStringLiteral("part-type name")) || !fits(item.DecalList, QStringLiteral("PCB decals"))
        || !fits(item.UnitsWord, QStringLiteral("units")) || !fits(item.LogicFamily, QStringLiteral("logic family")))
        return false;
    for (const NameValueRec& attr : item.Attributes) {
        const QString name = WrittenAttrName(attr);
        if (!fits(name, QStringLiteral("attribute name"))
            || !fits(attr.Value, QStringLiteral("value of attribute \"%1\"").arg(name)))
            return false;
    }
    for (qsizetype b = 0; b < blocks.size(); ++b) {
        for (const QString& line : *blocks.at(b)) {
            if (!fits(line, QStringLiteral("%1 line").arg(QLatin1String(blockNames[b]))))
                return false;
        }
    }
    return true;
}

} // namespace

QString RunPartTypeFileHeader()
{
    return CurrentRun().strLibExtension == QLatin1String("9") ? QStringLiteral("*PADS-LIBRARY-PART-TYPES-V9*")
                                                               : QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*");
}

PartTypeFileForm PartTypeFileFormAt(const QString& path)
{
    PartTypeFileForm form{RunPartTypeFileHeader()};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return form;
    // The header line is short: a longer first line is no part-type file's.
    const QByteArray first = file.readLine(256);
    if (!first.startsWith("*PADS-LIBRARY-PART-TYPES-"))
        return form;
    if (first.endsWith("\r\n"))
        form.headerLine = QString::fromLatin1(first.chopped(2));
    else if (first.endsWith('\n')) {
        form.headerLine = QString::fromLatin1(first.chopped(1));
        form.lineBreak = QStringLiteral("\n");
    }
    return form;
}

bool ReplaceFirstWordWithNum(qint64 number, QString& text)
{
    const qsizetype space = text.indexOf(u' ');
    if (space < 0)
        return false;
    text = QString::number(number) + text.mid(space);
    return true;
}

bool PtypeItemsToAscii(QList<PtypeItemRec>& items, bool withHeader, QStringList& lines, QString& errorText,
                       const QString& headerLine)
{
    QStringList out;
    if (withHeader)
        out.append(headerLine.isEmpty() ? QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*") : headerLine);

    bool first = true;
    const QString headerPage = withHeader ? PadsHeaderCodePage(QStringView(out.first())) : QString();
    const QString codePage = headerPage.isEmpty() ? UserAnsiCodePage() : headerPage;
    for (PtypeItemRec& item : items) {
        if (item.HeaderRest.isEmpty())
            continue;
        if (!CheckWritable(item, errorText, codePage)) {
            lines.clear();
            return false;
        }

        QStringList attrLines;
        for (const NameValueRec& attr : item.Attributes) {
            if (attr.Name == kPrefixListAttr)
                attrLines.append(attr.Value);
            else if (!attr.Name.isEmpty())
                attrLines.append(AttrLine(attr, item));
        }

        bool ok = false;
        const qint64 announced = item.HeaderRest.section(u' ', 0, 0).toLongLong(&ok, 10);
        if (!ok) {
            errorText = QStringLiteral("The header of part type '%1' does not start with its number of "
                                       "attributes: \"%2\".")
                            .arg(item.Name, item.HeaderRest);
            lines.clear();
            return false;
        }
        if (announced != attrLines.size() && !ReplaceFirstWordWithNum(attrLines.size(), item.HeaderRest)) {
            errorText = QStringLiteral("The header of part type '%1' holds only its number of attributes: "
                                       "\"%2\".")
                            .arg(item.Name, item.HeaderRest);
            lines.clear();
            return false;
        }

        // PADS leaves an empty line after the file header and between part types.
        if (!first || withHeader)
            out.append(QString());
        first = false;
        out.append(HeaderLine(item));
        out.append(GetTimeStampLine(item.TimeStamp.TimeStamp));
        out.append(attrLines);
        out.append(item.GateLines);
        out.append(item.SigPinLines);
        out.append(item.AlphaPinLines);
        out.append(item.UnusedPinLines);
    }

    if (withHeader) {
        // Two empty lines after the last part type, as PADS ends its exports.
        if (!first)
            out << QString() << QString();
        out.append(QStringLiteral("*END*"));
    }
    lines = out;
    errorText.clear();
    return true;
}

} // namespace korvane
