/*
 * Registers under three window names the functions that build the report windows, and clears them
 * again. Each opener makes the form with the application's services, loads it, gives it a view and
 * returns it as a Form pointer.
 */
#include "reports/ui/ReportWindowOpeners.h"

#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"
#include "reports/frmReportBuilder.h"
#include "reports/frmReportWriter.h"
#include "reports/ui/frmReportBuilderView.h"
#include "reports/frmTemplateSettings.h"
#include "reports/ui/frmTemplateSettingsView.h"
#include "reports/ui/frmReportWriterView.h"

namespace korvane {

void RegisterReportWindowOpeners()
{
    // The view deletes itself when its window is unloaded.
    SetWindowOpener(QStringLiteral("frmReportWriter"), [] {
        auto* form = new frmReportWriter(AppServices());
        Windows().Load(form);
        new frmReportWriterView(form);
        // Form_Load comes last, after Load and the view's constructor, so whatever it changes in
        // the form finds the view already attached.
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmReportBuilder"), [] {
        auto* form = new frmReportBuilder(AppServices());
        Windows().Load(form);
        new frmReportBuilderView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
    SetWindowOpener(QStringLiteral("frmTemplateSettings"), [] {
        auto* form = new frmTemplateSettings(AppServices());
        Windows().Load(form);
        new frmTemplateSettingsView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
}

void UnregisterReportWindowOpeners()
{
    // An empty opener takes the place of the one set under the same name, so these names must
    // match those in RegisterReportWindowOpeners.
    SetWindowOpener(QStringLiteral("frmReportWriter"), {});
    SetWindowOpener(QStringLiteral("frmReportBuilder"), {});
    SetWindowOpener(QStringLiteral("frmTemplateSettings"), {});
}

} // namespace korvane
