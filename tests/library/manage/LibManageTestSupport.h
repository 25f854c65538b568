#pragma once
// What the library-management tests share: a simulated PADS Logic and PADS Layout on a private
// session file, with libraries registered from the tiny exports through "padssim lib add".

#include "common/MessageBox.h"
#include "pads/PadsApplications.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/PadsSimCommand.h"
#include "support/Paths.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace korvane::test {

class LibSessionFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};

    QString path(const QString& name) const { return dir.filePath(name); }
    QString libs() const { return path(QStringLiteral("libs")); }

    // Starts both applications from one program folder, so that they share the library list.
    void StartBoth()
    {
        PadsStartOptions options;
        options.ProgramFolder = path(QStringLiteral("pads"));
        options.FileFolder = path(QStringLiteral("designs"));
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        ASSERT_TRUE(session.Start(PadsApp::Layout, options).ok);
    }

    // Registers the library `name` in both applications, its files made from the tiny exports.
    void AddLibrary(const QString& name)
    {
        QDir().mkpath(libs());
        for (const char* ext : {".p", ".d", ".c", ".l"})
            WriteBytes(libs() + QLatin1Char('/') + name + QLatin1String(ext),
                       ReadBytes(FixturePath(QStringLiteral("pads/lib/tiny") + QLatin1String(ext))));
        QString out, err;
        QTextStream o(&out), e(&err);
        ASSERT_EQ(RunPadssim(session, {"lib", "add", "both", name, libs()}, o, e), 0) << err.toStdString();
    }

    QString LibFile(const QString& name, const QString& ext) const { return libs() + QLatin1Char('/') + name + ext; }

};

// Sets the file's modification time.
inline void SetModified(const QString& file, const QDateTime& when)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << file.toStdString();
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

inline QDateTime At(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

// Answers each box by the latest rule whose text the box contains (OK otherwise) and records it.
class RuleBoxes : public IMessageBox {
public:
    RuleBoxes() : m_previous(SetMessageBoxService(this)) {}
    ~RuleBoxes() override { SetMessageBoxService(m_previous); }
    RuleBoxes& On(const QString& contains, MsgAnswer answer)
    {
        m_rules.append({contains, answer});
        return *this;
    }
    MsgAnswer Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon) override
    {
        shown << text;
        titles << title;
        this->buttons << buttons;
        for (auto it = m_rules.crbegin(); it != m_rules.crend(); ++it) {
            if (text.contains(it->first))
                return it->second;
        }
        return MsgAnswer::OK;
    }
    bool Saw(const QString& contains) const
    {
        for (const QString& t : shown) {
            if (t.contains(contains))
                return true;
        }
        return false;
    }
    QStringList shown;
    QStringList titles;
    QList<MsgButtons> buttons;

private:
    IMessageBox* m_previous;
    QList<QPair<QString, MsgAnswer>> m_rules;
};

} // namespace korvane::test
