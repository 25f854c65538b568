// Compaction runs on the shared connection; the run goes on afterwards, since there is no outside
// program that needs the file to itself.

#include "shell/SizeCheck.h"

#include "browser/PartBrowserState.h"
#include "common/Files.h"
#include "common/MessageBox.h"
#include "database/Backend.h"
#include "database/BackendSize.h"
#include "database/Preferences.h"
#include "database/SchemaCheck.h"
#include "database/SqlDialect.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane {

namespace {

// A preference holding a whole number; `fallback` when it is missing, empty, not a number, 0 or
// negative (no size, nor bytes per row, is below 0).
qint64 PrefWholeNumber(const QString& key, qint64 fallback)
{
    const QString text = GetPrefValue(key).trimmed();
    bool ok = false;
    qint64 value = text.toLongLong(&ok);
    if (!ok) {
        const double number = QLocale::c().toDouble(text, &ok);
        if (ok && std::isfinite(number) && std::fabs(number) < 9.0e18)
            value = static_cast<qint64>(std::llround(number));
        else
            ok = false;
    }
    return ok && value > 0 ? value : fallback;
}

// The size check of a back end on a server. A size there is the server's count of the database's
// tables, their indexes and the room of deleted rows it keeps for new ones, so no allowance made
// for a file applies to it; and only a table's owner may compact the table.
void RunServerSizeCheck(IPartBrowserState* browser)
{
    const QString title = QStringLiteral("Compress?");
    const QString crlf = QStringLiteral("\r\n");
    CompactionRights rights;
    DbError err;
    if (!ReadCompactionRights(rights, &err)) {
        MsgBox(err.description, MsgButtons::OK, title);
        return;
    }
    const QString owners = rights.owners.join(QStringLiteral("', '"));
    QString text = QStringLiteral("The back end '%1' is a database on a server. Its size, %2 MB, is the server's count "
                                  "of its tables, their indexes and the room of deleted rows, which the server keeps "
                                  "and fills with new rows; the size recommended for a back-end file does not apply "
                                  "to it.")
                       .arg(BackendName(Backend::strCurDBPath), MegabytesText(CurrentBackendSize()));
    if (rights.mayCompact.isEmpty()) {
        MsgBox(text + crlf +
                   QStringLiteral("The role '%1' may compact none of its tables: only their owner '%2' can. Nothing "
                                  "has been changed.")
                       .arg(rights.login, owners),
               MsgButtons::OK, title);
        return;
    }
    if (!rights.others.isEmpty())
        text += crlf + QStringLiteral("The role '%1' may compact %2 of its %3 tables; only their owner '%4' can compact "
                                      "the others.")
                           .arg(rights.login)
                           .arg(rights.mayCompact.size())
                           .arg(rights.mayCompact.size() + rights.others.size())
                           .arg(owners);
    text += crlf + QStringLiteral("Compacting frees the room of deleted rows at once. Do you want to compact now?");
    if (MsgBox(text, MsgButtons::YesNo, title) != MsgAnswer::Yes)
        return;
    if (browser)
        browser->ReleaseAdoRs();
    QStringList notCompacted;
    if (!CompactBackend(&err, &notCompacted)) {
        MsgBox(err.description, MsgButtons::OK, title);
        return;
    }
    const QString size = MegabytesText(CurrentBackendSize());
    if (notCompacted.isEmpty()) {
        MsgBox(QStringLiteral("Compacted. Current size: ") + size + QStringLiteral(" MB."), MsgButtons::OK, title);
        return;
    }
    MsgBox(QStringLiteral("Compacted %1 of the back end's %2 tables. Current size: %3 MB.")
                   .arg(rights.mayCompact.size())
                   .arg(rights.mayCompact.size() + notCompacted.size())
                   .arg(size) +
               crlf +
               QStringLiteral("Not compacted, since only their owner '%1' can: %2.")
                   .arg(owners, notCompacted.join(QStringLiteral(", "))),
           MsgButtons::OK, title);
}

} // namespace

qint64 SizeCheckAllowance()
{
    const qint64 nominal = PrefWholeNumber(QStringLiteral("DBSizeNominal"), 6000000);
    const qint64 factor = PrefWholeNumber(QStringLiteral("DBSizeFactor"), 255);
    // A huge preference makes every back end small enough, never a wrapped-round allowance.
    const qint64 rows = std::max<qint64>(CountSizeCheckRows(), 0);
    qint64 perRows = 0;
    qint64 allowance = 0;
    if (__builtin_mul_overflow(factor, rows, &perRows) || __builtin_add_overflow(nominal, perRows, &allowance))
        return std::numeric_limits<qint64>::max();
    return allowance;
}

QString MegabytesText(qint64 bytes)
{
    const double mb = std::round(static_cast<double>(bytes) / 1000000.0 * 10.0) / 10.0;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(mb, 'f', QLocale::FloatingPointShortest);
}

void RunSizeCheck(IPartBrowserState* browser)
{
    bool daoOpened = false;
    bool upkeep = true;
    if (!checkDB(Backend::strCurDBPath, daoOpened, upkeep, QStringLiteral("cmdTest")))
        return;
    if (IsServerAddress(Backend::strCurDBPath)) {
        RunServerSizeCheck(browser);
        return;
    }
    const qint64 allowance = SizeCheckAllowance();
    const qint64 fileSize = CurrentBackendSize();
    const QString crlf = QStringLiteral("\r\n");
    MsgAnswer answer;
    QString title;
    if (allowance < fileSize) {
        title = QStringLiteral("Database size check:");
        answer = MsgBox(QStringLiteral("It might be a good idea to compact the Back end database.") + crlf +
                            QStringLiteral("Current size: ") + MegabytesText(fileSize) +
                            QStringLiteral("MB.  Recommended: ") + MegabytesText(allowance) + QStringLiteral(" MB") +
                            crlf + QStringLiteral("Do you want to compact now?"),
                        MsgButtons::YesNo, title);
    } else {
        title = QStringLiteral("Compress?");
        answer = MsgBox(QStringLiteral("Back end database size looks ok. No need for compress.") + crlf +
                            QStringLiteral(" Click \"Yes\" to compress anyway."),
                        MsgButtons::YesNo, title);
    }
    if (answer != MsgAnswer::Yes)
        return;

    // Nothing of this run may hold the file while it is rewritten.
    if (browser)
        browser->ReleaseAdoRs();
    DbError err;
    if (!CompactBackend(&err)) {
        MsgBox(err.description, MsgButtons::OK, title);
        return;
    }
    MsgBox(QStringLiteral("Compacted. Current size: ") + MegabytesText(CurrentBackendSize()) +
               QStringLiteral(" MB."),
           MsgButtons::OK, title);
}

} // namespace korvane
