// The replay program of a fuzz target, for builds without the fuzzing engine: the target's entry
// point runs once over every file given, and over every file below every folder given (in name
// order). The tests run it over the target's own findings (fuzz/findings/<target>/) and its seeds,
// so a finding that comes back, or a harness that no longer builds, fails them.
//   replay_<target> <file or folder>...
// A folder that does not exist is noted and passed over; no input at all is a failure.

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

QStringList InputFiles(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return {info.filePath()};
    QStringList files;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    // The paths are taken before the target sees the arguments.
    QStringList paths;
    for (int i = 1; i < argc; ++i)
        paths << QString::fromLocal8Bit(argv[i]);
    LLVMFuzzerInitialize(&argc, &argv);

    int count = 0;
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path)) {
            std::fprintf(stderr, "no inputs at %s\n", qPrintable(path));
            continue;
        }
        for (const QString& file : InputFiles(path)) {
            QFile in(file);
            if (!in.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
                return 2;
            }
            const QByteArray bytes = in.readAll();
            std::fprintf(stderr, "input %s (%lld bytes)\n", qPrintable(file), static_cast<long long>(bytes.size()));
            std::fflush(stderr);
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                   static_cast<size_t>(bytes.size()));
            ++count;
        }
    }
    std::fprintf(stderr, "%d inputs replayed\n", count);
    return count > 0 ? 0 : 1;
}
