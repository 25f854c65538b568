#include "library/formats/PartTypeChunkReader.h"

#include "common/PadsPartTypeText.h"
#include "common/ParallelJobs.h"
#include "common/TextFiles.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace korvane {

namespace {

// Below this many characters a library is read whole before anything is written.
constexpr qsizetype kLargeText = qsizetype(1) << 20;
// The first chunk is small, so that writing begins soon; the others grow to about this size.
constexpr qsizetype kFirstChunkChars = qsizetype(1) << 16;
constexpr qsizetype kChunkChars = qsizetype(1) << 18;

// True when a chunk may begin at `at`: a line that looks like a part type's header line, after an
// empty line, which itself follows a line ended by a line feed (a lone CR and an empty line are a
// line break inside a value, and the line after them goes on with the value).
bool IsChunkStart(const QString& text, qsizetype at)
{
    if (at < 3 || at >= text.size() || text.at(at - 1) != u'\n')
        return false;
    const QChar before = text.at(at - 2);
    if (before != u'\n' && !(before == u'\r' && text.at(at - 3) == u'\n'))
        return false;
    qsizetype end = text.indexOf(u'\n', at);
    if (end < 0)
        end = text.size();
    if (end > at && text.at(end - 1) == u'\r')
        --end;
    const QString line = text.mid(at, end - at);
    if (line.isEmpty() || line.startsWith(u'"') || line.startsWith(u' ') || IsPartTypeGateLine(line))
        return false;
    return IsFirstPartTypeHeaderCandidate(line);
}

// The first place at or after `from` where a chunk may begin; -1 when there is none.
qsizetype NextChunkStart(const QString& text, qsizetype from)
{
    qsizetype at = std::max<qsizetype>(from, 1);
    while (at < text.size()) {
        const qsizetype feed = text.indexOf(u'\n', at - 1);
        if (feed < 0)
            return -1;
        at = feed + 1;
        if (IsChunkStart(text, at))
            return at;
        ++at;
    }
    return -1;
}

} // namespace

struct PartTypeChunkReader::State {
    struct Chunk {
        QList<PtypeItemRec> items;
        bool read = false;
    };

    const QString& text;
    QString path;
    QString library;
    PartTypeValueSettings settings;
    QList<qsizetype> bounds;   // chunk k is text[bounds[k], bounds[k + 1])
    std::vector<Chunk> chunks;

    mutable std::mutex mutex;
    std::condition_variable changed;
    int handed = 0;
    int readCount = 0;
    qsizetype itemsRead = 0;
    qsizetype charsRead = 0;
    bool failed = false;

    // The records of chunks already written, handed back: the reading threads free them once every
    // chunk has been read, so that the writer does not spend its time on it.
    std::vector<QList<PtypeItemRec>> spent;

    std::atomic<int> nextChunk{1};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;

    State(const QString& t, const QString& p, const QString& l, const PartTypeValueSettings& s)
        : text(t), path(p), library(l), settings(s)
    {
    }

    int Count() const { return static_cast<int>(chunks.size()); }

    void Read(int k)
    {
        const qsizetype from = bounds.at(k);
        const qsizetype to = bounds.at(k + 1);
        QList<PtypeItemRec> items;
        bool ok = false;
        {
            const QString piece = text.mid(from, to - from);
            QStringList ends;
            const QStringList lines = SplitLinesKeepingEnds(piece, ends);
            ok = PartTypesOfChunk(lines, ends, path, library, settings, k == 0, k + 1 == Count(), items);
        }
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (ok) {
                itemsRead += items.size();
                charsRead += to - from;
                chunks[static_cast<size_t>(k)].items = std::move(items);
                chunks[static_cast<size_t>(k)].read = true;
                ++readCount;
            } else {
                failed = true;
                stop = true;
            }
        }
        changed.notify_all();
    }

    void Work()
    {
        for (;;) {
            const int k = nextChunk.fetch_add(1);
            if (k >= Count() || stop.load())
                break;
            Read(k);
        }
        for (;;) {
            QList<PtypeItemRec> done;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [this] { return stop.load() || !spent.empty(); });
                if (spent.empty())
                    return;
                done = std::move(spent.back());
                spent.pop_back();
            }
        }
    }
};

PartTypeChunkReader::PartTypeChunkReader(const QString& text, const QString& path, const QString& libraryName,
                                         const PartTypeValueSettings& settings)
    : m(std::make_unique<State>(text, path, libraryName, settings))
{
    m->bounds = {0};
    qsizetype target = kFirstChunkChars;
    qsizetype size = kFirstChunkChars;
    for (;;) {
        const qsizetype at = NextChunkStart(text, std::max(target, m->bounds.last() + 1));
        if (at < 0)
            break;
        m->bounds.append(at);
        // The chunks after the first grow by half at a time to their size: each is read by the
        // time the writer has written the ones before it.
        size = std::min(kChunkChars, size + size / 2);
        target = at + size;
    }
    m->bounds.append(text.size());
    m->chunks.resize(static_cast<size_t>(m->bounds.size() - 1));

    // The writer keeps one core; the other chunks are read on the rest while the first is read
    // here and written.
    const int workers = std::min(std::max(ParallelPieces() - 1, 1), m->Count() - 1);
    for (int i = 0; i < workers; ++i)
        m->threads.emplace_back([state = m.get()] { state->Work(); });
    m->Read(0);
}

PartTypeChunkReader::~PartTypeChunkReader()
{
    {
        const std::lock_guard<std::mutex> lock(m->mutex);
        m->stop = true;
    }
    m->changed.notify_all();
    for (std::thread& thread : m->threads)
        thread.join();
}

bool PartTypeChunkReader::Next(QList<PtypeItemRec>& items)
{
    std::unique_lock<std::mutex> lock(m->mutex);
    if (m->failed || m->handed >= m->Count())
        return false;
    const size_t k = static_cast<size_t>(m->handed);
    m->changed.wait(lock, [this, k] { return m->failed || m->chunks[k].read; });
    if (m->failed)
        return false;
    if (!items.isEmpty() && !m->threads.empty()) {
        m->spent.push_back(std::move(items));
        m->changed.notify_all();
    }
    items = std::move(m->chunks[k].items);
    m->chunks[k].items.clear();
    ++m->handed;
    return true;
}

bool PartTypeChunkReader::WaitForAll()
{
    std::unique_lock<std::mutex> lock(m->mutex);
    m->changed.wait(lock, [this] { return m->failed || m->readCount == m->Count(); });
    return !m->failed;
}

bool PartTypeChunkReader::Usable() const
{
    const std::lock_guard<std::mutex> lock(m->mutex);
    return !m->failed;
}

qsizetype PartTypeChunkReader::Total() const
{
    const std::lock_guard<std::mutex> lock(m->mutex);
    if (m->readCount == m->Count() || m->charsRead == 0)
        return m->itemsRead;
    return m->itemsRead * m->text.size() / m->charsRead;
}

bool IsLargeLibraryText(const QString& text)
{
    return text.size() >= kLargeText;
}

} // namespace korvane
