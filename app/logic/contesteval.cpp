// The contest evaluation: QSO by QSO, or in three passes where the rules allow it.
#include "contestinternal.h"

#include "platform/parallel.h"
#include "platform/codec.h"
#include "platform/memory.h"
#include "platform/sysutils.h"

#include <QFileInfo>
#include <QHashFunctions>
#include <algorithm>
#include <atomic>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <sys/mman.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace platform;

using contestdetail::FillErgRowQuiet;
using contestdetail::FindNewRows;
using contestdetail::TValueIds;

namespace {

// The evaluation QSO by QSO: each row's rules run when its turn comes, on the row before it as
// it stands. It serves the rules whose "NEU" keys read PKT or MLT or can fail.
int EvaluateInTurn(TLogFile& log, const std::vector<TRuleRow>& rules, const QString& ownLocator,
                   const TContestLookups& lookups, TErgTable& table, int* qsoRows) {
    int n = 0;
    if (qsoRows) *qsoRows = 0;
    try {
        table.Clear();
        TContestRules parsed(rules);
        struct Closer {
            TLogFile& log;
            ~Closer() { log.CloseFile(); }
        } closer{log};
        log.OpenForRead();
        // Each row is filled in its turn; filling them on all cores first was slower than this.
        TDS ds;
        ErgRow row, previous;
        while (log.ReadNext(ds)) {
            row = ErgRow{};
            try {
                FillErgRow(row, ds, ownLocator, lookups);
                parsed.Apply(row, n > 0 ? &previous : nullptr, n);
            } catch (...) {
                table.SetRow(n, row);  // the failing row as far as it got
                if (qsoRows) *qsoRows = n + 1;
                throw;
            }
            table.SetRow(n, row);
            ++n;
            if (qsoRows) *qsoRows = n;
            std::swap(previous, row);
        }
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(QString("Zu wenig Arbeitsspeicher: die Contest-Auswertung wurde beim QSO %1 abgebrochen.").arg(n + 1));
    }
    return n;
}

}  // namespace

// ---- the evaluation in three passes -----------------------------------------------------
//
// Where no "NEU" key reads PKT or MLT or can fail, a row's keys are fixed once it is filled, and
// whether it is new for a set of keys depends on the rows before it alone. So the log is read
// once into the table, the rows filled on all cores and each key's values numbered; then each
// set of keys finds on its own which rows are new for it, the sets on all cores; then each row's
// rules run, the rows on all cores, adding to its PKT and MLT. The table, the messages and the
// errors are those of the evaluation in turn. Rules that may fail (a condition or value that can
// raise) hand the evaluation to it before any distance message is shown, since in turn a failing
// rule before that QSO would end the evaluation first.

namespace {

struct FastKey {
    QString text;
    TContestExpr expr;
};

struct FastRule {
    int set = -1;  // -1: no "NEU" keys
    TContestExpr wert;
    bool wertConst = false;
    int wertInt = 0;
    int target = -1;
    TContestConditions conditions;
};

struct FastPlan {
    bool usable = true;      // the keys allow it
    bool mayRaise = false;   // a rule can fail on some row
    bool totalsRead = false; // a condition or value reads PKT or MLT
    quint32 columns = 0;     // the other columns the conditions and values read
    std::vector<FastKey> keys;
    std::vector<std::vector<int>> sets;  // the keys of each "NEU" text
    std::vector<FastRule> rules;

