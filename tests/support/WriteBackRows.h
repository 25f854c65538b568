#pragma once
// The write-back driven by part-type names, as the tests and benchmarks name what they write: each
// (name, library) found as the back end holds it, and handed to the write-back's entry as a road
// hands its rows. Header only; a module using it links library management.

#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "library/formats/PtypeExport.h"
#include "library/manage/PartTypeWriteBack.h"

#include <QVariant>

#include <functional>
#include <utility>

namespace korvane::test {

// The rows of `ptypes` (name, library): the first row of each name in its library, 0 for none, as
// the write-back's export finds them (a chunk of part types per statement).
inline QList<PartTypeRow> RowsOf(const QList<std::pair<QString, QString>>& ptypes)
{
    QList<qint64> ids;
    GetPtypeItemsFromQX(ptypes, {}, ids);
    QList<PartTypeRow> rows;
    for (qsizetype i = 0; i < ptypes.size(); ++i)
        rows.append({ids.value(i), ptypes[i].first, ptypes[i].second});
    return rows;
}

// The part types `ptypes` (name, library) written back into their libraries of `app`.
inline WriteBackResult WriteBackNamed(const QList<std::pair<QString, QString>>& ptypes, IPadsApplication& app,
                                      const std::function<void(qsizetype)>& written = {})
{
    WriteBackRequest request;
    request.ptypes = RowsOf(ptypes);
    request.app = &app;
    request.written = written;
    return WritePartTypesBack(request);
}

// What became of the part type `ptypeName` of `libraryName`, written as the Part Editor writes it.
inline PadsLibWrite SavePtypeToPadsLib(const QString& ptypeName, IPadsApplication& app, const QString& libraryName)
{
    return korvane::SavePtypeToPadsLib(RowsOf({{ptypeName, libraryName}}).first(), app).results.first();
}

// What became of each.
inline QList<PadsLibWrite> SavePtypesToPadsLib(const QList<std::pair<QString, QString>>& ptypes, IPadsApplication& app,
                                               const std::function<void(qsizetype)>& written = {})
{
    return WriteBackNamed(ptypes, app, written).results;
}

} // namespace korvane::test
