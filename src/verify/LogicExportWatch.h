#pragma once
// The PADS Logic application handed to the verification's Logic loader, seen through a thin
// wrapper that remembers how the design export went. The loader answers only "parts read or not";
// the wrapper lets a run tell a failed export (an error to report) from a design that gave no
// parts (the "No parts ?" ending). Every call goes on to the real application unchanged.

#include "pads/PadsApplications.h"

#include <memory>
#include <optional>

namespace korvane {

class LogicExportWatch : public ILogicApplication {
public:
    explicit LogicExportWatch(std::shared_ptr<ILogicApplication> app);

    // The status of the last export through the active document; none when no export was made
    // (or no document answered).
    const std::optional<PadsStatus>& LastExport() const { return *m_export; }

    QString Name() const override { return m_app->Name(); }
    QString Caption() const override { return m_app->Caption(); }
    QString FullName() const override { return m_app->FullName(); }
    QString Version() const override { return m_app->Version(); }
    QString DefaultSystemPath() const override { return m_app->DefaultSystemPath(); }
    QString DefaultFilePath() const override { return m_app->DefaultFilePath(); }
    bool Visible() const override { return m_app->Visible(); }
    void SetVisible(bool visible) override { m_app->SetVisible(visible); }
    void BringToFront() override { m_app->BringToFront(); }
    QString GetIniSetting(const QString& section, const QString& key, const QString& defaultValue) const override
    {
        return m_app->GetIniSetting(section, key, defaultValue);
    }
    std::shared_ptr<IPadsLibraries> Libraries() override { return m_app->Libraries(); }
    PadsStatus ExportLibraryItems(const QString& path, const IPadsLibraryItems& items) override
    {
        return m_app->ExportLibraryItems(path, items);
    }
    PadsStatus CreateLibrary(const QString& path, bool replace) override { return m_app->CreateLibrary(path, replace); }
    PadsStatus RunMacro(const QString& path, const QString& macroName) override
    {
        return m_app->RunMacro(path, macroName);
    }
    PadsStatus OpenDocument(const QString& path) override { return m_app->OpenDocument(path); }
    std::shared_ptr<ILogicDocument> ActiveDocument() override;
    void StartPlacement(const QString& partType) override { m_app->StartPlacement(partType); }
    PadsStatus DrawDecals(const QString& partType, QImage* schImage, QImage* pcbImage) override
    {
        return m_app->DrawDecals(partType, schImage, pcbImage);
    }
    PadsStatus DrawPcbDecal(const QString& decal, QImage* pcbImage) override { return m_app->DrawPcbDecal(decal, pcbImage); }

private:
    std::shared_ptr<ILogicApplication> m_app;
    std::shared_ptr<std::optional<PadsStatus>> m_export;
};

} // namespace korvane
