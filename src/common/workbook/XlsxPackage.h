#pragma once
// The zip package of a workbook: its parts by name, in their original order. The package file is
// held as read (packed); a part is unpacked only when the layer reads it, and parts nobody
// touches are written back exactly as they were read, without unpacking them.

#include <QByteArray>
#include <QDomDocument>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

namespace korvane::workbook {

// No part of a workbook unpacks to more than this, nor, beyond kRatioFloor bytes, to more than
// kMaxRatio times its packed size: a file that claims or turns out otherwise is damaged or built
// to exhaust memory.
constexpr qint64 kMaxPartBytes = qint64(1) << 30;
constexpr qint64 kMaxRatio = 200;
constexpr qint64 kRatioFloor = qint64(8) << 20;

class XlsxPackage {
public:
    // Writes a part straight into the package file being built.
    using PartWriter = std::function<bool(QIODevice& out)>;

    // Reads the zip file; false with a message naming the file when it is not one, or when one of
    // its parts claims a size beyond the limits.
    bool read(const QString& path, QString& error);
    // Writes the package to `path` through a temporary file in the same folder. The parts named
    // in `generated` are written by their function instead of from the package; after a
    // successful write the package holds what was written.
    bool write(const QString& path, QString& error, const std::map<QString, PartWriter>& generated = {});

    bool contains(const QString& part) const { return parts_.count(part) > 0; }
    // The unpacked bytes of a part; empty when it is missing or cannot be read.
    QByteArray part(const QString& part) const;
    // The same with a message naming the part and the file when it cannot be read.
    bool readPart(const QString& part, QByteArray& bytes, QString& error) const;
    // A device that unpacks the part as it is read, never beyond the limits; null with a message
    // when the part cannot be opened. Call PartFailure() after reading to learn why it stopped.
    std::unique_ptr<QIODevice> openPart(const QString& part, QString& error) const;
    void setPart(const QString& part, const QByteArray& bytes);
    void removePart(const QString& part);
    QStringList partNames() const { return order_; }

private:
    struct Entry {
        bool packed = false; // held in zip_ rather than in bytes
        QByteArray bytes;
    };
    QString partError(const QString& part, const QString& says) const;

    QString path_;   // for messages
    QByteArray zip_; // the package file as read or last written
    std::map<QString, Entry> parts_;
    QStringList order_;
};

// Why a device from openPart() stopped early (too large, damaged); empty when it did not.
QString PartFailure(const QIODevice& device);

// Parses an XML part into a document. Document type declarations are refused, so no entity
// (internal or external) is ever expanded, and so are elements nested deeper than kMaxXmlDepth.
// `what` names the part and the file in the message.
bool ParseXmlPart(const QByteArray& bytes, QDomDocument& doc, const QString& what, QString& error);
// The message of a part (`what`) refused for elements nested deeper than kMaxXmlDepth at `line`.
QString XmlTooDeepError(const QString& what, qint64 line);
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
