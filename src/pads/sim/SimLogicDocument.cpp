/*
 * Keeps the open PADS Logic design of the simulation in a working copy on disk, which several
 * documents and processes may use through one session file. A read parses the working copy into
 * memory when its bytes have changed. An edit changes the design in memory and starts a run: the
 * document lock is held and the file write put off, so edits made close together share one write.
 * Saving and exporting end the run first, then load the working copy and write its bytes to the
 * target file. Selection, view, name and the modified mark live in the session file, and selection
 * handlers hear of changes made here as well as by other processes.
 */
#include "pads/sim/SimLogicDocument.h"

#include "common/Files.h"
#include "common/TextFiles.h"
#include "pads/PadsSessions.h"
#include "pads/sim/LogicEco.h"
#include "pads/PadsLibraryText.h"
#include "pads/sim/SimApplications.h"
#include "pads/sim/SimLogicObjects.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLockFile>
#include <QSaveFile>
#include <QSet>
#include <QTimer>

namespace korvane {

namespace {

PadsStatus NotRunning()
{
    return PadsStatus::Error(PadsStatus::NoDocument, QStringLiteral("PADS Logic is not running"));
}

// Written whole or not at all, under the lock of the file when asked.
PadsStatus WriteWhole(const QString& path, const QByteArray& bytes, bool lock)
{
    // The result is not looked at: a folder that could not be made shows up as a failed open()
    // below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QFileInfo info(path);
    if (info.exists() && (!info.isWritable() || IsFileReadOnly(path)))
        return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The file is read-only: ") + path);
    // Constructing the lock creates no file, so with `lock` false nothing appears beside the
    // target. Once taken, it is released by the destructor on every way out.
    QLockFile fileLock(path + QStringLiteral(".lock"));
    if (lock) {
        // A lock file older than 30 seconds counts as left behind and may be taken over; a live
        // one is waited for up to 5 seconds before the write is refused.
        fileLock.setStaleLockTime(30000);
        if (!fileLock.tryLock(5000))
            return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The file is locked: ") + path);
    }
    // Unbuffered: a write that does not fit fails here, before commit() could rename a cut file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return PadsStatus::Error(PadsStatus::PermissionDenied, file.errorString() + QStringLiteral(": ") + path);
    if (file.write(bytes) != bytes.size()) {
        // The message is taken before the write is cancelled, as the calls that follow may change
        // it. commit() after cancelWriting() discards the temporary file and leaves the target as
        // it was.
        const QString error = file.errorString();
        file.cancelWriting();
        file.commit();
        return PadsStatus::Error(PadsStatus::PermissionDenied, error + QStringLiteral(": ") + path);
    }
    if (!file.commit())
        return PadsStatus::Error(PadsStatus::PermissionDenied, file.errorString() + QStringLiteral(": ") + path);
    return PadsStatus::Success();
}

// Turns backslashes into slashes and resolves a relative path against the current folder:
// "out\a.sch" in /work becomes /work/out/a.sch. The copy is needed because replace() changes the
// string it is called on.
QString AbsolutePath(const QString& path)
{
    return QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).absoluteFilePath();
}

} // namespace

SimLogicDocument::SimLogicDocument(const QString& sessionFile) : m_session(sessionFile) {}

// Defined here, where the watcher's type is complete.
SimLogicDocument::~SimLogicDocument() { WritePending(); }

QString SimLogicDocument::Name() const
{
    const QString doc = m_session.State(PadsApp::Logic).Document;
    return doc.isEmpty() ? QString() : QFileInfo(doc).fileName();
}

QString SimLogicDocument::FullName() const { return m_session.State(PadsApp::Logic).Document; }

QString SimLogicDocument::Path() const
{
    const QString doc = m_session.State(PadsApp::Logic).Document;
    return doc.isEmpty() ? QString() : QFileInfo(doc).absolutePath();
}

bool SimLogicDocument::Modified() const { return m_session.State(PadsApp::Logic).Modified; }

