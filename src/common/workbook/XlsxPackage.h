#pragma once
// The zip package of a workbook: its parts by name, in their original order, as raw bytes.
// Parts nobody touches are written back exactly as they were read.

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>

namespace korvane::workbook {

class XlsxPackage {
public:
    // Reads every part of the zip file; false with a message naming the file when it is not one.
    bool read(const QString& path, QString& error);
    // Writes the package to `path` through a temporary file in the same folder.
    bool write(const QString& path, QString& error) const;

    bool contains(const QString& part) const { return parts_.count(part) > 0; }
    QByteArray part(const QString& part) const;
    void setPart(const QString& part, const QByteArray& bytes);
    void removePart(const QString& part);
    QStringList partNames() const { return order_; }

private:
    std::map<QString, QByteArray> parts_;
    QStringList order_;
};

// Parses an XML part into a document. Document type declarations are refused, so no entity
// (internal or external) is ever expanded. `what` names the part and the file in the message.
bool ParseXmlPart(const QByteArray& bytes, QDomDocument& doc, const QString& what, QString& error);
// The bytes of a document as written back into the package.
QByteArray SerializeXmlPart(const QDomDocument& doc);

// Element names are compared without their prefix: writers differ in the prefixes they use.
QString LocalName(const QDomNode& node);
QDomElement FirstChild(const QDomNode& parent, const QString& localName);
// All child elements with that local name; every child element for an empty name.
QList<QDomElement> ChildElements(const QDomNode& parent, const QString& localName);
// A new element named like `sibling` (same prefix), not yet inserted.
QDomElement NewElementLike(const QDomElement& sibling, const QString& localName);
// The value of a prefixed attribute by its local name ("r:id" -> "id").
QString PrefixedAttribute(const QDomElement& e, const QString& localName);
// A text that is equal for two elements exactly when they mean the same (attribute order aside).
QString CanonicalText(const QDomElement& e);

// Undoes the "_xHHHH_" escapes that stand for characters XML cannot carry.
QString DecodeEscapes(const QString& text);

// Resolves a relationship target against the folder of the part that owns the relationships.
QString ResolvePartTarget(const QString& ownerPart, const QString& target);
// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
QString RelationshipsPartOf(const QString& part);

} // namespace korvane::workbook
