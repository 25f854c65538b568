/*
 * Keeps PADS libraries as text files, one per kind of item under a common path, and the list of
 * libraries as rows of an INI file. A read goes from the rows to a library and on to the file of
 * the kind asked for, whose items are handed out as copies. Changes to stored files take a lock
 * file beside the target, and an import or a new row reads the stored state under that lock,
 * alters it in memory and writes the whole file back. Refusals are tested ahead of the writing
 * where possible.
 */
#include "pads/sim/SimLibraryStore.h"

#include "common/Files.h"
#include "common/TextFiles.h"
#include "pads/PadsLibraryText.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/SimApplications.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>

namespace korvane {

namespace {

// The functions that make or fill a whole library walk this list; a kind missing from it would get
// no file.
const PadsLibraryItemKind kAllKinds[] = {PadsLibraryItemKind::PartTypes, PadsLibraryItemKind::PcbDecals,
                                         PadsLibraryItemKind::CaeDecals, PadsLibraryItemKind::Lines};

// Writes of one library or one INI by several processes follow one another.
class FileLock {
public:
    explicit FileLock(const QString& lockFile) : m_lock(lockFile)
    {
        // A lock file older than 30 seconds counts as left behind and may be taken over, so work
        // done under the lock has to stay well below that. A lock held by another writer is waited
        // for up to 10 seconds.
        m_lock.setStaleLockTime(30000);
        m_locked = m_lock.tryLock(10000);
    }
    // Has to be asked before the files are touched, since a lock that was not had does not stop
    // the constructor. The lock is given back when the object goes out of scope.
    bool locked() const { return m_locked; }

private:
    QLockFile m_lock;
    bool m_locked = false;
};

// Why a lock beside `what` could not be had: its folder is missing, or another writer holds it.
PadsStatus Locked(const QString& what)
{
    // A lock file cannot be made in a missing folder. Without this test such a path would be
    // reported as locked although nobody holds it.
    const QString folder = QFileInfo(what).absolutePath();
    if (!QFileInfo(folder).isDir())
        return PadsStatus::Error(PadsStatus::FileNotFound, QStringLiteral("Folder not found: ") + folder);
    return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The file is locked: ") + what);
}

// Owns a copy of its text, so it stays usable after the library file was rewritten or the list it
// came from is gone.
class SimLibraryItem : public IPadsLibraryItem {
public:
    SimLibraryItem(PadsLibraryItemKind kind, PadsLibraryItemText text) : m_kind(kind), m_text(std::move(text)) {}
    QString Name() const override { return m_text.name; }
    PadsLibraryItemKind Kind() const override { return m_kind; }
    QDateTime TimeStamp() const override { return m_text.timeStamp; }
    QStringList Lines() const override { return m_text.lines; }

private:
    PadsLibraryItemKind m_kind;
    PadsLibraryItemText m_text;
};

// Carries, next to the items, the line break and ending of the file they were read from, so that
// an export can be written the same way. The defaults serve a list with no file behind it.
class SimLibraryItems : public IPadsLibraryItems {
public:
    SimLibraryItems(PadsLibraryItemKind kind, const QList<PadsLibraryItemText>& items,
                    QString lineBreak = QStringLiteral("\r\n"), PadsLibraryFileEnd fileEnd = {})
        : m_kind(kind), m_lineBreak(std::move(lineBreak)), m_fileEnd(std::move(fileEnd))
    {
        for (const PadsLibraryItemText& item : items)
            m_items << std::make_shared<SimLibraryItem>(kind, item);
    }
    PadsLibraryItemKind Kind() const override { return m_kind; }
    QString LineBreak() const override { return m_lineBreak; }
    PadsLibraryFileEnd FileEnd() const override { return m_fileEnd; }
    int Count() const override { return static_cast<int>(m_items.size()); }
    std::shared_ptr<IPadsLibraryItem> Item(int index) const override
    {
        // Indexes count from 1; 0 and Count() + 1 give null.
        return index >= 1 && index <= m_items.size() ? m_items[index - 1] : nullptr;
    }
    std::shared_ptr<IPadsLibraryItem> Item(const QString& name) const override
    {
        for (const auto& item : m_items)
            if (item->Name().compare(name, Qt::CaseInsensitive) == 0)
                return item;
        return nullptr;
    }

private:
    PadsLibraryItemKind m_kind;
    QString m_lineBreak;
    PadsLibraryFileEnd m_fileEnd;
    QList<std::shared_ptr<IPadsLibraryItem>> m_items;
};

// No filter and "*" mean all items. Other filters are compared as a whole name, so "R*" finds just
// an item of that very name.
bool IsAllFilter(const QString& filter) { return filter.isEmpty() || filter == QLatin1String("*"); }

// The same name in the stored spelling: the first word of the header line is the name.
QStringList WithStoredName(QStringList lines, const QString& storedName)
{
    // Only the name at the start is exchanged. With the stored name Res, a first line "RES X 1"
    // becomes "Res X 1"; a line that does not begin with the name, or an item without lines, comes
    // back unchanged.
    if (!lines.isEmpty() && lines[0].startsWith(storedName, Qt::CaseInsensitive))
        lines[0] = storedName + lines[0].mid(storedName.size());
    return lines;
}

// The library file of a kind read for a change: no file is a library without items, headed as
// this session writes library files. A file cut off before its "*END*" line is refused: written
// back with the items it still holds and its "*END*", it would pass for a whole library that holds
// fewer, and no later reader could tell.
PadsResult<PadsLibraryFileText> ReadForChange(const QString& file, PadsLibraryItemKind kind, const QString& versionWord)
{
    if (!QFileInfo::exists(file)) {
        PadsLibraryFileText empty;
        empty.kind = kind;
        empty.headerLine = LibraryHeaderLine(kind, versionWord);
        return {PadsStatus::Success(), empty};
    }
    // Refused before the items are merged, not when the result is about to be written.
    if (IsFileReadOnly(file))
        return {PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("Permission denied: ") + file), {}};
    PadsResult<PadsLibraryFileText> read = ReadWholeExportText(file);
    // The kind is what the file's content says, whatever its extension, so items of two kinds are
    // not mixed in one file.
    if (read && read.value.kind != kind)
        return {PadsStatus::BadFile(file, 1, QStringLiteral("The library file holds items of another kind")), {}};
    return read;
}

// Header line and file ending are passed on as they stand in `file`, so a rewrite after a change
// of items leaves them alone.
QStringList LinesOfFile(const PadsLibraryFileText& file)
{
    QList<QStringList> items;
    for (const PadsLibraryItemText& item : file.items)
        items << item.lines;
    return LibraryFileLines(file.headerLine, items, file.end);
}

// One row of the INI: a folder and a name. The version word helps choose the extension of its
// files and heads those made new. GetLibraryItems() reads without the lock; Import() holds it from
// reading the stored file to writing it back.
class SimLibrary : public IPadsLibrary {
public:
    SimLibrary(SimLibraryRow row, QString versionWord) : m_row(std::move(row)), m_versionWord(std::move(versionWord))
    {
    }
    QString Name() const override { return m_row.name; }
    // The common path of the library without an extension. FileOf() adds that of the kind and
    // Import() adds ".lock", so one lock covers the files of all kinds.
    QString fullName() const override { return m_row.folder + QLatin1Char('/') + m_row.name; }

