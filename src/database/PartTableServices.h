#pragma once
// What the helpers here need of the part-data tables, whose layout the library formats own: the
// column list of Parttypes and the attribute side tables. The library formats implement it;
// tests use a fake on their fixture. Declared here, below the library formats, so that neither
// side includes the other's internals.

#include <QString>
#include <QStringList>

namespace korvane {

class IPartTableServices {
public:
    virtual ~IPartTableServices() = default;

    // The column names of Parttypes in column order, without QX_ID and QX_ELECTFIELD, from
    // index 0 of `names` (replaced). True when at least one name was taken and nothing failed.
    virtual bool GetParttypesFieldNames(QStringList& names) = 0;
    // The attribute side tables listed in tblAttrList (`names` replaced). False without a
    // message when the list cannot be read or is empty.
    virtual bool GetAttrTableNames(QStringList& names) = 0;
    // Deletes the rows of every part type of `library` from each side table, one statement per
    // table, in order. False when a delete failed; the tables after it keep their rows.
    virtual bool DeleteLibraryFromAttrTbls(const QString& library, const QStringList& tableNames) = 0;
};

} // namespace korvane
