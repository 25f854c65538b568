#pragma once
// The plain-text scanner that picks values out of an XML text without parsing it: the broker test
// window reads the answer it shows with it. A tag is the text between a "<" and the next ">";
// it matches a name only as a whole (a tag with attributes does not match the bare name), exactly
// and case-sensitively. Entity references stay as written. Nothing here fails: a missing element
// gives an empty result.

#include "common/Records.h"

#include <QList>
#include <QString>

namespace korvane {

// The text after the first tag that equals `name`, up to the next "<".
QString PickItem(const QString& text, const QString& name);
// The whole content of the first element `name`, up to its first closing tag; "" for a
// self-closing "name /" met first, or when the opening or the closing tag is missing.
QString PickString(const QString& text, const QString& name);
// The child elements of the first element `name` as name/value records.
QList<NameValueRec> PickItemAttrs(const QString& text, const QString& name);
// One record per element of a flat list of elements; a self-closing one gives an empty value.
QList<NameValueRec> SplitTagPairs(const QString& fragment);

} // namespace korvane