    // A library without the file of the kind has no items of it; an unreadable or malformed
    // file gives null, which callers take as the failed call.
    std::shared_ptr<IPadsLibraryItems> GetLibraryItems(PadsLibraryItemKind kind, const QString& filter) const override
    {
        const QString file = FileOf(kind);
        if (!QFileInfo::exists(file))
            return std::make_shared<SimLibraryItems>(kind, QList<PadsLibraryItemText>());
        const PadsResult<PadsLibraryFileText> read = ReadLibraryFileText(file);
        if (!read || read.value.kind != kind) {
            // Null alone does not say why, so the reason is left for LastItemsStatus(). A later
            // call that succeeds does not reset it; it has a meaning only right after a null.
            m_lastStatus = read ? PadsStatus::BadFile(file, 1, QStringLiteral("The library file holds items of another kind"))
                                : read.status;
            return nullptr;
        }
        // An export of all the items of a library generator's file ends as that file does, its
        // lines after "*END*" with it; any other ends as PADS ends its exports.
        if (IsAllFilter(filter))
            return std::make_shared<SimLibraryItems>(kind, read.value.items, read.value.lineBreak,
                                                     HasLinesAfterEnd(read.value.end) ? read.value.end
                                                                                      : PadsLibraryFileEnd());
        // A name that is not there gives an empty list, not null, which is kept for failures.
        // Items that share the name, ignoring case, are all taken.
        QList<PadsLibraryItemText> items;
        for (const PadsLibraryItemText& item : read.value.items)
            if (item.name.compare(filter, Qt::CaseInsensitive) == 0)
                items << item;
        return std::make_shared<SimLibraryItems>(kind, items, read.value.lineBreak);
    }

