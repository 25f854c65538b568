/*
 * Loads the part types that carry an item code into a list and resolves codes, with or without a
 * version, to positions in it. GetptParts has to run first; its list then feeds either the
 * scanning searches or a PtypeCodeLookup, which hashes it once for many queries. Attributes reach
 * part records in the same two ways, by a scan in AddToPtyp or through the hashed AtonPartsByCode.
 * Plain positions pass between these steps, so a list must keep its order while positions into it
 * are in use.
 */
#include "aton/workflows/AtonPtypeIndex.h"

#include "common/DebugLog.h"
#include "common/MessageBox.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace korvane {

// False stands for a failed read as well as for a read without rows; only the failure shows a box.
bool GetptParts(QList<PtypeItemCodeRec>& index, bool useVersion, bool debug, const QString& logPath)
{
    if (debug)
        AppendToLog(useVersion ? QStringLiteral("   Function 'GetptParts', about to open Parttypes to collect Ptypelist with "
                                                "item_codes and item_vers.")
                               : QStringLiteral("    Function 'GetptParts', about to open Parttypes to collect Ptypelist with "
                                                "item_codes."),
                    logPath);
    // The time covers the query and the fetching of its rows. After a failed read the log has the
    // opening line alone.
    QElapsedTimer timer;
    timer.start();
    // "---" is the table's marker for no value; it holds no wildcard, so <> is the same test as NOT LIKE.
    const QString sql =
        useVersion ? QStringLiteral("SELECT item_code, item_ver, [QX_LIBRARY NAME], QX_PTypeName FROM Parttypes "
                                    "WHERE length(item_code) > 0 AND item_code <> '---' AND length(item_ver) > 0 ORDER BY QX_ID")
                   : QStringLiteral("SELECT item_code, [QX_LIBRARY NAME], QX_PTypeName FROM Parttypes "
                                    "WHERE length(item_code) > 0 AND item_code <> '---' ORDER BY QX_ID");
    // A NULL item_code makes length() NULL, so the condition drops such rows along with the empty
    // ones.
    QSqlQuery q(adoConn());
    q.setForwardOnly(true);
    if (!PrepareQuery(q, sql) || !q.exec()) {
        const QSqlError error = q.lastError();
        bool ok = false;
        // The driver gives its error code as text; when that is not a number, the box shows 1
        // instead.
        const int number = error.nativeErrorCode().toInt(&ok);
        MsgBox(QString::number(ok ? number : 1) + QLatin1Char(' ') + error.text() +
               QStringLiteral(" in reading parttypes with item_code from library."));
        return false;
    }
    // Rows gather in a local list, so the caller's index stays untouched unless the read succeeds
    // with at least one row.
    QList<PtypeItemCodeRec> rows;
    while (q.next()) {
        PtypeItemCodeRec rec;
        // The running column number follows the chosen select list: the library name is column 2
        // with versions and column 1 without.
        int column = 0;
        rec.ItemCode = q.value(column++).toString();
        if (useVersion)
            rec.ItemVer = q.value(column++).toString();
        rec.LibraryName = q.value(column++).toString();
        rec.PtypeName = q.value(column++).toString();
        rows.append(rec);
    }
    if (debug)
        AppendToLog(QStringLiteral("    Function 'GetptParts', about to open Parttypes to collect Ptypelist with item_codes "
                                   "completed. Time: ") +
                        QString::number(timer.nsecsElapsed() / 1e9, 'f', 3),
                    logPath);
    if (rows.isEmpty())
        return false;
    index = rows;
    return true;
}

bool FindPtypeIdxByCode(const QString& code, const QList<PtypeItemCodeRec>& index, QList<qint32>& positions)
{
    // A flag is kept because positions may already hold entries from an earlier call. With codes
    // A, B, A a search for A appends 0 and 2.
    bool found = false;
    for (qint32 i = 0; i < index.size(); ++i) {
        if (index.at(i).ItemCode == code) {
            positions.append(i);
            found = true;
        }
    }
    return found;
}

bool FindPtypeIdxByCodeVer(const QString& code, const QString& version, const QList<PtypeItemCodeRec>& index,
                           QList<qint32>& positions)
{
    bool found = false;
    for (qint32 i = 0; i < index.size(); ++i) {
        // An index read without versions has an empty ItemVer throughout, so only an empty version
        // matches there.
        if (index.at(i).ItemCode == code && index.at(i).ItemVer == version) {
            positions.append(i);
            found = true;
        }
    }
    return found;
}

void AddToPtyp(const QString& code, const QString& version, const NameValueRec& attribute, qint32 count,
               QList<AtonPartRec>& parts)
{
    if (attribute.Name.isEmpty())
        return;
    // The smaller number bounds the scan: a count of 5 with 3 records visits 3, and a count of 0
    // or less visits none.
    const qint32 last = qMin<qint32>(count, static_cast<qint32>(parts.size()));
    for (qint32 i = 0; i < last; ++i) {
        AtonPartRec& part = parts[i];
        if (part.ItemVer == version && part.ItemCode == code) {
            part.Attributes.append(attribute);
            // The counter moves with each append so that it keeps step with the attribute list.
            ++part.AttrCount;
        }
    }
}

PtypeCodeLookup::PtypeCodeLookup(const QList<PtypeItemCodeRec>& index)
{
    // Walking upwards keeps each position list ascending, the same order the scanning searches
    // give. Entries A/1 at 0 and A/2 at 3 give [0, 3] for code A and [0] for A with version 1.
    for (qint32 i = 0; i < index.size(); ++i) {
        const PtypeItemCodeRec& entry = index.at(i);
        m_byCode[entry.ItemCode].append(i);
        m_byCodeVer[{entry.ItemCode, entry.ItemVer}].append(i);
    }
}

bool PtypeCodeLookup::FindByCode(const QString& code, QList<qint32>& positions) const
{
    const auto found = m_byCode.constFind(code);
    if (found == m_byCode.cend())
        return false;
    positions.append(*found);
    return true;
}

bool PtypeCodeLookup::FindByCodeVer(const QString& code, const QString& version, QList<qint32>& positions) const
{
    // The key is a pair and not a joined text, so code "1" with version "23" stays apart from code
    // "12" with version "3".
    const auto found = m_byCodeVer.constFind({code, version});
    if (found == m_byCodeVer.cend())
        return false;
    positions.append(*found);
    return true;
}

AtonPartsByCode::AtonPartsByCode(const QList<AtonPartRec>& parts, qint32 count)
{
    // The bound is fixed here; records added to the list later are not found.
    const qint32 last = qMin<qint32>(count, static_cast<qint32>(parts.size()));
    for (qint32 i = 0; i < last; ++i)
        m_positions[{parts.at(i).ItemCode, parts.at(i).ItemVer}].append(i);
}

void AtonPartsByCode::AddToPtyp(const QString& code, const QString& version, const NameValueRec& attribute,
                                QList<AtonPartRec>& parts) const
{
    if (attribute.Name.isEmpty())
        return;
    // An unknown code and version gives an empty list and changes nothing. The positions index
    // parts directly, so it has to be the list given to the constructor, in the same order and no
    // shorter.
    for (const qint32 i : m_positions.value({code, version})) {
        AtonPartRec& part = parts[i];
        part.Attributes.append(attribute);
        ++part.AttrCount;
    }
}

} // namespace korvane
