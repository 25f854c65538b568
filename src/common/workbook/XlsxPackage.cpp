/*
 * Holds a zip-based workbook in memory, hands out its parts as bytes or as a device and saves it
 * again; free functions parse, search, compare and serialize the XML inside. For an existing file
 * read() comes first: it keeps the packed file whole and lists the part names, leaving the
 * unpacking to openPart(), on which readPart() and part() rest. A part is either packed inside the
 * kept file or, after setPart(), held as plain bytes, and write() treats the two differently. The
 * name list and the part map have to hold the same names. After a successful write() the parts are
 * all packed again.
 */
#include "common/workbook/XlsxPackage.h"

#include "common/XmlDepth.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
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
// The block size in which write() copies packed parts, so that a large part is not loaded a second
// time in one piece.
constexpr qint64 kCopyChunk = 256 * 1024;

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The ratio counts only above kRatioFloor, so small parts that pack very well pass. For example,
// 10 MB from 50 KB gives 10485760 / 51200 = 204, above 200, and is refused, while 8 MB or less
// passes whatever its packed size. The qMax keeps a packed size of 0 from dividing by zero.
bool BeyondLimits(qint64 unpacked, qint64 packed)
{
    return unpacked > kMaxPartBytes || (unpacked > kRatioFloor && unpacked / qMax<qint64>(packed, 1) > kMaxRatio);
}

// The text begins with a verb because partError() and PartReader::fail() put the name of the part
// in front of it.
QString TooLarge(qint64 unpacked, qint64 packed)
{
    return QStringLiteral("is too large to unpack (%1 MB from %2 KB): the file is damaged or not a real workbook.")
        .arg(unpacked / (1024 * 1024))
        .arg(packed / 1024);
}

// Unpacks one part of a package held in memory while it is read, and stops with an error once
// the part turns out larger than the limits allow, whatever its header claimed.
class PartReader : public QIODevice {
public:
    PartReader(const QByteArray& zip, const QString& what) : what_(what)
    {
        buffer_.setData(zip);
        buffer_.open(QIODevice::ReadOnly);
    }
    ~PartReader() override
    {
        if (file_ && file_->isOpen())
            file_->close();
    }

    // Opens the archive, the entry and then this device, each needing the one before. False leaves
    // failure() empty, so the caller words the message itself.
    bool start(const QString& name)
    {
        zip_ = std::make_unique<QuaZip>(&buffer_);
        zip_->setFileNameCodec("UTF-8");
        if (!zip_->open(QuaZip::mdUnzip) || !zip_->setCurrentFile(name, QuaZip::csSensitive))
            return false;
        file_ = std::make_unique<QuaZipFile>(zip_.get());
        if (!file_->open(QIODevice::ReadOnly))
            return false;
        packed_ = file_->csize();
        // Unbuffered: a buffered sequential device stops after its first buffer when its end is
        // asked before it is known. The reader asks in blocks of its own anyway.
        return open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    QString failure() const { return failure_; }

    bool isSequential() const override { return true; }

protected:
    // Both outcomes stick: after a failure each further call gives -1, and after the end 0,
    // without touching the closed entry again.
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (!failure_.isEmpty())
            return -1;
        if (end_)
            return 0;
        const qint64 n = file_->read(data, maxSize);
        if (n < 0)
            return fail(QStringLiteral("is damaged."));
        if (n == 0) {
            // The checksum can only be judged once the whole part has been read, so a damaged part
            // may already have delivered all its bytes when the error appears. Readers therefore
            // have to ask PartFailure() at the end.
            end_ = true;
            file_->close(); // checks the part against its checksum
            if (file_->getZipError() != UNZ_OK)
                return fail(QStringLiteral("is damaged."));
            return 0;
        }
        // Counts the bytes really unpacked and tests them before reporting the block, so at most
        // one block beyond the limit is ever unpacked.
        unpacked_ += n;
        if (BeyondLimits(unpacked_, packed_))
            return fail(TooLarge(unpacked_, packed_));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Returns -1 so that readData() can hand the result straight on to QIODevice.
    qint64 fail(const QString& says)
    {
        failure_ = what_ + u' ' + says;
        setErrorString(failure_);
        return -1;
    }

    QString what_;
    // The order of these three members matters: the archive reads from the buffer and the entry
    // from the archive, and members are destroyed in reverse, so each goes before what it points
    // to.
    QBuffer buffer_;
    std::unique_ptr<QuaZip> zip_;
    std::unique_ptr<QuaZipFile> file_;
    qint64 packed_ = 0;
    qint64 unpacked_ = 0;
    bool end_ = false;
    QString failure_;
};

} // namespace