// Brings m_design in line with the working copy. During a run the design in memory is ahead of the
// file, so it is kept as it is; reading the file then would lose the run's edits. Otherwise the
// bytes are read under the document lock and parsed only when they differ from m_bytes. Edit and
// WriteDesignTo call this with the document lock already held, so that lock has to nest within one
// thread.
PadsStatus SimLogicDocument::Load()
{
    const PadsAppState s = m_session.State(PadsApp::Logic);
    if (!s.Running)
        return NotRunning();
    if (m_pending)
        return PadsStatus::Success();
    const QString working = m_session.WorkingCopyPath(PadsApp::Logic);
    // Edits another document of this thread keeps are written first; a run of edits of another
    // process is waited for.
    WritePendingEdits(working, this);
    const PadsDocumentLock lock(m_session, PadsApp::Logic);
    if (!lock.locked())
        return lock.Refusal();
    QByteArray bytes;
    QString source = working;
    if (!QFileInfo::exists(working)) {
        // First use of the document: the working copy starts as the design file.
        if (s.Document.isEmpty()) {
            bytes = LogicDesign::EmptyDesignBytes();
        } else {
            QFile file(s.Document);
            if (!file.open(QIODevice::ReadOnly))
                return PadsStatus::Error(PadsStatus::FileNotFound, QStringLiteral("File not found: ") + s.Document);
            bytes = file.readAll();
            source = s.Document;
        }
        if (PadsStatus written = WriteWhole(working, bytes, true); !written)
            return written;
    } else {
        QFile file(working);
        if (!file.open(QIODevice::ReadOnly))
            return PadsStatus::Error(PadsStatus::PermissionDenied, file.errorString() + QStringLiteral(": ") + working);
        bytes = file.readAll();
    }
    // Equal bytes keep the parsed design and its generation. WritePending clears m_loaded after a
    // failed write, which forces a parse here even when the bytes match.
    if (m_loaded && bytes == m_bytes)
        return PadsStatus::Success();
    // Parsed into a local design, so that text which does not parse leaves m_design, m_bytes and
    // the generation as they were.
    LogicDesign design;
    if (PadsStatus parsed = design.Parse(bytes, source); !parsed)
        return parsed;
    m_design = std::move(design);
    ++m_generation;
    m_bytes = bytes;
    m_loaded = true;
    return PadsStatus::Success();
}

// Runs `edit` on m_design between BeginChanges and EndChanges; a refusal on the way rolls the
// design back. The first edit that changes something starts a run: it keeps the lock, registers
// the pending write and marks the session modified. Later edits find m_pending set and skip all
// three, so three edits before the event loop turns cost one lock and one file write.
PadsStatus SimLogicDocument::Edit(const std::function<PadsStatus(LogicDesign&)>& edit)
{
    // Another process may edit the same working copy: the first edit of a run takes the lock and
    // the run keeps it until the working copy is written, so neither process loses an edit.
    const QString working = m_session.WorkingCopyPath(PadsApp::Logic);
    // Held locally until the edit has succeeded: a refusal or an edit without effect releases it
    // on return, and only a started run moves it to m_runLock.
    std::unique_ptr<PadsDocumentLock> lock;
    // No other design opens while a run holds the lock: the run's design is checked once.
    QString design = m_runDesign;
    if (!m_pending) {
        WritePendingEdits(working, this);
        lock = std::make_unique<PadsDocumentLock>(m_session, PadsApp::Logic);
        if (!lock->locked())
            return lock->Refusal();
        // Read under the lock, so another process cannot open a different design between this line
        // and the check below.
        design = m_session.State(PadsApp::Logic).Document;
    }
    // Only the design the running command named is written.
    if (PadsStatus allowed = DesignWriteAllowed(PadsDesignApp::Logic, design); !allowed)
        return allowed;
    if (PadsStatus loaded = Load(); !loaded)
        return loaded;
    // Raised before the edit runs, and not lowered by a roll-back: a new generation means the
    // design may have changed, not that it did.
    ++m_generation;
    m_design.BeginChanges();
    if (PadsStatus done = edit(m_design); !done) {
        m_design.RollBack();
        return done;
    }
    // An edit without effect starts no run and does not set Modified.
    if (!m_design.ChangedSinceBegin()) {
        m_design.EndChanges();
        return PadsStatus::Success();
    }
    // A character the file's page cannot hold refuses the edit, with the whole file's message.
    if (!m_design.ChangedLinesFit())
        if (const PadsResult<QByteArray> encoded = m_design.Encoded(working); !encoded) {
            m_design.RollBack();
            return encoded.status;
        }
    // The file is written later, possibly from a timer that drops the status. A read-only working
    // copy is therefore refused now, while the caller can still be told and the edit undone.
    if (const QFileInfo info(working); info.exists() && (!info.isWritable() || IsFileReadOnly(working))) {
        m_design.RollBack();
        return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The file is read-only: ") + working);
    }
    m_design.EndChanges();
    if (m_pending)
        return PadsStatus::Success();
    m_pending = true;
    m_runDesign = design;
    m_runLock = std::move(lock);
    // Lets another document of the same working copy have this run written before it reads or
    // edits. The callback holds a bare `this`; WritePending clears the registration, and the
    // destructor calls WritePending, so it does not outlive the document.
    SetPendingEdits(working, this, [this] { WritePending(); });
    // The zero timer ends the run when the event loop next turns. Without an application object no
    // timer is set, and the run lasts until a save, an export, another document's access or the
    // destructor ends it. The context object belongs to the document, so a timer still waiting
    // when the document goes is dropped; one that fires after the run was written finds m_pending
    // false.
    if (QCoreApplication::instance()) {
        if (!m_runTimerContext)
            m_runTimerContext = std::make_unique<QObject>();
        QTimer::singleShot(0, m_runTimerContext.get(), [this] { WritePending(); });
    }
    // The first unsaved change names its command: changes it leaves unsaved are the user's once
    // it ended.
    const QString command = DesignWritesCommand(PadsDesignApp::Logic);
    return m_session.Update(PadsApp::Logic, [&](PadsAppState& s) {
        if (!s.Modified)
            s.ChangedBy = command;
        s.Modified = true;
        return PadsStatus::Success();
    });
}

