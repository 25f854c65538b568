/*
 * Supports loading many design files into the project database: it finds them in a folder tree,
 * tells which are already stored, saves a design with its linked file and words the final report.
 * CheckFileLoaded() looks for the link rows that SaveLinkedFiledata() writes, so the two must
 * agree on table and file name. DesignNotices takes the place of the message box service while it
 * lives, holding or passing on boxes and keeping their text; SaveBatchDesign() uses it to avoid
 * telling a failure twice.
 */
#include "projects/BatchLoadFiles.h"

#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "common/WindowRegistry.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"
#include "pads/PadsSessions.h"
#include "projects/DesignStore.h"
#include "projects/ProjectFiles.h"
#include "projects/ProjectWindowsOpen.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QStorageInfo>

namespace korvane {

namespace {

// Takes a folder's own files first and then goes down into its subfolders, both in name order
// without regard to case. The entered set is shared by the whole recursion, so a folder reached by
// two routes is walked once.
void Walk(const QString& folder, PadsDesignApp app, QStringList& found, IProgress* progress,
          const std::function<void()>& pump, QSet<QString>& entered)
{
    const QDir dir(folder);
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, order);
    for (qsizetype i = 0; i < files.size(); ++i) {
        // The total is not known ahead, so the bar runs from 1 to 30 and starts over: file 0 shows
        // 1, file 29 shows 30, file 30 shows 1 again.
        if (progress)
            progress->SetValue(static_cast<int>(i % 30) + 1);
        const QString path = JoinPath(folder, files.at(i));
        if (AsciiDesignAppOfFile(path) == app)
            found << path;
        if (pump)
            pump();
    }
    const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, order);
    for (const QString& name : folders) {
        if (pump)
            pump();
        const QString sub = JoinPath(folder, name);
        const QFileInfo info(sub);
        const QString canonical = info.canonicalFilePath();
        // The canonical path resolves links, so a link that leads back to a parent folder is
        // skipped and cannot make the walk endless. It is empty for a broken link or a folder that
        // has just vanished.
        if (canonical.isEmpty() || entered.contains(canonical) || !info.isReadable() || !info.isExecutable())
            continue;
        entered.insert(canonical);
        Walk(sub, app, found, progress, pump, entered);
    }
}

// The stored date text and the file's, both at whole seconds.
bool SameSecond(const QVariant& stored, const QDateTime& file)
{
    const QDateTime storedTime = stored.toDateTime();
    // An invalid date has no seconds to compare, so the text forms decide. Otherwise fractions are
    // dropped: 12:00:05.000 and 12:00:05.700 are the same.
    if (!storedTime.isValid() || !file.isValid())
        return StoreDateText(storedTime) == StoreDateText(file);
    return storedTime.toSecsSinceEpoch() == file.toSecsSinceEpoch();
}

} // namespace

void CollectDesignFiles(const QString& folder, PadsDesignApp app, QStringList& found, IProgress* progress,
                        const std::function<void()>& pump)
{
    QSet<QString> entered;
    // The starting folder is entered in the set as well, so that links back to it are caught. If
    // it does not exist, found is left as it was; results are appended to what the list already
    // holds.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        return;
    entered.insert(canonical);
    Walk(folder, app, found, progress, pump, entered);
}

bool IsPartitionRoot(const QString& path)
{
    const qsizetype colon = path.indexOf(u':');
    // With a colon, exactly one character must follow it: "C:\" gives 3 - 1 - 1 = 1 and is a root,
    // "C:" gives 0 and "C:\x" gives 2, and neither is.
    if (colon >= 0)
        return path.size() - colon - 1 == 1;
    if (path.isEmpty())
        return false;
    // Cleaning removes a trailing slash, so "/mnt/disk/" can equal the root path of a volume
    // mounted there.
    const QString clean = QDir::cleanPath(path);
    if (clean == QLatin1String("/"))
        return true;
    const QStorageInfo volume(clean);
    return volume.isValid() && QDir::cleanPath(volume.rootPath()) == clean;
}

