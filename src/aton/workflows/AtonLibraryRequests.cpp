/*
 * Drives the library requests to the broker. GetLib either asks for the whole library or has
 * GenerateLibraryRequestList write the next block's file and sends its path; LibByListAnswer takes
 * the reply, passes a named file to LibFileReceived and calls GetLib again. Progress is split
 * between the client's counters (iBlkCnt, iTotBlks, lPrtCnt) and lLastQxId kept here, so both must
 * be reset together before a new chain. Once bGetLibRdyAll is set, no further block is generated.
 * Blocks without a usable answer are gathered on the way for the closing status.
 */
#include "aton/workflows/AtonLibraryRequests.h"

#include "aton/broker/AtonDebugLog.h"
#include "aton/broker/AtonRun.h"
#include "aton/broker/AtonSettings.h"
#include "aton/broker/AtonWindows.h"
#include "aton/broker/krvAtonsvr.h"
#include "aton/workflows/AtonRequests.h"
#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RunState.h"

#include <QFileDevice>
#include <QPointer>
#include <QTime>

namespace korvane {

namespace {

// Besides the XML declaration this line opens the root element that kLastLine closes. The declared
// encoding has to match the single bytes AppendEncoded writes.
const QString kFirstLine = QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?> <objectArray>");
const QString kLastLine = QStringLiteral("</objectArray>");

QString Now() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }

IAtonFileListWindow* FileWindow() { return FindAtonWindow<IAtonFileListWindow>(kAtonFileListWindowName); }

// One line of element text in ISO-8859-1, with "&", "<" and ">" escaped and every character above
// U+00FF written as a numeric character reference.
void AppendEncoded(QByteArray& out, const QString& text)
{
    // Going by code point keeps a surrogate pair together, so a character beyond U+FFFF becomes
    // one reference. U+20AC, for instance, is written as "&#8364;", while U+00E9 stays the single
    // byte E9.
    for (const char32_t ch : text.toUcs4()) {
        if (ch == U'&')
            out += "&amp;";
        else if (ch == U'<')
            out += "&lt;";
        else if (ch == U'>')
            out += "&gt;";
        else if (ch <= 0xFF)
            out += static_cast<char>(static_cast<unsigned char>(ch));
        else
            out += "&#" + QByteArray::number(static_cast<quint32>(ch)) + ';';
    }
}

// Only `text` is escaped; `open` and `close` are markup and go out as they are, so data must never
// be passed in them.
void AppendLine(QByteArray& out, const QString& open, const QString& text, const QString& close)
{
    out += open.toLatin1();
    AppendEncoded(out, text);
    out += close.toLatin1();
    out += "\r\n";
}

} // namespace

QByteArray RequestListFileBytes(const QList<RequestListPtype>& items)
{
    QByteArray out;
    AppendLine(out, kFirstLine, QString(), QString());
    for (const RequestListPtype& item : items) {
        AppendLine(out, QStringLiteral("<item>"), QString(), QString());
        AppendLine(out, QStringLiteral("<item_code>"), item.ItemCode, QStringLiteral("</item_code>"));
        // A Null, empty or "---" version is written as an empty item_ver element, so the
        // placeholder never reaches the broker as a version.
        const bool noVersion = item.ItemVerNull || item.ItemVer.isEmpty() || item.ItemVer == kNoItemCode;
        AppendLine(out, QStringLiteral("<item_ver>"), noVersion ? QString() : item.ItemVer, QStringLiteral("</item_ver>"));
        AppendLine(out, QStringLiteral("</item>"), QString(), QString());
    }
    AppendLine(out, kLastLine, QString(), QString());
    return out;
}

// The handler holds no state: it looks up the state object of whichever client got the answer, so
// one registration serves every client of the run.
void InstallAtonLibraryRequestHandlers(AtonRun& run)
{
    run.RegisterAnswerHandler(kGetLibByList, [](krvAtonsvr& client, const AtonAnswer& answer) {
        AtonLibraryRequests::Of(client).LibByListAnswer(answer);
        return false;
    });
}