    // Merges an export into the library file of its kind. Flag 1 replaces an item the library has
    // already; with another flag the stored item stays. The result names the items taken, in the
    // spelling the library now holds.
    PadsResult<QStringList> Import(const QString& path, int flag) override
    {
        // Read before the lock is asked for, so a bad export is reported without holding up other
        // writers.
        const PadsResult<PadsLibraryFileText> incoming = ReadWholeExportText(path);
        if (!incoming)
            return {incoming.status, {}};
        // The content of the export picks the library file; the caller names no kind.
        const PadsLibraryItemKind kind = incoming.value.kind;
        const QString file = FileOf(kind);
        FileLock lock(fullName() + QStringLiteral(".lock"));
        if (!lock.locked())
            return {Locked(file), {}};
        // Has to be read under the lock: with an earlier read, items another process wrote
        // meanwhile would be lost when the file is written back.
        PadsResult<PadsLibraryFileText> stored = ReadForChange(file, kind, m_versionWord);
        if (!stored)
            return {stored.status, {}};
        // A reference, so the changes made in the loop land in `stored`, which is what gets
        // written.
        QList<PadsLibraryItemText>& items = stored.value.items;
        // The items by name, ignoring case (the first of a name, as a lookup finds it): a file of
        // many items is imported in one pass over the library, not one pass per item.
        QHash<QString, qsizetype> placeOf;
        placeOf.reserve(items.size() + incoming.value.items.size());
        for (qsizetype i = 0; i < items.size(); ++i)
            if (const QString key = items[i].name.toCaseFolded(); !placeOf.contains(key))
                placeOf.insert(key, i);
        QStringList imported;
        for (const PadsLibraryItemText& item : incoming.value.items) {
            const QString key = item.name.toCaseFolded();
            const qsizetype at = placeOf.value(key, -1);
            if (at < 0) {
                // The size is taken before the item is added, which makes it the index the item
                // will get: with 5 items stored, 5. Entering it also lets a repeat of the name
                // later in the same export meet this item and not be added twice.
                placeOf.insert(key, items.size());
                items << item;
            } else if (flag == 1) {
                // Saved before the next line overwrites it. A stored Res replaced by an incoming
                // RES takes the new content but stays Res, in its name as well as in its header
                // line.
                const QString storedName = items[at].name;
                items[at] = item;
                items[at].name = storedName;
                items[at].lines = WithStoredName(item.lines, storedName);
            } else {
                // Passed over without an error; the caller sees it from the name missing in the
                // result.
                continue;
            }
            imported << (at < 0 ? item.name : items[at].name);
        }
        // Nothing was taken, so the file is not rewritten, and a library file that does not exist
        // is not made.
        if (imported.isEmpty())
            return {PadsStatus::Success(), {}};
        // The stored file keeps its own line break and ending; those of the export are not taken
        // over.
        if (PadsStatus written = WriteLibraryFileLines(file, LinesOfFile(stored.value), stored.value.lineBreak,
                                                       stored.value.end.lastLineEnded);
            !written)
            return {written, {}};
        return {PadsStatus::Success(), imported};
    }

