// Run before the first start of korvane by the run script: gives a user who has no DefaultDB yet
// a back end of their own, "korvane.mdb" in the per-user data folder, copied from the template,
// and stores it as DefaultDB. korvane brings its schema up to date when it first connects.
//
//   korvane_defaultdb
//
// A user who already has DefaultDB is left alone; an existing "korvane.mdb" is never replaced.

#include "common/Folders.h"
#include "common/RegistrySettings.h"
#include "shell/BackEndFiles.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Varnholt"));
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));

    if (!korvane::GetRegSetting(QStringLiteral("DefaultDB")).isEmpty())
        return 0;
    QString path = korvane::UserDataFile(QStringLiteral("korvane.mdb"));
    if (!QFileInfo::exists(path)) {
        QString message;
        if (!korvane::CopyTemplateBackEnd(korvane::ProgramFolder(), path, message)) {
            std::fprintf(stderr, "korvane_defaultdb: %s\n",
                         qPrintable(message.isEmpty() ? QStringLiteral("could not create ") + path : message));
            return 1;
        }
    }
    if (!korvane::SaveRegSetting(QStringLiteral("DefaultDB"), path)) {
        std::fprintf(stderr, "korvane_defaultdb: could not store DefaultDB\n");
        return 1;
    }
    return 0;
}