// A part held as plain bytes comes from openPart() as a QBuffer; the cast then gives null and the
// answer is empty, since such a device has no unpacking that could fail.
QString PartFailure(const QIODevice& device)
{
    const auto* reader = dynamic_cast<const PartReader*>(&device);
    return reader ? reader->failure() : QString();
}

// The three texts go in with a single arg() call, so a "%1" inside a part name or a path is not
// taken for a placeholder. A package without a path is called "(new)".
QString XlsxPackage::partError(const QString& part, const QString& says) const
{
    return QStringLiteral("Part \"%1\" of the workbook \"%2\" %3")
        .arg(part, path_.isEmpty() ? QStringLiteral("(new)") : Native(path_), says);
}

bool XlsxPackage::read(const QString& path, QString& error)
{
    // The old content goes before the file is opened, so a failed read does not bring back the
    // previous workbook. The path is set this early because partError() names it.
    parts_.clear();
    order_.clear();
    zip_.clear();
    path_ = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open the workbook \"%1\": %2").arg(Native(path), file.errorString());
        return false;
    }
    // Peeking leaves the file position at the start, so readAll() below still gets the whole file,
    // these bytes included.
    const QByteArray head = file.peek(8);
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
    zip_ = file.readAll();
    file.close();

    QBuffer buffer;
    buffer.setData(zip_);
    buffer.open(QIODevice::ReadOnly);
    QuaZip zip(&buffer);
    zip.setFileNameCodec("UTF-8");
    if (!zip.open(QuaZip::mdUnzip)) {
        error = QStringLiteral("\"%1\" is not an .xlsx workbook (damaged zip package, error %2).")
                    .arg(Native(path))
                    .arg(zip.getZipError());
        zip_.clear();
        return false;
    }
    // The loop ends both after the last entry and on an error; the check of getZipError() after it
    // tells the two apart.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info)) {
            error = QStringLiteral("\"%1\" is not an .xlsx workbook (damaged zip package).").arg(Native(path));
            zip_.clear();
            return false;
        }
        if (info.name.endsWith(u'/'))
            continue; // a folder entry
        // The claimed sizes are unsigned 64-bit numbers and could turn negative as qint64, so they
        // are capped first. A claim of 2^63 bytes becomes kMaxPartBytes + 1, which is still over
        // the limit. The caps do not change the verdict.
        if (BeyondLimits(qint64(qMin<quint64>(info.uncompressedSize, quint64(kMaxPartBytes) + 1)),
                         qint64(qMin<quint64>(info.compressedSize, quint64(kMaxPartBytes))))) {
            error = partError(info.name, TooLarge(qint64(qMin<quint64>(info.uncompressedSize, 1ULL << 50)),
                                                  qint64(qMin<quint64>(info.compressedSize, 1ULL << 50))));
            zip_.clear();
            return false;
        }
        // A name that occurs twice in the archive is listed once, at its first place; otherwise
        // write() would put the part out twice.
        if (!parts_.count(info.name))
            order_ << info.name;
        parts_[info.name] = Entry{true, QByteArray()};
    }
    if (zip.getZipError() != UNZ_OK) {
        error = QStringLiteral("\"%1\" is not an .xlsx workbook (damaged zip package).").arg(Native(path));
        zip_.clear();
        return false;
    }
    return true;
}

// Either device keeps its own implicitly shared copy of the bytes, so it stays readable when the
// package is changed or written afterwards.
std::unique_ptr<QIODevice> XlsxPackage::openPart(const QString& part, QString& error) const
{
    const auto it = parts_.find(part);
    if (it == parts_.end()) {
        error = partError(part, QStringLiteral("is missing."));
        return nullptr;
    }
    if (!it->second.packed) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(it->second.bytes);
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }
    // With an empty ending partError() gives only the name of the part and the workbook; the
    // trimming drops the trailing space, as fail() adds its own.
    auto reader = std::make_unique<PartReader>(zip_, partError(part, QString()).trimmed());
    if (!reader->start(part)) {
        error = partError(part, QStringLiteral("cannot be read."));
        return nullptr;
    }
    return reader;
}

// readAll() returns what it got before an error without reporting the error, so the failure is
// asked for separately and the partial bytes are dropped.
bool XlsxPackage::readPart(const QString& part, QByteArray& bytes, QString& error) const
{
    bytes.clear();
    std::unique_ptr<QIODevice> device = openPart(part, error);
    if (!device)
        return false;
    bytes = device->readAll();
    const QString failure = PartFailure(*device);
    if (!failure.isEmpty()) {
        bytes.clear();
        error = failure;
        return false;
    }
    return true;
}

