#pragma once
// "Update Now (databook)": every Dx table of the map becomes a table of the databook, brought in
// line with its families' columns (DxTableDefs), and every part type of those families with gate
// decal names becomes a row keyed by its legal name. The whole update is one transaction on the
// databook (each table a savepoint): when it does not finish, the databook is as it was before.
// The back end is only read. Questions come through the message box in force.

#include "dxmigration/DxMigrationState.h"
#include "dxmigration/DxTableDefs.h"
#include "pads/PadsApplications.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvane {

class IProgress;

// What one click of the update collects and answers.
struct DxUpdateRun {
    QStringList messages;
    QStringList AttrCompileList;
    bool AskedYes = false;
    bool AskedNo = false;
    bool Cancel = false;
    bool libraryCheckShown = false;  // the library check showed its own box
    bool endProgram = false;         // an answer ended the program: the caller runs the exit
    QString reportPath;              // "$attributecompilereport.txt" when written
};

// Writes the rows of one table. False when the table was given up.
bool UpdateExtDBbyLF(const QSqlDatabase& target, const DxTableDefRec& def, const QStringList& resident,
                     const QStringList& absList, DxMigrationState& state, bool netlistFlow, DxUpdateRun& run,
                     IProgress* prg2 = nullptr);

// Every Dx table has a library of its name (ignoring case) in the running PADS Logic (null: not
// running); otherwise the missing ones are listed in `messages`.
bool CheckDxLibsInLogic(ILogicApplication* logic, const QList<DxTableDefRec>& defs, QStringList& messages);

// The whole update; `status` shows the step texts. True when every table was written.
bool UpdateDxDB(DxMigrationState& state, bool netlistFlow, ILogicApplication* logic, DxUpdateRun& run,
                const std::function<void(const QString&)>& status = {}, IProgress* prg = nullptr, IProgress* prg2 = nullptr);

} // namespace korvane
