/*
 * Serves the simulated board to callers: loading, editing, selecting, exporting and saving it.
 * LayoutBoardStore is the shared base: Load picks the working copy, the design file or an empty
 * board, and Change runs an edit on a loaded board and writes it back to the working copy only.
 * SaveLayoutBoard later writes that state to the design file and clears Modified. The document
 * object holds a store and hands it to the component, part-type, attribute and view objects it
 * makes. Board edits and saves take the document lock; plain reads do not.
 */
#include "pads/sim/SimLayoutDocument.h"

#include "pads/PadsApplications.h"
#include "pads/sim/LayoutImport.h"
#include "pads/sim/LayoutLibraryFiles.h"
#include "pads/PadsLibraryText.h"
#include "pads/PadsSessions.h"
#include "pads/sim/SimApplications.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QSet>

namespace korvane {

namespace {

// The last board read, kept while the bytes it was read from stay the same: the callers walk
// hundreds of components, each of which reads the board.
struct BoardCache {
    // Guards the fields below; ReadCached holds it from the comparison to the end of the parse, so
    // two threads do not parse the same new bytes at once.
    QMutex mutex;
    QString path;
    QByteArray bytes;
    LayoutBoard board;
};

BoardCache& Cache()
{
    // Created on first use and shared by the whole process, so it holds one board at a time.
    static BoardCache cache;
    return cache;
}

PadsResult<LayoutBoard> ReadCached(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        return {PadsStatus::Error(PadsStatus::FileNotFound, QStringLiteral("File not found: ") + path), {}};
    if (!file.open(QIODevice::ReadOnly))
        return {PadsStatus::Error(PadsStatus::PermissionDenied, file.errorString() + QStringLiteral(": ") + path), {}};
    // The file is read in full on every call and only the parse is saved. Comparing bytes rather
    // than times catches a change made by another process even within one clock tick.
    const QByteArray bytes = file.readAll();
    BoardCache& cache = Cache();
    QMutexLocker lock(&cache.mutex);
    if (cache.path == path && cache.bytes == bytes)
        return {PadsStatus::Success(), cache.board};
    PadsResult<LayoutBoard> read = LayoutBoard::Parse(bytes, path);
    // A failed parse leaves the earlier entry in place, which still matches its own path and
    // bytes.
    if (read) {
        cache.path = path;
        cache.bytes = bytes;
        cache.board = read.value;
    }
    return read;
}

} // namespace

PadsStatus WriteBoardFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Unbuffered: a write that does not fit fails here, before commit() could rename a cut file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return PadsStatus::Error(PadsStatus::PermissionDenied, file.errorString() + QStringLiteral(": ") + path);
    if (file.write(bytes) != bytes.size()) {
        // Read before cancelWriting(), which sets an error of its own.
        const QString error = file.errorString();
        file.cancelWriting();
        // With writing cancelled, this commit drops the temporary file and the old board stays.
        file.commit();
        return PadsStatus::Error(PadsStatus::PermissionDenied, error + QStringLiteral(": ") + path);
    }
    if (!file.commit())
        return PadsStatus::Error(PadsStatus::PermissionDenied, file.errorString() + QStringLiteral(": ") + path);
    return PadsStatus::Success();
}

PadsResult<LayoutBoard> LayoutBoardStore::Load() const
{
    const QString working = m_session.WorkingCopy(PadsApp::Layout);
    // The working copy holds the edits not yet saved, so it takes precedence over the design file.
    if (QFileInfo::exists(working))
        return ReadCached(working);
    const PadsAppState state = State();
    if (!state.Document.isEmpty())
        return ReadCached(state.Document);
    // No working copy and no file name means a new board, which is a success and not an error.
    return {PadsStatus::Success(), LayoutBoard::Empty()};
}

PadsStatus LayoutBoardStore::CheckNotBusy() const
{
    if (State().Busy)
        return PadsStatus::Error(kLayoutRefusedChange, QStringLiteral("PADS Layout refused the change"));
    return PadsStatus::Success();
}

