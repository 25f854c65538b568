#pragma once
// The design open in the simulated PADS Logic. The document object reads the application's
// working copy ("logic.asc", made from the design file when first used) and writes the changes
// back to it, so edits outlive the process and reach padssim; the design file itself changes only
// on Save, SaveNoLock and SaveAs. The model is read again whenever the working copy changed since
// it was read, so a document object always answers for the design as it is now.
//
// A run of edits costs what the edits cost, not the size of the design each: the first edit takes
// the document lock and the design in memory stays the authority until the run ends, each edit
// changing it in place. The working copy is written once, when the run ends: when the event loop
// next runs, before Save, SaveAs, SaveNoLock and ExportASCII, before anything of this thread asks
// for the working copy's path (PadsSession::WorkingCopy, so Quit and OpenDocument too) or reads or
// edits it through another document, and when the object goes. Other processes read and edit the
// working copy under the lock, so they wait for the run and then see all of it.

#include "pads/LogicObjects.h"
#include "pads/sim/LogicDesign.h"
#include "pads/sim/LogicLibraryParts.h"
#include "pads/sim/PadsSession.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QFileSystemWatcher;

namespace korvane {

class SimLogicDocument : public ILogicDocument, public std::enable_shared_from_this<SimLogicDocument> {
public:
    explicit SimLogicDocument(const QString& sessionFile);
    ~SimLogicDocument() override;
    // The selection watcher calls back into this very object.
    SimLogicDocument(const SimLogicDocument&) = delete;
    SimLogicDocument& operator=(const SimLogicDocument&) = delete;

    QString Name() const override;
    QString FullName() const override;
    QString Path() const override;
    bool Modified() const override;

    PadsStatus Save() override;
    PadsStatus SaveNoLock() override;
    PadsStatus SaveAs(const QString& path) override;
    PadsStatus ExportASCII(const QString& path, int options = 0) override;
    PadsStatus ImportECO(const QString& path) override;

    std::shared_ptr<ILogicComponents> Components() override;
    std::shared_ptr<ILogicPartTypes> Parttypes() override;
    std::shared_ptr<IPadsFields> Fields() override;
    std::shared_ptr<ILogicSheets> Sheets() override;
    std::shared_ptr<ILogicSheet> ActiveSheet() override;
    std::shared_ptr<ILogicView> ActiveView() override;

    PadsStatus SelectObjects(int objectType, const QString& name, bool select) override;
    QList<std::shared_ptr<ILogicComponent>> GetObjects(int objectType, const QString& name, bool selectedOnly) override;
    void Activate() override {}

    int ConnectSelectionChange(std::function<void()> handler) override;
    void DisconnectSelectionChange(int connection) override;

    // For the objects of this document: the design as it is now (91 when PADS Logic does not run,
    // 5 for a design that cannot be read).
    PadsStatus Load();
    const LogicDesign& Design() const { return m_design; }
    // Changes whenever the design in memory may have changed (read again or edited), so an object
    // may keep what it read from Design() while it stays the same.
    quint64 Generation() const { return m_generation; }
    // Lets `edit` change the design; the design is as it was when it fails. The change reaches the
    // working copy when the run of edits ends (WritePending).
    PadsStatus Edit(const std::function<PadsStatus(LogicDesign&)>& edit);
    // Writes the edits of the run to the working copy and lets the document lock go.
    PadsStatus WritePending();
    PadsSession& Session() { return m_session; }

    QStringList Selection() const;
    PadsStatus SetSelection(const QStringList& refdes);
    // The view as stored: centre x, y and the extents left, top, right, bottom.
    QList<double> ViewState();
    PadsStatus SetViewState(const QList<double>& view);
    int ActiveSheetIndex();

    std::shared_ptr<ILogicComponent> ComponentObject(const QString& refdes);
    // Components picked as SelectObjects picks them; 9 for a named component that is absent.
    PadsResult<QStringList> Pick(int objectType, const QString& name);
    // The libraries of PADS Logic, where part types the design lacks come from.
    LogicLibraryParts Libraries() const;
    PadsResult<QString> AddComponentAt(const QString& partType, const QString& name, int sheet, double x, double y);

private:
    // Save and SaveNoLock (no path: the design's own file) and SaveAs.
    PadsStatus WriteDesignTo(const std::optional<QString>& path, bool lock);
    // A save under another name that would carry unsaved changes the running command did not
    // make away from their design: 18.
    PadsStatus KeepsUsersChanges(const PadsAppState& state, const QString& target) const;
    void WatchSelection();
    void CheckSelection();

    PadsSession m_session;
    LogicDesign m_design;
    QByteArray m_bytes;
    bool m_loaded = false;
    quint64 m_generation = 0;
    // The design in memory is newer than the working copy; the lock is held until it is written.
    bool m_pending = false;
    // The design file the run of edits writes into.
    QString m_runDesign;
    std::unique_ptr<PadsDocumentLock> m_runLock;
    // The receiver of the timer that ends a run when the event loop next runs.
    std::unique_ptr<QObject> m_runTimerContext;

    std::map<int, std::function<void()>> m_handlers;
    int m_nextHandler = 1;
    QStringList m_lastSelection;
    // Last, so it goes first and no change of the session folder reaches a half-destroyed document.
    std::unique_ptr<QFileSystemWatcher> m_watcher;
};

} // namespace korvane