    QString FileOf(PadsLibraryItemKind kind) const { return fullName() + LibraryFileExtension(kind, m_versionWord); }
    PadsStatus LastItemsStatus() const override { return m_lastStatus; }

private:
    SimLibraryRow m_row;
    QString m_versionWord;
    // Mutable because GetLibraryItems() is const and still has to leave the reason for its
    // failure.
    mutable PadsStatus m_lastStatus = PadsStatus::Success();
};

// The rows are turned into libraries once, when the list is made. A library added to the INI later
// shows up in a newly made list, not in this one.
class SimLibraries : public IPadsLibraries {
public:
    SimLibraries(const QList<SimLibraryRow>& rows, const QString& versionWord)
    {
        for (const SimLibraryRow& row : rows)
            m_items << std::make_shared<SimLibrary>(row, versionWord);
    }
    int Count() const override { return static_cast<int>(m_items.size()); }
    std::shared_ptr<IPadsLibrary> Item(int index) const override
    {
        return index >= 1 && index <= m_items.size() ? m_items[index - 1] : nullptr;
    }
    // The exact name first, then ignoring case.
    std::shared_ptr<IPadsLibrary> Item(const QString& name) const override
    {
        // The exact pass has to finish before the other starts. With Common and common both
        // listed, asking for "common" gives the second; a single pass ignoring case would stop at
        // the first.
        for (const auto& lib : m_items)
            if (lib->Name() == name)
                return lib;
        for (const auto& lib : m_items)
            if (lib->Name().compare(name, Qt::CaseInsensitive) == 0)
                return lib;
        return nullptr;
    }

private:
    QList<std::shared_ptr<IPadsLibrary>> m_items;
};

// A row is one line with name and folder between double quotes, so each of these three characters
// would break it apart.
bool HasLineBreakOrQuote(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('"'));
}

// Folders are compared and written with "/" and without a trailing separator; a relative folder
// is taken from the current folder, a drive-letter folder is kept as written.
QString CleanFolder(const QString& folder)
{
    QString f = QString(folder).trimmed().replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Asked separately because QDir takes "C:/libs" for a relative path on systems without drive
    // letters and would put the current folder before it.
    const bool drive = f.size() >= 2 && f[1] == QLatin1Char(':');
    if (!drive && QDir::isRelativePath(f))
        f = QDir::current().absoluteFilePath(f);
    f = QDir::cleanPath(f);
    // Stops at one character, so the root folder "/" is not cut down to nothing.
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    return f;
}

// The first three letters decide, in upper or lower case. "SYN" rows stand in the same list, so
// they must not be taken for its end.
bool IsLibRow(const QString& line)
{
    const QString head = line.left(3).toUpper();
    return head == QLatin1String("LIB") || head == QLatin1String("SYN");
}

} // namespace

// The INI is read at this call, so each call gives the rows as they stand then.
std::shared_ptr<IPadsLibraries> LibrariesOfIni(const QString& iniFile, const QString& versionWord)
{
    return std::make_shared<SimLibraries>(ReadLibraryRows(iniFile), versionWord);
}

