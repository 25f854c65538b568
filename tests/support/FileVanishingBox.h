#pragma once
// A back end that goes away between its check and its connection: the first box shown while
// this stands removes the file (with its -wal and -shm) and is then passed on to the service it
// replaced. The schema check shows the boxes of a step that failed and let it go on once its
// transaction has ended and before it answers, so a file with such a step vanishes right after it
// was accepted.

#include "common/MessageBox.h"

#include <QFile>
#include <QString>

namespace korvane::test {

class FileVanishingBox : public IMessageBox {
public:
    explicit FileVanishingBox(const QString& path) : m_path(path), m_previous(SetMessageBoxService(this)) {}
    ~FileVanishingBox() override { SetMessageBoxService(m_previous); }
    FileVanishingBox(const FileVanishingBox&) = delete;
    FileVanishingBox& operator=(const FileVanishingBox&) = delete;

    MsgAnswer Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override
    {
        if (!m_gone) {
            m_gone = true;
            for (const char* suffix : {"", "-wal", "-shm"})
                QFile::remove(m_path + QLatin1String(suffix));
        }
        return m_previous ? m_previous->Show(text, title, buttons, icon) : MsgAnswer::OK;
    }
    bool Gone() const { return m_gone; }

private:
    QString m_path;
    IMessageBox* m_previous;
    bool m_gone = false;
};

// Turns the back end at `db`'s file into one whose attribute-list step fails and lets the check go
// on: a view holds the table's name.
inline const char* kFailingAttrListStep = "DROP TABLE tblAttrList; CREATE VIEW tblAttrList AS SELECT 1 AS aID";

} // namespace korvane::test
