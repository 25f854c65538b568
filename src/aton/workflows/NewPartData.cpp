/*
 * Reads part types, logic families and default attribute names from the back-end database and
 * builds the text of a PADS library file holding one part type. The queries share the connection
 * from adoConn(), so a back end has to be open before they are called. Attribute lists go through
 * duplicate removal and merging, which change neither input, and then into the line builder, which
 * filters them once more. The line builder takes the part-type name as it comes; testing that name
 * is a separate step for the caller.
 */
#include "aton/workflows/NewPartData.h"

#include "common/CodePage.h"
#include "common/StringArrays.h"
#include "common/TextFiles.h"
#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "library/formats/PartDataLookups.h"
#include "library/formats/PtypeRecords.h"

#include <QSqlQuery>
#include <QVariant>

namespace korvane {

bool FindPtypeInBackEnd(const QString& typedName, QString& libraryName)
{
    // GetLibAndIDOfPtype also delivers the row's id, which is dropped here because callers need
    // only the library name.
    qint64 id = 0;
    return GetLibAndIDOfPtype(EncodePtypeName(typedName), libraryName, id);
}

bool GetPtypeLFAndLib(const QString& ptypeName, QString& logicFamily, QString& libraryName)
{
    QSqlQuery q(adoConn());
    // The name is compared as given, without EncodePtypeName, so it must already be in its stored
    // form. If several rows share the name, the one with the lowest QX_ID wins. Both output
    // strings stay untouched when false is returned.
    if (!RunQuery(q,
                  QStringLiteral("SELECT DISTINCT QX_LogicFamily, \"QX_LIBRARY NAME\", QX_ID FROM Parttypes "
                                 "WHERE QX_PTypeName = :name ORDER BY QX_ID"),
                  {{QStringLiteral(":name"), ptypeName}})
        || !q.next())
        return false;
    logicFamily = q.value(0).toString();
    libraryName = q.value(1).toString();
    return true;
}

bool ReadLogicFamilies(QStringList& families)
{
    QSqlQuery q(adoConn());
    if (!RunQuery(q, QStringLiteral("SELECT DISTINCT QX_LogicFamily FROM Parttypes WHERE QX_LogicFamily IS NOT NULL "
                                    "ORDER BY QX_LogicFamily")))
        return false;
    // Rows are appended, so the caller has to clear the list first or old entries stay in front.
    while (q.next())
        families << q.value(0).toString();
    return true;
}

QStringList GetDefaultAttrsByLF(const QString& logicFamily)
{
    QStringList names;
    QSqlQuery q(adoConn());
    if (!RunQuery(q,
                  QStringLiteral("SELECT tblLfamAttrs.AttrNm FROM (tblLFamAttrsList INNER JOIN tblLfamAttrs ON "
                                 "tblLFamAttrsList.idAttr = tblLfamAttrs.aID) INNER JOIN tblLfamsForAttrs ON "
                                 "tblLFamAttrsList.idLF = tblLfamsForAttrs.lfID WHERE tblLfamsForAttrs.LogicFamily = :lf "
                                 "ORDER BY tblLfamAttrs.AttrNm"),
                  {{QStringLiteral(":lf"), logicFamily}}))
        return names;
    // A failed query and a family without attributes both give an empty list; the caller cannot
    // tell them apart.
    while (q.next()) {
        if (!q.value(0).isNull())
            names << q.value(0).toString();
    }
    return names;
}

QStringList ReadAttrsToStr(const QString& path)
{
    QStringList names;
    for (QString line : ReadFileToArray(path, QStringLiteral("ReadAttrsToStr"))) {
        // Trimming takes the outer white space, then tabs inside the line are removed without a
        // replacement: "Tol<tab>erance" becomes "Tolerance".
        line = line.trimmed().remove(QLatin1Char('\t'));
        if (!line.isEmpty())
            names << line;
    }
    return names;
}

QList<NameValueRec> RemoveDuplicateAttrs(const QList<NameValueRec>& list)
{
    QList<NameValueRec> out;
    QStringList seen;
    for (const NameValueRec& r : list) {
        // Names are compared case-sensitively, so "Value" and "VALUE" both stay.
        if (seen.contains(r.Name))
            continue;
        seen << r.Name;
        out << r;
    }
    return out;
}

QList<NameValueRec> MergeAttrLists(const QList<NameValueRec>& technical, const QList<NameValueRec>& item)
{
    if (item.isEmpty())
        return technical;
    if (technical.isEmpty())
        return item;
    QList<NameValueRec> out = technical;
    for (const NameValueRec& r : item) {
        bool found = false;
        // The comparison runs against the technical list, not against what was appended, so two
        // item records with the same new name would both get in. RemoveDuplicateAttrs on the item
        // list beforehand prevents that. With technical A, B and item B, C the result is A, B, C,
        // and B keeps its technical value.
        for (const NameValueRec& t : technical)
            found = found || t.Name == r.Name;
        if (!found)
            out << r;
    }
    return out;
}

QString TimeStampLine(const QDateTime& when)
{
    // In Qt format strings MM is the month and mm the minute, and hh without an AM/PM mark counts
    // 0 to 23. 5 March 2024, 14:07:09 gives "TIMESTAMP 2024.03.05.14.07.09".
    return QStringLiteral("TIMESTAMP ") + when.toString(QStringLiteral("yyyy.MM.dd.hh.mm.ss"));
}

namespace {

bool HasControl(const QString& text)
{
    for (const QChar c : text) {
        // Format characters, such as zero-width marks, and the Unicode line and paragraph
        // separators count too, because they are invisible or break a line without being in the
        // control category.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

} // namespace

QString IllegalPtypeNameText(const QString& name)
{
    // The plain blank is tested first so that it gets its own, shorter message; other white space
    // and control characters fall to the loop below.
    if (name.contains(QLatin1Char(' ')))
        return QStringLiteral("No spaces allowed in PADS Parttypename.");
    for (const QChar c : name) {
        if (c.isSpace() || HasControl(QString(c)))
            return QStringLiteral("No spaces, tabs or control characters allowed in PADS Parttypename.");
    }
    // The part type goes to PADS through a library file in the user's code page.
    const QString codePage = UserAnsiCodePage();
    const QString bad = FirstCharNotIn(name, codePage);
    if (!bad.isEmpty())
        return QStringLiteral("The character \"%1\" of \"%2\" cannot be written in code page %3: not allowed in PADS "
                              "Parttypename.")
            .arg(bad, name, codePage);
    // An empty string means the name passed. An empty name passes as well, so the caller tests for
    // that itself.
    return {};
}

QStringList NewPtypeFileLines(const QString& ptypeName, const QString& logicFamily, bool connector,
                              const QList<NameValueRec>& attrs, const QString& timeStampLine, QStringList* changedNames)
{
    // Records are filtered into this list first because the header line carries their count, which
    // has to match the attribute lines that follow.
    QList<NameValueRec> written;
    for (const NameValueRec& r : attrs) {
        if (r.Name.isEmpty())
            continue;
        bool taken = false;
        for (const NameValueRec& w : written)
            taken = taken || w.Name == r.Name;
        if (taken)
            continue;
        // Names are written between double quotes, so a quote inside would end the name early, and
        // a control character could split the line. A refused name is not in the written list, so
        // a second record of it is reported again.
        if (r.Name.contains(QLatin1Char('"')) || HasControl(r.Name)) {
            if (changedNames)
                changedNames->append(r.Name);
            continue;
        }
        NameValueRec w = r;
        QString value = r.Value;
        // Each attribute takes exactly one line, so line breaks and tabs in the value turn into
        // blanks. They are replaced one for one: CR LF becomes two blanks.
        value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
        if (value != r.Value && changedNames)
            changedNames->append(r.Name);
        w.Value = value;
        written << w;
    }
    // Of five records, one without a name, one repeated and one with a quote in its name, two are
    // written and n is "2".
    const QString n = QString::number(written.size());
    QStringList lines{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*")};
    // A connector has the fixed word CON where other parts have their logic family, so logicFamily
    // is ignored here; it also gets a CONN line after the attributes.
    if (connector)
        lines << ptypeName + QStringLiteral(" PCBNULL I CON ") + n + QStringLiteral("  0 0 0 1");
    else
        lines << ptypeName + QStringLiteral(" PCBNULL I ") + logicFamily + QLatin1Char(' ') + n + QStringLiteral(" 0 0 0 0");
    lines << timeStampLine;
    for (const NameValueRec& w : written)
        lines << QLatin1Char('"') + w.Name + QStringLiteral("\" ") + w.Value;
    if (connector)
        lines << QStringLiteral("CONN 0 0");
    lines << QStringLiteral("*END*");
    return lines;
}

} // namespace korvane
