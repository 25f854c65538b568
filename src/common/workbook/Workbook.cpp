/*
 * Opens, creates and saves .xlsx packages. loadPackage follows the relationships from the package
 * root to the workbook part and on to styles, shared strings and worksheets; the constructor gives
 * it built-in parts, open gives it a file. Edits are marked by flags on the sheets, the styles and
 * the workbook XML, and save uses them to decide which parts to replace before the package is
 * written. path_ stays empty until a workbook has been opened or saved. The workbook owns its
 * sheets, and a load destroys them, so sheet pointers must not be kept across open.
 */
#include "common/workbook/Workbook.h"

#include "common/Clock.h"
#include "common/DesktopService.h"
#include "common/Folders.h"
#include "common/workbook/FormulaRefs.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QXmlStreamReader>

namespace korvane::workbook {

namespace {

// Needed only where AddRelationship has to start a relationships part from nothing.
const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
// This name is fixed by the package format, so the part is found without a relationship.
const QString kContentTypes = QStringLiteral("[Content_Types].xml");
// The core properties are looked up under this usual name and not through the root relationships.
const QString kCorePart = QStringLiteral("docProps/core.xml");

// The part names here, the targets in the relationship parts below and the names the constructor
// stores the parts under must agree; a part moved in one place has to move in all of them.
const char kNewContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "<Override PartName=\"/docProps/core.xml\" "
    "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
    "</Types>";

// Targets here are relative to the package root. loadPackage finds the workbook part through the
// first entry.
const char kNewRootRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
    "Target=\"docProps/core.xml\"/>"
    "</Relationships>";

// The r:id of the sheet must match the worksheet's Id in kNewWorkbookRels, as loadPackage joins
// the two by it.
const char kNewWorkbook[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView activeTab=\"0\"/></bookViews>"
    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
    "</workbook>";

// Targets are relative to the folder of the workbook part, so "styles.xml" means xl/styles.xml.
const char kNewWorkbookRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "</Relationships>";

// A sheet without cells: sheetData is present but empty.
const char kNewSheet[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<dimension ref=\"A1\"/><sheetViews><sheetView workbookViewId=\"0\" tabSelected=\"1\"/></sheetViews>"
    "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData/>"
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
    "</worksheet>";

// Holds no modified element, so lastSaveTime has no answer for a new workbook until
// setCoreModified adds one during save.
const char kNewCore[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<cp:coreProperties "
    "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
    "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
    "</cp:coreProperties>";

// Children of <workbook> that come after <calcPr>.
const QStringList kAfterCalcPr = {QStringLiteral("oleSize"),       QStringLiteral("customWorkbookViews"),
                                  QStringLiteral("pivotCaches"),   QStringLiteral("smartTagPr"),
                                  QStringLiteral("smartTagTypes"), QStringLiteral("webPublishing"),
                                  QStringLiteral("fileRecoveryPr"), QStringLiteral("webPublishObjects"),
                                  QStringLiteral("extLst")};

// XML booleans may be written as a digit or a word. A missing attribute arrives as an empty string
// and counts as false.
bool IsTrue(const QString& v)
{
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// `target` is kept as written in the file; it has to go through ResolvePartTarget with the owning
// part before it can be used as a part name.
struct Rel {
    QString id;
    QString type;
    QString target;
};

// Keeps the order of the document. An attribute that is absent becomes an empty string, which then
// matches none of the types looked for.
QList<Rel> ReadRels(const QDomDocument& doc)
{
    QList<Rel> out;
    for (const QDomElement& e : ChildElements(doc.documentElement(), QStringLiteral("Relationship"))) {
        out.append({e.attribute(QStringLiteral("Id")), e.attribute(QStringLiteral("Type")),
                    e.attribute(QStringLiteral("Target"))});
    }
    return out;
}

} // namespace

// A new workbook takes the same way as an opened one: the parts are stored first, then loadPackage
// reads them.
Workbook::Workbook()
{
    package_.setPart(kContentTypes, QByteArray(kNewContentTypes));
    package_.setPart(QStringLiteral("_rels/.rels"), QByteArray(kNewRootRels));
    package_.setPart(kCorePart, QByteArray(kNewCore));
    package_.setPart(QStringLiteral("xl/workbook.xml"), QByteArray(kNewWorkbook));
    package_.setPart(QStringLiteral("xl/_rels/workbook.xml.rels"), QByteArray(kNewWorkbookRels));
    package_.setPart(QStringLiteral("xl/styles.xml"), StyleSheet::minimalPart());
    package_.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), QByteArray(kNewSheet));
    QString error;
    // The call stands outside the assertion because Q_ASSERT does not evaluate its argument in
    // release builds.
    const bool ok = loadPackage(error);
    Q_ASSERT(ok);
    Q_UNUSED(ok);
}

Workbook::~Workbook() = default;

// The start of an error message, such as: Part "xl/styles.xml" of the workbook "(new)". It reads
// path_, so open sets that before it loads.
QString Workbook::what(const QString& part) const
{
    return QStringLiteral("Part \"%1\" of the workbook \"%2\"")
        .arg(part, path_.isEmpty() ? QStringLiteral("(new)") : QDir::toNativeSeparators(path_));
}

bool Workbook::open(const QString& path, QString& error)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo(full).isFile()) {
        error = QStringLiteral("The workbook \"%1\" does not exist.").arg(QDir::toNativeSeparators(full));
        return false;
    }
    // Read into a local package, so a file that cannot be read leaves the open workbook and its
    // sheets untouched.
    XlsxPackage package;
    if (!package.read(full, error))
        return false;
    // Load into a fresh state; keep the old one when the file turns out to be unusable.
    XlsxPackage previous = std::move(package_);
    const QString previousPath = path_;
    package_ = std::move(package);
    path_ = full;
    if (!loadPackage(error)) {
        // loadPackage has already cleared the sheets and strings by now, so putting package and
        // path back is not enough: the old package must be loaded again. Its error goes to
        // `ignored`, so the caller sees why the new file failed.
        package_ = std::move(previous);
        path_ = previousPath;
        QString ignored;
        loadPackage(ignored);
        return false;
    }
    return true;
}

// Builds the whole state from package_ and path_, which must be set beforehand. A false return can
// leave that state half filled; open deals with this by loading the previous package again.
bool Workbook::loadPackage(QString& error)
{
    sheets_.clear();
    sharedStrings_.clear();
    sharedTexts_.clear();
    activeTab_ = 0;
    date1904_ = false;
    fullCalc_ = false;
    workbookDirty_ = false;
    const QString file = path_.isEmpty() ? QStringLiteral("(new)") : QDir::toNativeSeparators(path_);

    QDomDocument rootRels;
    QByteArray bytes;
    if (!package_.contains(QStringLiteral("_rels/.rels"))
        || !package_.readPart(QStringLiteral("_rels/.rels"), bytes, error)
        || !ParseXmlPart(bytes, rootRels, what(QStringLiteral("_rels/.rels")), error)) {
        // When the part is simply absent nothing has set a message yet; a read or parse failure
        // keeps its own, more exact one.
        if (error.isEmpty())
            error = QStringLiteral("\"%1\" is not an .xlsx workbook: it has no package relationships.").arg(file);
        return false;
    }
    workbookPart_.clear();
    for (const Rel& rel : ReadRels(rootRels)) {
        // Only the end of the type is compared, because the transitional and strict forms of the
        // format use different prefixes. The same is done for styles, shared strings and
        // worksheets below.
        if (rel.type.endsWith(QLatin1String("/officeDocument")))
            workbookPart_ = ResolvePartTarget(QString(), rel.target);
    }
    if (workbookPart_.isEmpty() || !package_.contains(workbookPart_)) {
        error = QStringLiteral("\"%1\" is not an .xlsx workbook: it has no workbook part.").arg(file);
        return false;
    }
    if (!package_.readPart(workbookPart_, bytes, error)
        || !ParseXmlPart(bytes, workbookXml_, what(workbookPart_), error))
        return false;
    // Compares the local name, so a root element with a namespace prefix is accepted too.
    if (LocalName(workbookXml_.documentElement()) != QLatin1String("workbook")) {
        error = QStringLiteral("\"%1\" is not an .xlsx workbook: it has no workbook part.").arg(file);
        return false;
    }

    const QDomElement root = workbookXml_.documentElement();
    date1904_ = IsTrue(FirstChild(root, QStringLiteral("workbookPr")).attribute(QStringLiteral("date1904")));
    // Counts tabs of every kind, not only worksheets, so it cannot be used as an index into
    // sheets_; the loop at the end translates it.
    const int activeTab = FirstChild(FirstChild(root, QStringLiteral("bookViews")), QStringLiteral("workbookView"))
                              .attribute(QStringLiteral("activeTab"), QStringLiteral("0"))
                              .toInt();

    // Without a relationships part the list stays empty, and the workbook loads with default
    // styles and no sheets.
    QList<Rel> rels;
    const QString relsPart = RelationshipsPartOf(workbookPart_);
    if (package_.contains(relsPart)) {
        QDomDocument relsDoc;
        if (!package_.readPart(relsPart, bytes, error) || !ParseXmlPart(bytes, relsDoc, what(relsPart), error))
            return false;
        rels = ReadRels(relsDoc);
    }

    stylesPart_.clear();
    QString sharedPart;
    for (const Rel& rel : rels) {
        if (rel.type.endsWith(QLatin1String("/styles")))
            stylesPart_ = ResolvePartTarget(workbookPart_, rel.target);
        else if (rel.type.endsWith(QLatin1String("/sharedStrings")))
            sharedPart = ResolvePartTarget(workbookPart_, rel.target);
    }
    if (!stylesPart_.isEmpty() && package_.contains(stylesPart_)) {
        if (!package_.readPart(stylesPart_, bytes, error) || !styles_.load(bytes, what(stylesPart_), error))
            return false;
    } else {
        // The empty name tells save that a styles part must still be named and registered if
        // styles are added.
        stylesPart_.clear();
        styles_.load(StyleSheet::minimalPart(), QString(), error);
    }

    // Read as a stream and not as a DOM tree, since this part can hold a very large number of
    // texts.
    if (!sharedPart.isEmpty() && package_.contains(sharedPart)) {
        const std::unique_ptr<QIODevice> device = package_.openPart(sharedPart, error);
        if (!device)
            return false;
        QXmlStreamReader r(device.get());
        // With namespace processing off, names arrive with their prefix, and it is cut off by hand
        // below: "x:si" has its colon at 1, so the name starts at 2; "si" has none, and -1 + 1 = 0
        // keeps all of it.
        r.setNamespaceProcessing(false);
        QString current;
        bool inItem = false, inT = false;
        // Counts the open rPh elements. These hold the reading aid for East Asian text, which is
        // not part of what the cell says.
        int phonetic = 0;
        while (!r.atEnd()) {
            const auto token = r.readNext();
            if (token == QXmlStreamReader::DTD) {
                error = QStringLiteral("%1 holds a document type declaration, which workbooks never use.")
                            .arg(what(sharedPart));
                return false;
            }
            const QString local = token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement
                                      ? r.qualifiedName().mid(r.qualifiedName().indexOf(u':') + 1).toString()
                                      : QString();
            if (token == QXmlStreamReader::StartElement) {
                if (local == QLatin1String("si")) {
                    inItem = true;
                    current.clear();
                } else if (local == QLatin1String("rPh")) {
                    ++phonetic;
                } else if (local == QLatin1String("t")) {
                    // Formatted strings are split into runs with a `t` each, and their texts are
                    // joined: "Rev" and "enue" become "Revenue". `current` is therefore cleared at
                    // the start of `si`, not of `t`.
                    inT = inItem && phonetic == 0;
                }
            } else if (token == QXmlStreamReader::EndElement) {
                if (local == QLatin1String("si")) {
                    // Cells refer to shared strings by position, so an empty item must be added as
                    // well; it gets the handle kNone. Skipping it would shift the index of each
                    // later string.
                    sharedStrings_.push_back(sharedTexts_.append(DecodeEscapes(current)));
                    inItem = false;
                } else if (local == QLatin1String("rPh")) {
                    --phonetic;
                } else if (local == QLatin1String("t")) {
                    inT = false;
                }
            } else if (token == QXmlStreamReader::Characters && inT) {
                // The reader may deliver one text in several pieces, so they are appended.
                current += r.text();
            }
        }
        if (r.hasError()) {
            // A failure while unpacking the part also shows up as an XML error. The device is
            // asked first, so that the message names the real cause.
            error = PartFailure(*device);
            if (error.isEmpty()) {
                error = QStringLiteral("%1 is not well-formed XML (line %2): %3")
                            .arg(what(sharedPart))
                            .arg(r.lineNumber())
                            .arg(r.errorString());
            }
            return false;
        }
    }

    // Sheets come last, when the date system, styles and shared strings of this workbook are
    // already in place.
    int tab = 0;
    activeTab_ = -1;
    for (const QDomElement& s : ChildElements(FirstChild(root, QStringLiteral("sheets")), QStringLiteral("sheet"))) {
        const QString id = PrefixedAttribute(s, QStringLiteral("id"));
        // Counted before the type is known: with a chart sheet as tab 0 and a worksheet as tab 1,
        // activeTab 1 becomes index 0 in sheets_.
        const int thisTab = tab++;
        for (const Rel& rel : rels) {
            // A tab whose relationship is missing or is not a worksheet gets no entry, and
            // sheetNames does not list it.
            if (rel.id != id || !rel.type.endsWith(QLatin1String("/worksheet")))
                continue;
            SheetEntry entry;
            entry.name = s.attribute(QStringLiteral("name"));
            entry.partName = ResolvePartTarget(workbookPart_, rel.target);
            if (!package_.contains(entry.partName)) {
                error = QStringLiteral("%1 is missing.").arg(what(entry.partName));
                return false;
            }
            entry.sheet.reset(new Worksheet(this, entry.name, entry.partName));
            const std::unique_ptr<QIODevice> device = package_.openPart(entry.partName, error);
            if (!device || !entry.sheet->load(*device, error))
                return false;
            // Taken before the push, so the size is the index this entry is about to get.
            if (thisTab == activeTab)
                activeTab_ = int(sheets_.size());
            sheets_.push_back(std::move(entry));
        }
    }
    // The active tab was not a worksheet or lies out of range, so the first worksheet takes its
    // place.
    if (activeTab_ < 0)
        activeTab_ = 0;
    return true;
}

// Empty for a workbook that has never been saved.
QString Workbook::name() const
{
    return path_.isEmpty() ? QString() : QFileInfo(path_).fileName();
}

QString Workbook::fullPath() const
{
    return path_;
}

QStringList Workbook::sheetNames() const
{
    QStringList out;
    for (const SheetEntry& e : sheets_)
        out << e.name;
    return out;
}

// Names are compared without regard to case, as spreadsheet programs do, and an unknown name gives
// nullptr. The pointer still belongs to the workbook.
Worksheet* Workbook::sheet(const QString& name)
{
    for (SheetEntry& e : sheets_) {
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return e.sheet.get();
    }
    return nullptr;
}

Worksheet* Workbook::sheetAt(int index)
{
    return index >= 0 && index < int(sheets_.size()) ? sheets_[index].sheet.get() : nullptr;
}

Worksheet* Workbook::activeSheet()
{
    // nullptr only when the workbook has no worksheets.
    return sheetAt(activeTab_) ? sheetAt(activeTab_) : sheetAt(0);
}

QString Workbook::sharedString(int index) const
{
    // An index outside the table reads as an empty text, so a bad reference in a cell does not
    // stop the reading.
    return index >= 0 && index < int(sharedStrings_.size()) ? sharedTexts_.text(sharedStrings_[std::size_t(index)])
                                                            : QString();
}

// The time recorded inside the workbook, not that of the file on disk. A missing part, unreadable
// XML and an absent or malformed date all give no value.
std::optional<QDateTime> Workbook::lastSaveTime() const
{
    QDomDocument core;
    QString error;
    if (!package_.contains(kCorePart) || !ParseXmlPart(package_.part(kCorePart), core, QString(), error))
        return std::nullopt;
    const QDomElement modified = FirstChild(core.documentElement(), QStringLiteral("modified"));
    const QDateTime when = QDateTime::fromString(modified.text().trimmed(), Qt::ISODate);
    if (modified.isNull() || !when.isValid())
        return std::nullopt;
    return when.toLocalTime();
}

void Workbook::shiftDefinedNames(const QString& sheetName, int atRow, int count)
{
    QDomElement names = FirstChild(workbookXml_.documentElement(), QStringLiteral("definedNames"));
    for (QDomElement n : ChildElements(names, QStringLiteral("definedName"))) {
        const QString before = n.text();
        // The name is rewritten only if its formula really changed, so a shift that touches no
        // name does not mark the workbook XML as changed.
        const QString after = ShiftFormulaRows(before, sheetName, false, atRow, count);
        if (after != before) {
            n.firstChild().setNodeValue(after);
            workbookDirty_ = true;
        }
    }
}

namespace {

// Adds or removes an override of the content-type list.
void EditContentTypes(XlsxPackage& package, const QString& partName, const QString& contentType)
{
    QDomDocument types;
    QString error;
    if (!ParseXmlPart(package.part(kContentTypes), types, QString(), error))
        return;
    QDomElement root = types.documentElement();
    // Content types list parts with a leading slash, while part names in the package have none.
    const QString name = u'/' + partName;
    // The old entry is removed even when a new one follows, so a part never has two overrides. An
    // empty `contentType` ends here and is a plain removal.
    for (const QDomElement& o : ChildElements(root, QStringLiteral("Override"))) {
        if (o.attribute(QStringLiteral("PartName")).compare(name, Qt::CaseInsensitive) == 0)
            root.removeChild(o);
    }
    if (!contentType.isEmpty()) {
        QDomElement o = NewElementLike(root, QStringLiteral("Override"));
        o.setAttribute(QStringLiteral("PartName"), name);
        o.setAttribute(QStringLiteral("ContentType"), contentType);
        root.appendChild(o);
    }
    package.setPart(kContentTypes, SerializeXmlPart(types));
}

// Adds a relationship of `owner` to `target` (a part name) unless one of that type exists.
void AddRelationship(XlsxPackage& package, const QString& owner, const QString& type, const QString& target)
{
    const QString relsPart = RelationshipsPartOf(owner);
    QDomDocument rels;
    QString error;
    // A missing or unreadable relationships part is replaced by an empty one.
    if (!package.contains(relsPart) || !ParseXmlPart(package.part(relsPart), rels, QString(), error)) {
        rels = QDomDocument();
        rels.setContent(QStringLiteral("<Relationships xmlns=\"%1\"/>").arg(kRelNs));
    }
    QDomElement root = rels.documentElement();
    QStringList ids;
    for (const QDomElement& e : ChildElements(root, QStringLiteral("Relationship"))) {
        if (e.attribute(QStringLiteral("Type")) == type)
            return;
        ids << e.attribute(QStringLiteral("Id"));
    }
    // Takes the lowest free number: with rId1 and rId3 in use the new id is rId2.
    int n = 1;
    while (ids.contains(QStringLiteral("rId%1").arg(n)))
        ++n;
    QDomElement e = NewElementLike(root, QStringLiteral("Relationship"));
    e.setAttribute(QStringLiteral("Id"), QStringLiteral("rId%1").arg(n));
    e.setAttribute(QStringLiteral("Type"), type);
    // Written relative to the owner's folder where possible: for xl/workbook.xml, xl/styles.xml
    // becomes "styles.xml", and docProps/core.xml becomes "/docProps/core.xml". An owner without a
    // folder leaves the target as it is.
    const QString ownerFolder = owner.contains(u'/') ? owner.left(owner.lastIndexOf(u'/') + 1) : QString();
    e.setAttribute(QStringLiteral("Target"),
                   target.startsWith(ownerFolder) ? target.mid(ownerFolder.size()) : u'/' + target);
    root.appendChild(e);
    package.setPart(relsPart, SerializeXmlPart(rels));
}

} // namespace

// Removes the calculation chain with its content type and relationship, since a reference to a
// part that is gone would make the package inconsistent. Spreadsheet programs build the chain
// again when they need it.
void Workbook::dropCalcChain()
{
    const QString relsPart = RelationshipsPartOf(workbookPart_);
    QDomDocument rels;
    QString error;
    if (!package_.contains(relsPart) || !ParseXmlPart(package_.part(relsPart), rels, QString(), error))
        return;
    bool changed = false;
    // ChildElements returns a list of its own, so removing elements from the document does not
    // disturb the loop.
    for (const QDomElement& e : ChildElements(rels.documentElement(), QStringLiteral("Relationship"))) {
        if (!e.attribute(QStringLiteral("Type")).endsWith(QLatin1String("/calcChain")))
            continue;
        const QString part = ResolvePartTarget(workbookPart_, e.attribute(QStringLiteral("Target")));
        package_.removePart(part);
        EditContentTypes(package_, part, QString());
        rels.documentElement().removeChild(e);
        changed = true;
    }
    if (changed)
        package_.setPart(relsPart, SerializeXmlPart(rels));
}

void Workbook::setCoreModified(const QDateTime& utc)
{
    // A part made here also needs its content type and a relationship from the package root, or
    // readers would not find it.
    if (!package_.contains(kCorePart)) {
        package_.setPart(kCorePart, QByteArray(kNewCore));
        EditContentTypes(package_, kCorePart,
                         QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml"));
        AddRelationship(package_, QString(),
                        QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
                                       "core-properties"),
                        kCorePart);
    }
    QDomDocument core;
    QString error;
    if (!ParseXmlPart(package_.part(kCorePart), core, QString(), error)) {
        // An unreadable property part is replaced rather than carried along.
        core.setContent(QByteArray(kNewCore));
    }
    QDomElement root = core.documentElement();
    // The element and attribute below are created with their prefixes as plain text, so the root
    // must declare both namespaces; a file from another program may not.
    if (!root.hasAttribute(QStringLiteral("xmlns:dcterms")))
        root.setAttribute(QStringLiteral("xmlns:dcterms"), QStringLiteral("http://purl.org/dc/terms/"));
    if (!root.hasAttribute(QStringLiteral("xmlns:xsi")))
        root.setAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    QDomElement modified = FirstChild(root, QStringLiteral("modified"));
    if (modified.isNull()) {
        modified = core.createElement(QStringLiteral("dcterms:modified"));
        root.appendChild(modified);
    }
    modified.setAttribute(QStringLiteral("xsi:type"), QStringLiteral("dcterms:W3CDTF"));
    // The old time is cleared first, or the new one would be added behind it.
    while (modified.hasChildNodes())
        modified.removeChild(modified.firstChild());
    // The Z in the pattern is literal text, so it is right only because the value is converted to
    // UTC here.
    modified.appendChild(core.createTextNode(utc.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"))));
    package_.setPart(kCorePart, SerializeXmlPart(core));
}

// Brings package_ up to date and then writes it. `path` may differ from the present one, and the
// workbook belongs to the new file afterwards. When the write fails, path_ and the sheets' dirty
// flags keep their values, so the save can be tried again.
bool Workbook::save(const QString& path, QString& error)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    // Edited sheets are written straight into the new package, never held whole in memory.
    std::map<QString, XlsxPackage::PartWriter> generated;
    for (const SheetEntry& e : sheets_) {
        if (e.sheet->dirty_) {
            // The writer runs later, inside package_.write, and holds a plain pointer; the sheet
            // lives long enough because sheets_ does not change before then.
            const Worksheet* sheet = e.sheet.get();
            generated[e.partName] = [sheet](QIODevice& out) { return sheet->write(out); };
        }
    }
    if (!generated.empty())
        dropCalcChain(); // the cell order it records may no longer hold
    // Must come before the package is written, as edited sheets may use style indices the stored
    // part does not have yet.
    if (styles_.isDirty()) {
        if (stylesPart_.isEmpty()) {
            stylesPart_ = ResolvePartTarget(workbookPart_, QStringLiteral("styles.xml"));
            EditContentTypes(package_, stylesPart_,
                             QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"));
            AddRelationship(package_, workbookPart_,
                            QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles"),
                            stylesPart_);
        }
        package_.setPart(stylesPart_, styles_.save());
    }
    if (fullCalc_) {
        QDomElement root = workbookXml_.documentElement();
        QDomElement calcPr = FirstChild(root, QStringLiteral("calcPr"));
        if (calcPr.isNull()) {
            calcPr = NewElementLike(root, QStringLiteral("calcPr"));
            // Looks for the first child that must follow calcPr. If there is none, calcPr can go
            // at the end.
            QDomElement before;
            for (QDomElement e = root.firstChildElement(); !e.isNull() && before.isNull(); e = e.nextSiblingElement()) {
                if (kAfterCalcPr.contains(LocalName(e)))
                    before = e;
            }
            if (before.isNull())
                root.appendChild(calcPr);
            else
                root.insertBefore(calcPr, before);
        }
        // Makes the program that opens the file recalculate its formulas instead of trusting the
        // stored results. Setting the flag changes the workbook XML, so it has to happen before
        // the dirty check below.
        calcPr.setAttribute(QStringLiteral("fullCalcOnLoad"), 1);
        workbookDirty_ = true;
    }
    if (workbookDirty_)
        package_.setPart(workbookPart_, SerializeXmlPart(workbookXml_));
    // Done on each save, even if nothing else has changed.
    setCoreModified(Now().toUTC());
    if (!package_.write(full, error, generated))
        return false;
    for (const SheetEntry& e : sheets_)
        e.sheet->dirty_ = false;
    path_ = full;
    return true;
}

// Saves the book and opens it in the user's default program. An empty `path` stands for a new file
// in the temp folder.
bool ShowWorkbookToUser(Workbook& book, const QString& path, QString& savedPath, QString& error)
{
    QString target = path;
    if (target.isEmpty()) {
        const QString folder = GetTempFolder();
        // Reserve a unique name; the save then replaces the empty file.
        QTemporaryFile reserve(QDir(folder).filePath(QStringLiteral("kRV_XXXXXX.xlsx")));
        // The object goes out of scope before the save and would otherwise delete the file, giving
        // up the reserved name.
        reserve.setAutoRemove(false);
        if (!reserve.open()) {
            error = QStringLiteral("Cannot create a workbook file in \"%1\".").arg(QDir::toNativeSeparators(folder));
            return false;
        }
        // The actual name, with the X placeholders filled in, is known only after open.
        target = reserve.fileName();
    }
    if (!book.save(target, error)) {
        // Only the file reserved above is removed; a path given by the caller is left alone.
        if (path.isEmpty())
            QFile::remove(target);
        return false;
    }
    // Set before the program is started, so the caller knows where the workbook is even if opening
    // it fails.
    savedPath = book.fullPath();
    IDesktopService* desktop = DesktopService();
    // Without a desktop service the saved file is the whole result and counts as success.
    if (desktop && !OpenWithDefaultProgramOrSay(desktop, savedPath)) {
        error = QStringLiteral("Cannot open \"%1\" with the default program.").arg(QDir::toNativeSeparators(savedPath));
        return false;
    }
    return true;
}

} // namespace korvane::workbook
