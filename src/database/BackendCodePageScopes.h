#pragma once
// The rule that text read from a file goes into the back end only in the code page the back end
// records (BackendCodePage.h): the recorded page, the check of a write's text against it, and the
// scopes that SqlTransaction holds every transaction to once its locks are held. Kept apart from
// the rest of the back end's code page so that every program with transactions has it.

#include "common/CodePage.h"
#include "database/SqlHelpers.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>

namespace korvane {

// The preference key.
inline const QString kTextCodePageSetting = QStringLiteral("TextCodePage");

// The recorded code page, canonical; Windows-1252 when none is recorded (or, without `err`, not
// readable; with it the failure is there).
QString RecordedCodePage(const QSqlDatabase& db, DbError* err = nullptr);

// The refusal of a write whose text was taken in `text.page` into a back end that records
// `recorded`: it names the file and both pages.
QString FileTextPageRefusal(const FileTextPage& text, const QString& recorded);
// Inside the write's transaction (after its locks): true when the text may be stored: its page does
// not matter (ASCII alone, or no file) or is the page the back end records; else false with the
// refusal in `err`.
bool CheckFileTextPage(const QSqlDatabase& db, const FileTextPage& text, DbError* err = nullptr);

// While it lives, every transaction of ours begun on the connection (SqlTransaction) checks the
// text's page (CheckFileTextPage) once it holds its locks, and a refused one does not begin: its
// error is the refusal and nothing of the write is stored. Made by a road that stores text read
// from a file, after reading and before its writes, for as long as those run.
class FileTextScope {
public:
    // On the shared connection (adoConn; defined with the shared connection's steps in
    // BackendCodePage.cpp).
    explicit FileTextScope(FileTextPage text);
    FileTextScope(const QSqlDatabase& db, FileTextPage text);
    ~FileTextScope();
    FileTextScope(const FileTextScope&) = delete;
    FileTextScope& operator=(const FileTextScope&) = delete;

private:
    QString m_connection;
    qint64 m_id = 0;
};

// The connection (its name) of `driver` while a scope is open on it, else empty: a write there that
// would commit by itself runs in a transaction of its own, which checks the scopes (RunQuery).
QString ConnectionWithFileTextScopes(const QSqlDriver* driver);

// SqlTransaction's step once its locks are held: the scopes of the connection that this
// transaction must check (every one in an outermost transaction; in a nested one those made since
// the last check). True when all may be stored.
bool CheckFileTextScopes(const QSqlDatabase& db, bool outermost, DbError* err);

} // namespace korvane
