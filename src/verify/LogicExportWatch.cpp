/*
 * Forwards calls to the running PADS Logic application while noting how the design export ended.
 * ActiveDocument wraps the real document in a WatchedDocument, whose ExportASCII writes its status
 * into a record shared with the LogicExportWatch. Each call gives a new wrapper, but all of them
 * write to the same record, so LastExport() tells of the latest export whichever wrapper made it.
 */
#include "verify/LogicExportWatch.h"

namespace korvane {

namespace {

class WatchedDocument : public ILogicDocument {
public:
    // Shares ownership of both, so a wrapper stays usable even after the LogicExportWatch that
    // made it is gone.
    WatchedDocument(std::shared_ptr<ILogicDocument> doc, std::shared_ptr<std::optional<PadsStatus>> record)
        : m_doc(std::move(doc)), m_record(std::move(record))
    {
    }

    QString Name() const override { return m_doc->Name(); }
    QString FullName() const override { return m_doc->FullName(); }
    QString Path() const override { return m_doc->Path(); }
    bool Modified() const override { return m_doc->Modified(); }
    PadsStatus Save() override { return m_doc->Save(); }
    PadsStatus SaveNoLock() override { return m_doc->SaveNoLock(); }
    PadsStatus SaveAs(const QString& path) override { return m_doc->SaveAs(path); }
    PadsStatus ExportASCII(const QString& path, int options) override
    {
        // The status is stored for failures as well as successes, then returned as received.
        const PadsStatus status = m_doc->ExportASCII(path, options);
        *m_record = status;
        return status;
    }
    PadsStatus ImportECO(const QString& path) override { return m_doc->ImportECO(path); }
    std::shared_ptr<ILogicComponents> Components() override { return m_doc->Components(); }
    std::shared_ptr<ILogicPartTypes> Parttypes() override { return m_doc->Parttypes(); }
    std::shared_ptr<IPadsFields> Fields() override { return m_doc->Fields(); }
    std::shared_ptr<ILogicSheets> Sheets() override { return m_doc->Sheets(); }
    std::shared_ptr<ILogicSheet> ActiveSheet() override { return m_doc->ActiveSheet(); }
    std::shared_ptr<ILogicView> ActiveView() override { return m_doc->ActiveView(); }
    PadsStatus SelectObjects(int objectType, const QString& name, bool select) override
    {
        return m_doc->SelectObjects(objectType, name, select);
    }
    QList<std::shared_ptr<ILogicComponent>> GetObjects(int objectType, const QString& name, bool selectedOnly) override
    {
        return m_doc->GetObjects(objectType, name, selectedOnly);
    }
    void Activate() override { m_doc->Activate(); }
    int ConnectSelectionChange(std::function<void()> handler) override
    {
        return m_doc->ConnectSelectionChange(std::move(handler));
    }
    void DisconnectSelectionChange(int connection) override { m_doc->DisconnectSelectionChange(connection); }

private:
    std::shared_ptr<ILogicDocument> m_doc;
    std::shared_ptr<std::optional<PadsStatus>> m_record;
};

} // namespace

// The record starts as an empty optional, which stands for no export yet and differs from a stored
// failure. `app` must not be null, as the members call through it unchecked.
LogicExportWatch::LogicExportWatch(std::shared_ptr<ILogicApplication> app)
    : m_app(std::move(app)), m_export(std::make_shared<std::optional<PadsStatus>>())
{
}

std::shared_ptr<ILogicDocument> LogicExportWatch::ActiveDocument()
{
    std::shared_ptr<ILogicDocument> doc = m_app->ActiveDocument();
    // Passing null on keeps the caller's own test for an open document working; a wrapper around
    // null would look like a document.
    if (!doc)
        return nullptr;
    return std::make_shared<WatchedDocument>(std::move(doc), m_export);
}

} // namespace korvane
