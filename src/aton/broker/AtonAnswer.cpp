/*
 * Turns the body of a broker answer into a DOM document and reads single values, a file name or
 * lists of name and value records out of it. A body passes a streaming check before the document
 * is built, and a refused one leaves the document empty, so readers that don't test the error
 * state simply find no elements. The list pickers differ in what they do with earlier content:
 * some rebuild the caller's list for each matching element, so the last one decides, while others
 * gather records over all matches. The returned count covers matched records only, not empty
 * placeholders.
 */
#include "aton/broker/AtonAnswer.h"

#include "common/StringArrays.h"

#include <QDomNodeList>
#include <QXmlStreamReader>

namespace korvane {

namespace {

NameValueRec Record(const QString& name, const QString& value)
{
    NameValueRec rec;
    rec.Name = name;
    rec.Value = value;
    return rec;
}

// Takes direct children only, in document order, skipping text and comments. A null parent gives
// an empty list, since its first child is null too.
QList<QDomElement> ChildElements(const QDomNode& parent)
{
    QList<QDomElement> out;
    for (QDomNode n = parent.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement())
            out.append(n.toElement());
    }
    return out;
}

// Rebuilds the list from the children of one list element: every child with blnAll (adding its
// name to the field list), else the children named in the field list; none matching leaves
// `emptyRecords` empty records.
int RebuildFromChildren(const QDomElement& parent, QStringList& strAttrList, bool blnAll,
                        QList<NameValueRec>& arrAtonAttrs, qsizetype emptyRecords)
{
    // Cleared on each call, so a caller looping over several list elements ends up with the
    // records of the last one alone. Names added to the field list by earlier calls stay.
    arrAtonAttrs.clear();
    const QList<QDomElement> children = ChildElements(parent);
    if (blnAll) {
        for (const QDomElement& child : children) {
            arrAtonAttrs.append(Record(child.tagName(), AtonNodeText(child)));
            AddToArrayIfNew(child.tagName(), strAttrList);
        }
        return static_cast<int>(arrAtonAttrs.size());
    }
    for (const QDomElement& child : children) {
        if (strAttrList.contains(child.tagName()))
            arrAtonAttrs.append(Record(child.tagName(), AtonNodeText(child)));
    }
    // Counted before the placeholders go in: a result of 0 can come with a list that is not empty.
    const int count = static_cast<int>(arrAtonAttrs.size());
    if (count == 0) {
        for (qsizetype i = 0; i < emptyRecords; ++i)
            arrAtonAttrs.append(NameValueRec{});
    }
    return count;
}

} // namespace

AtonAnswer ParseAtonAnswer(const QByteArray& body)
{
    AtonAnswer answer;
    // The error flag starts out true, so each early return below only has to supply the reason.
    answer.rawText = body;
    if (body.trimmed().isEmpty()) {
        answer.parseErrorText = QStringLiteral("empty answer");
        return answer;
    }
    // A first pass refuses a document type declaration, and an answer nested deeper than any
    // answer of the broker (the document builder's time grows past any limit with the depth),
    // before the document is built.
    QXmlStreamReader reader(body);
    XmlDepthLimit depth;
    // The reader is also at its end after a syntax error, which is why the error is tested after
    // the loop.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            answer.parseErrorText = QStringLiteral("document type declaration refused");
            return answer;
        }
        if (!depth.Take(token)) {
            answer.parseErrorText = QStringLiteral("line %1: elements nested deeper than %2 levels refused")
                                        .arg(reader.lineNumber())
                                        .arg(kMaxAtonAnswerDepth);
            return answer;
        }
    }
    if (reader.hasError()) {
        answer.parseErrorText = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
        return answer;
    }
    QString error;
    int line = 0;
    // Namespace processing is off, so a tag name keeps its prefix: "a:item" does not match "item".
    if (!answer.doc.setContent(body, false, &error, &line)) {
        // Drops whatever the failed parse left, so that element readers find nothing.
        answer.doc = QDomDocument();
        answer.parseErrorText = QStringLiteral("line %1: %2").arg(line).arg(error);
        return answer;
    }
    answer.parseError = false;
    return answer;
}

AtonAnswer FailedAtonAnswer(const QString& reason)
{
    // The error flag keeps its default of true and the raw text stays empty.
    AtonAnswer answer;
    answer.parseErrorText = reason;
    return answer;
}

QString BrokerFailureText(const AtonAnswer& answer)
{
    const QString why = answer.parseErrorText.isEmpty() ? QStringLiteral("no answer") : answer.parseErrorText;
    return QStringLiteral("Aton broker failure: ") + why + QLatin1Char('.');
}

QString AtonNodeText(const QDomNode& node)
{
    // An element has no node value of its own; its text is joined from all text below it.
    if (node.isElement())
        return node.toElement().text();
    return node.nodeValue();
}

QString GetElementText(const QDomElement& element, const QString& tag)
{
    if (element.isNull())
        return QString();
    const QDomNodeList found = element.elementsByTagName(tag);
    if (found.isEmpty())
        return QString();
    // Only the first child counts: for "x<b>y</b>" inside the tag the result is "x".
    const QDomNode first = found.at(0).firstChild();
    return first.isNull() ? QString() : AtonNodeText(first);
}

