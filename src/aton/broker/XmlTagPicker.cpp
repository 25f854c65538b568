/*
 * Picks values out of XML text by stepping from one tag to the next, with no notion of nesting.
 * The scans loop over NextTag and move on past the ">" of the tag just read, so they go forward
 * only and end where no complete tag is left. PickItemAttrs joins the two larger steps: PickString
 * cuts out an element's content, and SplitTagPairs turns that content into records.
 */
#include "aton/broker/XmlTagPicker.h"

namespace korvane {

namespace {

// The next tag at or after `from`: its "<" position, its ">" position and its text. False when
// no complete tag is left.
bool NextTag(const QString& text, qsizetype from, qsizetype& open, qsizetype& close, QString& tag)
{
    open = text.indexOf(QLatin1Char('<'), from);
    if (open < 0)
        return false;
    close = text.indexOf(QLatin1Char('>'), open + 1);
    if (close < 0)
        return false;
    tag = text.mid(open + 1, close - open - 1);
    return true;
}

// From `from` up to the next "<", or to the end of the text.
QString TextUpToNextTag(const QString& text, qsizetype from, qsizetype* next = nullptr)
{
    const qsizetype end = text.indexOf(QLatin1Char('<'), from);
    if (next)
        *next = end;
    return end < 0 ? text.mid(from) : text.mid(from, end - from);
}

NameValueRec Record(const QString& name, const QString& value)
{
    NameValueRec rec;
    rec.Name = name;
    rec.Value = value;
    return rec;
}

} // namespace

QString PickItem(const QString& text, const QString& name)
{
    qsizetype pos = 0;
    qsizetype open = 0;
    qsizetype close = 0;
    QString tag;
    while (NextTag(text, pos, open, close, tag)) {
        pos = close + 1;
        if (!tag.isEmpty() && tag == name)
            return TextUpToNextTag(text, close + 1);
    }
    return QString();
}

QString PickString(const QString& text, const QString& name)
{
    const QString selfClosing = name + QStringLiteral(" /");
    const QString closing = QLatin1Char('/') + name;
    qsizetype pos = 0;
    qsizetype open = 0;
    qsizetype close = 0;
    QString tag;
    qsizetype contentStart = -1;
    while (NextTag(text, pos, open, close, tag)) {
        pos = close + 1;
        if (contentStart < 0) {
            if (tag == selfClosing)
                return QString();
            if (!tag.isEmpty() && tag == name)
                contentStart = close + 1;
        } else if (tag == closing) {
            // The first closing tag of this name ends the content, even if it belongs to a nested
            // element of the same name. Other inner tags stay in the result as text.
            return text.mid(contentStart, open - contentStart);
        }
    }
    return QString();
}

QList<NameValueRec> PickItemAttrs(const QString& text, const QString& name)
{
    return SplitTagPairs(PickString(text, name));
}

// An element x holding 1, a self-closing y and an element z holding 2 give the records x=1, y=""
// and z=2.
QList<NameValueRec> SplitTagPairs(const QString& fragment)
{
    QList<NameValueRec> records;
    qsizetype pos = 0;
    qsizetype open = 0;
    qsizetype close = 0;
    QString tag;
    while (NextTag(fragment, pos, open, close, tag)) {
        pos = close + 1;
        if (tag.endsWith(QStringLiteral(" /"))) {
            const QString name = tag.left(tag.size() - 2);
            if (!name.isEmpty())
                records.append(Record(name, QString()));
            continue;
        }
        if (tag.isEmpty())
            continue;
        qsizetype next = -1;
        records.append(Record(tag, TextUpToNextTag(fragment, close + 1, &next)));
        // No "<" follows, so the value ran to the end of the fragment and is kept as the last
        // record.
        if (next < 0)
            break;
        // The tag right after the value (the element's closing tag) is passed over.
        pos = next + 1;
    }
    return records;
}

} // namespace korvane
