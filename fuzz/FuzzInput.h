#pragma once
// What the fuzz targets share: the input as the readers see a file (bytes, Windows-1252 text,
// lines), a scratch file for readers that take a path, and a quiet Qt.

#include "common/Cp1252.h"
#include "common/TextFiles.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace korvane::fuzz {

inline QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input decoded as the readers decode a PADS file.
inline QString AnsiText(const uint8_t* data, size_t size) { return DecodeCp1252(Bytes(data, size)); }

// The input as the readers' line split gives it.
inline QStringList Lines(const uint8_t* data, size_t size) { return SplitFileLines(AnsiText(data, size)); }

inline QString ScratchFolderPath()
{
    static const QString path =
        QDir::tempPath() + QStringLiteral("/korvane-fuzz-%1").arg(QCoreApplication::applicationPid());
    return path;
}

// A folder of this process for the scratch files; made once, removed when the process ends
// normally (libFuzzer's fork mode starts a process for every job).
inline QString ScratchFolder()
{
    static const QString folder = [] {
        QDir().mkpath(ScratchFolderPath());
        std::atexit([] { QDir(ScratchFolderPath()).removeRecursively(); });
        return ScratchFolderPath();
    }();
    return folder;
}

// Writes the input to `name` in the scratch folder and returns its path.
inline QString ScratchFile(const uint8_t* data, size_t size, const QString& name)
{
    const QString path = ScratchFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write the scratch file %s\n", qPrintable(path));
        std::abort();
    }
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    return path;
}

// A property of the reader that must hold for every input: stops the run with the reason.
inline void Require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

inline void DropMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // A fatal message still ends the run (Qt's own checks of indexes and sizes end there).
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "qFatal: %s\n", qPrintable(text));
        std::abort();
    }
}

// The application object the readers' Qt calls expect, made once; Qt's messages are dropped
// unless KORVANE_FUZZ_VERBOSE is set.
inline void Init(int* argc, char*** argv)
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("KORVANE_FUZZ_VERBOSE"))
        qInstallMessageHandler(DropMessage);
    // Whatever a reader finds in or writes to the per-user folders stays in the scratch folder.
    qputenv("XDG_CONFIG_HOME", (ScratchFolder() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (ScratchFolder() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (ScratchFolder() + QStringLiteral("/cache")).toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("Varnholt"));
    QCoreApplication::setApplicationName(QStringLiteral("KorvaneFuzz"));
    static std::unique_ptr<QCoreApplication> app(new QCoreApplication(*argc, *argv));
}

} // namespace korvane::fuzz

// Every target makes the application object before its first input.
#define KORVANE_FUZZ_INIT                                                                                              \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)                                                       \
    {                                                                                                                  \
        korvane::fuzz::Init(argc, argv);                                                                               \
        return 0;                                                                                                      \
    }
