#pragma once
// The board open in the simulated PADS Layout. Its content is the working copy beside the session
// file once an edit was made, else the board file, else an untitled empty board; every call reads
// it anew (a board read before is kept while its bytes stay the same), every change is written
// back to the working copy at once and marks the document modified. The board file itself only
// changes on a save.

#include "pads/LayoutObjects.h"
#include "pads/sim/LayoutBoard.h"
#include "pads/sim/PadsSession.h"

#include <functional>
#include <memory>

namespace korvane {

class LayoutBoardStore {
public:
    explicit LayoutBoardStore(const QString& sessionFile) : m_session(sessionFile) {}

    PadsSession& Session() { return m_session; }
    PadsAppState State() const { return m_session.State(PadsApp::Layout); }
    // The board as it stands, unsaved edits included.
    PadsResult<LayoutBoard> Load() const;
    // Applies the change to the board and stores the result in the working copy. While Layout is
    // busy nothing is read or written and the status is the refusal.
    PadsStatus Change(const std::function<PadsStatus(LayoutBoard&)>& change);
    // Refused while Layout is busy.
    PadsStatus CheckNotBusy() const;
    void Log(const QString& line) const;

private:
    PadsSession m_session;
};

// Writes the bytes through a temporary file renamed over the target.
PadsStatus WriteBoardFile(const QString& path, const QByteArray& bytes);

class SimLayoutDocument : public ILayoutDocument, public std::enable_shared_from_this<SimLayoutDocument> {
public:
    explicit SimLayoutDocument(const QString& sessionFile);

    QString Name() const override;
    QString FullName() const override;
    QString Path() const override;
    bool Modified() const override;
    std::shared_ptr<ILayoutApplication> Application() const override;

    std::shared_ptr<ILayoutComponents> Components() override;
    std::shared_ptr<ILayoutPartTypes> Parttypes() override;
    std::shared_ptr<IPadsAttributes> Attributes() override;
    std::shared_ptr<ILayoutAssemblyOptions> AssemblyOptions() override;
    std::shared_ptr<ILayoutView> ActiveView() override;

    PadsStatus SelectObjects(int objectType, const QString& name, bool select) override;
    using ILayoutDocument::SelectObjects;
    QList<std::shared_ptr<ILayoutComponent>> GetObjects(int objectType, const QString& name, bool selectedOnly) override;

    PadsStatus ExportASCII(const QString& path, int flags) override;
    PadsStatus ImportNetList(const QString& path) override;
    PadsStatus SaveNoLock() override;

private:
    std::shared_ptr<LayoutBoardStore> m_store;
    QString m_sessionFile;
};

// padssim save layout: the working copy into the board file.
PadsStatus SaveLayoutBoard(const QString& sessionFile);
// padssim busy layout on|off.
PadsStatus SetLayoutBusy(const QString& sessionFile, bool busy);

// The objects behind a document; made by it.
std::shared_ptr<ILayoutComponents> MakeLayoutComponents(const std::shared_ptr<LayoutBoardStore>& store,
                                                        const std::shared_ptr<ILayoutDocument>& document,
                                                        const QStringList& refDes);
std::shared_ptr<ILayoutComponent> MakeLayoutComponent(const std::shared_ptr<LayoutBoardStore>& store,
                                                      const std::shared_ptr<ILayoutDocument>& document,
                                                      const QString& refDes);
std::shared_ptr<IPadsAttributes> MakeLayoutAttributes(const std::shared_ptr<LayoutBoardStore>& store,
                                                      LayoutAttrOwner owner, const QString& ownerName);
std::shared_ptr<ILayoutPartTypes> MakeLayoutPartTypes(const std::shared_ptr<LayoutBoardStore>& store,
                                                      const std::shared_ptr<ILayoutDocument>& document);
std::shared_ptr<ILayoutAssemblyOptions> MakeLayoutAssemblyOptions(const std::shared_ptr<LayoutBoardStore>& store);
std::shared_ptr<ILayoutView> MakeLayoutView(const std::shared_ptr<LayoutBoardStore>& store);
// Designators in selection order, as the board spells them.
QStringList LayoutSelection(LayoutBoardStore& store);
PadsStatus SetLayoutSelection(LayoutBoardStore& store, const QStringList& refDes);

} // namespace korvane