PadsStatus LayoutBoardStore::Change(const std::function<PadsStatus(LayoutBoard&)>& change)
{
    if (PadsStatus busy = CheckNotBusy(); !busy)
        return busy;
    // Read, changed and written under one lock: another process editing the board at the same
    // time keeps its edit and this one.
    const PadsDocumentLock lock(m_session, PadsApp::Layout);
    if (!lock.locked())
        return lock.Refusal();
    // Only the board the running command named is written.
    if (PadsStatus allowed = DesignWriteAllowed(PadsDesignApp::Layout, State().Document); !allowed)
        return allowed;
    PadsResult<LayoutBoard> board = Load();
    if (!board)
        return board.status;
    // A failed edit returns before anything is written, so the board on disk stays as it was.
    if (PadsStatus changed = change(board.value); !changed)
        return changed;
    const QString working = m_session.WorkingCopy(PadsApp::Layout);
    const PadsResult<QByteArray> encoded = board.value.Encoded(working);
    if (!encoded)
        return encoded.status;
    if (PadsStatus written = WriteBoardFile(working, encoded.value); !written)
        return written;
    // Set only after the working copy is written, so Modified is not raised for an edit that was
    // lost.
    return m_session.Update(PadsApp::Layout, [](PadsAppState& s) {
        s.Modified = true;
        return PadsStatus::Success();
    });
}

void LayoutBoardStore::Log(const QString& line) const
{
    const QString folder = m_session.WorkFolder();
    QDir().mkpath(folder);
    QFile log(folder + QStringLiteral("/padssim.log"));
    if (!log.open(QIODevice::Append | QIODevice::Text))
        return;
    log.write((QDateTime::currentDateTime().toString(Qt::ISODate) + QStringLiteral(" PADS Layout: ") + line
               + QLatin1Char('\n'))
                  .toUtf8());
}

SimLayoutDocument::SimLayoutDocument(const QString& sessionFile)
    : m_store(std::make_shared<LayoutBoardStore>(sessionFile)), m_sessionFile(sessionFile)
{
}

QString SimLayoutDocument::Name() const
{
    const QString doc = m_store->State().Document;
    return doc.isEmpty() ? QString() : QFileInfo(doc).fileName();
}

QString SimLayoutDocument::FullName() const { return m_store->State().Document; }

QString SimLayoutDocument::Path() const
{
    const QString doc = m_store->State().Document;
    return doc.isEmpty() ? QString() : QFileInfo(doc).absolutePath();
}

bool SimLayoutDocument::Modified() const { return m_store->State().Modified; }

std::shared_ptr<ILayoutApplication> SimLayoutDocument::Application() const
{
    // Null once PADS Layout has stopped, even if this document object is still held.
    return m_store->State().Running ? std::make_shared<SimLayoutApplication>(m_sessionFile) : nullptr;
}

std::shared_ptr<ILayoutComponents> SimLayoutDocument::Components()
{
    const PadsResult<LayoutBoard> board = m_store->Load();
    QStringList refs;
    for (const LayoutPartInfo& part : board.value.Parts())
        refs << part.refDes;
    // shared_from_this() needs a document that a shared_ptr already owns, as ActiveDocument()
    // returns it; on a stack object it throws.
    return MakeLayoutComponents(m_store, shared_from_this(), refs);
}

std::shared_ptr<ILayoutPartTypes> SimLayoutDocument::Parttypes() { return MakeLayoutPartTypes(m_store, shared_from_this()); }

std::shared_ptr<IPadsAttributes> SimLayoutDocument::Attributes()
{
    return MakeLayoutAttributes(m_store, LayoutAttrOwner::PcbDefault, QString());
}

std::shared_ptr<ILayoutAssemblyOptions> SimLayoutDocument::AssemblyOptions() { return MakeLayoutAssemblyOptions(m_store); }

