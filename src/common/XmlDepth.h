#pragma once
// The deepest nesting of elements that the readers of XML from outside accept: the Aton broker's
// answers, the Aton library files and the parts of a workbook. Real documents stay within a dozen
// levels; the time Qt's document builder takes grows past any limit with the depth (100,000
// levels ran for minutes), so each reader walks the text with a QXmlStreamReader first and
// refuses a deeper document before it builds one.

#include <QXmlStreamReader>

namespace korvane {

inline constexpr int kMaxXmlDepth = 64;

// Follows the element depth of a QXmlStreamReader's walk; hand it every token the walk reads.
class XmlDepthLimit {
public:
    // False when the token opens an element deeper than kMaxXmlDepth.
    bool Take(QXmlStreamReader::TokenType token)
    {
        if (token == QXmlStreamReader::StartElement)
            return ++depth_ <= kMaxXmlDepth;
        if (token == QXmlStreamReader::EndElement)
            --depth_;
        return true;
    }
    int Depth() const { return depth_; }

private:
    int depth_ = 0;
};

} // namespace korvane
