#pragma once
// padssim's commands run in the test process on a session of the test, with what they print.

#include "pads/sim/PadsSimCommand.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace korvane::test {

struct CommandRun {
    int rc = 0;
    QString out;
    QString err;
};

inline CommandRun Padssim(PadsSession& session, const QStringList& args)
{
    CommandRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.rc = RunPadssim(session, args, out, err);
    return run;
}

} // namespace korvane::test