// The message is discarded, so a missing, a damaged and a truly empty part look the same here; use
// readPart() where the difference matters.
QByteArray XlsxPackage::part(const QString& part) const
{
    QByteArray bytes;
    QString error;
    readPart(part, bytes, error);
    return bytes;
}

// A replaced part keeps its place in the order and a new one goes to the end. The packed original
// stays in zip_ but is no longer consulted.
void XlsxPackage::setPart(const QString& part, const QByteArray& bytes)
{
    if (!parts_.count(part))
        order_ << part;
    parts_[part] = Entry{false, bytes};
}

// Both containers have to lose the name: write() looks up each listed name with at(), which throws
// for one that is not in the map.
void XlsxPackage::removePart(const QString& part)
{
    parts_.erase(part);
    order_.removeAll(part);
}

// The new archive is built completely in memory before the target is touched, so a failure while
// building leaves both the file on disk and this package as they were. Functions in `generated`
// run only for names the package already lists, so a new part needs a setPart() first.
bool XlsxPackage::write(const QString& path, QString& error, const std::map<QString, PartWriter>& generated)
{
    const QString cannotBuild = QStringLiteral("Cannot build the workbook \"%1\".").arg(Native(path));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QBuffer sourceBuffer;
    sourceBuffer.setData(zip_);
    sourceBuffer.open(QIODevice::ReadOnly);
    {
        std::unique_ptr<QuaZip> source;
        QuaZip zip(&buffer);
        zip.setUtf8Enabled(true);
        // Keeps zip.close() from closing the buffer, which belongs to this method and is read
        // afterwards.
        zip.setAutoClose(false);
        if (!zip.open(QuaZip::mdCreate)) {
            error = cannotBuild;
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
            const Entry& stored = parts_.at(name);
            const auto writer = generated.find(name);
            if (writer != generated.end()) {
                if (!entry.open(QIODevice::WriteOnly, info) || !writer->second(entry)) {
                    error = cannotBuild;
                    return false;
                }
            } else if (!stored.packed) {
                if (!entry.open(QIODevice::WriteOnly, info) || entry.write(stored.bytes) != stored.bytes.size()) {
                    error = cannotBuild;
                    return false;
                }
            } else {
                // Copied packed as it is: no unpacking, and the very bytes that were read.
                if (!source) {
                    source = std::make_unique<QuaZip>(&sourceBuffer);
                    source->setFileNameCodec("UTF-8");
                    if (!source->open(QuaZip::mdUnzip)) {
                        error = cannotBuild;
                        return false;
                    }
                }
                QuaZipFile in(source.get());
                int method = 0;
                int level = 0;
                QuaZipFileInfo64 original;
                if (!source->setCurrentFile(name, QuaZip::csSensitive)
                    || !in.open(QIODevice::ReadOnly, &method, &level, true) || !in.getFileInfo(&original)) {
                    error = cannotBuild;
                    return false;
                }
                // In raw mode the zip writer sees only packed bytes and cannot work out the
                // unpacked size and checksum, so both come from the original entry, along with its
                // method and level.
                info.uncompressedSize = ulong(original.uncompressedSize);
                if (!entry.open(QIODevice::WriteOnly, info, nullptr, original.crc, method, level, true)) {
                    error = cannotBuild;
                    return false;
                }
                QByteArray chunk;
                while (!(chunk = in.read(kCopyChunk)).isEmpty()) {
                    if (entry.write(chunk) != chunk.size()) {
                        error = cannotBuild;
                        return false;
                    }
                }
                in.close();
            }
            // Closing flushes the entry and completes its record, so some errors show only now.
            entry.close();
            if (entry.getZipError() != ZIP_OK) {
                error = cannotBuild;
                return false;
            }
        }
        // Writes the directory of the archive, without which the buffer is not a readable zip
        // file.
        zip.close();
        if (zip.getZipError() != ZIP_OK) {
            error = cannotBuild;
            return false;
        }
    }

    // Unbuffered, so that a write that does not fit fails here: a buffered one is flushed inside
    // commit(), which then puts a cut file in place of the workbook all the same.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = QStringLiteral("Cannot write the workbook \"%1\": %2").arg(Native(path), out.errorString());
        return false;
    }
    if (out.write(buffer.data()) != buffer.data().size() || out.error() != QFileDevice::NoError) {
        error = QStringLiteral("Cannot write the workbook \"%1\": %2").arg(Native(path), out.errorString());
        // After cancelWriting(), commit() discards the temporary file and leaves the existing
        // workbook alone. The error text is taken before that.
        out.cancelWriting();
        out.commit();
        return false;
    }
    if (!out.commit()) {
        error = QStringLiteral("Cannot write the workbook \"%1\": %2").arg(Native(path), out.errorString());
        return false;
    }
    // From now on the package is the file just written.
    zip_ = buffer.data();
    path_ = path;
    // The bytes from setPart() are let go here, as the new zip_ holds them packed; the next
    // write() copies these parts raw.
    for (auto& [name, entry] : parts_)
        entry = Entry{true, QByteArray()};
    return true;
}