// Ends the run: encodes the design, writes it if the bytes differ from those last read or written,
// and releases the run's lock. After a failure the next Load parses the file again, so the run's
// edits are gone from memory too.
PadsStatus SimLogicDocument::WritePending()
{
    if (!m_pending)
        return PadsStatus::Success();
    // Cleared before the work starts, so that a nested call returns at once instead of writing the
    // run twice.
    m_pending = false;
    const QString working = m_session.WorkingCopyPath(PadsApp::Logic);
    ClearPendingEdits(working, this);
    PadsStatus status = PadsStatus::Success();
    const PadsResult<QByteArray> encoded = m_design.Encoded(working);
    if (!encoded)
        status = encoded.status;
    else if (encoded.value != m_bytes)
        status = WriteWhole(working, encoded.value, true);
    if (status)
        m_bytes = encoded.value;
    else
        m_loaded = false; // what the working copy holds is read again
    // Released last: another process waiting for the lock must find the finished working copy, not
    // the one from before the run.
    m_runLock.reset();
    return status;
}

// Without a `path` the design goes to its own file; with one, that file becomes the document.
// `lock` concerns the lock file beside the target; the document lock is taken either way.
PadsStatus SimLogicDocument::WriteDesignTo(const std::optional<QString>& path, bool lock)
{
    if (!m_session.State(PadsApp::Logic).Running)
        return NotRunning();
    // Must come before Load, which returns at once while a run is pending and would leave m_bytes
    // at the state before the run.
    if (PadsStatus written = WritePending(); !written)
        return written;
    // The design is checked and its file chosen under the document lock, which every open holds:
    // a design opened by another process meanwhile is either open before the check or waits for
    // the save. An edit between reading the working copy and clearing Modified would pass for
    // saved.
    const PadsDocumentLock editLock(m_session, PadsApp::Logic);
    if (!editLock.locked())
        return editLock.Refusal();
    // Read again under the lock, since the state seen at the top may have changed while the lock
    // was waited for.
    const PadsAppState s = m_session.State(PadsApp::Logic);
    if (!s.Running)
        return NotRunning();
    if (PadsStatus allowed = DesignWriteAllowed(PadsDesignApp::Logic, s.Document); !allowed)
        return allowed;
    if (s.Demo)
        return PadsStatus::Error(PadsStatus::DemoMode, QStringLiteral("Saving is not allowed in demonstration mode"));
    const QString target = path ? *path : s.Document;
    if (target.isEmpty())
        return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("The design is untitled: save it under a name"));
    if (PadsStatus kept = KeepsUsersChanges(s, target); !kept)
        return kept;
    if (PadsStatus loaded = Load(); !loaded)
        return loaded;
    // m_bytes is what Load has just matched with the working copy, so edits that other processes
    // wrote there are saved as well.
    if (PadsStatus written = WriteWhole(target, m_bytes, lock); !written)
        return written;
    // The session changes only after the file is written: a failed save leaves the name, Modified
    // and ChangedBy untouched.
    return m_session.Update(PadsApp::Logic, [&](PadsAppState& st) {
        st.Document = target;
        st.Modified = false;
        st.ChangedBy.clear();
        return PadsStatus::Success();
    });
}

