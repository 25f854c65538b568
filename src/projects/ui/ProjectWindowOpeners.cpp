/*
 * Ties the project windows' names to functions that build them, so that code elsewhere can open a
 * window by name without knowing its class. An opener makes the logic object with the
 * application's services, loads it into the window registry, attaches a view and returns the logic
 * as a Form. Registration has to come before the first opening by name, and the second function
 * takes the same names out again.
 */
#include "projects/ui/ProjectWindowOpeners.h"

#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"
#include "projects/ui/frmAssociatedProjectsView.h"
#include "projects/ui/frmBatchLoadView.h"
#include "projects/ui/frmProjectBrowserView.h"
#include "projects/ui/frmProjectInfoView.h"
#include "projects/ui/frmProjectPartListView.h"
#include "projects/ui/frmProjectPartsCheckView.h"
#include "projects/ui/frmProjectView.h"
#include "projects/ui/frmVolumeView.h"

namespace korvane {

// The order inside an opener matters: the form is loaded before its view is built, and Form_Load,
// where it is called, comes last so that the view already follows the form when the first data
// arrive.
void RegisterProjectWindowOpeners()
{
    // The view deletes itself when its window is unloaded.
    SetWindowOpener(QStringLiteral("frmProject"), [] {
        auto* form = new frmProject(AppServices());
        Windows().Load(form);
        // The pointer is not kept, because the view looks after its own lifetime.
        new frmProjectView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmProjectBrowser"), [] {
        auto* form = new frmProjectBrowser(AppServices());
        Windows().Load(form);
        new frmProjectBrowserView(form);
        // Returned without a Form_Load call, unlike the project window above.
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmProjectInfo"), [] {
        auto* form = new frmProjectInfo(AppServices());
        Windows().Load(form);
        new frmProjectInfoView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmProjectPartList"), [] {
        auto* form = new frmProjectPartList(AppServices());
        Windows().Load(form);
        new frmProjectPartListView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmProjectPartsCheck"), [] {
        auto* form = new frmProjectPartsCheck(AppServices());
        Windows().Load(form);
        new frmProjectPartsCheckView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmBatchLoad"), [] {
        auto* form = new frmBatchLoad(AppServices());
        Windows().Load(form);
        new frmBatchLoadView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmVolume"), [] {
        auto* form = new frmVolume(AppServices());
        Windows().Load(form);
        // frmVolume has no Form_Load; its content comes later through SetVersion and
        // ShowMyItemsVariants.
        new frmVolumeView(form);
        return static_cast<Form*>(form);
    });
    // No Load work: the grids stay empty until ShowAssocProjects.
    SetWindowOpener(QStringLiteral("frmAssociatedProjects"), [] {
        auto* form = new frmAssociatedProjects(AppServices());
        Windows().Load(form);
        new frmAssociatedProjectsView(form);
        return static_cast<Form*>(form);
    });
}

// Puts an empty opener in place of each of the eight registered ones. A window added to the
// function above needs its line here too, or its opener outlives this call.
void UnregisterProjectWindowOpeners()
{
    SetWindowOpener(QStringLiteral("frmProject"), {});
    SetWindowOpener(QStringLiteral("frmProjectBrowser"), {});
    SetWindowOpener(QStringLiteral("frmProjectInfo"), {});
    SetWindowOpener(QStringLiteral("frmProjectPartList"), {});
    SetWindowOpener(QStringLiteral("frmProjectPartsCheck"), {});
    SetWindowOpener(QStringLiteral("frmAssociatedProjects"), {});
    SetWindowOpener(QStringLiteral("frmBatchLoad"), {});
    SetWindowOpener(QStringLiteral("frmVolume"), {});
}

} // namespace korvane