QString XmlTooDeepError(const QString& what, qint64 line)
{
    return QStringLiteral("%1 nests elements deeper than %2 levels (line %3), which workbooks never do.")
        .arg(what)
        .arg(kMaxXmlDepth)
        .arg(line);
}

bool ParseXmlPart(const QByteArray& bytes, QDomDocument& doc, const QString& what, QString& error)
{
    // Look for a document type declaration and for elements nested too deep before the DOM
    // parser sees the text: workbook parts never carry a declaration, and refusing it rules out
    // entity expansion of any kind; the DOM parser's time grows past any limit with the depth.
    QXmlStreamReader scan(bytes);
    XmlDepthLimit depth;
    // atEnd() is also true after a parse error, hence the hasError() check behind the loop.
    while (!scan.atEnd()) {
        const auto token = scan.readNext();
        if (token == QXmlStreamReader::DTD) {
            error = QStringLiteral("%1 holds a document type declaration, which workbooks never use.").arg(what);
            return false;
        }
        if (!depth.Take(token)) {
            error = XmlTooDeepError(what, scan.lineNumber());
            return false;
        }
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
    // The false turns namespace processing off, so node names keep their prefix as written
    // ("x:row"), which LocalName() and NewElementLike() split at the colon.
    if (!doc.setContent(bytes, false, &message, &line)) {
        error = QStringLiteral("%1 is not well-formed XML (line %2): %3").arg(what).arg(line).arg(message);
        return false;
    }
    return true;
}

QByteArray SerializeXmlPart(const QDomDocument& doc)
{
    // The indent of -1 adds no whitespace at all; line breaks between elements would become text
    // of the part.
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

// Matches come in document order and direct children only. The elements are handles to the live
// nodes, so a caller can change or remove them while going through the list.
QList<QDomElement> ChildElements(const QDomNode& parent, const QString& localName)
{
    QList<QDomElement> out;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (localName.isEmpty() || LocalName(e) == localName)
            out << e;
    }
    return out;
}

// For a sibling "x:c" and the name "row", left(2) gives "x:" and the result is "x:row". The
// sibling's own document creates the element, so it can be inserted there.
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
        // Attributes without a prefix are skipped, so asking for "id" finds "r:id" but not a plain
        // "id".
        if (a.nodeName().contains(u':') && LocalName(a) == localName)
            return a.nodeValue();
    }
    return {};
}

// Element prefixes are dropped and attributes sorted, while comments are left out. For example,
// <x:b s="1" a="2">T</x:b> becomes "<b a=2 s=1>T</>".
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

// Matches do not overlap, which lets an escaped underscore protect what follows: in
// "_x005F_x000D_" the first seven characters become "_", the rest lacks its leading underscore,
// and the result is the literal text "_x000D_".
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
        // Each escape gives one UTF-16 unit, so a character beyond 16 bits takes two escapes in a
        // row. Four hex digits always fit toUShort().
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// `ownerPart` is the part itself, not its .rels file. For "xl/worksheets/sheet1.xml" and
// "../drawings/drawing1.xml" the joined path cleans up to "xl/drawings/drawing1.xml". A leading
// slash means the package root and is cut off, as part names have none.
QString ResolvePartTarget(const QString& ownerPart, const QString& target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    const qsizetype slash = ownerPart.lastIndexOf(u'/');
    const QString folder = slash >= 0 ? ownerPart.left(slash + 1) : QString();
    return QDir::cleanPath(folder + target);
}

// Without a slash the folder is empty and mid(0) keeps the whole name, so "workbook.xml" gives
// "_rels/workbook.xml.rels".
QString RelationshipsPartOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString folder = slash >= 0 ? part.left(slash + 1) : QString();
    return folder + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

} // namespace korvane::workbook