PadsStatus SimLogicDocument::KeepsUsersChanges(const PadsAppState& s, const QString& target) const
{
    // Saved under another name, the unsaved changes leave the design they were made in: its file
    // never gets them, and opening it again reads it without them. A command does that only with
    // the changes it made itself; the user's (made by hand, or left by a command that ended) are
    // decided first (ReopenToDecideUnsavedEdits). The user's own Save As is the user's decision.
    const QString command = DesignWritesCommand(PadsDesignApp::Logic);
    // One of four conditions is enough to let the save go on: nothing is unsaved, no command is
    // writing, the target is the design's own file, or the command that made the changes is still
    // running.
    if (!s.Modified || command.isEmpty() || IsSameDesignFile(target, s.Document) ||
        DesignWritesCommandRunning(s.ChangedBy))
        return PadsStatus::Success();
    return PadsStatus::Error(PadsStatus::UnsavedChanges,
                             QStringLiteral("PADS Logic holds unsaved changes of %1 that were made before this "
                                            "command: they are neither saved nor discarded, so nothing was saved as %2")
                                 .arg(DesignNameText(s.Document), DesignNameText(target)));
}

PadsStatus SimLogicDocument::Save() { return WriteDesignTo(std::nullopt, true); }

// Leaves out only the lock file beside the design; the document lock and the checks of
// WriteDesignTo still apply.
PadsStatus SimLogicDocument::SaveNoLock() { return WriteDesignTo(std::nullopt, false); }

PadsStatus SimLogicDocument::SaveAs(const QString& path)
{
    if (path.isEmpty())
        return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("No file name given"));
    // The path is stored in the session, where processes with another current folder read it, so
    // it is made absolute first.
    return WriteDesignTo(AbsolutePath(path), true);
}

// Writes the same bytes a save would, but leaves the session alone: the document keeps its name
// and stays modified. The second argument is not used.
PadsStatus SimLogicDocument::ExportASCII(const QString& path, int)
{
    const PadsAppState s = m_session.State(PadsApp::Logic);
    if (!s.Running)
        return NotRunning();
    if (s.Demo)
        return PadsStatus::Error(PadsStatus::DemoMode, QStringLiteral("Export is not allowed in demonstration mode"));
    if (path.isEmpty())
        return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("No file name given"));
    if (PadsStatus written = WritePending(); !written)
        return written;
    if (PadsStatus loaded = Load(); !loaded)
        return loaded;
    return WriteWhole(AbsolutePath(path), m_bytes, false);
}

