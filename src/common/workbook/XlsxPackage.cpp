#include "common/workbook/XlsxPackage.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>

namespace korvane::workbook {

namespace {

constexpr char kOle2Magic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

bool XlsxPackage::read(const QString& path, QString& error)
{
    parts_.clear();
    order_.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open the workbook \"%1\": %2").arg(Native(path), file.errorString());
        return false;
    }
    const QByteArray head = file.read(8);
    file.close();
    if (head == QByteArray(kOle2Magic, 8)) {
        error = QStringLiteral("\"%1\" is not an .xlsx workbook: it is a binary Excel (.xls) file. "
                               "Save it as .xlsx first.")
                    .arg(Native(path));
        return false;
    }
    if (!head.startsWith("PK")) {
        error = QStringLiteral("\"%1\" is not an .xlsx workbook (not a zip package).").arg(Native(path));
        return false;
    }

    QuaZip zip(path);
    zip.setFileNameCodec("UTF-8");
    if (!zip.open(QuaZip::mdUnzip)) {
        error = QStringLiteral("\"%1\" is not an .xlsx workbook (damaged zip package, error %2).")
                    .arg(Native(path))
                    .arg(zip.getZipError());
        return false;
    }
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        if (name.endsWith(u'/'))
            continue; // a folder entry
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("Cannot read part \"%1\" of the workbook \"%2\".").arg(name, Native(path));
            return false;
        }
        QByteArray data = entry.readAll();
        entry.close();
        if (entry.getZipError() != UNZ_OK) {
            error = QStringLiteral("Part \"%1\" of the workbook \"%2\" is damaged.").arg(name, Native(path));
            return false;
        }
        if (!parts_.count(name))
            order_ << name;
        parts_[name] = std::move(data);
    }
    if (zip.getZipError() != UNZ_OK) {
        error = QStringLiteral("\"%1\" is not an .xlsx workbook (damaged zip package).").arg(Native(path));
        return false;
    }
    return true;
}

bool XlsxPackage::write(const QString& path, QString& error) const
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        QuaZip zip(&buffer);
        zip.setUtf8Enabled(true);
        zip.setAutoClose(false);
        if (!zip.open(QuaZip::mdCreate)) {
            error = QStringLiteral("Cannot build the workbook \"%1\".").arg(Native(path));
            return false;
        }
        const QDateTime stamp = QDateTime::currentDateTime();
        // The content-type list goes first, as some readers expect.
        QStringList names = order_;
        const QString types = QStringLiteral("[Content_Types].xml");
        if (names.removeAll(types) > 0)
            names.prepend(types);
        for (const QString& name : names) {
            QuaZipNewInfo info(name);
            info.dateTime = stamp;
            info.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                | QFileDevice::ReadOther);
            QuaZipFile entry(&zip);
            const QByteArray& data = parts_.at(name);
            if (!entry.open(QIODevice::WriteOnly, info) || entry.write(data) != data.size()) {
                error = QStringLiteral("Cannot build the workbook \"%1\".").arg(Native(path));
                return false;
            }
            entry.close();
            if (entry.getZipError() != ZIP_OK) {
                error = QStringLiteral("Cannot build the workbook \"%1\".").arg(Native(path));
                return false;
            }
        }
        zip.close();
        if (zip.getZipError() != ZIP_OK) {
            error = QStringLiteral("Cannot build the workbook \"%1\".").arg(Native(path));
            return false;
        }
    }

    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("Cannot write the workbook \"%1\": %2").arg(Native(path), out.errorString());
        return false;
    }
    out.write(buffer.data());
    if (!out.commit()) {
        error = QStringLiteral("Cannot write the workbook \"%1\": %2").arg(Native(path), out.errorString());
        return false;
    }
    return true;
}

QByteArray XlsxPackage::part(const QString& part) const
{
    const auto it = parts_.find(part);
    return it == parts_.end() ? QByteArray() : it->second;
}

