// padssim: the user's side of the simulated PADS session, on the command line.

#include "pads/sim/PadsSession.h"
#include "pads/sim/PadsSimCommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The session lies beside the program's settings and uses its data folder.
    QCoreApplication::setOrganizationName(QStringLiteral("Varnholt"));
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    korvane::PadsSession session;
    return korvane::RunPadssim(session, QCoreApplication::arguments().mid(1), out, err);
}