// Applies the ECO file as one edit and writes eco.err beside the design's other files. Once the
// old report is gone, each outcome puts a new one there: an unreadable file, a refused edit, an
// ECO with problems or a success.
PadsStatus SimLogicDocument::ImportECO(const QString& path)
{
    const PadsAppState s = m_session.State(PadsApp::Logic);
    if (!s.Running)
        return NotRunning();
    // Into another design than the one named nothing goes, and no report is touched.
    if (PadsStatus allowed = DesignWriteAllowed(PadsDesignApp::Logic, s.Document); !allowed)
        return allowed;
    // A report left from an earlier import must never pass for this one.
    const QString report = s.fileFolder() + QStringLiteral("/eco.err");
    QFile::remove(report);
    // Existence is tested instead of the result of remove(), which is also false when there was no
    // report to delete.
    if (QFileInfo::exists(report))
        return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The old ECO report cannot be deleted: ") + report);
    bool read = false;
    const QStringList lines = QFileInfo(path).isFile() ? ReadTextFileToArray(path, &read) : QStringList();
    LogicEcoResult result;
    PadsStatus status;
    if (!read) {
        result.report << QStringLiteral("File not found: ") + path << QStringLiteral("1 problems found. No changes were made.");
        status = PadsStatus::Error(PadsStatus::FileNotFound, QStringLiteral("File not found: ") + path);
    } else {
        const LogicLibraryParts libraries = Libraries();
        // The lambda succeeds even when the ECO has problems, which are told by result.applied. A
        // failed status below thus means that Edit itself refused.
        status = Edit([&](LogicDesign& d) {
            result = ApplyLogicEco(d, lines, path, libraries);
            return PadsStatus::Success();
        });
        // Edit can refuse after the lambda has filled the report, for instance over a character
        // the file cannot hold, so the refusal is appended to whatever lines are there.
        if (!status)
            result.report << status.description << QStringLiteral("1 problems found. No changes were made.");
        else if (!result.applied)
            status = PadsStatus::Error(PadsStatus::Failed, QStringLiteral("The ECO file has problems; see ") + report);
    }
    // An earlier error takes precedence over a report that cannot be written. If the import
    // succeeded, its changes stay although this error is returned.
    if (!WriteArrayToFile(result.report, report) && status)
        return PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The ECO report cannot be written: ") + report);
    return status;
}

// Handing out objects uses shared_from_this(), so the document must be owned by a shared_ptr. One
// made on the stack can still load and give its libraries.
std::shared_ptr<ILogicComponents> SimLogicDocument::Components() { return MakeSimComponents(shared_from_this(), QString()); }

std::shared_ptr<ILogicPartTypes> SimLogicDocument::Parttypes() { return MakeSimPartTypes(shared_from_this()); }

std::shared_ptr<IPadsFields> SimLogicDocument::Fields() { return MakeSimFields(shared_from_this()); }

std::shared_ptr<ILogicSheets> SimLogicDocument::Sheets() { return MakeSimSheets(shared_from_this()); }

std::shared_ptr<ILogicSheet> SimLogicDocument::ActiveSheet()
{
    const int s = ActiveSheetIndex();
    return s < 0 ? nullptr : MakeSimSheet(shared_from_this(), m_design.Sheets()[s].name);
}

std::shared_ptr<ILogicView> SimLogicDocument::ActiveView() { return MakeSimView(shared_from_this()); }

// Gives -1 when the design does not load or has no sheets. A stored name that matches no sheet, as
// after a rename, falls back to sheet 0.
int SimLogicDocument::ActiveSheetIndex()
{
    if (!Load() || m_design.Sheets().isEmpty())
        return -1;
    const int s = m_design.FindSheet(m_session.State(PadsApp::Logic).ActiveSheet);
    return s < 0 ? 0 : s;
}

std::shared_ptr<ILogicComponent> SimLogicDocument::ComponentObject(const QString& refdes)
{
    return MakeSimComponent(shared_from_this(), refdes);
}

// Picks components for every object type: a part type or PCB decal stands for the components that
// use it. An empty name matches all of them.
PadsResult<QStringList> SimLogicDocument::Pick(int objectType, const QString& name)
{
    if (PadsStatus loaded = Load(); !loaded)
        return {loaded, {}};
    QStringList picked;
    const bool all = name.isEmpty() || objectType == LogicObjectAll;
    for (const LogicComponentEntry& e : m_design.Components()) {
        // Relies on a component having at least one item; its first item supplies the part type
        // and decal compared below.
        const LogicPartItem& item = m_design.Items()[e.items.first()];
        bool match = false;
        switch (objectType) {
        case LogicObjectAll:
            match = true;
            break;
        case LogicObjectComponent:
            match = all || e.refdes.compare(name, Qt::CaseInsensitive) == 0;
            break;
        case LogicObjectPartType:
            match = all || item.partType.compare(name, Qt::CaseInsensitive) == 0;
            break;
        case LogicObjectPcbDecal:
            match = all || item.decal.compare(name, Qt::CaseInsensitive) == 0;
            break;
        default:
            return {PadsStatus::Error(PadsStatus::Failed, QStringLiteral("Unknown object type %1").arg(objectType)), {}};
        }
        if (match)
            picked << e.refdes;
    }
    // Only a named component that is missing is an error. A part type or decal that no component
    // uses gives an empty list and success.
    if (objectType == LogicObjectComponent && !all && picked.isEmpty())
        return {PadsStatus::Error(PadsStatus::NotFound, QStringLiteral("Component %1 not found").arg(name)), {}};
    return {PadsStatus::Success(), picked};
}

