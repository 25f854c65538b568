#include "aton/workflows/AtonLibraryReader.h"

#include "common/DebugLog.h"
#include "common/MessageBox.h"
#include "common/RunState.h"
#include "common/StringArrays.h"
#include "common/UiServices.h"
#include "common/XmlDepth.h"
#include "pads/ListProbes.h"

#include <QBuffer>
#include <QDateTime>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QXmlStreamReader>

namespace korvane {

namespace {

struct ReaderVariant {
    bool clientCopy = false;
    QString name() const { return clientCopy ? QStringLiteral("PickAtonLibDataFrXMLAllN") : QStringLiteral("PickAtonLibDataFrXMLAll"); }
};

// Parses the file; on failure the line of the error (at least 1) in *errorLine. A first pass
// refuses a document type declaration and elements nested deeper than kMaxXmlDepth before the
// document is built.
bool LoadLibraryXml(const QString& path, QDomDocument& doc, int* errorLine)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *errorLine = -1;
        return false;
    }
    const QByteArray bytes = file.readAll();
    {
        // The checking reader (and its decoded copy of the whole file) is gone before the
        // document is built, so the tree's many small nodes do not land around its buffers.
        QXmlStreamReader reader(bytes);
        XmlDepthLimit depth;
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::DTD || !depth.Take(token)) {
                *errorLine = static_cast<int>(qMax<qint64>(1, reader.lineNumber()));
                return false;
            }
        }
        if (reader.hasError()) {
            *errorLine = static_cast<int>(qMax<qint64>(1, reader.lineNumber()));
            return false;
        }
    }
    QString error;
    int line = 0;
    // Built from a device, not from the bytes themselves: the document built straight from a
    // byte array took about three times as long at 10,000 items as at 1,000 per item.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    if (!doc.setContent(&buffer, false, &error, &line)) {
        *errorLine = qMax(1, line);
        return false;
    }
    return true;
}

QList<QDomElement> ChildElements(const QDomElement& parent)
{
    QList<QDomElement> out;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        out.append(e);
    return out;
}

