// The PLM broker's library reads for 1,000 and 10,000 part types: a library answer of as many
// items (each with two item attributes) read against the part-type index by item code and
// version, and the request list written in blocks of 100 part types from a back end of as many
// part types with item codes. Beside them the controls: one plain parse and walk of the same
// answer, and one plain read of the same Parttypes rows. The files and back ends are made once per
// size, outside the timed region.

#include "aton/workflows/AtonLibraryReader.h"
#include "aton/workflows/AtonLibraryRequestsDb.h"
#include "aton/workflows/AtonPtypeIndex.h"
#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "TemplateBackend.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace korvane {
namespace {

constexpr int kBlock = 100;

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString CodeOf(int i) { return QStringLiteral("C%1").arg(i); }

// The answer file of `n` items: each item's code and version, a value, and two item attributes.
QString AnswerFile(int n)
{
    const QString path = Folder().filePath(QStringLiteral("answer%1.xml").arg(n));
    if (QFile::exists(path))
        return path;
    QString text = QStringLiteral("<?xml version=\"1.0\"?><objectArray>");
    for (int i = 0; i < n; ++i)
        text += QStringLiteral("<item><item_code>%1</item_code><item_ver>A</item_ver><Value>%2k</Value></item>")
                    .arg(CodeOf(i))
                    .arg(i % 100);
    for (int i = 0; i < n; ++i)
        for (const char* attribute : {"Power", "Tolerance"})
            text += QStringLiteral("<item_attribute><item_code>%1</item_code><item_version>A</item_version>"
                                   "<tech_value>%2</tech_value><attribute_code>%3</attribute_code></item_attribute>")
                        .arg(CodeOf(i))
                        .arg(i % 7)
                        .arg(QLatin1String(attribute));
    text += QStringLiteral("</objectArray>");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return QString();
    return path;
}

QList<PtypeItemCodeRec> Index(int n)
{
    QList<PtypeItemCodeRec> index;
    for (int i = 0; i < n; ++i)
        index << PtypeItemCodeRec{QStringLiteral("PT%1").arg(i), QStringLiteral("lib%1").arg(i % 20), CodeOf(i), QStringLiteral("A")};
    return index;
}

void BM_ReadLibraryAnswer(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString path = AnswerFile(n);
    const QList<PtypeItemCodeRec> index = Index(n);
    for (auto _ : state) {
        QList<AtonPartRec> parts;
        qint32 count = 0;
        QStringList libraries, duplicates;
        PickAtonLibDataFrXMLAll(path, parts, nullptr, count, true, {}, libraries, true, duplicates, QString(), index);
        if (count != n) {
            state.SkipWithError("the answer's items were not all found");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
// Warmed up first, as the control is: a single timed pass at 10x otherwise pays the first growth
// of the heap to the size of the document tree (page faults and fresh malloc arenas), which a
// running program has paid once, and the 1x case (many passes) does not.
BENCHMARK(BM_ReadLibraryAnswer)->MinWarmUpTime(0.5)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The control: the same answer parsed and every element's text read once.
void BM_Control_PlainParse(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString path = AnswerFile(n);
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QDomDocument doc;
        doc.setContent(&file);
        qsizetype total = 0;
        for (const QString& tag : {QStringLiteral("item"), QStringLiteral("item_attribute")}) {
            const QDomNodeList nodes = doc.elementsByTagName(tag);
            for (int k = 0; k < nodes.size(); ++k)
                for (QDomElement e = nodes.at(k).firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
                    total += e.text().size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Control_PlainParse)->MinWarmUpTime(0.5)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

bool MakeBackend(int n)
{
    return bench::SizedBackend(QStringLiteral("requests"), n, [n](const QSqlDatabase& db) {
        if (!RunStatement(db, QStringLiteral("ALTER TABLE Parttypes ADD COLUMN item_code VARCHAR(255)"))
            || !RunStatement(db, QStringLiteral("ALTER TABLE Parttypes ADD COLUMN item_ver VARCHAR(255)")))
            return false;
        bench::RowWriter insert(db, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, item_code, item_ver) VALUES (?, ?, 'A')"));
        for (int i = 0; i < n; ++i)
            if (!insert.Write({QStringLiteral("PT%1").arg(i), i % 9 == 0 ? kNoItemCode : CodeOf(i)}))
                return false;
        return true;
    });
}

// The blocks of the request list, as its writer takes them: up to 100 part types with a code
// after the last one written, until none is left.
void BM_RequestListBlocks(benchmark::State& state)
{
    const int n = int(state.range(0));
    if (!MakeBackend(n)) {
        state.SkipWithError("could not make the back end");
        return;
    }
    for (auto _ : state) {
        qint64 last = 0;
        qsizetype written = 0;
        for (;;) {
            QList<RequestListPtype> rows;
            if (!ReadRequestListPtypes(last, rows, nullptr, kBlock)) {
                state.SkipWithError("the read failed");
                return;
            }
            qsizetype taken = 0;
            for (qsizetype i = 0; i < rows.size() && taken < kBlock; ++i, ++taken)
                last = rows.at(i).QxId;
            written += taken;
            if (taken < kBlock)
                break;
        }
        benchmark::DoNotOptimize(written);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RequestListBlocks)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The control: the same Parttypes rows read once.
void BM_Control_PlainRead(benchmark::State& state)
{
    const int n = int(state.range(0));
    if (!MakeBackend(n)) {
        state.SkipWithError("could not make the back end");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::ReadRowsOnce(adoConn(), QStringLiteral("SELECT item_code, item_ver, QX_ID FROM Parttypes ORDER BY QX_ID"), {0}));
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Control_PlainRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvane

int main(int argc, char** argv) { return korvane::bench::RunBackendBenchmarks(argc, argv); }