PadsStatus SimLogicDocument::SelectObjects(int objectType, const QString& name, bool select)
{
    // Clearing everything bypasses Pick, so designators that no longer exist in the design leave
    // the selection too.
    if (objectType == LogicObjectAll && !select) {
        if (PadsStatus loaded = Load(); !loaded)
            return loaded;
        return SetSelection({});
    }
    const PadsResult<QStringList> picked = Pick(objectType, name);
    if (!picked)
        return picked.status;
    // Designators compare in any letter case: each is looked up by its case-folded spelling.
    QStringList selection = Selection();
    // New designators go to the end and those already selected keep their place and spelling: U1
    // selected and u1, R2 picked gives U1, R2.
    if (select) {
        QSet<QString> present;
        for (const QString& ref : selection)
            present.insert(ref.toCaseFolded());
        for (const QString& ref : picked.value)
            if (!present.contains(ref.toCaseFolded())) {
                present.insert(ref.toCaseFolded());
                selection << ref;
            }
    } else {
        QSet<QString> dropped;
        for (const QString& ref : picked.value)
            dropped.insert(ref.toCaseFolded());
        selection.removeIf([&](const QString& s) { return dropped.contains(s.toCaseFolded()); });
    }
    return SetSelection(selection);
}

// A failed pick gives an empty list, the same as no match. With `selectedOnly` the objects come in
// the order of the selection, otherwise in that of the design.
QList<std::shared_ptr<ILogicComponent>> SimLogicDocument::GetObjects(int objectType, const QString& name, bool selectedOnly)
{
    QList<std::shared_ptr<ILogicComponent>> objects;
    const PadsResult<QStringList> picked = Pick(objectType, name);
    if (!picked)
        return objects;
    if (!selectedOnly) {
        for (const QString& ref : picked.value)
            objects << ComponentObject(ref);
        return objects;
    }
    QSet<QString> pickedFolded;
    for (const QString& ref : picked.value)
        pickedFolded.insert(ref.toCaseFolded());
    // Refs outside the pick are skipped before the lookup, because a designator selected earlier
    // may have left the design and FindComponent would give a negative index. The object gets the
    // design's spelling, not the selection's.
    for (const QString& ref : Selection())
        if (pickedFolded.contains(ref.toCaseFolded()))
            objects << ComponentObject(m_design.Components()[m_design.FindComponent(ref)].refdes);
    return objects;
}

QStringList SimLogicDocument::Selection() const { return m_session.State(PadsApp::Logic).Selection; }

// Replaces the selection without checking it against the design. The comparison is of whole lists,
// so the same designators in another order count as a change.
PadsStatus SimLogicDocument::SetSelection(const QStringList& refdes)
{
    bool changed = false;
    const PadsStatus status = m_session.Update(PadsApp::Logic, [&](PadsAppState& s) {
        if (!s.Running)
            return NotRunning();
        changed = s.Selection != refdes;
        s.Selection = refdes;
        return PadsStatus::Success();
    });
    if (status && changed) {
        // Set before the handlers run, so that when the watcher reports this same write,
        // CheckSelection finds no difference and does not call them a second time.
        m_lastSelection = refdes;
        // A copy is walked because a handler may connect or disconnect handlers while it runs.
        const auto handlers = m_handlers;
        for (const auto& [id, handler] : handlers)
            handler();
    }
    return status;
}

QList<double> SimLogicDocument::ViewState()
{
    const QStringList words = m_session.State(PadsApp::Logic).View.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<double> view;
    for (const QString& w : words)
        view << w.toDouble();
    if (view.size() == 6)
        return view;
    // No view stored: the whole sheet.
    QPair<double, double> size{17000, 11000};
    if (Load())
        size = m_design.SheetSize();
    // A sheet of 17000 by 11000, also the size used when the design does not load, gives 8500,
    // 5500, 0, 11000, 17000, 0.
    return {size.first / 2, size.second / 2, 0, size.second, size.first, 0};
}

