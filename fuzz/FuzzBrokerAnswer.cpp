// An answer of the Aton broker as the client reads it (ParseAtonAnswer and the pickers of its
// handlers), and the plain-text scanner of the broker test window over the same text. An answer
// that is refused is in the parse-error state with no elements, and the pickers that test for it
// leave their lists alone.

#include "FuzzInput.h"
#include "FuzzRecords.h"

#include "aton/broker/AtonAnswer.h"
#include "aton/broker/XmlTagPicker.h"

KORVANE_FUZZ_INIT

namespace {

// Every picker once, with the field list growing as the client's does; the records as text.
QStringList PickAll(const korvane::AtonAnswer& answer)
{
    using namespace korvane;
    QStringList out;
    const QDomElement root = answer.documentElement();
    out << GetElementText(root, QStringLiteral("response_code")) << GetElementText(root, QStringLiteral("doc_id"))
        << GetDocPathFrElement(root, QStringLiteral("document_path"));
    QString value = QStringLiteral("untouched");
    out << QString::number(PickSingleAttribute(answer, QStringLiteral("item_code"), value, QStringLiteral("item")))
        << value;
    QStringList fields;
    QList<NameValueRec> attrs;
    out << QString::number(PickTechnicalAttributesN(answer, fields, true, attrs)) << fuzz::Described(attrs);
    out << QString::number(PickTechnicalAttributesDocN2(answer, fields, false, attrs)) << fuzz::Described(attrs);
    out << QString::number(PickDocItemAttributesN(answer, fields, true, attrs)) << fuzz::Described(attrs);
    out << QString::number(PickTechnicalAttributesDoc3N(answer, attrs)) << fuzz::Described(attrs);
    out << fields;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    const QByteArray body = fuzz::Bytes(data, size);
    const AtonAnswer answer = ParseAtonAnswer(body);
    fuzz::Require(answer.rawText == body, "an answer keeps its body as received");
    if (answer.parseError) {
        fuzz::Require(answer.documentElement().isNull(), "a refused answer has no elements");
        fuzz::Require(!answer.parseErrorText.isEmpty(), "a refused answer says why");
        QStringList fields{QStringLiteral("Title")};
        QList<NameValueRec> attrs{NameValueRec{}};
        bool parseError = false;
        fuzz::Require(PickDocItemAttributesN(answer, fields, true, attrs, &parseError) == 0 && parseError
                          && attrs.size() == 1 && fields.size() == 1,
                      "a picker that tests for a parse error leaves its lists alone");
    }
    const QStringList picked = PickAll(answer);
    const AtonAnswer again = ParseAtonAnswer(body);
    fuzz::Require(again.parseError == answer.parseError && again.parseErrorText == answer.parseErrorText
                      && PickAll(again) == picked,
                  "an unchanged answer read twice gives the same values");

    // The broker test window's scanner over the answer's text.
    const QString text = QString::fromUtf8(body);
    PickItem(text, QStringLiteral("response_code"));
    PickString(text, QStringLiteral("doc"));
    PickItemAttrs(text, QStringLiteral("attributes"));
    SplitTagPairs(text);
    return 0;
}
