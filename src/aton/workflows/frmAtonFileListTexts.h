#pragma once
// Texts and small helpers the Aton file list's source files share.

#include <QString>

namespace korvane::atonfilelist {

inline const QString kItemCode = QStringLiteral("item_code");
inline const QString kItemVer = QStringLiteral("item_ver");

inline QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

} // namespace korvane::atonfilelist