// Stores the numbers with 12 significant digits, separated by the spaces ViewState splits at. A
// list that is not six long is stored, but ViewState then answers with the whole sheet.
PadsStatus SimLogicDocument::SetViewState(const QList<double>& view)
{
    QStringList words;
    for (double v : view)
        words << QString::number(v, 'g', 12);
    return m_session.Update(PadsApp::Logic, [&](PadsAppState& s) {
        s.View = words.join(QLatin1Char(' '));
        return PadsStatus::Success();
    });
}

// Built from the INI on each call and needs the session alone, so it works on a document that was
// never loaded.
LogicLibraryParts SimLogicDocument::Libraries() const
{
    const PadsAppState s = m_session.State(PadsApp::Logic);
    return LogicLibraryParts(ReadLibraryRows(s.iniFolder() + QLatin1Char('/') + PadsSession::IniFileName(PadsApp::Logic)),
                             LibraryVersionWord(s.version()));
}

// Adds the part type, if the design lacks it, and the component in one edit: when the component
// cannot be added, the copied part type is rolled back with it. The value is the designator really
// used, which may differ from `name`.
PadsResult<QString> SimLogicDocument::AddComponentAt(const QString& partType, const QString& name, int sheet, double x, double y)
{
    for (const QString& text : {partType, name})
        if (PadsStatus writable = CheckWritableName(text); !writable)
            return {writable, {}};
    QString added;
    const LogicLibraryParts libraries = Libraries();
    const PadsStatus status = Edit([&](LogicDesign& d) {
        // A part type copied from the libraries is listed on the sheet that takes the part.
        const LogicEntrySheetScope entrySheet(d, sheet);
        const PadsResult<int> type = EnsureDesignPartType(d, partType, libraries);
        if (!type)
            return type.status;
        const int pt = type.value;
        QString refdes = name;
        // An empty name, one with a space or hyphen, or one already taken is replaced by the first
        // free U number: with U1 and U3 present, "R 1" becomes U2.
        const bool usable = !refdes.isEmpty() && !refdes.contains(QLatin1Char(' ')) && !refdes.contains(QLatin1Char('-'));
        if (!usable || d.FindComponent(refdes) >= 0) {
            int n = 1;
            while (d.FindComponent(QStringLiteral("U%1").arg(n)) >= 0)
                ++n;
            refdes = QStringLiteral("U%1").arg(n);
        }
        QList<LogicNameValue> attributes;
        QString decal;
        PartTypeDefaults(d, d.PartTypes()[pt].name, libraries, attributes, decal);
        if (!d.AddComponent(refdes, pt, sheet, x, y, attributes, decal))
            return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("The component cannot be added"));
        added = refdes;
        return PadsStatus::Success();
    });
    // Edit may still refuse after `added` was set, so the designator is returned only with
    // success.
    return {status, status ? added : QString()};
}

// Watching starts with the first handler. Numbers are not reused, so an old connection number
// cannot remove a later handler.
int SimLogicDocument::ConnectSelectionChange(std::function<void()> handler)
{
    const int id = m_nextHandler++;
    m_handlers[id] = std::move(handler);
    WatchSelection();
    return id;
}

// The watcher keeps running after the last handler has gone, which keeps m_lastSelection current
// for the next one.
void SimLogicDocument::DisconnectSelectionChange(int connection) { m_handlers.erase(connection); }

// The user's selection in PADS (padssim select) arrives through the session file; its folder is
// watched, since the file is replaced whole on every change.
void SimLogicDocument::WatchSelection()
{
    if (m_watcher)
        return;
    // The selection of this moment is the baseline: what was selected before the first handler
    // connected is not reported as a change.
    m_lastSelection = Selection();
    m_watcher = std::make_unique<QFileSystemWatcher>();
    m_watcher->addPath(QFileInfo(m_session.SessionFile()).absolutePath());
    QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, m_watcher.get(),
                     [this](const QString&) { CheckSelection(); });
}

// The folder watch also fires for other files in it and for session changes such as the view, so
// handlers run only if the selection itself differs.
void SimLogicDocument::CheckSelection()
{
    const QStringList now = Selection();
    if (now == m_lastSelection)
        return;
    m_lastSelection = now;
    const auto handlers = m_handlers;
    for (const auto& [id, handler] : handlers)
        handler();
}

} // namespace korvane
