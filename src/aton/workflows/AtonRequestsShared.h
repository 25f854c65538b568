#pragma once
// What the request chains of AtonRequests share across their files (AtonRequests.cpp: the handlers,
// the design values and the view-only check; AtonDocRequests.cpp: register, search and the open
// views; AtonReleaseRequests.cpp: release, BOM and new part): the names under which answers come
// back, the status texts of a chain that stops, and small readers. Only those files include it.

#include "aton/broker/AtonAnswer.h"
#include "aton/broker/AtonWindows.h"
#include "common/Records.h"
#include "common/WindowRegistry.h"

#include <QString>

namespace korvane::aton_requests {

inline const QString kRegisterDoc = QStringLiteral("RegisterDoc");
inline const QString kOpenDoc = QStringLiteral("OpenDoc");
inline const QString kReleaseDoc = QStringLiteral("ReleaseDoc");
inline const QString kLoadPDF = QStringLiteral("LoadPDF");
inline const QString kLoadAsciiZip = QStringLiteral("LoadAsciiZip");
inline const QString kLoadBomCommand = QStringLiteral("LoadBomCommand");
inline const QString kCreatePart = QStringLiteral("CreatePart");
inline const QString kTimedOutReason = QStringLiteral("time-out");
inline const QString kCancelled = QStringLiteral("Cancelled.");

inline IAtonDocWindow* DocWindow() { return FindAtonWindow<IAtonDocWindow>(kAtonDocWindowName); }
inline bool DocWindowVisible() { return DocWindow() && isFormLoaded(kAtonDocWindowName); }

inline QString Text(const AtonAnswer& answer, const QString& tag) { return GetElementText(answer.documentElement(), tag); }

inline NameValueRec Pair(const QString& name, const QString& value)
{
    NameValueRec rec;
    rec.Name = name;
    rec.Value = value;
    return rec;
}

} // namespace korvane::aton_requests
