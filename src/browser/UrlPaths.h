#pragma once
// The datasheet folders of the part browser and part editor: the `path` values of QX_urlpaths in
// table order. The part browser may install its own reader; without one the table is read here.

#include "database/Backend.h"
#include "database/SqlHelpers.h"

#include <QSqlQuery>
#include <QStringList>

namespace korvane {

class IUrlPaths {
public:
    virtual ~IUrlPaths() = default;
    virtual QStringList GetUrlPaths() = 0;
};

namespace detail {
inline IUrlPaths* g_urlPaths = nullptr;
}

inline IUrlPaths* UrlPathsService() { return detail::g_urlPaths; }
inline IUrlPaths* SetUrlPathsService(IUrlPaths* service)
{
    IUrlPaths* old = detail::g_urlPaths;
    detail::g_urlPaths = service;
    return old;
}

// Empty when the table has no row or cannot be read.
inline QStringList GetUrlPaths()
{
    if (UrlPathsService())
        return UrlPathsService()->GetUrlPaths();
    QStringList paths;
    QSqlQuery query(adoConn());
    if (RunQuery(query, QStringLiteral("SELECT path FROM QX_urlpaths ORDER BY ID")))
        while (query.next())
            paths.append(query.value(0).toString());
    return paths;
}

} // namespace korvane
