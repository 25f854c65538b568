/*
 * Reads a part type's datasheet links from the back end, works out which entries of a
 * ";"-separated list can be reached, and opens one through the desktop. IsDatasheetAvailable and
 * SplitDatasheetLinks both pass their entries to DatasheetEntryTarget with the folders of
 * CurrentRun(), so they agree on what is reachable. The first stops at the first hit and may
 * rewrite the list, while the second sorts the whole list. OpenDatasheetTarget takes the resolved
 * target, not the raw entry, because a bare file name lacks its folder.
 */
#include "browser/basDatasheets.h"

#include "common/DesktopService.h"
#include "common/Files.h"
#include "common/PathHelpers.h"
#include "common/RunState.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"

#include <QSqlQuery>

namespace korvane {

namespace {

const QString kName = QStringLiteral(":name");

// Only the second character is looked at for the drive form, so "C:a.pdf" counts as absolute too.
// The size test keeps at(1) within the text.
bool IsAbsoluteEntry(const QString& entry)
{
    return (entry.size() > 1 && entry.at(1) == QLatin1Char(':')) || entry.startsWith(QLatin1Char('/'));
}

} // namespace

bool ReadPtypeAttr(const QString& ptypeName, const QString& attrName, QString& value)
{
    if (attrName.isEmpty())
        return false;
    QStringList columns;
    if (!ColumnNames(adoConn(), QStringLiteral("Parttypes"), columns))
        return false;
    bool found = false;
    DbError err;
    // A column name cannot be bound as a value, so it goes into the statement only after this
    // exact-case match with a real column. Once the column exists it decides alone: an empty value
    // there does not lead on to QX_Attributes.
    if (columns.contains(attrName)) {
        const QVariant v = QueryScalar(adoConn(),
                                       QStringLiteral("SELECT %1 FROM Parttypes WHERE QX_PTypeName = :name ORDER BY QX_ID "
                                                      "LIMIT 1")
                                           .arg(QuoteIdent(attrName)),
                                       {{kName, ptypeName}}, &found, &err);
        if (!found || err.IsSet() || v.isNull())
            return false;
        value = v.toString();
        return !value.isEmpty();
    }
    const QVariant id = QueryScalar(adoConn(),
                                    QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = :name ORDER BY QX_ID "
                                                   "LIMIT 1"),
                                    {{kName, ptypeName}}, &found, &err);
    if (!found || err.IsSet() || id.toLongLong() <= 0)
        return false;
    const QVariant v = QueryScalar(adoConn(),
                                   QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = :id AND %1 "
                                                  "ORDER BY ID LIMIT 1")
                                       .arg(SameNameEquals(adoConn(), QStringLiteral("AttributeName"), kName)),
                                   {{QStringLiteral(":id"), id}, {kName, attrName}}, &found, &err);
    if (!found || err.IsSet() || v.isNull() || v.toString().isEmpty())
        return false;
    value = v.toString();
    return true;
}

bool IsWebDatasheet(const QString& entry)
{
    return entry.startsWith(QStringLiteral("http:")) || entry.startsWith(QStringLiteral("https:"));
}

bool DatasheetEntryTarget(const QString& entry, const QStringList& folders, QString& target, bool* inFolder)
{
    if (inFolder)
        *inFolder = false;
    // Web entries are taken without a file check. Without folders, a relative name is tested just
    // as it stands.
    if (IsWebDatasheet(entry) || folders.isEmpty() || IsAbsoluteEntry(entry)) {
        const bool reachable = IsWebDatasheet(entry) || FileExists(entry);
        if (reachable)
            target = entry;
        return reachable;
    }
    // The order of the folders decides between files of the same name: with "x.pdf" in both the
    // first and the second folder, the first one's is taken.
    for (const QString& folder : folders) {
        const QString candidate = JoinPath(folder, entry);
        if (FileExists(candidate)) {
            target = candidate;
            if (inFolder)
                *inFolder = true;
            return true;
        }
    }
    return false;
}

bool IsDatasheetAvailable(QString& links)
{
    RunState& run = CurrentRun();
    // Splitting an empty text would give one empty entry, so that case is turned into an empty
    // list.
    const QStringList entries = links.isEmpty() ? QStringList() : links.split(QLatin1Char(';'));
    run.SeveralDatasheetLinks = entries.size() > 1;
    for (const QString& entry : entries) {
        QString target;
        bool inFolder = false;
        if (DatasheetEntryTarget(entry, run.strUrlPaths, target, &inFolder)) {
            // The full path replaces the whole list, so the other entries are lost to the caller.
            // SeveralDatasheetLinks was set from the list before this and still tells that there
            // were more.
            if (inFolder)
                links = target;
            return true;
        }
    }
    return false;
}

void SplitDatasheetLinks(const QString& links, QStringList& reachable, QStringList& targets, QStringList& missing)
{
    reachable.clear();
    targets.clear();
    missing.clear();
    if (links.isEmpty())
        return;
    for (const QString& entry : links.split(QLatin1Char(';'))) {
        QString target;
        if (DatasheetEntryTarget(entry, CurrentRun().strUrlPaths, target)) {
            // Both lists grow together, so targets.at(i) belongs to reachable.at(i).
            reachable.append(entry);
            targets.append(target);
        } else {
            missing.append(entry);
        }
    }
}

bool OpenDatasheetTarget(const QString& target)
{
    IDesktopService* desktop = DesktopService();
    if (!desktop)
        return false;
    if (IsWebDatasheet(target))
        return desktop->OpenUrl(target);
    return OpenWithDefaultProgramOrSay(desktop, ToLocalPath(target));
}

} // namespace korvane