PadsStatus ExportLibraryItemsToFile(const QString& path, const IPadsLibraryItems& items, const QString& versionWord)
{
    const PadsLibraryItemKind kind = items.Kind();
    const QString extension = ExportFileExtension(kind);
    QString file = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The extension is added when it is missing, compared ignoring case, so a path that ends with
    // it in capitals does not get it twice.
    if (!file.endsWith(extension, Qt::CaseInsensitive))
        file += extension;
    QList<QStringList> itemLines;
    for (const auto& item : items) {
        // The items are all tested while they are gathered, before the file is opened: one that is
        // null, of another kind or without lines ends the export with nothing written.
        if (!item || item->Kind() != kind || item->Lines().isEmpty())
            return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("An item to export is not an item of its list"));
        itemLines << item->Lines();
    }
    // A missing folder is an error here and is not made, unlike in CreateLibraryFiles().
    if (!QFileInfo(QFileInfo(file).absolutePath()).isDir())
        return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("The folder does not exist: ") + file);
    const PadsLibraryFileEnd end = items.FileEnd();
    // The header is made for the version word given, while line break and ending come from the
    // list, that is, from the file its items were read from.
    return WriteLibraryFileLines(file, LibraryFileLines(LibraryHeaderLine(kind, versionWord), itemLines, end),
                                 items.LineBreak(), end.lastLineEnded);
}

// Makes the files first and the row last, so a failure with the files does not leave a new row for
// a library that is not there.
PadsStatus CreateLibraryFiles(const QString& path, bool replace, const QString& iniFile, const QString& versionWord)
{
    const QString full = CleanFolder(path);
    const QFileInfo info(full);
    const QString name = info.fileName();
    const QString folder = info.absolutePath();
    if (name.isEmpty() || HasLineBreakOrQuote(full))
        return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("Not a library path: ") + path);
    // Comes before the lock, whose file lies in this folder.
    if (!QDir().mkpath(folder))
        return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The folder cannot be made: ") + folder);
    {
        // Held for this block alone: it is given back before AddLibraryRow() asks for the lock of
        // the INI, so the two are not held together.
        FileLock lock(full + QStringLiteral(".lock"));
        if (!lock.locked())
            return Locked(full);
        // Decided in one pass and written in a second. A read-only file among those to be replaced
        // thus refuses the call before another one has been emptied.
        QList<PadsLibraryItemKind> toWrite;
        for (PadsLibraryItemKind kind : kAllKinds) {
            const QFileInfo file(full + LibraryFileExtension(kind, versionWord));
            // A missing file is written with or without `replace`; an existing one is left as it
            // is unless `replace` is set.
            if (!file.exists())
                toWrite << kind;
            else if (replace && IsFileReadOnly(file.filePath()))
                return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("Permission denied: ") + file.filePath());
            else if (replace)
                toWrite << kind;
        }
        // Each file gets its header and no items, which is a whole, empty library of its kind.
        for (PadsLibraryItemKind kind : toWrite)
            if (PadsStatus written = WriteLibraryFileLines(full + LibraryFileExtension(kind, versionWord),
                                                           LibraryFileLines(LibraryHeaderLine(kind, versionWord), {}));
                !written)
                return written;
    }
    for (const SimLibraryRow& row : ReadLibraryRows(iniFile))
        if (row.name.compare(name, Qt::CaseInsensitive) == 0)
            return PadsStatus::Success();
    return AddLibraryRow(iniFile, name, folder);
}