    explicit FastPlan(const std::vector<TRuleRow>& rows) {
        std::vector<QString> setTexts;
        constexpr quint32 totals = (quint32(1) << ecPkt) | (quint32(1) << ecMlt);
        qint64 sums[2] = {0, 0};
        for (const TRuleRow& r : rows) {
            FastRule rule;
            if (!r[rcNeu].isEmpty()) {
                auto found = std::find(setTexts.begin(), setTexts.end(), r[rcNeu]);
                rule.set = int(found - setTexts.begin());
                if (found == setTexts.end()) {
                    setTexts.push_back(r[rcNeu]);
                    std::vector<int> set;
                    for (const QString& k : r[rcNeu].split(';')) {
                        size_t i = 0;
                        while (i < keys.size() && keys[i].text != k) ++i;
                        if (i == keys.size()) keys.push_back(FastKey{k, TContestExpr(k)});
                        set.push_back(int(i));
                    }
                    if (set.size() > 8) usable = false;
                    sets.push_back(std::move(set));
                }
            }
            rule.wert = TContestExpr(r[rcWert]);
            rule.conditions = TContestConditions(r[rcBedingungen]);
            const QString art = UpperAscii(r[rcArt]);
            if (art == "PKT") rule.target = ecPkt;
            else if (art == "MLT") rule.target = ecMlt;
            quint32 reads = rule.conditions.Columns();
            mayRaise |= rule.conditions.CanRaise();
            if (rule.target >= 0) {
                reads |= rule.wert.Columns();
                rule.wertConst = rule.wert.IsIntConstant(rule.wertInt);
                if (rule.wertConst) sums[rule.target - ecPkt] += std::abs(qint64(rule.wertInt));
                else mayRaise = true;
            }
            totalsRead |= (reads & totals) != 0;
            columns |= reads & ~totals;
            rules.push_back(std::move(rule));
        }
        for (qint64 sum : sums) mayRaise |= sum > std::numeric_limits<int>::max();
        for (const FastKey& k : keys) usable &= !k.expr.CanRaise() && !(k.expr.Columns() & totals);
    }
};


// Rows encoded and their keys' values, in the buffers of one chunk of rows.
struct Emitted {
    std::string bytes;
    std::vector<char16_t> chars;
};
struct EmittedRow {
    int buffer = 0;
    size_t at = 0, size = 0;
    char* to = nullptr;  // its room in the table
    bool numbers = false;
    qint32 pkt = 0, mlt = 0;
};
// A key's value in its chunk's characters.
struct KeySpan {
    size_t hash = 0;
    quint32 at = 0, size = 0;
};

struct LogCloser {
    TLogFile& log;
    ~LogCloser() { log.CloseFile(); }
};

// The three passes; false, with the table empty and the log closed, where the rules must run in
// turn after all (a distance message to show while a rule may fail).
bool EvaluateInPasses(TLogFile& log, const FastPlan& plan, const QString& ownLocator, const TContestLookups& lookups,
                      TErgTable& table, int* qsoRows, int& n) {
    n = 0;
    table.Clear();
    const size_t keyCount = plan.keys.size();
    std::vector<std::vector<quint32>> ids(keyCount);
    std::vector<quint32> counts(keyCount, 1);
    std::exception_ptr stop;  // the error that ended the reading
    bool stopRow = false;     // it came with a row, as far as it got
    ErgRow failing;
    // A thread for every 256 kB of the log, up to one a core: a short log is done on this one.
    const qint64 logBytes = QFileInfo(log.FileName()).size();
    TWorkers workers(int(std::clamp<qint64>(logBytes >> 18, 1, WorkerCount())));
    {
        LogCloser closer{log};
        log.CloseFile();
        // The lines are read as bytes, the next slice while this one's rows are filled; each row
        // is made from its line's bytes by the thread that works on it.
        TLogFile::LineReader lines(log.FileName());
        {
            const char* d;
            qsizetype size;
            lines.Next(d, size);  // the header, unread
        }
        const bool parallel = bool(lookups.DistanceQuiet);
        constexpr int kSlice = 8192, kChunk = 256, kChunks = kSlice / kChunk;
        // A slice also ends after a 64th of the file's bytes (64 kB to 1 MB): a short log's
        // buffers stay small beside it, and long lines end a slice sooner.
        const size_t sliceBytes = size_t(std::clamp<qint64>(logBytes / 64, qint64(64) << 10, qint64(1) << 20));
        struct Slice {
            std::string bytes;             // the lines one after another
            std::vector<size_t> starts{0};  // line i is bytes[starts[i], starts[i + 1])
            int count = 0;
            bool more = true;
            std::exception_ptr error;
            std::string_view Line(int i) const {
                return std::string_view(bytes).substr(starts[size_t(i)], starts[size_t(i) + 1] - starts[size_t(i)]);
            }
        };
        Slice slices[2];
        qint64 bytesRead = 0;  // of the first slice
        auto read = [&lines, &log, sliceBytes](Slice& sl) {
            sl.count = 0;
            sl.bytes.clear();
            sl.starts.assign(1, 0);
            sl.error = nullptr;
            try {
                const char* d;
                qsizetype size;
                while (sl.count < kSlice && sl.bytes.size() < sliceBytes && (sl.more = lines.Next(d, size))) {
                    if (TLogFile::CountSeparators(d, size) >= kTdsFields)
                        throw ERangeError(TLogFile::TooManyFieldsText(log.FileName(), lines.LineNumber()));
                    sl.bytes.append(d, size_t(size));
                    sl.starts.push_back(sl.bytes.size());
                    ++sl.count;
                }
            } catch (...) {
                sl.error = std::current_exception();
                sl.more = false;
            }
        };
        read(slices[0]);
        int current = 0;
        // Each row is filled, encoded and its keys evaluated by one thread, into the buffers of
        // its chunk of rows, kept from slice to slice.
        std::vector<Emitted> out(kChunks + 1);  // the last: rows filled in turn
        std::vector<EmittedRow> rowOut;  // as many as the longest slice so far
        // Each key's values, key by key, so that each shard's thread reads its key's alone.
        std::vector<KeySpan> spans;
        std::vector<quint8> shardOf;  // the shard that numbers a value, kNoShard for an empty one
        size_t stride = 0;  // of a key's values in both
        constexpr quint8 kNoShard = 0xff;
        std::vector<char> state;  // 0 emitted, 1 to be filled in turn, 2 failed
        // The first row of each chunk that failed, with its error and as far as it got.
        struct Failure {
            std::exception_ptr error;
            ErgRow row;
        };
        std::vector<Failure> failures(kChunks);
        quint32 keyColumns = 0;
        for (const FastKey& k : plan.keys) keyColumns |= k.expr.Columns();
        constexpr int kShards = 8;
        std::vector<std::unique_ptr<TValueIds>> values;
        for (size_t k = 0; k < keyCount * kShards; ++k) values.push_back(std::make_unique<TValueIds>());
        std::vector<std::exception_ptr> keyErrors(keyCount * kShards);
        std::atomic<bool> shortOfMemory{false};
        auto putKeys = [&](const ErgRow& row, int i, int buffer, QString& scratch) {
            Emitted& o = out[size_t(buffer)];
            for (size_t k = 0; k < keyCount; ++k) {
                const QStringView v = plan.keys[k].expr.View(row, scratch);
                const size_t hash = v.isEmpty() ? 0 : TValueIds::HashOf(v);
                const size_t at = k * stride + size_t(i);
                spans[at] = {hash, quint32(o.chars.size()), quint32(v.size())};
                shardOf[at] = v.isEmpty() ? kNoShard : quint8((hash >> 40) & (kShards - 1));
                o.chars.insert(o.chars.end(), v.utf16(), v.utf16() + v.size());
            }
        };
        auto put = [&](const ErgRow& row, int i, int buffer, QString& scratch) {
            Emitted& o = out[size_t(buffer)];
            EmittedRow& r = rowOut[size_t(i)];
            r.buffer = buffer;
            r.at = o.bytes.size();
            TErgTable::EncodeRow(row, o.bytes, r.numbers, r.pkt, r.mlt);
            r.size = o.bytes.size() - r.at;
            putKeys(row, i, buffer, scratch);
        };
        for (bool more = true; more && !stop;) {
            Slice& sl = slices[current];
            const int count = sl.count;
            if (rowOut.size() < size_t(count)) {
                rowOut.resize(size_t(count));
                stride = size_t(count);
                spans.assign(stride * keyCount, KeySpan{});
                shardOf.assign(stride * keyCount, 0);
                state.resize(size_t(count));
            }
            const std::exception_ptr readError = sl.error;
            more = sl.more;
            if (n == 0) bytesRead = qint64(sl.bytes.size()) + 2 * qint64(count);
            // The next slice is read on this thread while the others fill this one's rows.
            Slice& next = slices[1 - current];
            const std::function<void()> readNext = [&read, &next] { read(next); };
            current = 1 - current;
            for (Emitted& o : out) {
                o.bytes.clear();
                o.chars.clear();
            }
            workers.Run((count + kChunk - 1) / kChunk, [&](int chunk) {
                ErgRow row;
                QString scratch;
                Emitted& o = out[size_t(chunk)];
                failures[size_t(chunk)] = Failure{};
                const int end = std::min(count, (chunk + 1) * kChunk);
                for (int i = chunk * kChunk; i < end; ++i) {
                    state[size_t(i)] = 1;
                    if (!parallel) continue;
                    EmittedRow& r = rowOut[size_t(i)];
                    r.buffer = chunk;
                    r.at = o.bytes.size();
                    try {
                        if (!FillErgRowFromLine(sl.Line(i), keyColumns, ownLocator, lookups, row, o.bytes)) continue;
                        r.size = o.bytes.size() - r.at;
                        r.numbers = true;  // PKT and MLT "0"
                        r.pkt = r.mlt = 0;
                        putKeys(row, i, chunk, scratch);
                        state[size_t(i)] = 0;
                    } catch (const std::bad_alloc&) {
                        shortOfMemory = true;
                        return;
                    } catch (...) {
                        // The whole row as far as it got, as the record fills it; the rows
                        // after it are not used.
                        Failure& f = failures[size_t(chunk)];
                        f.error = std::current_exception();
                        TDS ds;
                        const std::string_view line = sl.Line(i);
                        TLogFile::SplitLine(line.data(), qsizetype(line.size()), ds);
                        try {
                            FillErgRowQuiet(f.row, ds, ownLocator, lookups);
                        } catch (const std::bad_alloc&) {
                            shortOfMemory = true;
                            return;
                        } catch (...) {
                            f.error = std::current_exception();
                        }
                        state[size_t(i)] = 2;
                        return;
                    }
                }
            }, more ? readNext : std::function<void()>());
            if (shortOfMemory) throw std::bad_alloc();
            int good = count;
            {
                ErgRow row;
                QString scratch;
                TDS ds;
                for (int i = 0; i < count; ++i) {
                    if (state[size_t(i)] == 0) continue;
                    if (state[size_t(i)] == 2) {
                        Failure& f = failures[size_t(i / kChunk)];
                        stop = f.error;
                        failing = std::move(f.row);
                        stopRow = true;
                        good = i;
                        break;
                    }
                    if (plan.mayRaise) {
                        table.Clear();
                        return false;
                    }
                    row = ErgRow{};
                    try {
                        const std::string_view line = sl.Line(i);
                        TLogFile::SplitLine(line.data(), qsizetype(line.size()), ds);
                        FillErgRow(row, ds, ownLocator, lookups);
                    } catch (const std::bad_alloc&) {
                        throw;
                    } catch (...) {
                        stop = std::current_exception();
                        stopRow = true;
                        failing = std::move(row);
                        good = i;
                        break;
                    }
                    put(row, i, kChunks, scratch);
                }
            }
            for (Failure& f : failures) f = Failure{};
            if (n == 0 && more && good > 0) {
                // Room for the rows and the numbers of the whole log, from the size of the file
                // and of the lines so far, so that they are not copied as they grow.
                const qint64 fileBytes = logBytes;
                const double perRow = double(std::max<qint64>(bytesRead, 1)) / good;
                const double rows = std::min(double(fileBytes) / perRow * 1.02 + 1024, 4.0e9);
                for (std::vector<quint32>& v : ids) {
                    v.reserve(size_t(rows));
                    AdviseLargePages(v.data(), v.capacity() * sizeof(quint32));
                }
                table.ReserveRows(size_t(rows));
            }
            // The rows' room taken here; their bytes copied and their keys' values numbered on
            // all cores, in one go.
            for (int i = 0; i < good; ++i) {
                EmittedRow& r = rowOut[size_t(i)];
                r.to = table.Room(n + i, r.size, r.numbers, r.pkt, r.mlt);
            }
            for (std::vector<quint32>& v : ids) v.resize(size_t(n + good));
            const int keyTasks = int(keyCount) * kShards;
            // Each key's values are numbered in shards by their hash, each shard on its own
            // thread; a number is the shard's own times kShards plus the shard. The key tasks
            // come first, being the longest.
            workers.Run(keyTasks + (good + kChunk - 1) / kChunk, [&](int task) {
                if (task >= keyTasks) {
                    const int chunk = task - keyTasks;
                    const int end = std::min(good, (chunk + 1) * kChunk);
                    for (int i = chunk * kChunk; i < end; ++i) {
                        const EmittedRow& r = rowOut[size_t(i)];
                        if (r.size != 0) std::memcpy(r.to, out[size_t(r.buffer)].bytes.data() + r.at, r.size);
                    }
                    return;
                }
                const size_t k = size_t(task / kShards);
                const size_t shard = size_t(task % kShards);
                try {
                    quint32* to = ids[k].data() + n;
                    TValueIds& numbers = *values[k * kShards + shard];
                    const quint8* shards = shardOf.data() + k * stride;
                    for (int i = 0; i < good; ++i) {
                        if (shards[i] != shard) {
                            if (shards[i] == kNoShard && shard == 0) to[i] = 0;
                            continue;
                        }
                        const KeySpan& span = spans[k * stride + size_t(i)];
                        const std::vector<char16_t>& chars = out[size_t(rowOut[size_t(i)].buffer)].chars;
                        const quint32 id = numbers.Intern(QStringView(chars.data() + span.at, qsizetype(span.size)), span.hash);
                        if (id > (std::numeric_limits<quint32>::max() - kShards) / kShards) throw std::bad_alloc();
                        to[i] = id * kShards + quint32(shard);
                    }
                } catch (...) {
                    keyErrors[size_t(task)] = std::current_exception();
                }
            });
            for (const std::exception_ptr& e : keyErrors)
                if (e) std::rethrow_exception(e);
            n += good;
            if (qsoRows) *qsoRows = n;
            if (!stop) stop = readError;
        }
        // The shards' numbers made dense again: those of shard s follow those of the shards
        // before it.
        workers.Run(int(keyCount), [&](int k) {
            quint32 offsets[kShards];
            quint32 next = 1;
            for (int shard = 0; shard < kShards; ++shard) {
                offsets[shard] = next - 1;
                next += values[size_t(k) * kShards + size_t(shard)]->Count() - 1;
            }
            counts[size_t(k)] = next;
            for (quint32& id : ids[size_t(k)])
                if (id != 0) id = offsets[id % kShards] + id / kShards;
        });
    }
    for (std::vector<quint32>& v : ids) v.shrink_to_fit();
#ifdef __GLIBC__
    // What the passes freed (the values' tables, made on the workers, and the buffers) stays
    // resident in the heaps it came from; given back here, the sets' tables below do not come on
    // top of it (about 20 MB less at the peak of 100 rules over 1,000,000 QSOs).
    malloc_trim(0);
#endif

    // Which rows are new for each set of keys.
    const size_t setCount = plan.sets.size();
    std::vector<std::vector<quint64>> fresh(setCount);
    std::vector<std::exception_ptr> setErrors(setCount);
    // Four sets at a time: each may hold a table of all the rows while it works.
    constexpr int kLanes = 4;
    workers.Run(kLanes, [&](int lane) {
        for (size_t s = size_t(lane); s < setCount; s += kLanes) try {
            std::vector<const std::vector<quint32>*> setIds;
            std::vector<quint32> setCounts;
            for (int k : plan.sets[s]) {
                setIds.push_back(&ids[size_t(k)]);
                setCounts.push_back(counts[size_t(k)]);
            }
            FindNewRows(setIds, setCounts, n, fresh[s]);
        } catch (...) {
            setErrors[s] = std::current_exception();
        }
    });
    for (const std::exception_ptr& e : setErrors)
        if (e) std::rethrow_exception(e);
    ids.clear();
    ids.shrink_to_fit();

    // Each row's rules, adding to its PKT and MLT; the first row that fails ends it.
    constexpr int kChunk = 1024;
    std::atomic<int> firstFailing{std::numeric_limits<int>::max()};
    std::mutex failMutex;
    std::exception_ptr ruleError;
    workers.Run((n + kChunk - 1) / kChunk, [&](int chunk) {
        ErgRow row;
        const int end = std::min(n, (chunk + 1) * kChunk);
        for (int i = chunk * kChunk; i < end; ++i) {
            if (i > firstFailing.load(std::memory_order_relaxed)) return;
            int totals[2] = {0, 0};
            try {
                for (int c = 0; c < ecPkt; ++c)
                    if (plan.columns & (quint32(1) << c)) table.CellInto(i, c, row[size_t(c)]);
                if (plan.totalsRead) row[ecPkt] = row[ecMlt] = QStringLiteral("0");
                for (const FastRule& rule : plan.rules) {
                    if (rule.set >= 0 && !(fresh[size_t(rule.set)][size_t(i) / 64] & (quint64(1) << (i % 64)))) continue;
                    if (!rule.conditions.Holds(row)) continue;
                    if (rule.target < 0) continue;
                    const int add = rule.wertConst ? rule.wertInt : contestexpr::ToInt(rule.wert.Value(row));
                    int& total = totals[rule.target - ecPkt];
                    total = contestexpr::Apply('+', total, add);
                    if (plan.totalsRead) row[size_t(rule.target)] = QString::number(total);
                }
            } catch (...) {
                table.SetTotals(i, totals[0], totals[1]);  // as far as it got
                const std::lock_guard<std::mutex> lock(failMutex);
                if (i < firstFailing.load()) {
                    firstFailing.store(i);
                    ruleError = std::current_exception();
                }
                return;
            }
            if (totals[0] != 0 || totals[1] != 0) table.SetTotals(i, totals[0], totals[1]);
        }
    });
    if (ruleError) {
        const int k = firstFailing.load();
        table.Truncate(k + 1);
        n = k;
        if (qsoRows) *qsoRows = k + 1;
        std::rethrow_exception(ruleError);
    }
    if (stop) {
        if (stopRow) {
            table.SetRow(n, failing);
            if (qsoRows) *qsoRows = n + 1;
        }
        std::rethrow_exception(stop);
    }
    return true;
}

}  // namespace

int EvaluateContest(TLogFile& log, const std::vector<TRuleRow>& rules, const QString& ownLocator,
                    const TContestLookups& lookups, TErgTable& table, int* qsoRows) {
    if (qsoRows) *qsoRows = 0;
    int n = 0;
    try {
        if (lookups.PrepareRun) {
            TContestLookups run = lookups;
            run.PrepareRun = nullptr;
            lookups.PrepareRun(run, ownLocator);
            return EvaluateContest(log, rules, ownLocator, run, table, qsoRows);
        }
        const FastPlan plan(rules);
        if (plan.usable && !(plan.mayRaise && !lookups.DistanceQuiet) &&
            EvaluateInPasses(log, plan, ownLocator, lookups, table, qsoRows, n))
            return n;
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(QString("Zu wenig Arbeitsspeicher: die Contest-Auswertung wurde beim QSO %1 abgebrochen.").arg(n + 1));
    }
    return EvaluateInTurn(log, rules, ownLocator, lookups, table, qsoRows);
}
