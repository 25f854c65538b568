#pragma once
// Reading a large part-type library while its part types are being written. The text is cut into
// chunks, each beginning at a part type's header line after an empty line: the first (small)
// chunk is read on the calling thread, the others on threads of their own, and the caller takes
// the chunks' records in file order as they come. Writing thus begins at once instead of after
// the whole file has been read.
//
// The records handed over are those reading the whole file at once gives as long as every chunk
// reads cleanly: without a fault, without a box to show, and ending where the next chunk begins.
// Whatever else a file holds (a syntax error, a name to warn about, a value whose lines run over a
// chunk's end, no "*END*" line) only reading the whole file at once answers as the user must see
// it: the reader then stops handing over chunks and `Usable` turns false, and the caller throws
// away what it did with the chunks and reads the whole text the usual way.

#include "library/formats/PartTypeAsciiReader.h"

#include <QList>
#include <QString>

#include <memory>

namespace korvane {

class PartTypeChunkReader {
public:
    // Starts reading `text` (which must outlive the reader); `path` and `libraryName` as for
    // AsciitoPartttypeItems.
    PartTypeChunkReader(const QString& text, const QString& path, const QString& libraryName,
                        const PartTypeValueSettings& settings);
    // Stops the reading threads and waits for them.
    ~PartTypeChunkReader();
    PartTypeChunkReader(const PartTypeChunkReader&) = delete;
    PartTypeChunkReader& operator=(const PartTypeChunkReader&) = delete;

    // The records of the next chunk, waiting until it has been read; false once every chunk has
    // been handed over, or as soon as any chunk has not read cleanly.
    bool Next(QList<PtypeItemRec>& items);
    // Waits until every chunk has been read; true when each read cleanly (so far as the reader
    // knows: before every chunk has been read, true means none has failed yet).
    bool WaitForAll();
    bool Usable() const;
    // The number of records in the file once every chunk has been read; before that, an estimate
    // from the chunks read so far.
    qsizetype Total() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

// A text large enough for its reading to be worth doing while it is written.
bool IsLargeLibraryText(const QString& text);

} // namespace korvane
