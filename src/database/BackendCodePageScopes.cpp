#include "database/BackendCodePageScopes.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QVariant>

namespace korvane {

namespace {

// The file-text scopes of each connection (by its name), in the order they were made. A
// connection is used by one thread at a time, but scopes of different connections may be made
// and checked by different threads.
struct OpenScope {
    qint64 id = 0;
    const QSqlDriver* driver = nullptr;  // the connection's, while it lives
    FileTextPage text;
    bool checked = false;  // by a transaction since it was made
};

QMutex& ScopesLock()
{
    static QMutex lock;
    return lock;
}

QHash<QString, QList<OpenScope>>& OpenScopes()
{
    static QHash<QString, QList<OpenScope>> scopes;
    return scopes;
}

qint64 g_lastScopeId = 0;

// True when every text may go into the back end: the page it records now, read once, is the page
// of each text whose page matters.
bool TextsFitRecordedPage(const QSqlDatabase& db, const QList<FileTextPage>& texts, DbError* err)
{
    DbError readError;
    const QString recorded = RecordedCodePage(db, &readError);
    if (readError.IsSet()) {
        SetDbError(err, readError);
        return false;
    }
    for (const FileTextPage& text : texts) {
        if (text.Matters() && text.page != recorded) {
            DbError refused = DbError::Refused(FileTextPageRefusal(text, recorded));
            refused.whole = true;
            SetDbError(err, refused);
            return false;
        }
    }
    return true;
}

} // namespace

QString RecordedCodePage(const QSqlDatabase& db, DbError* err)
{
    bool found = false;
    DbError readError;
    const QVariant v = QueryScalar(db, QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = :s ORDER BY ID LIMIT 1"),
                                   {{QStringLiteral(":s"), kTextCodePageSetting}}, &found, &readError);
    SetDbError(err, readError);
    const QString page = found && !readError.IsSet() ? CanonicalCodePage(v.toString()) : QString();
    return page.isEmpty() ? DefaultCodePage() : page;
}

QString FileTextPageRefusal(const FileTextPage& text, const QString& recorded)
{
    QString taken;
    switch (text.from) {
    case FileTextPage::From::Header:
        taken = QStringLiteral("is in code page %1 (named in its header)");
        break;
    case FileTextPage::From::UserSetting:
        taken = QStringLiteral("was read in code page %1 (your ANSI code page)");
        break;
    case FileTextPage::From::FilesWritten:
        taken = QStringLiteral("goes into PADS libraries in code page %1 (your ANSI code page)");
        break;
    }
    QString refusal = QStringLiteral("The text of \"%1\" %2, but the text of this back end is in code page %3. "
                                     "Nothing of it was stored.")
                          .arg(text.file, taken.arg(text.page), recorded);
    // The way on. A file read in the user's page is read again in the back end's; a file whose
    // header names its page is read in no other, so the back end's text must come to that page
    // (General Settings offers to re-decode it when the user's page changes).
    if (text.from != FileTextPage::From::Header)
        refusal += QStringLiteral(" Set your ANSI code page to %1 in General Settings and try again.").arg(recorded);
    else
        refusal += QStringLiteral(" Set your ANSI code page to %1 in General Settings, re-decode the text of this back "
                                  "end in it when asked, and try again.")
                       .arg(text.page);
    return refusal;
}

bool CheckFileTextPage(const QSqlDatabase& db, const FileTextPage& text, DbError* err)
{
    return !text.Matters() || TextsFitRecordedPage(db, {text}, err);
}

FileTextScope::FileTextScope(const QSqlDatabase& db, FileTextPage text)
{
    // Text whose page does not matter is stored in whatever page the back end records.
    if (!text.Matters())
        return;
    m_connection = db.connectionName();
    const QMutexLocker locker(&ScopesLock());
    m_id = ++g_lastScopeId;
    OpenScopes()[m_connection].append(OpenScope{m_id, db.driver(), std::move(text), false});
}

FileTextScope::~FileTextScope()
{
    if (m_id == 0)
        return;
    const QMutexLocker locker(&ScopesLock());
    const auto found = OpenScopes().find(m_connection);
    if (found == OpenScopes().end())
        return;
    found->removeIf([this](const OpenScope& scope) { return scope.id == m_id; });
    if (found->isEmpty())
        OpenScopes().erase(found);
}

QString ConnectionWithFileTextScopes(const QSqlDriver* driver)
{
    if (!driver)
        return {};
    const QMutexLocker locker(&ScopesLock());
    for (auto it = OpenScopes().cbegin(); it != OpenScopes().cend(); ++it)
        for (const OpenScope& scope : it.value())
            if (scope.driver == driver)
                return it.key();
    return {};
}

bool CheckFileTextScopes(const QSqlDatabase& db, bool outermost, DbError* err)
{
    QList<FileTextPage> due;
    QList<qint64> ids;
    {
        const QMutexLocker locker(&ScopesLock());
        const auto found = OpenScopes().find(db.connectionName());
        if (found == OpenScopes().end())
            return true;
        for (const OpenScope& scope : *found) {
            if (!outermost && scope.checked)
                continue;
            due << scope.text;
            ids << scope.id;
        }
    }
    // Read in this transaction, under its locks. A scope counts as checked only once its check has
    // passed: a refused one is checked again by the next transaction nested in the same one.
    if (due.isEmpty())
        return true;
    if (!TextsFitRecordedPage(db, due, err))
        return false;
    const QMutexLocker locker(&ScopesLock());
    const auto found = OpenScopes().find(db.connectionName());
    if (found != OpenScopes().end())
        for (OpenScope& scope : *found)
            if (ids.contains(scope.id))
                scope.checked = true;
    return true;
}

} // namespace korvane