std::shared_ptr<ILayoutView> SimLayoutDocument::ActiveView() { return MakeLayoutView(m_store); }

namespace {

// The designators an object-type code picks; false for a code that picks nothing.
bool PickedBy(const LayoutBoard& board, int objectType, const QString& name, QStringList& refs)
{
    for (const LayoutPartInfo& part : board.Parts()) {
        bool take = false;
        switch (objectType) {
        // Only here does an empty name stand for every part. The part-type and decal cases compare
        // it as it is, and the All case ignores the name.
        case LayoutObjectComponent: take = name.isEmpty() || part.refDes.compare(name, Qt::CaseInsensitive) == 0; break;
        case LayoutObjectPartType: take = part.partType.compare(name, Qt::CaseInsensitive) == 0; break;
        case LayoutObjectPcbDecal: take = board.PartDecal(part).compare(name, Qt::CaseInsensitive) == 0; break;
        case LayoutObjectAll: take = true; break;
        default: return false;
        }
        if (take)
            refs << part.refDes;
    }
    return true;
}

} // namespace

PadsStatus SimLayoutDocument::SelectObjects(int objectType, const QString& name, bool select)
{
    if (PadsStatus busy = m_store->CheckNotBusy(); !busy)
        return busy;
    const PadsResult<LayoutBoard> board = m_store->Load();
    if (!board)
        return board.status;
    QStringList picked;
    if (!PickedBy(board.value, objectType, name, picked))
        return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("Unknown object type %1").arg(objectType));
    QStringList selection = LayoutSelection(*m_store);
    // Clears the list outright, so entries whose part is no longer on the board go too.
    if (objectType == LayoutObjectAll && !select)
        selection.clear();
    if (select) {
        // New picks go to the end and duplicates are skipped: U1, U2 selected and U2, U3 picked
        // gives U1, U2, U3. The set keeps the test fast on boards with hundreds of parts.
        QSet<QString> present(selection.cbegin(), selection.cend());
        for (const QString& ref : picked)
            if (!present.contains(ref)) {
                present.insert(ref);
                selection << ref;
            }
    } else {
        const QSet<QString> dropped(picked.cbegin(), picked.cend());
        selection.removeIf([&](const QString& ref) { return dropped.contains(ref); });
    }
    return SetLayoutSelection(*m_store, selection);
}

QList<std::shared_ptr<ILayoutComponent>> SimLayoutDocument::GetObjects(int objectType, const QString& name, bool selectedOnly)
{
    QList<std::shared_ptr<ILayoutComponent>> objects;
    const PadsResult<LayoutBoard> board = m_store->Load();
    QStringList picked;
    // Only these two types give component objects; for others, or an unreadable board, the caller
    // gets an empty list and no error.
    if (!board || (objectType != LayoutObjectComponent && objectType != LayoutObjectPcbDecal)
        || !PickedBy(board.value, objectType, name, picked))
        return objects;
    QStringList refs = picked;
    if (selectedOnly) {
        refs.clear();
        // The result follows the order of the selection, not of the board: U3, U1 selected out of
        // U1, U2, U3 gives U3, U1. Selected designators that were not picked drop out.
        const QSet<QString> pickedSet(picked.cbegin(), picked.cend());
        for (const QString& ref : LayoutSelection(*m_store))
            if (pickedSet.contains(ref))
                refs << ref;
    }
    for (const QString& ref : refs)
        objects << MakeLayoutComponent(m_store, shared_from_this(), ref);
    return objects;
}

