/*
 * Guides the user through copying a back-end file to a server: checks the input, asks, copies with
 * a progress bar and reports the result. The checks run from cheap to costly, and each failure
 * shows its own box and ends the call, so CopyBackEndToServer starts only with an existing file,
 * an accepted address and a Yes. An empty return covers refusal, failure and a declined question
 * alike.
 */
#include "shell/ServerCopy.h"

#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/UiServices.h"
#include "database/ServerBackend.h"
#include "database/SqlDialect.h"
#include "shell/BackEndChoice.h"

namespace korvane {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTitle = QStringLiteral("Copy back end to server");

QString Quoted(const QString& text) { return u'"' + text + u'"'; }

} // namespace

QString CopyFileBackEndToServer(const QString& file, const QString& typedAddress, IProgress& progress,
                                const std::function<void()>& showProgress)
{
    if (file.isEmpty() || IsServerAddress(file)) {
        MsgBox(QStringLiteral("Select the back-end file to copy in the list: only a file can be copied to a server."),
               MsgButtons::OK, kTitle);
        return QString();
    }
    if (!FileExists(file)) {
        MsgBox(QStringLiteral("The back-end file ") + Quoted(file) + QStringLiteral(" does not exist."), MsgButtons::OK,
               kTitle);
        return QString();
    }
    if (typedAddress.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Type the address of the server's empty database in the box ") +
                   Quoted(QStringLiteral("Server back end")) +
                   QStringLiteral(" first: postgresql://host[:port]/database."),
               MsgButtons::OK, kTitle);
        return QString();
    }
    QString message;
    // An empty result means the typed text was not accepted, and `message` then holds the reason
    // to show. From here on the returned address is used, not the typed one, so the question names
    // the very database that the copy will go to.
    const QString address = TypedServerAddress(typedAddress, message);
    if (address.isEmpty()) {
        MsgBox(message, MsgButtons::OK, kTitle);
        return QString();
    }
    if (MsgBox(QStringLiteral("Copy the back end ") + Quoted(file) + QStringLiteral(" into the empty database '") +
                   address + QStringLiteral("'?") + kCrLf + kCrLf +
                   QStringLiteral("Every table is copied in one transaction and compared with the file afterwards."),
               MsgButtons::YesNo, kTitle) != MsgAnswer::Yes)
        return QString();

    // The value is reset before the bar appears, so a position left from earlier use is not shown.
    progress.SetValue(0);
    progress.SetVisible(true);
    if (showProgress)
        showProgress();
    QList<CopiedTable> tables;
    DbError err;
    const bool copied = CopyBackEndToServer(
        file, address,
        [&progress, &showProgress](int done, int total, const QString&) {
            // The maximum is set before the value so that `done` falls within the range: for 3 of
            // 12 tables the bar gets 12, then 3.
            progress.SetMax(total);
            progress.SetValue(done);
            if (showProgress)
                showProgress();
        },
        &tables, &err);
    // Hidden before the outcome is looked at, so success and failure both leave the window without
    // a bar while their box is open.
    progress.SetVisible(false);
    if (showProgress)
        showProgress();
    if (!copied) {
        MsgBox(QStringLiteral("The back end ") + Quoted(file) + QStringLiteral(" was not copied to '") + address +
                   QStringLiteral("'; the server's database is left as it was.") + kCrLf + err.description,
               MsgButtons::OK, kTitle);
        return QString();
    }
    MsgBox(QStringLiteral("The back end ") + Quoted(file) + QStringLiteral(" was copied to '") + address +
               QStringLiteral("': ") + QString::number(tables.size()) +
               QStringLiteral(" tables, their row counts and contents equal.") + kCrLf +
               QStringLiteral("Select it in the list and click Set to work on it."),
           MsgButtons::OK, kTitle);
    // Nothing here switches to the new back end; the caller gets the address, and the box tells
    // the user how to select it.
    return address;
}

} // namespace korvane