namespace {

// What refuses a row for the library, read before the INI is written: a name or folder a row
// cannot hold, the name listed (ignoring case) with another folder, an INI that cannot be read or
// is read-only. `listed` tells the name listed with this folder already (nothing to write); `text`
// is the INI's text ("" when there is none).
PadsStatus RowRefusal(const QString& iniFile, const QString& name, const QString& folder, bool& listed, QString& text)
{
    // Cleared at the start because AddLibraryRow() calls twice with the same variables, and the
    // second answer must not keep parts of the first.
    listed = false;
    text.clear();
    if (name.trimmed().isEmpty() || HasLineBreakOrQuote(name) || name.contains(QLatin1Char(' '))
        || HasLineBreakOrQuote(folder) || folder.trimmed().isEmpty())
        return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("A library row cannot hold the name %1 and the folder %2")
                                                         .arg(name, folder));
    const QString cleanFolder = CleanFolder(folder);
    for (const SimLibraryRow& row : ReadLibraryRows(iniFile)) {
        if (row.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // The caller's folder is compared in its cleaned form, so "C:\libs\" matches a row that
        // holds C:/libs.
        if (row.folder == cleanFolder) {
            listed = true;
            return PadsStatus::Success();
        }
        return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("The library %1 is listed already, in %2: %3")
                                                         .arg(row.name, row.folder, iniFile));
    }
    // A missing INI is no refusal: `text` stays empty, which tells AddLibraryRow() to start a new
    // one.
    if (QFileInfo::exists(iniFile)) {
        FileFailure failure;
        if (!ReadAnsiText(iniFile, text, &failure))
            return PadsStatus::Error(PadsStatus::PermissionDenied, failure.description + QStringLiteral(": ") + iniFile);
        if (IsFileReadOnly(iniFile))
            return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("Permission denied: ") + iniFile);
    }
    return PadsStatus::Success();
}

} // namespace

// Gives the answer AddLibraryRow() would give before writing, without a lock and without a change.
// A library listed already with this folder counts as success. The answer holds until another
// writer changes the INI.
PadsStatus CheckLibraryRow(const QString& iniFile, const QString& name, const QString& folder)
{
    bool listed = false;
    QString text;
    return RowRefusal(iniFile, name, folder, listed, text);
}

PadsStatus AddLibraryRow(const QString& iniFile, const QString& name, const QString& folder)
{
    bool listed = false;
    QString text;
    // A first look without the lock: a refusal or a row that is there already ends the call before
    // a folder or a lock file is made. When `listed` is set, `refused` holds success.
    if (PadsStatus refused = RowRefusal(iniFile, name, folder, listed, text); !refused || listed)
        return refused;
    const QString cleanFolder = CleanFolder(folder);
    // The lock file lies beside the INI, so the folder has to exist first. If it cannot be made
    // the lock fails too, and Locked() then names the missing folder.
    QDir().mkpath(QFileInfo(iniFile).absolutePath());
    FileLock lock(iniFile + QStringLiteral(".lock"));
    if (!lock.locked())
        return Locked(iniFile);
    // Read again under the lock: another writer may have listed it meanwhile.
    if (PadsStatus refused = RowRefusal(iniFile, name, folder, listed, text); !refused || listed)
        return refused;

    // The file keeps its own line ends.
    const QString eol = text.contains(QLatin1String("\r\n")) || !text.contains(QLatin1Char('\n'))
                            ? QStringLiteral("\r\n")
                            : QStringLiteral("\n");
    // A missing INI is made with the sections PADS writes, so that every reader of a PADS INI
    // finds its marks in it.
    QStringList lines = text.isEmpty() ? PadsSession::NewIniLines() : SplitFileLines(text);
    // Stays -1 when the section is not found; otherwise the first section of that name is used, in
    // upper or lower case.
    qsizetype header = -1;
    for (qsizetype i = 0; i < lines.size() && header < 0; ++i)
        if (lines[i].startsWith(QLatin1String("[Library_List]"), Qt::CaseInsensitive))
            header = i;
    // The section is added at the end, set off by an empty line if the last line holds text.
    if (header < 0) {
        if (!lines.isEmpty() && !lines.last().isEmpty())
            lines << QString();
        lines << QStringLiteral("[Library_List]");
        header = lines.size() - 1;
    }
    // Moves `end` past the rows to the place of the new one. Only "LIB" rows are counted for its
    // number: after Lib1, Syn1, Lib2 the new row goes fourth and is called Lib3.
    qsizetype end = header + 1;
    int libRows = 0;
    for (; end < lines.size() && IsLibRow(lines[end]); ++end)
        if (lines[end].left(3).compare(QLatin1String("LIB"), Qt::CaseInsensitive) == 0)
            ++libRows;
    // Name and folder are filled in by one arg() call, so a "%3" inside the name is not taken for
    // the folder's place. Number 3, name parts and folder C:/libs give Lib3="parts" "C:/libs/"
    // YYY.
    lines.insert(end, QStringLiteral("Lib%1=\"%2\" \"%3/\" YYY").arg(libRows + 1).arg(name, cleanFolder));
    // The list is closed by an empty line, as PADS writes it, when it would end the file.
    if (end + 1 == lines.size())
        lines << QString();
    if (!WriteAnsiText(iniFile, lines.join(eol) + eol))
        return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The INI file cannot be written: ") + iniFile);
    return PadsStatus::Success();
}

