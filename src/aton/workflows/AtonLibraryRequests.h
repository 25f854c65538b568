#pragma once
// The library requests of the broker client: all library data at once, or item-code request lists
// block by block. A request by list writes the next block's list file into the folder
// AtonXMLinFolder and sends its path; the answer names the library file Aton wrote, which is
// compared at once or listed in the library file window, and then the next block is generated and
// sent from inside the answer's handler, so one request of the chain is pending at a time.
//
// The state of these requests beyond the client's public library members lives in an
// AtonLibraryRequests attached to the client (a child object, gone with it); a new client starts
// with a fresh one. The client reports to the library file window through IAtonFileListWindow.

#include "aton/broker/AtonAnswer.h"
#include "aton/workflows/AtonPtypeIndex.h"
#include "aton/workflows/AtonLibraryRequestsDb.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

namespace korvane {

class AtonRun;
class krvAtonsvr;

inline const QString kGetLib = QStringLiteral("GetLib");
inline const QString kGetLibByList = QStringLiteral("GetLibByList");

// Attaches the handler of "GetLibByList" to the run.
void InstallAtonLibraryRequestHandlers(AtonRun& run);

// The bytes of one request-list file for these part types (the caller has already left out the
// ones without an item code): the first line `<?xml version="1.0" encoding="iso-8859-1"?>
// <objectArray>`, four lines per part type, "</objectArray>", every line ended by CR LF. Text is
// written in ISO-8859-1, a character above U+00FF as a numeric character reference, and "&", "<"
// and ">" escaped, so the file is well-formed whatever the codes hold.
QByteArray RequestListFileBytes(const QList<RequestListPtype>& items);

class AtonLibraryRequests : public QObject {
    Q_OBJECT
public:
    // The library-request state of that client, made on first use.
    static AtonLibraryRequests& Of(krvAtonsvr& client);

    krvAtonsvr& Client() const { return c; }

    // ---- state beyond the client's public members
    qint32 lBlockSize = 0;     // parts per request-list file
    bool bByList = false;      // the last GetLib was by list
    qint32 lTotalCount = 0;    // part types that qualify (counted on the first block)
    qint64 lLastQxId = 0;      // QX_ID of the last part type written; 0 before the first block
    QList<PtypeItemCodeRec> ptParts; // the client's part-type index
    // The blocks of the running chain whose answer could not be used, "n (why)"; the closing
    // status names them.
    QStringList unusableBlocks;

    // Fills the part-type index with the given version flag, the run's debug flag and `sDebugfile`.
    void SetptParts(bool bUseVer, const QString& sDebugfile);
    // Stores both values and sends one library request: all library data, or the next block.
    void GetLib(bool byList, qint32 blockSize);
    // Writes the next block's file; `count` part types went into it (0: nothing to send). False on
    // a failure (no qualifying part type, block size 0, a read or write that failed).
    bool GenerateLibraryRequestList(const QString& folder, qint32& count, QString& path);
    // The answer to a request by list.
    void LibByListAnswer(const AtonAnswer& answer);
    // The library file an answer named.
    void LibFileReceived(const QString& path);

private:
    explicit AtonLibraryRequests(krvAtonsvr& client);
    void Status(const QString& text);
    void BlockStatus(const QString& text);
    // Seconds since the time mark, and the mark set again.
    QString SecondsSinceMark();
    // After the last answer of a chain: the unusable blocks added to the closing status.
    void NameUnusableBlocks();

    krvAtonsvr& c;
    QElapsedTimer m_mark;
};

} // namespace korvane
