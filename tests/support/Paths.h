#pragma once
// Where tests find their fixtures and the real PADS exports kept beside the project.

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

namespace korvane::test {

inline QString FixturePath(const QString& relative)
{
    return QDir(QStringLiteral(KORVANE_FIXTURES_DIR)).filePath(relative);
}

// The real PADS exports; empty when the samples folder is absent.
inline QString SamplePath(const QString& name)
{
    const QString path = QDir(QStringLiteral(KORVANE_SAMPLES_DIR)).filePath(name);
    return QFileInfo::exists(path) ? QDir::cleanPath(path) : QString();
}

} // namespace korvane::test

// Skips the current test when the named sample is absent; otherwise declares `var` with its path.
#define KORVANE_REQUIRE_SAMPLE(var, name)                                                   \
    const QString var = ::korvane::test::SamplePath(QStringLiteral(name));                  \
    if (var.isEmpty())                                                                      \
        GTEST_SKIP() << "sample " << (name) << " is not available"
