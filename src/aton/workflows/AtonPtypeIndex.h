#pragma once
// The part-type index by Aton item code: the part types of Parttypes that carry an item code
// (and, with versions, an item version), read once per update run, and the searches the library
// XML reader runs against it. Codes and versions are compared exactly (case-sensitive).

#include "common/Records.h"

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

namespace korvane {

struct PtypeItemCodeRec {
    QString PtypeName;   // QX_PTypeName
    QString LibraryName; // [QX_LIBRARY NAME]
    QString ItemCode;    // item_code
    QString ItemVer;     // item_ver; empty when versions are not used
};

// Fills the index from Parttypes in QX_ID order, leaving out part types whose item_code is empty
// or "---" (and, with versions, whose item_ver is empty). True when at least one row qualified. A
// failed read shows "<number> <description> in reading parttypes with item_code from library."
// and gives false. With the debug flag the query is logged with its time to `logPath`.
bool GetptParts(QList<PtypeItemCodeRec>& index, bool useVersion, bool debug, const QString& logPath);

// Appends the position of every entry whose code (and version) equals the given values, in index
// order. True when one matched; the positions list is not cleared first.
bool FindPtypeIdxByCode(const QString& code, const QList<PtypeItemCodeRec>& index, QList<qint32>& positions);
bool FindPtypeIdxByCodeVer(const QString& code, const QString& version, const QList<PtypeItemCodeRec>& index,
                           QList<qint32>& positions);

// Appends the attribute to every record among the first `count` whose ItemCode and ItemVer equal
// the code and version; an attribute without a name changes nothing.
void AddToPtyp(const QString& code, const QString& version, const NameValueRec& attribute, qint32 count,
               QList<AtonPartRec>& parts);

// The same searches for a whole library file: the index's positions by code, and by code and
// version, gathered once. The index must outlive it unchanged.
class PtypeCodeLookup {
public:
    explicit PtypeCodeLookup(const QList<PtypeItemCodeRec>& index);
    bool FindByCode(const QString& code, QList<qint32>& positions) const;
    bool FindByCodeVer(const QString& code, const QString& version, QList<qint32>& positions) const;

private:
    QHash<QString, QList<qint32>> m_byCode;
    QHash<std::pair<QString, QString>, QList<qint32>> m_byCodeVer;
};

// AddToPtyp for many attributes: the positions of the first `count` records by code and version,
// gathered once; the records' codes and versions must stay as they are while it is used.
class AtonPartsByCode {
public:
    AtonPartsByCode(const QList<AtonPartRec>& parts, qint32 count);
    void AddToPtyp(const QString& code, const QString& version, const NameValueRec& attribute,
                   QList<AtonPartRec>& parts) const;

private:
    QHash<std::pair<QString, QString>, QList<qint32>> m_positions;
};

} // namespace korvane
