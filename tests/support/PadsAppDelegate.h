#pragma once
// A PADS application seen through a wrapper that passes every call on to the real one, for test
// doubles that change one thing (what its libraries do on import, say): a double derives from it
// and overrides that call alone.

#include "pads/PadsApplications.h"

#include <memory>
#include <utility>

namespace korvane::test {

template <typename Application = IPadsApplication>
class PadsAppDelegate : public Application {
public:
    explicit PadsAppDelegate(std::shared_ptr<Application> app) : m_app(std::move(app)) {}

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
    PadsStatus RunMacro(const QString& path, const QString& macroName) override { return m_app->RunMacro(path, macroName); }

protected:
    const std::shared_ptr<Application>& App() const { return m_app; }

private:
    std::shared_ptr<Application> m_app;
};

// The same for PADS Logic, with its own calls.
class LogicAppDelegate : public PadsAppDelegate<ILogicApplication> {
public:
    using PadsAppDelegate::PadsAppDelegate;

    PadsStatus OpenDocument(const QString& path) override { return App()->OpenDocument(path); }
    std::shared_ptr<ILogicDocument> ActiveDocument() override { return App()->ActiveDocument(); }
    void StartPlacement(const QString& partType) override { App()->StartPlacement(partType); }
    PadsStatus DrawDecals(const QString& partType, QImage* schImage, QImage* pcbImage) override
    {
        return App()->DrawDecals(partType, schImage, pcbImage);
    }
    PadsStatus DrawPcbDecal(const QString& decal, QImage* pcbImage) override { return App()->DrawPcbDecal(decal, pcbImage); }
};

} // namespace korvane::test