void NoteMatches(const QList<qint32>& positions, const QList<PtypeItemCodeRec>& index, QStringList& names,
                 QStringList& duplicates)
{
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
    QDomDocument doc;
    int errorLine = 0;
    if (!LoadLibraryXml(path, doc, &errorLine)) {
        MsgBox(QStringLiteral("Parser error in loading xml library, file \"") + path + QStringLiteral("\". Error code: ") +
                   QString::number(errorLine),
               MsgButtons::OK, QStringLiteral("Problem..."));
        return 0;
    }
    log(QStringLiteral("   Function '") + fn + QStringLiteral("',  '") + path + QStringLiteral("' loaded, picking 'item'"));

    QStringList names;
    QStringList duplicates;
    const PtypeCodeLookup lookup(index);
    double searchSeconds = 0;
    QElapsedTimer timer;
    const QDomNodeList items = doc.elementsByTagName(QStringLiteral("item"));
    if (progress)
        progress->SetMax(items.size());
    for (int n = 1; n <= items.size(); ++n) {
        if (progress)
            progress->SetValue(n);
        const QDomElement item = items.at(n - 1).toElement();
        const QList<QDomElement> children = ChildElements(item);
        QString code;
        QString version;
        QList<qint32> positions;
        bool found = false;
        if (useVersion) {
            for (const QDomElement& child : children) {
                const QString tag = child.tagName();
                if (tag == QLatin1String("item_code"))
                    code = child.text();
                else if (tag == QLatin1String("item_ver") || tag == QLatin1String("item_version"))
                    version = child.text();
            }
            timer.start();
            found = lookup.FindByCodeVer(code, version, positions);
            searchSeconds += timer.nsecsElapsed() / 1e9;
            if (found)
                NoteMatches(positions, index, names, duplicates);
        } else {
            for (const QDomElement& child : children) {
                const QString tag = child.tagName();
                if (tag == QLatin1String("item_ver") || tag == QLatin1String("item_version")) {
                    version = child.text();
                } else if (tag == QLatin1String("item_code")) {
                    QList<qint32> matched;
                    timer.start();
                    const bool hit = lookup.FindByCode(child.text(), matched);
                    searchSeconds += timer.nsecsElapsed() / 1e9;
                    if (hit) {
                        code = child.text();
                        positions = matched;
                        NoteMatches(positions, index, names, duplicates);
                        found = true;
                    } else if (debug && !variant.clientCopy) {
                        duplicates.append(QStringLiteral("item_code\tNot in currently loaded libraries"));
                    }
                }
            }
        }
        if (!found)
            continue;
        QList<NameValueRec> attributes;
        attributes.append(NameValueRec{{}, QStringLiteral("item_ver"), version});
        for (const QDomElement& child : children) {
            const QString tag = child.tagName();
            if (tag == QLatin1String("item_code") || tag == QLatin1String("item_ver") || tag.isEmpty())
                continue;
            if (allFields || IsStrInArr(tag, fields))
                attributes.append(NameValueRec{{}, tag, child.text()});
        }
        for (const qint32 p : positions) {
            AtonPartRec rec;
            rec.ItemCode = code;
            rec.ItemVer = version;
            rec.LibraryName = index.at(p).LibraryName;
            rec.PtypeName = index.at(p).PtypeName;
            rec.Attributes = attributes;
            rec.AttrCount = attributes.size();
            parts.resize(count + 1);
            parts[count] = rec;
            ++count;
        }
    }
    log(QStringLiteral("   Function '") + fn + QStringLiteral("', about to collect tags 'item_attribute' from file '") + path +
        QLatin1Char('\''));

    if (count > 0) {
        const AtonPartsByCode byCode(parts, count);
        const QDomNodeList elements = doc.elementsByTagName(QStringLiteral("item_attribute"));
        if (progress) {
            progress->SetValue(1);
            progress->SetMax(elements.size() + 1);
        }
        for (int k = 1; k <= elements.size(); ++k) {
            if (progress && k < progress->Max())
                progress->SetValue(k);
            QString code, version, value, attributeCode, heading;
            for (const QDomElement& child : ChildElements(elements.at(k - 1).toElement())) {
                const QString tag = child.tagName();
                if (tag == QLatin1String("item_code"))
                    code = child.text();
                else if (tag == QLatin1String("item_version") || tag == QLatin1String("item_ver"))
                    version = child.text();
                else if (tag == QLatin1String("tech_value"))
                    value = child.text();
                else if (tag == QLatin1String("attribute_code"))
                    attributeCode = child.text();
                else if (tag == QLatin1String("header_text"))
                    heading = child.text();
            }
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
        for (const QString& line : duplicates)
            AppendToStringArray(duplicateLines, line);
    }
    libraryNames = names;
    return count;
}

} // namespace

qint32 PickAtonLibDataFrXMLAll(const QString& path, QList<AtonPartRec>& parts, IProgress* progress, qint32& count,
                               bool allFields, const QStringList& fields, QStringList& libraryNames, bool useVersion,
                               QStringList& duplicateLines, const QString& logPath, const QList<PtypeItemCodeRec>& index)
{
    return ReadLibraryFile(ReaderVariant{false}, path, parts, progress, count, allFields, fields, libraryNames, useVersion,
                           duplicateLines, logPath, index);
}

qint32 PickAtonLibDataFrXMLAllN(const QString& path, QList<AtonPartRec>& parts, IProgress* progress, qint32& count,
                                bool allFields, const QStringList& fields, QStringList& libraryNames, bool useVersion,
                                QStringList& duplicateLines, const QString& logPath,
                                const QList<PtypeItemCodeRec>& clientIndex)
{
    return ReadLibraryFile(ReaderVariant{true}, path, parts, progress, count, allFields, fields, libraryNames, useVersion,
                           duplicateLines, logPath, clientIndex);
}

} // namespace korvane
