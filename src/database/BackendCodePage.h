#pragma once
// The code page a back end's text was decoded with: the upkeep value "TextCodePage" of
// QX_Preferences. Back ends made before it hold text decoded as Windows-1252, which is what a
// missing value reads as. When the user's ANSI code page differs, the program says so and offers to
// re-decode the stored text (each text encoded back to its bytes in the recorded page and decoded
// in the user's, all in one transaction) or to keep the recorded page.
//
// Text read from a file goes into the back end only in the page it records at the time of the
// write: every write that stores such text holds the page it was read in against the recorded one
// inside its own transaction, once its locks are held (FileTextScope, BackendCodePageScopes.h).
// Another user's re-decoding
// holds every library's lock and the general lock, which every write takes a part of: it has
// either committed, and the write reads the new page, or it waits for the write. The user's own
// setting may be older than the back end's page (a member connected before the owner re-decoded),
// so it is never taken for the back end's.

#include "common/CodePage.h"
#include "database/BackendCodePageScopes.h"
#include "database/SqlHelpers.h"

#include <QSqlDatabase>
#include <QString>

namespace korvane {

// Records the code page (one row, added or updated).
bool RecordCodePage(const QSqlDatabase& db, const QString& codePage, DbError* err = nullptr);
// The upkeep step: a back end without the value gets one: the user's code page when it holds no
// part types yet (a new back end), else Windows-1252 (text made so far was decoded with it).
bool RecordTextCodePageStep(const QSqlDatabase& db, DbError* err = nullptr);

// Re-decodes every text value of every table from `fromPage` to `toPage` and records `toPage`,
// in one transaction: all or nothing. A text the old page cannot hold (typed, not read from a
// file) is kept as it stands. `changed` counts the values rewritten.
bool RedecodeStoredText(const QSqlDatabase& db, const QString& fromPage, const QString& toPage, qint64* changed = nullptr,
                        DbError* err = nullptr);

// On the current back end (adoConn): nothing when the recorded page is the user's; else a box
// says so and asks, No its default button: the re-decoding changes the text of every user of the
// back end. Yes re-decodes (RedecodeStoredText) and says how many values changed; No keeps the
// recorded page, which becomes the user's ANSI code page again. True when the two agree afterwards.
bool OfferCodePageChange();

} // namespace korvane