void XlsxPackage::setPart(const QString& part, const QByteArray& bytes)
{
    if (!parts_.count(part))
        order_ << part;
    parts_[part] = bytes;
}

void XlsxPackage::removePart(const QString& part)
{
    parts_.erase(part);
    order_.removeAll(part);
}

bool ParseXmlPart(const QByteArray& bytes, QDomDocument& doc, const QString& what, QString& error)
{
    // Look for a document type declaration before the DOM parser sees the text: workbook parts
    // never carry one, and refusing it rules out entity expansion of any kind.
    QXmlStreamReader scan(bytes);
    while (!scan.atEnd()) {
        const auto token = scan.readNext();
        if (token == QXmlStreamReader::DTD) {
            error = QStringLiteral("%1 holds a document type declaration, which workbooks never use.").arg(what);
            return false;
        }
        if (token == QXmlStreamReader::StartElement)
            break; // a DTD can only come before the root element
    }
    if (scan.hasError()) {
        error = QStringLiteral("%1 is not well-formed XML (line %2): %3")
                    .arg(what)
                    .arg(scan.lineNumber())
                    .arg(scan.errorString());
        return false;
    }
    QString message;
    int line = 0;
    if (!doc.setContent(bytes, false, &message, &line)) {
        error = QStringLiteral("%1 is not well-formed XML (line %2): %3").arg(what).arg(line).arg(message);
        return false;
    }
    return true;
}

QByteArray SerializeXmlPart(const QDomDocument& doc)
{
    QByteArray out = doc.toByteArray(-1);
    if (!out.startsWith("<?xml"))
        out.prepend("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    return out;
}

QString LocalName(const QDomNode& node)
{
    const QString name = node.nodeName();
    const qsizetype colon = name.indexOf(u':');
    return colon >= 0 ? name.mid(colon + 1) : name;
}

QDomElement FirstChild(const QDomNode& parent, const QString& localName)
{
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (LocalName(e) == localName)
            return e;
    }
    return {};
}

QList<QDomElement> ChildElements(const QDomNode& parent, const QString& localName)
{
    QList<QDomElement> out;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (localName.isEmpty() || LocalName(e) == localName)
            out << e;
    }
    return out;
}

QDomElement NewElementLike(const QDomElement& sibling, const QString& localName)
{
    const QString name = sibling.tagName();
    const qsizetype colon = name.indexOf(u':');
    return sibling.ownerDocument().createElement(colon >= 0 ? name.left(colon + 1) + localName : localName);
}

QString PrefixedAttribute(const QDomElement& e, const QString& localName)
{
    const QDomNamedNodeMap attrs = e.attributes();
    for (int i = 0; i < attrs.count(); ++i) {
        const QDomNode a = attrs.item(i);
        if (a.nodeName().contains(u':') && LocalName(a) == localName)
            return a.nodeValue();
    }
    return {};
}

QString CanonicalText(const QDomElement& e)
{
    QString out = u'<' + LocalName(e);
    QStringList attrs;
    const QDomNamedNodeMap map = e.attributes();
    for (int i = 0; i < map.count(); ++i)
        attrs << map.item(i).nodeName() + u'=' + map.item(i).nodeValue();
    attrs.sort();
    out += u' ' + attrs.join(u' ') + u'>';
    for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement())
            out += CanonicalText(n.toElement());
        else if (n.isText())
            out += n.nodeValue();
    }
    return out + QStringLiteral("</>");
}

QString DecodeEscapes(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    auto it = escape.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

QString ResolvePartTarget(const QString& ownerPart, const QString& target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    const qsizetype slash = ownerPart.lastIndexOf(u'/');
    const QString folder = slash >= 0 ? ownerPart.left(slash + 1) : QString();
    return QDir::cleanPath(folder + target);
}

QString RelationshipsPartOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString folder = slash >= 0 ? part.left(slash + 1) : QString();
    return folder + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

} // namespace korvane::workbook
