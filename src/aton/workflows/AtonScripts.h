#pragma once
// The Aton menu scripts for PADS: one six-line PADS Basic script per Aton command, written into
// the script folders "basLogic" and "basLayout" of the per-user data folder and registered in the
// [macros] section of powerlogic.ini and powerpcb.ini (pads/PadsIniMacros), so that PADS lists
// them in its Tools / Basic Scripts menu. Each script starts this program with its command word.

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

struct AtonScriptRec {
    bool Selected = true;
    QString FileName;    // ending ".bas"
    QString CommandWord;
    QString ProgramPath; // the running program's full path, written with "/"
};

// The six scripts for PADS Logic and the five for PADS Layout, in order, for `programPath`.
QList<AtonScriptRec> AtonLogicScripts(const QString& programPath);
QList<AtonScriptRec> AtonLayoutScripts(const QString& programPath);

// The six lines of a script; line 3 holds the quoted program path, a blank and the command word.
QStringList AtonScriptLines(const AtonScriptRec& rec);

// Writes both sets and registers them. The INI folder is the DefaultSystemPath of the running PADS
// Logic, else PADS_ROOT + "/Programs" after the "Check location..." question. True only when both
// sets were written and every script registered; every failure shows its box, and what was
// written before it stays.
bool SaveAtonScripts();

} // namespace korvane
