#pragma once
// What the batch load does besides its window: walking a folder tree for design files, telling
// which of them are stored unchanged, saving one read design as a version, recording the design's
// associated file of the other application, and the closing report of a run. Values are bound
// throughout, so paths and names with an apostrophe are ordinary text.

#include "common/MessageBox.h"
#include "common/UiServices.h"
#include "pads/PadsSessions.h"
#include "projects/DesignSet.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvane {

struct BatchFileRec {
    QString FilePath;
    QDateTime FileDate;
    bool Loaded = false;
    bool Linked = false;
};

// Appends to `found` every file of the tree under `folder` that the PADS session of `app` opens as
// a design, told as the sessions tell it, by the file's first line (AsciiDesignAppOfFile, whatever
// the name ends in), depth first: a folder's own files, then its subfolders. Files and subfolders
// are taken in name order ignoring case; hidden ones count; a file that cannot be read is none. A
// folder is entered once by its canonical path, so links leading back into the tree end; folders
// that cannot be read are skipped. The progress counts 1 to 30 per folder; `pump`, when given, runs
// after each file and before each subfolder.
void CollectDesignFiles(const QString& folder, PadsDesignApp app, QStringList& found,
                        IProgress* progress = nullptr, const std::function<void()>& pump = {});

// A root the search should ask about: a path of the drive-letter form whose part after its first
// colon is one character ("C:\"), or "/" or the root of a mounted volume.
bool IsPartitionRoot(const QString& path);

// Fills Loaded and Linked of the record: Loaded when the first stored version whose design path is
// exactly FilePath (letter case included) has the file's current modification time at whole
// seconds; Linked, only with `linkOn` and Loaded, when that version has a file row ending in
// `otherExtension` (".pcb" for schematics). False when a lookup failed.
bool CheckFileLoaded(BatchFileRec& record, bool linkOn, const QString& otherExtension);

// True when the set's header records `designFile` as its design (either separator, a relative
// form alike): what a read of that file left in the set, not a design read before it.
bool DesignSetHolds(const DesignSet& set, const QString& designFile);

// Saves the run's design set as a version: an empty revision becomes "1"; an existing version of
// that project name and revision is overwritten without a question. A refusal shows "Save as
// Project failed. Please check and retry." titled "Problem..." (with the back end's words on a
// second line when the store told none) and gives 0; a wait for another user's write that the
// user cancelled gives 0 with no box and sets `*cancelled`. A loaded, visible project browser is
// refreshed. The version's ID.
qint32 SaveBatchDesign(DesignSet& set, bool* cancelled = nullptr);

// Records the associated file under the version: a row with its name (no folder), its date and
// the user's name (GetEnvUserName), unless the version has a row of that name already. An empty
// path records nothing. A failure shows "Error in function "SaveLinkedFiledata": <n> <description>".
void SaveLinkedFiledata(const BatchFileRec& associated, qint32 designId);

// A design of a run that was not stored, and why.
struct BatchRefusal {
    QString FilePath;
    QString Reason;
};

// What a load run came to: the designs it went through, how many of them it stored, and the others.
struct BatchOutcome {
    int Processed = 0;
    int Stored = 0;
    QList<BatchRefusal> Refused;
};

// The closing report of a load run: "Projects loaded: <stored> of <processed> stored." (none
// stored: "No projects loaded: 0 of <processed> stored."), `legend` after it on the same line
// when it is not empty, and, when designs were not stored, an empty line, "Not stored:" and a line
// "- <path>: <reason>" for each of them in run order. Lines end with CR LF.
QString BatchLoadReport(const BatchOutcome& outcome, const QString& legend = QString());

// Holds, for its lifetime, the boxes that reading and storing one design of a run show: a box with
// an OK button alone is kept (answered OK), for the run's closing report when the design was not
// stored; a question goes to the message service in force before it. The service comes back when
// it goes, or at Release. Made to pass the boxes on, it shows each box at once through the service
// in force before it and keeps its text all the same, for a status line that tells why a load
// gave nothing.
class DesignNotices : public IMessageBox {
public:
    enum class Mode { Hold, PassOn };
    explicit DesignNotices(Mode mode = Mode::Hold);
    ~DesignNotices() override;
    DesignNotices(const DesignNotices&) = delete;
    DesignNotices& operator=(const DesignNotices&) = delete;

    MsgAnswer Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override;

    // The kept boxes' texts as one line: each text's line breaks become blanks, the texts are
    // joined by a blank.
    QString Reason() const;
    // The first line of the first kept box that has one: the short reason, for a status line.
    QString FirstLine() const;
    // Gives the message service back; with `show`, the kept boxes are shown through it, in the order
    // they came. Once only; the texts stay for Reason.
    void Release(bool show);

private:
    struct Box {
        QString text;
        QString title;
        MsgIcon icon;
    };
    QList<Box> m_boxes;
    Mode m_mode = Mode::Hold;
    IMessageBox* m_previous = nullptr;
    bool m_holding = true;
};

} // namespace korvane