// Works out which library files can be made from the exports beside them, without writing. The
// result holds the finished lines, so WriteLibraryFiles() needs no second look at the exports.
PadsResult<QList<LibraryFileFromExport>> ReadLibraryFilesFromExports(const QString& folder, const QString& name,
                                                                    const QString& versionWord)
{
    const QString full = CleanFolder(folder) + QLatin1Char('/') + name;
    QList<LibraryFileFromExport> files;
    for (PadsLibraryItemKind kind : kAllKinds) {
        const QString exported = full + ExportFileExtension(kind);
        const QString file = full + LibraryFileExtension(kind, versionWord);
        // A kind without an export has nothing to give, and one with a library file already is
        // left out so that the file is not overwritten.
        if (!QFileInfo::exists(exported) || QFileInfo::exists(file))
            continue;
        const PadsResult<PadsLibraryFileText> read = ReadWholeExportText(exported);
        // One unreadable export fails the call as a whole; the files prepared before it are not
        // returned.
        if (!read)
            return {read.status, {}};
        if (read.value.kind != kind)
            return {PadsStatus::BadFile(exported, 1, QStringLiteral("The file holds items of another kind")), {}};
        PadsLibraryFileText text = read.value;
        // The export's header gives way to that of a library file for this version word. Items,
        // line break and ending stay those of the export.
        text.headerLine = LibraryHeaderLine(kind, versionWord);
        files << LibraryFileFromExport{file, LinesOfFile(text), text.lineBreak, text.end.lastLineEnded};
    }
    return {PadsStatus::Success(), files};
}

PadsResult<QStringList> WriteLibraryFiles(const QString& folder, const QString& name,
                                          const QList<LibraryFileFromExport>& files)
{
    // Comes before the lock, so a call with nothing to do neither waits nor fails on it.
    if (files.isEmpty())
        return {PadsStatus::Success(), {}};
    // The path is built like that of CreateLibraryFiles(), so both wait for each other on the same
    // library.
    FileLock lock(CleanFolder(folder) + QLatin1Char('/') + name + QStringLiteral(".lock"));
    if (!lock.locked())
        return {Locked(CleanFolder(folder) + QLatin1Char('/') + name), {}};
    QStringList written;
    for (const LibraryFileFromExport& f : files) {
        // Stops at the first failure. The files written up to then stay, and their paths are
        // returned with the status so the caller knows what was made.
        if (PadsStatus status = WriteLibraryFileLines(f.file, f.lines, f.lineBreak, f.endLastLine); !status)
            return {status, written};
        written << f.file;
    }
    return {PadsStatus::Success(), written};
}

PadsResult<QStringList> WriteLibraryFilesFromExports(const QString& folder, const QString& name, const QString& versionWord)
{
    const PadsResult<QList<LibraryFileFromExport>> files = ReadLibraryFilesFromExports(folder, name, versionWord);
    // A failed read ends here, before a file is written.
    if (!files)
        return {files.status, {}};
    return WriteLibraryFiles(folder, name, files.value);
}

} // namespace korvane
