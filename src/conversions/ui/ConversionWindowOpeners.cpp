#include "conversions/ui/ConversionWindowOpeners.h"

#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"
#include "conversions/excel_library/ui/frmLibraryExcelConversionView.h"

namespace korvane {

void RegisterConversionWindowOpeners()
{
    // The view deletes itself when its window is unloaded.
    SetWindowOpener(QStringLiteral("frmLibraryExcelConversion"), [] {
        auto* form = new frmLibraryExcelConversion(AppServices());
        Windows().Load(form);
        new frmLibraryExcelConversionView(form);
        form->Form_Load();
        return static_cast<Form*>(form);
    });
}

void UnregisterConversionWindowOpeners()
{
    SetWindowOpener(QStringLiteral("frmLibraryExcelConversion"), {});
}

} // namespace korvane
