/*
 * Reads an Aton library XML file and turns the items whose code is found in an index of PADS part
 * types into AtonPartRec records. ReadLibraryElements first collects the elements in one pass;
 * ReadLibraryFile then looks up each item, appends a record per match, and only afterwards hands
 * the "item_attribute" elements to those records. The records and their count belong to the caller
 * and grow from call to call. Both public functions run this same path and differ in their logging
 * and in how they return the duplicate lines.
 */
#include "aton/workflows/AtonLibraryReader.h"

#include "common/DebugLog.h"
#include "common/MessageBox.h"
#include "common/RunState.h"
#include "common/StringArrays.h"
#include "common/UiServices.h"
#include "common/XmlDepth.h"
#include "pads/ListProbes.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QXmlStreamReader>

namespace korvane {

namespace {

// The one switch between the two public readers. With clientCopy set, the step-by-step log lines
// and the notes on unmatched codes are left out, and the duplicate lines are written from the
// start of the caller's list.
struct ReaderVariant {
    bool clientCopy = false;
    QString name() const { return clientCopy ? QStringLiteral("PickAtonLibDataFrXMLAllN") : QStringLiteral("PickAtonLibDataFrXMLAll"); }
};

// One element of the file that the reader takes ("item" or "item_attribute"): its child elements
// in order, each with its name as written and its text (that of every element inside it, as a
// document tree gives it).
struct ChildText {
    QString tag;
    QString text;
};
using ElementChildren = QList<ChildText>;

// An "item_attribute" directly inside an "item" lands in both lists: as a child of that item and
// as an element of its own.
struct LibraryElements {
    QList<ElementChildren> items;
    QList<ElementChildren> attributes;
};

// Reads the file in one streaming pass, collecting every "item" and "item_attribute" element at
// any depth in document order; on failure the line of the error (at least 1) in *errorLine. A
// document type declaration and elements nested deeper than kMaxXmlDepth are refused. No document
// tree is built: at 10,000 items its build cost far more than ten times that of 1,000 and varied
// from run to run with the allocator's state.
//
// The texts are those Qt's document tree of the file gives: a run of characters that is only
// white space (after trimming) is left out unless it is a CDATA section; comments and processing
// instructions add nothing.
bool ReadLibraryElements(const QString& path, LibraryElements& out, int* errorLine)
{
    QFile file(path);
    // The -1 cannot be taken for a line number, since those start at 1.
    if (!file.open(QIODevice::ReadOnly)) {
        *errorLine = -1;
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // An element being collected: its depth, its list and place in it, and the child element
    // whose text is being gathered (-1 between children).
    struct Open {
        int depth;
        QList<ElementChildren>* list;
        // An index instead of a reference, because appending another element to the same list can
        // move its contents in memory.
        qsizetype at;
        qsizetype child;
    };
    // Works as a stack with the outermost element first; nested elements of interest are open
    // together and each gathers its own children.
    QList<Open> open;
    QXmlStreamReader reader(bytes);
    XmlDepthLimit depth;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Take must see each token that is processed, as it keeps the depth used below. Refusing
        // the type declaration also means the file can declare no entities that expand into more
        // text.
        if (token == QXmlStreamReader::DTD || !depth.Take(token)) {
            *errorLine = static_cast<int>(qMax<qint64>(1, reader.lineNumber()));
            return false;
        }
        if (token == QXmlStreamReader::StartElement) {
            const QStringView tag = reader.qualifiedName();
            // Only a tag exactly one level below an open element starts a new child. With an item
            // at depth 2, <a>x<b>y</b></a> makes one child "a" at depth 3; "b" at depth 4 starts
            // none, so the text of "a" becomes "xy".
            for (Open& o : open) {
                if (depth.Depth() == o.depth + 1) {
                    (*o.list)[o.at].append(ChildText{tag.toString(), QString()});
                    o.child = (*o.list)[o.at].size() - 1;
                }
            }
            QList<ElementChildren>* list = tag == QLatin1String("item")             ? &out.items
                                           : tag == QLatin1String("item_attribute") ? &out.attributes
                                                                                    : nullptr;
            if (list) {
                list->append(ElementChildren());
                open.append(Open{depth.Depth(), list, list->size() - 1, -1});
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // Depth() is already that of the parent of the element that ends.
            if (!open.isEmpty() && open.last().depth == depth.Depth() + 1)
                open.removeLast();
            // Back at the level of the open element, no child is current, so text between two
            // children is not gathered.
            for (Open& o : open)
                if (depth.Depth() == o.depth)
                    o.child = -1;
        } else if (token == QXmlStreamReader::Characters && !reader.isWhitespace()
                   && (reader.isCDATA() || !reader.text().trimmed().isEmpty())) {
            // Text goes to the current child of each open element, so an outer element also
            // receives the text of one nested in it.
            for (const Open& o : open)
                if (o.child >= 0)
                    (*o.list)[o.at][o.child].text += reader.text();
        }
    }
    // Malformed or cut-off XML ends the loop in the same way as a complete file, so the error has
    // to be asked for here. Elements collected before the error are still in the output.
    if (reader.hasError()) {
        *errorLine = static_cast<int>(qMax<qint64>(1, reader.lineNumber()));
        return false;
    }
    return true;
}

void NoteMatches(const QList<qint32>& positions, const QList<PtypeItemCodeRec>& index, QStringList& names,
                 QStringList& duplicates)
{
    // A library name is noted once, in the order first met. Duplicate lines arise only when a code
    // has several positions, and then one for each: a code found twice gives two lines.
    for (const qint32 p : positions) {
        const PtypeItemCodeRec& entry = index.at(p);
        if (!names.contains(entry.LibraryName))
            names.append(entry.LibraryName);
        if (positions.size() > 1)
            duplicates.append(entry.ItemCode + QLatin1Char('\t') + entry.ItemVer + QLatin1Char('\t') + entry.PtypeName +
                              QLatin1Char('\t') + entry.LibraryName);
    }
}

qint32 ReadLibraryFile(const ReaderVariant& variant, const QString& path, QList<AtonPartRec>& parts, IProgress* progress,
                       qint32& count, bool allFields, const QStringList& fields, QStringList& libraryNames, bool useVersion,
                       QStringList& duplicateLines, const QString& logPath, const QList<PtypeItemCodeRec>& index)
{
    const bool debug = CurrentRun().blnDebug;
    const auto log = [&](const QString& line) {
        if (debug && !variant.clientCopy)
            AppendToLog(line, logPath);
    };
    const QString fn = variant.name();
    log(QStringLiteral("   Function '") + fn + QStringLiteral("', about to load file '") + path + QLatin1Char('\''));
    LibraryElements elements;
    int errorLine = 0;
    if (!ReadLibraryElements(path, elements, &errorLine)) {
        MsgBox(QStringLiteral("Parser error in loading xml library, file \"") + path + QStringLiteral("\". Error code: ") +
                   QString::number(errorLine),
               MsgButtons::OK, QStringLiteral("Problem..."));
        // Parts, count and libraryNames keep the caller's values here, so this 0 can differ from
        // count.
        return 0;
    }
    log(QStringLiteral("   Function '") + fn + QStringLiteral("',  '") + path + QStringLiteral("' loaded, picking 'item'"));

    QStringList names;
    QStringList duplicates;
    // Built once for the file. The positions it returns are used as places in the index, so both
    // must come from the same list.
    const PtypeCodeLookup lookup(index);
    // Sums the time of the lookups alone; loading the file and building records are not in it.
    double searchSeconds = 0;
    QElapsedTimer timer;
    const QList<ElementChildren>& items = elements.items;
    if (progress)
        progress->SetMax(int(items.size()));
    for (int n = 1; n <= items.size(); ++n) {
        if (progress)
            progress->SetValue(n);
        const ElementChildren& children = items.at(n - 1);
        QString code;
        QString version;
        QList<qint32> positions;
        bool found = false;
        // Code and version may stand in either order, so all children are read before the pair is
        // looked up. If a tag is repeated, the last one counts.
        if (useVersion) {
            for (const ChildText& child : children) {
                const QString& tag = child.tag;
                if (tag == QLatin1String("item_code"))
                    code = child.text;
                else if (tag == QLatin1String("item_ver") || tag == QLatin1String("item_version"))
                    version = child.text;
            }
            timer.start();
            found = lookup.FindByCodeVer(code, version, positions);
            searchSeconds += timer.nsecsElapsed() / 1e9;
            if (found)
                NoteMatches(positions, index, names, duplicates);
        } else {
            // Here the code alone decides the match, so the lookup can run as soon as "item_code"
            // is met. The version is still gathered, because it goes into the record.
            for (const ChildText& child : children) {
                const QString& tag = child.tag;
                if (tag == QLatin1String("item_ver") || tag == QLatin1String("item_version")) {
                    version = child.text;
                } else if (tag == QLatin1String("item_code")) {
                    QList<qint32> matched;
                    timer.start();
                    const bool hit = lookup.FindByCode(child.text, matched);
                    searchSeconds += timer.nsecsElapsed() / 1e9;
                    if (hit) {
                        code = child.text;
                        positions = matched;
                        NoteMatches(positions, index, names, duplicates);
                        found = true;
                    } else if (debug && !variant.clientCopy) {
                        // In debug mode, unmatched codes share the list of duplicate lines, so
                        // that list can hold lines although no code is duplicated.
                        duplicates.append(QStringLiteral("item_code\tNot in currently loaded libraries"));
                    }
                }
            }
        }
        if (!found)
            continue;
        QList<NameValueRec> attributes;
        // The version is the first attribute of each record, even when empty. The loop below
        // therefore skips "item_ver", which would otherwise appear twice.
        attributes.append(NameValueRec{{}, QStringLiteral("item_ver"), version});
        for (const ChildText& child : children) {
            const QString& tag = child.tag;
            if (tag == QLatin1String("item_code") || tag == QLatin1String("item_ver") || tag.isEmpty())
                continue;
            if (allFields || IsStrInArr(tag, fields))
                attributes.append(NameValueRec{{}, tag, child.text});
        }
        // Each matched position gets its own record: a code held by two part types gives two
        // records with equal attributes but their own library and part type names.
        for (const qint32 p : positions) {
            AtonPartRec rec;
            rec.ItemCode = code;
            rec.ItemVer = version;
            rec.LibraryName = index.at(p).LibraryName;
            rec.PtypeName = index.at(p).PtypeName;
            rec.Attributes = attributes;
            rec.AttrCount = attributes.size();
            // The count, not the list's size, says where the next record goes. With a count of 3
            // and a list of 10, the list is cut to 4 and the record stored at index 3.
            parts.resize(count + 1);
            parts[count] = rec;
            ++count;
        }
    }
    log(QStringLiteral("   Function '") + fn + QStringLiteral("', about to collect tags 'item_attribute' from file '") + path +
        QLatin1Char('\''));

    // Without records there is nothing to attach attributes to. The lookup by code is built after
    // the item loop, once the list has stopped growing, and covers records from earlier calls too.
    if (count > 0) {
        const AtonPartsByCode byCode(parts, count);
        const QList<ElementChildren>& attributeElements = elements.attributes;
        if (progress) {
            // The value goes back to 1 before the maximum changes, so the item loop's last value
            // does not stand above a smaller new maximum. With 4 elements the maximum is 5 and the
            // last value set is 4.
            progress->SetValue(1);
            progress->SetMax(int(attributeElements.size()) + 1);
        }
        for (int k = 1; k <= attributeElements.size(); ++k) {
            if (progress && k < progress->Max())
                progress->SetValue(k);
            QString code, version, value, attributeCode, heading;
            for (const ChildText& child : attributeElements.at(k - 1)) {
                const QString& tag = child.tag;
                if (tag == QLatin1String("item_code"))
                    code = child.text;
                else if (tag == QLatin1String("item_version") || tag == QLatin1String("item_ver"))
                    version = child.text;
                else if (tag == QLatin1String("tech_value"))
                    value = child.text;
                else if (tag == QLatin1String("attribute_code"))
                    attributeCode = child.text;
                else if (tag == QLatin1String("header_text"))
                    heading = child.text;
            }
            // The header text names the attribute when there is one, with the attribute code as
            // fallback: "Tolerance" with code "A17" is stored as "Tolerance". The field filter
            // below tests the name chosen here.
            const QString name = heading.isEmpty() ? attributeCode : heading;
            if (allFields || IsStrInArrNoCase(name, fields))
                byCode.AddToPtyp(code, version, NameValueRec{{}, name, value}, parts);
        }
    }
    if (variant.clientCopy) {
        if (debug)
            AppendToLog(QStringLiteral("   Function 'PickAtonLibDataFrXMLAllN', link data to Ptypes, time: ") +
                            QString::number(searchSeconds, 'f', 6),
                        logPath);
        // The lines go to the front of the caller's list, which is lengthened only when too short;
        // without new lines it is left alone.
        if (!duplicates.isEmpty()) {
            if (duplicateLines.size() < duplicates.size())
                duplicateLines.resize(duplicates.size());
            for (qsizetype i = 0; i < duplicates.size(); ++i)
                duplicateLines[i] = duplicates.at(i);
        }
    } else {
        log(QStringLiteral("   Function 'PickAtonLibDataFrXMLAll', link data to Ptypes, time: ") +
            QString::number(searchSeconds, 'f', 6));
        log(QStringLiteral("   Function 'PickAtonLibDataFrXMLAll', processing '") + path + QStringLiteral("' completed at ") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        // This variant hands its lines to the caller's list one at a time instead of writing over
        // its first entries.
        for (const QString& line : duplicates)
            AppendToStringArray(duplicateLines, line);
    }
    // Replaces the caller's list, so it names the libraries matched by this file only.
    libraryNames = names;
    return count;
}

} // namespace

// Writes each step to the log when debug mode is on. The result is the running count, earlier
// files included, except after a load error.
qint32 PickAtonLibDataFrXMLAll(const QString& path, QList<AtonPartRec>& parts, IProgress* progress, qint32& count,
                               bool allFields, const QStringList& fields, QStringList& libraryNames, bool useVersion,
                               QStringList& duplicateLines, const QString& logPath, const QList<PtypeItemCodeRec>& index)
{
    return ReadLibraryFile(ReaderVariant{false}, path, parts, progress, count, allFields, fields, libraryNames, useVersion,
                           duplicateLines, logPath, index);
}

// Takes its matches from the index passed as clientIndex and, in debug mode, logs only the time
// spent on lookups.
qint32 PickAtonLibDataFrXMLAllN(const QString& path, QList<AtonPartRec>& parts, IProgress* progress, qint32& count,
                                bool allFields, const QStringList& fields, QStringList& libraryNames, bool useVersion,
                                QStringList& duplicateLines, const QString& logPath,
                                const QList<PtypeItemCodeRec>& clientIndex)
{
    return ReadLibraryFile(ReaderVariant{true}, path, parts, progress, count, allFields, fields, libraryNames, useVersion,
                           duplicateLines, logPath, clientIndex);
}

} // namespace korvane