// The client is the QObject parent and thus the owner, which keeps the reference `c` valid for the
// object's lifetime. The object name is the key Of searches by and must stay the same in both
// places. Starting the mark here gives SecondsSinceMark a valid timer from the first call.
AtonLibraryRequests::AtonLibraryRequests(krvAtonsvr& client) : QObject(&client), c(client)
{
    setObjectName(QStringLiteral("AtonLibraryRequests"));
    m_mark.start();
}

AtonLibraryRequests& AtonLibraryRequests::Of(krvAtonsvr& client)
{
    if (auto* existing = client.findChild<AtonLibraryRequests*>(QStringLiteral("AtonLibraryRequests"), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new AtonLibraryRequests(client);
}

void AtonLibraryRequests::Status(const QString& text)
{
    if (IAtonFileListWindow* window = FileWindow())
        window->SetUpdLibStat(text);
    else
        AtonDebugModeLine(QStringLiteral("Aton status for the library file window, which is not loaded: ") + text);
}

void AtonLibraryRequests::BlockStatus(const QString& text)
{
    if (IAtonFileListWindow* window = FileWindow())
        window->SetBlockStat(text);
}

// Whole seconds, rounded down: 1999 ms gives "1". The restart means each call measures from the
// previous mark, not from the start of the chain.
QString AtonLibraryRequests::SecondsSinceMark()
{
    const QString seconds = QString::number(m_mark.elapsed() / 1000);
    m_mark.restart();
    return seconds;
}

void AtonLibraryRequests::SetptParts(bool bUseVer, const QString& sDebugfile)
{
    ptParts.clear();
    GetptParts(ptParts, bUseVer, CurrentRun().blnDebug, sDebugfile);
}

void AtonLibraryRequests::GetLib(bool byList, qint32 blockSize)
{
    // Kept because LibByListAnswer repeats the call with these same values for the next block.
    bByList = byList;
    lBlockSize = blockSize;
    if (!byList) {
        c.AtonStat = kGetLib;
        c.strAtonStatSub.clear();
        const QString url = c.BaseURL() + QStringLiteral("/common/data/loadlibrary?cad_name=PADS");
        AtonDebugModeLine(QStringLiteral("Function 'RequestLibata' begins, time: ") + Now());
        m_mark.restart();
        // The statuses of this client belong to the library file window: no other window is shown.
        c.SendBrokerRequest(url, AtonStatusNone);
        Status(QStringLiteral("Library request sent to Aton. When the file is available, run Update Pads library."));
        return;
    }
    // Tested before generating: the last block sets this flag while its file is being made and
    // must still be sent below.
    if (c.bGetLibRdyAll)
        return;
    QString folder;
    if (!c.GetPrefWcheck(QStringLiteral("AtonXMLinFolder"), folder)) {
        MsgBox(QStringLiteral("Parameter for Xml input folder is missing. Please open Settings, update and retry."), MsgButtons::OK,
               QStringLiteral("Parameter missing..."));
        return;
    }
    c.AtonStat = kGetLibByList;
    c.strAtonStatSub.clear();
    Status(QStringLiteral("Generating item code list..."));
    AtonDebugModeLine(QStringLiteral("Function 'GenerateLibraryRequestList' begins, time: ") + Now());
    m_mark.restart();
    qint32 count = 0;
    QString path;
    if (!GenerateLibraryRequestList(folder, count, path)) {
        const QString text = QStringLiteral("Failed to generate file '") + folder + QStringLiteral("'.");
        Status(text);
        MsgBox(text, MsgButtons::OK, QStringLiteral("kRV:"));
        return;
    }
    if (count <= 0)
        return; // an empty block ends the chain: nothing is sent
    Status(QStringLiteral("Request generated for block ") + QString::number(c.iBlkCnt) + QStringLiteral(" of ") +
           QString::number(c.iTotBlks) + QStringLiteral(". Calling Aton..."));
    // The path travels as a query value, so it is encoded to keep separators, spaces or "&" in it
    // from breaking the URL.
    const QString url = c.BaseURL() + QStringLiteral("/common/data/loadlibrary?cad_name=PADS_LIBRARY&root_object_file=") +
                        c.URLEncode(path);
    AtonDebugModeLine(QStringLiteral("Sending request by list to broker, time: ") + SecondsSinceMark());
    c.SendBrokerRequest(url, AtonStatusNone);
}

bool AtonLibraryRequests::GenerateLibraryRequestList(const QString& folder, qint32& count, QString& path)
{
    count = 0;
    // No part type written yet marks the first block, the only time the total is counted. Later
    // blocks rely on lTotalCount and iTotBlks from that count.
    if (lLastQxId == 0) {
        unusableBlocks.clear();
        const qint32 total = CountRequestListPtypes();
        if (total <= 0 || lBlockSize <= 0)
            return false;
        lTotalCount = total;
        // Division rounded up, so a partial block counts: 250 part types in blocks of 100 give
        // (250 + 99) / 100 = 3.
        c.iTotBlks = (total + lBlockSize - 1) / lBlockSize;
    }
    ++c.iBlkCnt;
    BlockStatus(QStringLiteral("Block ") + QString::number(c.iBlkCnt) + QStringLiteral(" of ") + QString::number(c.iTotBlks) +
                QStringLiteral("."));
    Status(QStringLiteral("Generating item code list for parts from ") + QString::number(c.lStartRep) + QStringLiteral(" to ") +
           QString::number(lTotalCount) + QStringLiteral("."));
    path = JoinPath(folder.trimmed(), QString::number(c.lSecForFileNm) + QStringLiteral("_libreq.xml"));
    // Raised for each block so that the next list file gets a name of its own and does not
    // overwrite this one.
    ++c.lSecForFileNm;

    QList<RequestListPtype> rows;
    if (!ReadRequestListPtypes(lLastQxId, rows, nullptr, lBlockSize))
        return false;
    const qint64 lastBefore = lLastQxId;
    if (!rows.isEmpty()) {
        QList<RequestListPtype> items;
        // The read returns up to one row more than the block takes. With a block size of 2 and 5
        // coded part types, the first read gives 3 rows and the loop stops after 2, so bGetLibRdy
        // stays false; the third read gives 1 row and sets it.
        for (qsizetype i = 0; i < rows.size() && count < lBlockSize; ++i) {
            const RequestListPtype& row = rows.at(i);
            if (!row.ItemCode.isEmpty()) {
                items.append(row);
                ++count;
                ++c.lPrtCnt;
                // Advances only for rows that go into the file; the next read starts after this
                // QX_ID, so the extra row is read again and not lost.
                lLastQxId = row.QxId;
            }
            c.bGetLibRdy = i + 1 >= rows.size();
            if (c.lPrtCnt >= lTotalCount)
                c.bGetLibRdyAll = true;
        }
        const QByteArray bytes = RequestListFileBytes(items);
        // A short write counts as a failure, so a truncated list is not sent.
        if (!WriteWholeFile(path, [&bytes](QFileDevice& file) { return file.write(bytes) == bytes.size(); }))
            return false;
    }
    c.lStartRep += count;
    AtonDebugModeLine(QStringLiteral("Function 'RequestLibata' parts from ") + QString::number(lastBefore) + QStringLiteral(" to ") +
                      QString::number(lLastQxId) +
                      (c.bGetLibRdy ? QStringLiteral(" processed (last chunk), time: ") : QStringLiteral(" processed, time: ")) + Now());
    m_mark.restart();
    if (c.bGetLibRdy && count >= lTotalCount)
        Status(QStringLiteral("Last request generated ") + QString::number(lTotalCount) + QStringLiteral("."));
    if (c.iBlkCnt >= c.iTotBlks)
        c.bProcess = false;
    return true;
}

void AtonLibraryRequests::LibByListAnswer(const AtonAnswer& answer)
{
    // Taken now because GetLib below raises iBlkCnt, and a failure must be noted under the block
    // this answer belongs to.
    const QString block = QString::number(c.iBlkCnt);
    if (IsTimedOutAnswer(answer)) {
        // The client has said so in its box; the chain ends here.
        c.bProcess = false;
        c.bGetLibRdyAll = true;
        unusableBlocks << block + QStringLiteral(" (time-out)");
        NameUnusableBlocks();
        return;
    }
    const QString codeText = GetElementText(answer.documentElement(), QStringLiteral("response_code")).trimmed();
    bool numeric = false;
    const double number = codeText.toDouble(&numeric);
    // Numeric codes are normalised, so "2" and "2.0" are both accepted and shown as "2".
    const QString code = numeric ? QString::number(number) : codeText;
    // Handling the file can destroy the client, and this object with it. After LibFileReceived no
    // member may be touched until the pointer has been checked.
    QPointer<krvAtonsvr> alive(&c);
    if (!numeric || number != 2.0) {
        // A missing or non-numeric code (no broker, a body that is not XML) counts as a failure code.
        Status(QStringLiteral("Aton responded with code = ") + code);
        unusableBlocks << block + QStringLiteral(" (")
                              + (answer.parseError ? BrokerFailureText(answer).chopped(1)
                                                   : QStringLiteral("response code = ") + code)
                              + QLatin1Char(')');
    } else {
        Status(QStringLiteral("Aton received the request Ok, response code = ") + code);
        QString path;
        if (c.PickSingleAttribute(answer, QStringLiteral("library_path"), path, QStringLiteral("attributes"))
            && !path.isEmpty() && FileExists(path)) {
            AtonDebugModeLine(QStringLiteral("Filename '") + path + QStringLiteral("' received from Aton, time: ") + SecondsSinceMark());
            LibFileReceived(path);
            if (!alive)
                return;
        } else {
            unusableBlocks << block + QStringLiteral(" (no library file")
                                  + (path.isEmpty() ? QString() : QStringLiteral(" '") + path + QLatin1Char('\''))
                                  + QLatin1Char(')');
        }
    }
    c.bGetLibRdy = true;
    // Reached after an unusable answer too: one failed block does not stop the rest, only a
    // time-out does.
    if (!c.bGetLibRdyAll)
        GetLib(bByList, lBlockSize);
    // GetLib may just have sent the last block, so iBlkCnt is compared again here; the flag then
    // keeps that block's answer from asking for another.
    if (c.iBlkCnt >= c.iTotBlks) {
        c.bProcess = false;
        c.bGetLibRdyAll = true;
    }
    // While the last block is still pending its own result is unknown, so the list waits for that
    // answer.
    if (!c.IsPending() && c.bGetLibRdyAll)
        NameUnusableBlocks();
}

// Extends the status text the window already shows instead of replacing it, for example with "2
// (response code = 5), 3 (time-out)" after the fixed wording. The list is emptied so that the same
// blocks are not named twice.
void AtonLibraryRequests::NameUnusableBlocks()
{
    if (unusableBlocks.isEmpty())
        return;
    QString closing;
    if (IAtonFileListWindow* window = FileWindow())
        closing = window->lblStatus;
    if (!closing.isEmpty())
        closing += QLatin1Char(' ');
    closing += QStringLiteral("Blocks not compared (no usable answer from Aton): ") + unusableBlocks.join(QStringLiteral(", "))
               + QLatin1Char('.');
    unusableBlocks.clear();
    Status(closing);
}

// With bContinueUpdate set the file is compared at once, the window getting its bare name without
// the folder; otherwise the window's list is refreshed and the user chooses.
void AtonLibraryRequests::LibFileReceived(const QString& path)
{
    if (path.isEmpty() || !FileExists(path))
        return;
    IAtonFileListWindow* window = FileWindow();
    if (c.bContinueUpdate) {
        Status(QStringLiteral("File \"") + path + QStringLiteral("\" received, updating BE..."));
        QPointer<krvAtonsvr> alive(&c);
        if (window)
            window->UpdateLibFrAton(c.blnUpdatePADSlib, {GetFileNameFrPath(path)}, AtonSetting(QStringLiteral("AtonLibraryExportFile")),
                                    CurrentRun().blnDebug, false, true);
        // The update runs in the window and may end the client; `c` and the other members are gone
        // in that case.
        if (!alive)
            return;
        if (c.iBlkCnt >= c.iTotBlks) {
            c.bProcess = false;
            c.bGetLibRdyAll = true;
        }
    } else {
        if (window)
            window->Getlist();
        Status(QStringLiteral("File \"") + path + QStringLiteral("\" received. Please select and process."));
    }
}

} // namespace korvane