QString GetDocPathFrElement(const QDomElement& element, const QString& tag)
{
    if (element.isNull())
        return QString();
    const QDomNodeList found = element.elementsByTagName(tag);
    if (found.isEmpty())
        return QString();
    const QDomNode first = found.at(0).firstChild();
    for (QDomNode n = first.firstChild(); !n.isNull(); n = n.nextSibling()) {
        const QString text = AtonNodeText(n);
        // The fourth character from the end must be a dot with something before it: "a.pdf"
        // passes, while ".pdf" (too short) and "a.html" (an "h" in that place) don't.
        if (text.size() > 4 && text.at(text.size() - 4) == QLatin1Char('.'))
            return text;
    }
    return QString();
}

bool PickSingleAttribute(const AtonAnswer& answer, const QString& pAttribNm, QString& pAttribValue,
                         const QString& sTagname, bool* parseError)
{
    if (parseError)
        *parseError = answer.parseError;
    if (answer.parseError)
        return false;
    bool found = false;
    const QDomNodeList lists = answer.doc.elementsByTagName(sTagname);
    for (int i = 0; i < lists.size(); ++i) {
        for (const QDomElement& child : ChildElements(lists.at(i))) {
            if (child.tagName() == pAttribNm) {
                pAttribValue = AtonNodeText(child);
                found = true;
                // Leaves only the inner loop. Within one list element the first match counts, but
                // a later list element still overwrites the value.
                break;
            }
        }
    }
    return found;
}

int PickTechnicalAttributesN(const AtonAnswer& answer, QStringList& strAttrList, bool blnAll,
                             QList<NameValueRec>& arrAtonAttrs)
{
    // Needs no error test: a failed answer has an empty document, so the loop doesn't run, the
    // result is 0 and the list is untouched.
    const QDomNodeList lists = answer.doc.elementsByTagName(QStringLiteral("attributes"));
    int result = 0;
    for (int i = 0; i < lists.size(); ++i)
        result = RebuildFromChildren(lists.at(i).toElement(), strAttrList, blnAll, arrAtonAttrs, 1);
    return result;
}

int PickTechnicalAttributesDocN2(const AtonAnswer& answer, QStringList& strAttrList, bool blnAll,
                                 QList<NameValueRec>& arrAtonAttrs)
{
    QList<NameValueRec> written;
    const auto take = [&](const QString& name, const QString& value) {
        if (blnAll || strAttrList.contains(name))
            written.append(Record(name, value));
    };
    // The search also returns nested arrays, so these are visited twice: through their parent and
    // by themselves. With blnAll, an inner item with value 5 and header_text W gives value=5 and
    // header_text=W from the outer array, then W=5 from the inner one.
    const QDomNodeList arrays = answer.doc.elementsByTagName(QStringLiteral("objectarray"));
    for (int i = 0; i < arrays.size(); ++i) {
        for (const QDomElement& child : ChildElements(arrays.at(i))) {
            if (child.tagName() == QLatin1String("item")) {
                QString name;
                QString value;
                for (const QDomElement& part : ChildElements(child)) {
                    if (part.tagName() == QLatin1String("value"))
                        value = AtonNodeText(part);
                    else if (part.tagName() == QLatin1String("header_text"))
                        name = AtonNodeText(part);
                }
                // Called after all parts are read, so value and header_text may come in either
                // order. An item without header_text has an empty name and is still taken with
                // blnAll.
                take(name, value);
            } else if (child.tagName() == QLatin1String("objectarray")) {
                for (const QDomElement& entry : ChildElements(child)) {
                    for (const QDomElement& grandchild : ChildElements(entry))
                        take(grandchild.tagName(), AtonNodeText(grandchild));
                }
            }
        }
    }
    // Written from the first position on; a pick without records leaves the list as it was.
    if (!written.isEmpty())
        arrAtonAttrs = written;
    return static_cast<int>(written.size());
}

int PickDocItemAttributesN(const AtonAnswer& answer, QStringList& strAttrList, bool blnAll,
                           QList<NameValueRec>& arrAtonAttrs, bool* parseError)
{
    if (parseError)
        *parseError = answer.parseError;
    if (answer.parseError)
        return 0;
    const QDomNodeList items = answer.doc.elementsByTagName(QStringLiteral("item"));
    int result = 0;
    // When nothing matches, the list gets one empty record per requested field: three names give
    // three empty records and a result of 0.
    for (int i = 0; i < items.size(); ++i)
        result = RebuildFromChildren(items.at(i).toElement(), strAttrList, blnAll, arrAtonAttrs, strAttrList.size());
    return result;
}

int PickTechnicalAttributesDoc3N(const AtonAnswer& answer, QList<NameValueRec>& arrAtonAttrs, bool* parseError)
{
    if (parseError)
        *parseError = answer.parseError;
    if (answer.parseError)
        return 0;
    // Cleared once, after the error test, so a failed answer keeps the old records and those of
    // successive elements add up.
    arrAtonAttrs.clear();
    const QDomNodeList docs = answer.doc.elementsByTagName(QStringLiteral("doc"));
    for (int i = 0; i < docs.size(); ++i) {
        for (const QDomElement& child : ChildElements(docs.at(i)))
            arrAtonAttrs.append(Record(child.tagName(), AtonNodeText(child)));
    }
    return static_cast<int>(arrAtonAttrs.size());
}

} // namespace korvane
