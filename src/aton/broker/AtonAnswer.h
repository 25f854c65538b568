#pragma once
// An answer of the Aton broker as the client hands it to its handlers, and the readers that take
// values and attribute lists out of it. A failed load (no connection, an HTTP error, an empty or
// malformed body, a time-out) is an answer in the parse-error state with no elements: every
// element reader gives "" or 0 records, and the three pickers that test for a parse error show
// their box. Element names are compared exactly.
//
// Answers are parsed without any document type processing: an answer that carries a DOCTYPE is
// refused as a parse error, so no entity is expanded and nothing outside the answer is read; so is
// an answer nested deeper than any answer of the broker.

#include "common/Records.h"
#include "common/XmlDepth.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

struct AtonAnswer {
    QDomDocument doc;
    bool parseError = true;  // failed load, or a body that is not a well-formed XML document
    QString parseErrorText;  // why, for the debug log
    QByteArray rawText;      // the body as received (empty for a failed load)

    QDomElement documentElement() const { return doc.documentElement(); }
};

// The deepest nesting of elements an answer may have (the limit of every reader of outside XML);
// the broker's answers are a few levels deep.
inline constexpr int kMaxAtonAnswerDepth = kMaxXmlDepth;

// Parses a body. Empty, malformed and DOCTYPE-carrying bodies, and bodies nested deeper than
// kMaxAtonAnswerDepth, give the parse-error state.
AtonAnswer ParseAtonAnswer(const QByteArray& body);
// The answer of a load that failed for the given reason.
AtonAnswer FailedAtonAnswer(const QString& reason);
// The status text of an answer that never loaded: "Aton broker failure: " + why (the HTTP status and
// its text, the connection error, or why the body is not readable XML) + ".".
QString BrokerFailureText(const AtonAnswer& answer);

// The text of an element or any other node: the element's text content, a text node's data.
QString AtonNodeText(const QDomNode& node);

// The text of the first child node of the first element named `tag` below `element`; "" when
// there is none.
QString GetElementText(const QDomElement& element, const QString& tag);
// Below the first element named `tag`, its first child's children in order: the text of the first
// one that looks like a file name with a three-letter extension. "" when none does.
QString GetDocPathFrElement(const QDomElement& element, const QString& tag);

// The readers that fill an attribute list. They take the list and, where they have one, the
// field list explicitly; the client's members of the same names pass the run's list.

// The child named pAttribNm of every element named sTagname; the last match wins. False (and
// pAttribValue untouched) when none matched. `parseErrorBox` is called on a parse error.
bool PickSingleAttribute(const AtonAnswer& answer, const QString& pAttribNm, QString& pAttribValue,
                         const QString& sTagname, bool* parseError = nullptr);
// The children of the last "attributes" element.
int PickTechnicalAttributesN(const AtonAnswer& answer, QStringList& strAttrList, bool blnAll,
                             QList<NameValueRec>& arrAtonAttrs);
// The items and nested object arrays of every "objectarray" element.
int PickTechnicalAttributesDocN2(const AtonAnswer& answer, QStringList& strAttrList, bool blnAll,
                                 QList<NameValueRec>& arrAtonAttrs);
// The children of the last "item" element. On a parse error nothing is touched and the result is
// 0 with *parseError set.
int PickDocItemAttributesN(const AtonAnswer& answer, QStringList& strAttrList, bool blnAll,
                           QList<NameValueRec>& arrAtonAttrs, bool* parseError = nullptr);
// The children of every "doc" element.
int PickTechnicalAttributesDoc3N(const AtonAnswer& answer, QList<NameValueRec>& arrAtonAttrs,
                                 bool* parseError = nullptr);

} // namespace korvane
