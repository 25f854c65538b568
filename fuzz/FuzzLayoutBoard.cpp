// A PADS Layout design export as the simulated PADS Layout opens it: the index of its sections,
// the promise that an unchanged board gives back its bytes, what the session asks of a board, and
// the edits it makes.

#include "FuzzInput.h"

#include "pads/sim/LayoutBoard.h"

KORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    const QByteArray bytes = fuzz::Bytes(data, size);
    PadsResult<LayoutBoard> parsed = LayoutBoard::Parse(bytes, QStringLiteral("fuzz.asc"));
    if (!parsed)
        return 0;
    LayoutBoard& board = parsed.value;
    fuzz::Require(board.Bytes() == bytes, "an unchanged Layout board gives back the bytes it was read from");

    board.DecalGrammarWords();
    board.DictionaryNames();
    for (int i = 0; i < board.Decals().size(); ++i)
        ReadDecalEntry(board.DecalLines(i), QStringLiteral("fuzz.asc"), board.Decals()[i].first);
    const QStringList options = board.AssemblyOptionList();
    for (const LayoutPartInfo& part : board.Parts()) {
        board.PartDecal(part);
        board.PartDecalInfo(part);
        board.Units().FileWords(part.position);
        LayoutOptionToken token;
        if (!options.isEmpty())
            board.PartOptionToken(part.refDes, options.first(), token);
    }
    for (const LayoutAttrBlock& block : board.Blocks())
        for (const LayoutAttrLine& attr : block.attrs)
            SplitOptionTokens(attr.value);

    // The edits of the session, each on the board the one before left.
    if (!board.Parts().isEmpty()) {
        const QString refDes = board.Parts().first().refDes;
        board.SetAttr(LayoutAttrOwner::Part, refDes, QStringLiteral("Value"), QStringLiteral("10k"));
        board.RemoveAttr(LayoutAttrOwner::Part, refDes, QStringLiteral("Value"));
        LayoutOptionToken token;
        token.label = QStringLiteral("FZ");
        token.state = QStringLiteral("U");
        board.SetPartOption(refDes, token);
    }
    board.AppendBoardOptions({QStringLiteral("FZ")});
    board.RemoveOption(QStringLiteral("FZ"));
    board.AddDictionaryEntryFor(QStringLiteral("FuzzAttr"));
    board.AddPart(QStringLiteral("FZ1"), QStringLiteral("FUZZTYPE"));
    board.Bytes();
    return 0;
}
