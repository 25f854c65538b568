/*
 * Reads name and value pairs out of an XML message, counts a stored project's parts per item code,
 * and compares an export file's date with a recorded one. The three functions share no state and
 * do not call each other, so they can run in any order. The first two report problems in message
 * boxes, while the date check hands its reason back as text for the caller to show.
 */
#include "aton/workflows/AtonMessageChecks.h"
#include "aton/broker/AtonSettings.h"

#include "aton/broker/AtonAnswer.h"
#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/StringArrays.h"
#include "database/Backend.h"
#include "database/Preferences.h"
#include "database/RecordsetHelpers.h"
#include "database/SqlHelpers.h"
#include "database/SqlDialect.h"
#include "pads/ListProbes.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace korvane {

int ParseAttributesMessage(const QString& text, const QString& copyPath, QList<NameValueRec>& pairs,
                           QStringList& fieldNames, bool allFields)
{
    Q_UNUSED(copyPath);
    const AtonAnswer message = ParseAtonAnswer(text.toUtf8());
    if (message.parseError) {
        MsgBox(QStringLiteral("Parse error in reading xml message..."), MsgButtons::OK, QStringLiteral("Problem..."));
        return 0;
    }
    // The search covers the whole document at any depth and gives the elements in document order,
    // which decides which one counts as the last.
    const QDomNodeList lists = message.doc.elementsByTagName(QStringLiteral("attributes"));
    int result = 0;
    for (int i = 0; i < lists.size(); ++i) {
        // Clearing per element lets the last one win: after elements with 3 and then 2 accepted
        // children, pairs holds 2 entries and the result is 2. With no such element the caller's
        // pairs stay as they were and the result is 0.
        pairs.clear();
        for (QDomElement child = lists.at(i).firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            const QString name = child.tagName();
            // The name list is not cleared between elements, so with allFields it can also hold
            // names from earlier elements whose pairs are gone.
            if (allFields)
                AddToArrayIfNew(name, fieldNames);
            else if (!IsStrInArr(name, fieldNames))
                continue;
            pairs.append(NameValueRec{{}, name, child.text()});
        }
        result = static_cast<int>(pairs.size());
    }
    return result;
}

void ShowProjectItemCodes(const QString& commandText)
{
    // The id is the text between the first and second comma: "BOM, 1234,x" gives 1234. "BOM,"
    // leaves an empty text, which is not a number, and ends without a box.
    const qsizetype comma = commandText.indexOf(QLatin1Char(','));
    if (comma < 0)
        return;
    bool numeric = false;
    const qint64 projectId = commandText.mid(comma + 1).section(QLatin1Char(','), 0, 0).trimmed().toLongLong(&numeric);
    if (!numeric)
        return;
    const QString column = AtonSetting(QStringLiteral("AtonPartItemAttr"));
    // The setting names a column: only a column of Parttypes goes into the statement, quoted.
    if (column.isEmpty() || !IsFieldInTableNoCase(QStringLiteral("Parttypes"), column)) {
        MsgBox(QStringLiteral("Error 5 '") + column + QStringLiteral("' is not a column of Parttypes in function ShowProjectItemCodes"));
        return;
    }
    // A column name cannot be bound as a parameter, so it is joined into both statements as a
    // quoted identifier.
    const QString code = QStringLiteral("Parttypes.") + QuoteIdent(column);
    QSqlQuery distinct(adoConn());
    // The left join also keeps parts whose type has no row in Parttypes; they come out as a NULL
    // code.
    PrepareQuery(distinct, QStringLiteral("SELECT DISTINCT ") + code +
                     QStringLiteral(" FROM QX_MG_parts_table LEFT JOIN Parttypes ON QX_MG_parts_table.Parttype = "
                                    "Parttypes.QX_PTypeName WHERE QX_MG_parts_table.DesignProjectID = ? ORDER BY 1"));
    distinct.addBindValue(projectId);
    if (!distinct.exec()) {
        MsgBox(QStringLiteral("Error ") + distinct.lastError().nativeErrorCode() + QLatin1Char(' ') + distinct.lastError().text() +
               QStringLiteral(" in function ShowProjectItemCodes"));
        return;
    }
    // The codes are read to the end before the counting queries start on the same connection.
    QList<QVariant> values;
    while (distinct.next())
        values.append(distinct.value(0));
    if (values.isEmpty()) {
        MsgBox(QStringLiteral("No parts found for project ID '") + QString::number(projectId) + QLatin1Char('\''), MsgButtons::OK,
               QStringLiteral("No parts?"));
        return;
    }
    QStringList lines;
    for (const QVariant& value : values) {
        QSqlQuery count(adoConn());
        // In SQL a comparison with NULL is never true, so a missing code needs its own test. That
        // form has no placeholder for the code, and the project id is then the first value bound.
        const QString where = value.isNull() ? code + QStringLiteral(" IS NULL") : code + QStringLiteral(" = ?");
        PrepareQuery(count, QStringLiteral("SELECT COUNT(*) FROM QX_MG_parts_table INNER JOIN Parttypes ON QX_MG_parts_table.Parttype = "
                                     "Parttypes.QX_PTypeName WHERE ") +
                      where + QStringLiteral(" AND QX_MG_parts_table.DesignProjectID = ?"));
        if (!value.isNull())
            count.addBindValue(value.toString());
        count.addBindValue(projectId);
        // A count that fails drops its own code from the list and the others go on.
        if (!count.exec() || !count.next())
            continue;
        const qint64 n = count.value(0).toLongLong();
        // The inner join of the count passes over parts without a Parttypes row, so a NULL code
        // can count 0 and is then not listed. A NULL code that does count is shown as "-1".
        if (n > 0)
            lines.append(QString::number(n) + QStringLiteral("   ") + (value.isNull() ? QStringLiteral("-1") : value.toString()));
    }
    if (lines.isEmpty()) {
        MsgBox(QStringLiteral("No parts with item code?"));
        return;
    }
    MsgBox(QStringLiteral("found: \n") + lines.join(QLatin1Char('\n')), MsgButtons::OK, QStringLiteral("Item codes:"));
}

bool CheckAtonLibFileDate(QString& reason)
{
    QDateTime stored;
    if (!GetDateFrTblDates(QStringLiteral("AtonLibUpd"), stored)) {
        reason = QStringLiteral("No record of previous update found.");
        return false;
    }
    const QString path = AtonSetting(QStringLiteral("AtonLibraryExportFile"));
    QString file;
    if (!path.isEmpty() && QFileInfo(path).isDir()) {
        // The newest ".xml" file of the export folder.
        const QFileInfoList xml = QDir(path).entryInfoList({QStringLiteral("*.xml"), QStringLiteral("*.XML")}, QDir::Files,
                                                          QDir::Time);
        if (!xml.isEmpty())
            file = xml.first().absoluteFilePath();
    } else if (!path.isEmpty() && FileExists(path)) {
        file = path;
    }
    // Three cases end here: the setting is empty, its folder holds no XML file, or the file it
    // names does not exist. The reason quotes the setting as configured.
    if (file.isEmpty()) {
        reason = QStringLiteral("Aton Library Update file '") + path + QStringLiteral("' is missing.");
        return false;
    }
    // Fractions of a second are dropped on both sides, so a file time of 10:00:00.700 matches a
    // stored 10:00:00. The test is for equality, so an older file put back counts as changed too.
    const qint64 fileSeconds = GetDesignFileDate(file).toSecsSinceEpoch();
    if (fileSeconds == stored.toSecsSinceEpoch())
        return true;
    reason = QStringLiteral("Aton Library file date changed.");
    return false;
}

} // namespace korvane