// False means that a query failed, and the flags should then not be relied on. True with Loaded
// unset means the file has no row or its stored date differs from the file's, as after the file
// was changed.
bool CheckFileLoaded(BatchFileRec& record, bool linkOn, const QString& otherExtension)
{
    record.Loaded = false;
    record.Linked = false;
    QSqlQuery q(adoConn());
    // The column folds case; on Linux "A.SCH" and "a.sch" are two files, so the path compares exactly.
    // The first test, in the column's own collation, lets the back end use the column's index.
    if (!RunQuery(q,
                  QStringLiteral("SELECT ID, FileDate FROM QX_MG_design_table WHERE DesignFilePath = :path AND ")
                      + CaseExactEquals(adoConn(), QStringLiteral("DesignFilePath"), QStringLiteral(":exact"))
                      + QStringLiteral(" ORDER BY ID LIMIT 1"),
                  {{QStringLiteral(":path"), record.FilePath}, {QStringLiteral(":exact"), record.FilePath}}))
        return false;
    if (!q.next())
        return true;
    const qint32 id = q.value(0).toInt();
    record.Loaded = SameSecond(q.value(1), GetFileDateFso(record.FilePath));
    if (!linkOn || !record.Loaded)
        return true;
    DbError err;
    bool found = false;
    // Any file name of this design with the other extension counts as a link: ".pcb" matches
    // "board.pcb".
    QueryScalar(adoConn(),
                QStringLiteral("SELECT 1 FROM QX_MG_Project_files_tbl WHERE FileName LIKE :ending AND DesignID = :id"),
                {{QStringLiteral(":ending"), QStringLiteral("%") + otherExtension}, {QStringLiteral(":id"), id}}, &found,
                &err);
    if (err.IsSet())
        return false;
    record.Linked = found;
    return true;
}

bool DesignSetHolds(const DesignSet& set, const QString& designFile)
{
    // An empty file name matches no set, not even one whose own name is empty.
    return !designFile.isEmpty() && IsSameDesignFile(set.header.FullFileName, designFile);
}

qint32 SaveBatchDesign(DesignSet& set, bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    if (set.header.Version.isEmpty())
        set.header.Version = QStringLiteral("1");
    qint32 id = 0;
    DbError err;
    // The store's own boxes go on as they come; kept, they tell whether a failure was told.
    DesignNotices told(DesignNotices::Mode::PassOn);
    VersionSave saved = SaveDesignVersion(set.header, set.parts, set.variants, false, id, &err);
    // A version that exists is no failure here: the save is repeated with the flag turned on. The
    // error is cleared so that nothing from the first try is taken for the second's.
    if (saved == VersionSave::Exists) {
        err = DbError();
        saved = SaveDesignVersion(set.header, set.parts, set.variants, true, id, &err);
    }
    // Given back before the box below, which then goes straight to the usual service. The recorded
    // text stays readable through Reason().
    told.Release(false);
    if (saved != VersionSave::Saved) {
        // The user cancelled the wait for another user's write: nothing more to say of it.
        if (err.cancelled) {
            if (cancelled)
                *cancelled = true;
            return 0;
        }
        QString text = QStringLiteral("Save as Project failed. Please check and retry.");
        // The parts and variants are written without a box of the store's own.
        if (err.IsSet() && !err.alreadySaid && told.Reason().isEmpty())
            text += QStringLiteral("\r\n") +
                    BoxTextOf(err, QStringLiteral("Error ") + QString::number(err.number) + QLatin1Char(' ') +
                                       err.description + QStringLiteral(" in function 'SaveDesignPartsAndVariants'."));
        MsgBox(text, MsgButtons::OK, QStringLiteral("Problem..."));
        return 0;
    }
    if (isFormLoaded(QStringLiteral("frmProjectBrowser")))
        if (auto* browser = dynamic_cast<frmProjectBrowserApi*>(Windows().Find(QStringLiteral("frmProjectBrowser"))))
            browser->Refreshlist();
    return id;
}

