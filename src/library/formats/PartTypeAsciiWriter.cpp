#include "library/formats/PartTypeAsciiWriter.h"

#include "library/formats/TimeStampLine.h"

namespace korvane {

namespace {

QString HeaderLine(const PtypeItemRec& item)
{
    return item.Name + u' ' + item.DecalList + u' ' + item.UnitsWord + u' ' + item.LogicFamily + u' '
           + item.HeaderRest;
}

} // namespace

bool ReplaceFirstWordWithNum(qint64 number, QString& text)
{
    const qsizetype space = text.indexOf(u' ');
    if (space < 0)
        return false;
    text = QString::number(number) + text.mid(space);
    return true;
}

bool PtypeItemsToAscii(QList<PtypeItemRec>& items, bool withHeader, QStringList& lines, QString& errorText)
{
    QStringList out;
    if (withHeader)
        out.append(QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"));

    bool first = true;
    for (PtypeItemRec& item : items) {
        if (item.HeaderRest.isEmpty())
            continue;

        QStringList attrLines;
        for (const NameValueRec& attr : item.Attributes) {
            if (attr.Name == kPrefixListAttr)
                attrLines.append(attr.Value);
            else if (!attr.Name.isEmpty())
                attrLines.append(u'"' + DecodeAttrName(attr.Name) + QStringLiteral("\" ") + attr.Value);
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

        if (!first)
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

    if (withHeader)
        out.append(QStringLiteral("*END*"));
    lines = out;
    errorText.clear();
    return true;
}

} // namespace korvane
