// A design ASCII file imported into a board by the simulated PADS Layout ("ImportNetList"): the
// small board of the tests, read once, takes each input afresh.

#include "FuzzInput.h"

#include "pads/sim/LayoutBoard.h"
#include "pads/sim/LayoutImport.h"
#include "pads/sim/LayoutLibraryFiles.h"

KORVANE_FUZZ_INIT

namespace {

const korvane::LayoutBoard& BaseBoard()
{
    static const korvane::LayoutBoard board = [] {
        const QString path = QStringLiteral(KORVANE_FIXTURES_DIR "/pads/layout-board.asc");
        korvane::PadsResult<korvane::LayoutBoard> read = korvane::LayoutBoard::Read(path);
        if (!read) {
            std::fprintf(stderr, "the board %s cannot be read\n", qPrintable(path));
            std::abort();
        }
        return read.value;
    }();
    return board;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    LayoutBoard board = BaseBoard();
    const QByteArray before = board.Bytes();
    const QString path = fuzz::ScratchFile(data, size, QStringLiteral("import.asc"));
    if (!ImportDesignAscii(board, path, LayoutLibraryLookup()))
        fuzz::Require(board.Bytes() == before, "a design file with problems leaves the board as it was");
    return 0;
}