void SaveLinkedFiledata(const BatchFileRec& associated, qint32 designId)
{
    // The link is stored under the bare file name, without its folder. A row already there is left
    // as it is, with its old date.
    const QString name = GetFileNameFrPath(associated.FilePath);
    if (name.isEmpty())
        return;
    DbError err;
    bool found = false;
    {
        // The look and the row it leads to are one write: another user's batch load of the same
        // design adds the row once.
        SqlTransaction tx(adoConn());
        if (!tx.IsActive())
            err = tx.Error();
        else
            QueryScalar(adoConn(), QStringLiteral("SELECT 1 FROM QX_MG_Project_files_tbl WHERE DesignID = :id AND FileName = :name"),
                        {{QStringLiteral(":id"), designId}, {QStringLiteral(":name"), name}}, &found, &err);
        if (!err.IsSet() && !found)
            RunStatement(adoConn(),
                         QStringLiteral("INSERT INTO QX_MG_Project_files_tbl (DesignID, FileName, \"Date\", ByWhom) "
                                        "VALUES (:id, :name, :date, :who)"),
                         {{QStringLiteral(":id"), designId},
                          {QStringLiteral(":name"), name},
                          {QStringLiteral(":date"), StoreDateText(associated.FileDate)},
                          {QStringLiteral(":who"), GetEnvUserName()}},
                         &err);
        if (!err.IsSet())
            tx.Commit(&err);
    }
    // Told only after the block has ended the transaction, so that none stays open while the box
    // waits for the user.
    if (err.IsSet())
        MsgBox(QStringLiteral("Error in function \"SaveLinkedFiledata\": ") + QString::number(err.number) + u' ' +
               err.description);
}

QString BatchLoadReport(const BatchOutcome& outcome, const QString& legend)
{
    const QString crlf = QStringLiteral("\r\n");
    // With 2 stored of 3 the report begins "Projects loaded: 2 of 3 stored."; with none it begins
    // "No projects loaded: 0 of 3 stored."
    QString report = outcome.Stored > 0 ? QStringLiteral("Projects loaded: ") : QStringLiteral("No projects loaded: ");
    report += QStringLiteral("%1 of %2 stored.").arg(outcome.Stored).arg(outcome.Processed);
    if (!legend.isEmpty())
        report += u' ' + legend;
    if (outcome.Refused.isEmpty())
        return report;
    report += crlf + crlf + QStringLiteral("Not stored:");
    for (const BatchRefusal& refused : outcome.Refused)
        report += crlf + QStringLiteral("- ") + refused.FilePath + QStringLiteral(": ") + refused.Reason;
    return report;
}

// Remembers the service it replaces. Nested objects must be released in reverse order, since each
// puts back the one it found.
DesignNotices::DesignNotices(Mode mode) : m_mode(mode), m_previous(SetMessageBoxService(this)) {}

DesignNotices::~DesignNotices() { Release(false); }

MsgAnswer DesignNotices::Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon)
{
    if (buttons != MsgButtons::OK || m_mode == Mode::PassOn) {
        // A question is asked as if nothing were held; a box passed on is shown at once.
        SetMessageBoxService(m_previous);
        const MsgAnswer answer = MsgBox(text, buttons, title, icon);
        SetMessageBoxService(this);
        // Questions are not recorded, so Reason() and FirstLine() draw on plain OK boxes only.
        if (buttons == MsgButtons::OK)
            m_boxes.append({text, title, icon});
        return answer;
    }
    m_boxes.append({text, title, icon});
    return MsgAnswer::OK;
}

QString DesignNotices::Reason() const
{
    // A run of line breaks counts as one: "Save failed.\r\n\r\nDisk full." becomes "Save failed.
    // Disk full.", while FirstLine() gives "Save failed."
    QStringList words;
    for (const Box& box : m_boxes)
        for (const QString& line : box.text.split(QRegularExpression(QStringLiteral("[\r\n]+"))))
            if (!line.trimmed().isEmpty())
                words << line.trimmed();
    return words.join(u' ');
}

QString DesignNotices::FirstLine() const
{
    for (const Box& box : m_boxes)
        for (const QString& line : box.text.split(QRegularExpression(QStringLiteral("[\r\n]+"))))
            if (!line.trimmed().isEmpty())
                return line.trimmed();
    return QString();
}

void DesignNotices::Release(bool show)
{
    // Only the first call counts, so the destructor does nothing after an explicit release.
    if (!m_holding)
        return;
    m_holding = false;
    // Put back before the held boxes are shown, or they would be caught again and added to the
    // list being walked. Boxes passed on were shown already and are not repeated.
    SetMessageBoxService(m_previous);
    if (show && m_mode == Mode::Hold)
        for (const Box& box : m_boxes)
            MsgBox(box.text, MsgButtons::OK, box.title, box.icon);
}

} // namespace korvane
