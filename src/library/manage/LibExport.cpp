/*
 * Exports the items of one kind from a named library of a running PADS application into a target
 * file. The four public functions share one path, Export, which clears the target, finds the
 * library, fetches its items and hands them to the application. Each step that fails ends the run
 * with a status, and whatever was read up to then stays in the ExportRun. The public functions
 * differ in what they return from that run and in whether they show a message box.
 */
#include "library/manage/LibExport.h"

#include "common/Files.h"
#include "common/MessageBox.h"
#include "pads/PadsApplications.h"

#include <QFile>
#include <QFileInfo>

namespace korvane {

namespace {

// Removes the target so that nothing of an earlier export stays there when this one fails.
PadsStatus RemoveTarget(const QString& target)
{
    const QString local = ToLocalPath(target);
    const QFileInfo info(local);
    // exists() follows links and is false for a link whose target is gone, so isSymLink() is asked
    // as well; such a link still has to be removed.
    if (!info.exists() && !info.isSymLink())
        return PadsStatus::Success();
    // A directory at the target path is refused, never removed.
    if (info.isDir() || !QFile::remove(local))
        return PadsStatus::Error(PadsStatus::PermissionDenied,
                                 QStringLiteral("The export file cannot be replaced: ") + target);
    return PadsStatus::Success();
}

struct ExportRun {
    PadsStatus status;
    QString fullName;    // read once the library was found
    // Set before the application writes the file, so it can be above 0 beside a failed status.
    int itemCount = 0;
};

// Removes the target, takes the library by name, its items of the kind and has the application
// export them into the target.
ExportRun Export(IPadsApplication& app, const QString& libName, const QString& target, int kind)
{
    ExportRun run;
    // Comes before any lookup, so even an unknown library name leaves no old file at the target.
    run.status = RemoveTarget(target);
    if (!run.status)
        return run;
    const auto libraries = app.Libraries();
    // A null library list and a name that is not in it both end in the NotFound status below.
    const auto library = libraries ? libraries->Item(libName) : nullptr;
    if (!library) {
        run.status = PadsStatus::Error(PadsStatus::NotFound, QStringLiteral("The library '") + libName +
                                                                 QStringLiteral("' is not in the library list"));
        return run;
    }
    // Taken before the remaining checks, so a bad kind, unreadable items or a failed export still
    // leave the name in the run.
    run.fullName = library->fullName();
    // The int must lie between 0 and Lines before it is cast to the enum; -1, for example, fails
    // with "No library item kind -1".
    if (kind < 0 || kind > static_cast<int>(PadsLibraryItemKind::Lines)) {
        run.status = PadsStatus::Error(PadsStatus::Failed, QStringLiteral("No library item kind %1").arg(kind));
        return run;
    }
    const auto items = library->GetLibraryItems(static_cast<PadsLibraryItemKind>(kind), QStringLiteral("*"));
    if (!items) {
        // The application's own reason names the file and line of a malformed item.
        const PadsStatus why = library->LastItemsStatus();
        // The reason is added after a colon only when LastItemsStatus holds a failure; otherwise
        // the text ends at "cannot be read".
        run.status = PadsStatus::Error(PadsStatus::Failed, QStringLiteral("The items of library '") + libName +
                                                               QStringLiteral("' cannot be read")
                                                               + (why ? QString() : QStringLiteral(": ") + why.description));
        return run;
    }
    run.itemCount = items->Count();
    run.status = app.ExportLibraryItems(target, *items);
    return run;
}

QString ErrorText(const PadsStatus& status)
{
    return QStringLiteral("Error ") + QString::number(status.number) + u' ' + status.description;
}

} // namespace

PadsResult<QString> ExportPartsFromLogic(IPadsApplication& logic, const QString& libName, const QString& target,
                                         int kind)
{
    const ExportRun run = Export(logic, libName, target, kind);
    // On failure the name is blanked even if Export had read it, whereas ExportPartsFromPCB passes
    // it on.
    return {run.status, run.status ? run.fullName : QString()};
}

PadsResult<QString> ExportPartsFromPCB(IPadsApplication& layout, const QString& libName, const QString& target,
                                       int kind)
{
    const ExportRun run = Export(layout, libName, target, kind);
    if (!run.status)
        MsgBox(ErrorText(run.status) + QStringLiteral(" in function 'ExportPartsFromPCB'"), MsgButtons::OK,
               QStringLiteral("Problem:"));
    return {run.status, run.fullName};
}

bool ExportDecalLibFromPCBvAPI(IPadsApplication& layout, const QString& libName, const QString& target, int kind,
                               int& itemCount)
{
    const ExportRun run = Export(layout, libName, target, kind);
    // Assigned before the status check, so the caller's variable is overwritten on failure too:
    // with 0 if the run ended before the items were counted.
    itemCount = run.itemCount;
    if (!run.status)
        MsgBox(ErrorText(run.status) + QStringLiteral(" in function 'ExportDecalLibFromPCBvAPI'."));
    return run.status.ok;
}

bool ExportDecalLibFromLogicvAPI(IPadsApplication& logic, const QString& libName, const QString& target, int kind)
{
    // The item count stays in the run here; the caller learns only whether the export succeeded.
    const ExportRun run = Export(logic, libName, target, kind);
    if (!run.status)
        MsgBox(ErrorText(run.status) + QStringLiteral(" in function 'ExportDecalLibFromLogicvAPI'."));
    return run.status.ok;
}

} // namespace korvane