// Writes a copy of the board as Load gives it, unsaved edits included, and leaves Modified alone.
// The flags go only into the log.
PadsStatus SimLayoutDocument::ExportASCII(const QString& path, int flags)
{
    if (m_store->State().Demo)
        return PadsStatus::Error(PadsStatus::DemoMode, QStringLiteral("Not available in demonstration mode"));
    const PadsResult<LayoutBoard> board = m_store->Load();
    if (!board)
        return board.status;
    const QString target = QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).absoluteFilePath();
    const PadsResult<QByteArray> encoded = board.value.Encoded(target);
    // An encoding failure takes the place of the write result, so both kinds reach the log and the
    // caller.
    const PadsStatus written = encoded ? WriteBoardFile(target, encoded.value) : encoded.status;
    m_store->Log(QStringLiteral("ASCII export to %1 with flags %2: %3")
                     .arg(target)
                     .arg(flags)
                     .arg(written ? QStringLiteral("written") : written.description));
    return written;
}

PadsStatus SimLayoutDocument::ImportNetList(const QString& path)
{
    const QString source = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const SimLayoutApplication app(m_sessionFile);
    // The lookup is built before Change takes the lock; the import itself runs inside it, so a
    // failed import writes nothing.
    const LayoutLibraryLookup libraries(ReadLibraryRows(app.IniFile()), LibraryVersionWord(app.Version()));
    return m_store->Change([&](LayoutBoard& board) { return ImportDesignAscii(board, source, libraries); });
}

PadsStatus SimLayoutDocument::SaveNoLock() { return SaveLayoutBoard(m_sessionFile); }

PadsStatus SaveLayoutBoard(const QString& sessionFile)
{
    LayoutBoardStore store(sessionFile);
    if (!store.State().Running)
        return PadsStatus::Error(PadsStatus::NoDocument, QStringLiteral("PADS Layout is not running"));
    // The board is checked and its file chosen under the document lock, which every open holds: a
    // board opened by another process meanwhile is either open before the check or waits for the
    // save. An edit between reading the working copy and clearing Modified would pass for saved.
    const PadsDocumentLock lock(store.Session(), PadsApp::Layout);
    if (!lock.locked())
        return lock.Refusal();
    // Read again under the lock, because the application may have stopped or opened another board
    // since the first test.
    const PadsAppState state = store.State();
    if (!state.Running)
        return PadsStatus::Error(PadsStatus::NoDocument, QStringLiteral("PADS Layout is not running"));
    if (PadsStatus allowed = DesignWriteAllowed(PadsDesignApp::Layout, state.Document); !allowed)
        return allowed;
    if (state.Demo)
        return PadsStatus::Error(PadsStatus::DemoMode, QStringLiteral("Not available in demonstration mode"));
    if (PadsStatus busy = store.CheckNotBusy(); !busy)
        return busy;
    if (state.Document.isEmpty())
        return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("The board has no file name yet"));
    const QFileInfo info(state.Document);
    // A missing file passes, since WriteBoardFile creates it along with its folder.
    if (info.exists() && !info.isWritable())
        return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The board file is read-only: ") + state.Document);
    // Load prefers the working copy, so the edits made through Change are what goes into the
    // design file.
    const PadsResult<LayoutBoard> board = store.Load();
    if (!board)
        return board.status;
    const PadsResult<QByteArray> encoded = board.value.Encoded(state.Document);
    if (!encoded)
        return encoded.status;
    if (PadsStatus written = WriteBoardFile(state.Document, encoded.value); !written)
        return written;
    // Reached only when the file is in place; an earlier failure leaves Modified set, so the edits
    // still count as unsaved.
    return store.Session().Update(PadsApp::Layout, [](PadsAppState& s) {
        s.Modified = false;
        return PadsStatus::Success();
    });
}

// While the flag is set, Change, SelectObjects and SaveLayoutBoard refuse; loading and export go
// on. This call does not ask CheckNotBusy, so it can clear the flag again.
PadsStatus SetLayoutBusy(const QString& sessionFile, bool busy)
{
    return PadsSession(sessionFile).Update(PadsApp::Layout, [busy](PadsAppState& s) {
        s.Busy = busy;
        return PadsStatus::Success();
    });
}

} // namespace korvane
