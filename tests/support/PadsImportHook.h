#pragma once
// The PADS session of the machine with a step of the test's run before each import into a PADS
// library: the moment a write-back has committed its values to the back end and not yet written
// them into PADS. There a test cuts the run (ends the back end's session, looks at what a crash
// would leave, has another member load the library) and lets the write go on. Puts itself into the
// service bundle for its lifetime; PADS Logic alone is hooked (PADS Layout is the machine's).

#include "pads/PadsLibraries.h"
#include "pads/PadsSessionService.h"
#include "support/PadsAppDelegate.h"

#include <functional>
#include <memory>
#include <utility>

namespace korvane::test {

class PadsImportHook : public IPadsSession {
public:
    // `before` is told the library about to import each file.
    explicit PadsImportHook(std::function<void(const QString& library)> before)
        : m_before(std::make_shared<Before>(std::move(before))), m_previous(SetPadsSession(this))
    {
    }
    ~PadsImportHook() override { SetPadsSession(m_previous); }
    PadsImportHook(const PadsImportHook&) = delete;
    PadsImportHook& operator=(const PadsImportHook&) = delete;

    std::shared_ptr<ILogicApplication> Logic() override
    {
        std::shared_ptr<ILogicApplication> logic = m_machine.Logic();
        return logic ? std::make_shared<HookedLogic>(std::move(logic), m_before) : nullptr;
    }
    std::shared_ptr<ILayoutApplication> Layout() override { return m_machine.Layout(); }
    bool StartLogic() override { return m_machine.StartLogic(); }
    bool StartProgram(const QString& programFile) override { return m_machine.StartProgram(programFile); }
    QStringList WindowTitles() override { return m_machine.WindowTitles(); }
    QString Version() override { return m_machine.Version(); }

private:
    using Before = std::function<void(const QString&)>;
    // Shared with the wrappers handed out, which a command may keep beyond the hook.
    using SharedBefore = std::shared_ptr<const Before>;

    class HookedLibrary : public IPadsLibrary {
    public:
        HookedLibrary(std::shared_ptr<IPadsLibrary> library, const SharedBefore& before)
            : m_library(std::move(library)), m_before(before)
        {
        }
        QString Name() const override { return m_library->Name(); }
        QString fullName() const override { return m_library->fullName(); }
        std::shared_ptr<IPadsLibraryItems> GetLibraryItems(PadsLibraryItemKind kind, const QString& filter) const override
        {
            return m_library->GetLibraryItems(kind, filter);
        }
        PadsStatus LastItemsStatus() const override { return m_library->LastItemsStatus(); }
        PadsResult<QStringList> Import(const QString& path, int flag) override
        {
            if (*m_before)
                (*m_before)(Name());
            return m_library->Import(path, flag);
        }

    private:
        std::shared_ptr<IPadsLibrary> m_library;
        SharedBefore m_before;
    };

    class HookedLibraries : public IPadsLibraries {
    public:
        HookedLibraries(std::shared_ptr<IPadsLibraries> libraries, const SharedBefore& before)
            : m_libraries(std::move(libraries)), m_before(before)
        {
        }
        int Count() const override { return m_libraries->Count(); }
        std::shared_ptr<IPadsLibrary> Item(int index) const override { return Hooked(m_libraries->Item(index)); }
        std::shared_ptr<IPadsLibrary> Item(const QString& name) const override { return Hooked(m_libraries->Item(name)); }

    private:
        std::shared_ptr<IPadsLibrary> Hooked(std::shared_ptr<IPadsLibrary> library) const
        {
            return library ? std::make_shared<HookedLibrary>(std::move(library), m_before) : nullptr;
        }
        std::shared_ptr<IPadsLibraries> m_libraries;
        SharedBefore m_before;
    };

    class HookedLogic : public LogicAppDelegate {
    public:
        HookedLogic(std::shared_ptr<ILogicApplication> app, const SharedBefore& before)
            : LogicAppDelegate(std::move(app)), m_before(before)
        {
        }
        std::shared_ptr<IPadsLibraries> Libraries() override
        {
            std::shared_ptr<IPadsLibraries> libraries = App()->Libraries();
            return libraries ? std::make_shared<HookedLibraries>(std::move(libraries), m_before) : nullptr;
        }

    private:
        SharedBefore m_before;
    };

    SharedBefore m_before;
    MachinePadsSession m_machine;
    IPadsSession* m_previous = nullptr;
};

} // namespace korvane::test
