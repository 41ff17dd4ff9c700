#include "qslcards.h"

#include "platform/parallel.h"
#include "platform/codec.h"
#include "platform/sysutils.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <new>
#include <string>

namespace kivo {

void QslCardRule::Key(const TDS& ds) {
    QString& key = key_;
    key.resize(0);
    // The key's room is kept: after the first records no key allocates.
    key.reserve(ds[dsCall].size() + (options_.band ? ds[dsBand].size() + 1 : 0) +
                (options_.mode ? ds[dsMode].size() + 1 : 0) + (options_.day || options_.year ? 2 * ds[dsDate].size() + 4 : 0));
    key += ds[dsCall];
    auto add = [&key](const QString& part) {
        key += QChar(0);
        key += part;
    };
    if (options_.band) add(ds[dsBand]);
    if (options_.mode) add(ds[dsMode]);
    if (options_.day || options_.year) {
        platform::TDateTime d = 0;
        // A date that does not read equals no other date.
        const bool ok = platform::TryStrToDate(ds[dsDate], d);
        int y = 0, m = 0, dd = 0;
        if (ok) platform::DecodeDate(d, y, m, dd);
        if (options_.day) add(ok ? QString::number(qint64(d)) : "?" + ds[dsDate]);
        if (options_.year) add(ok ? QString::number(y) : "?" + ds[dsDate]);
    }
}

bool QslCardRule::NeedsCard(const TDS& ds) {
    // Every QSO counts as an earlier one for the later ones, whatever its own card state.
    bool first = true;
    if (options_.firstQso) {
        Key(ds);
        if (key_.isEmpty()) {
            first = !emptySeen_;
            emptySeen_ = true;
        } else {
            const quint32 numbered = earlier_.Count();
            first = earlier_.Intern(key_) == numbered;  // a new key takes the next number
        }
    }
    if (!ds[dsQslOut].isEmpty()) return false;
    if (ds[dsComments].contains(QLatin1String("no qsl"), Qt::CaseInsensitive)) return false;
    return first;
}

bool QslCardRule::NeedsCard(std::string_view line) {
    // Only the fields the rule reads are decoded.
    TDS ds;
    auto take = [&](int field) { ds[field] = platform::FromAnsi(TLogFile::FieldOfLine(line, field)); };
    if (options_.firstQso) {
        take(dsCall);
        if (options_.band) take(dsBand);
        if (options_.mode) take(dsMode);
        if (options_.day || options_.year) take(dsDate);
    }
    take(dsQslOut);
    take(dsComments);
    return NeedsCard(ds);
}

namespace {

// The fields of a record line the rule reads, cut out in one pass over the line.
struct RuleFields {
    std::string_view date, band, mode, call, comments, qslOut;
};

// The fields up to `last`: the key's alone end at the call.
static_assert(dsDate < dsCall && dsBand < dsCall && dsMode < dsCall);
RuleFields CutFields(std::string_view line, int last = dsQslOut) {
    std::string_view field[dsQslOut + 1];
    size_t pos = 0;
    for (int n = 1; n <= last; ++n) {
        const size_t semi = line.find(';', pos);
        if (semi == std::string_view::npos) {
            field[n] = line.substr(pos);
            break;
        }
        field[n] = line.substr(pos, semi - pos);
        pos = semi + 1;
    }
    return {field[dsDate], field[dsBand], field[dsMode], field[dsCall], field[dsComments], field[dsQslOut]};
}

// "no qsl" in any case, as a case-blind QString search finds it: no other character of the
// code page folds to one of these letters.
bool HasNoQslMark(std::string_view s) {
    static constexpr char kMark[] = "no qsl";
    for (size_t i = 0; i + 6 <= s.size(); ++i) {
        size_t k = 0;
        while (k < 6 && (kMark[k] == ' ' ? s[i + k] == ' ' : (s[i + k] | 0x20) == kMark[k])) ++k;
        if (k == 6) return true;
    }
    return false;
}

// The compared key of a record as bytes: the same parts as the QString key, so two keys are
// equal exactly when those are (the code page maps each byte to one character of its own).
class KeyMaker {
public:
    explicit KeyMaker(const QslCardOptions& o) : o_(o) {}
    std::string_view Make(const RuleFields& f) {
        key_.assign(f.call);
        auto add = [this](std::string_view part) {
            key_ += '\0';
            key_ += part;
        };
        if (o_.band) add(f.band);
        if (o_.mode) add(f.mode);
        if (o_.day || o_.year) {
            DateParts(f.date);
            if (o_.day) add(day_);
            if (o_.year) add(year_);
        }
        return key_;
    }

private:
    // Dates repeat from one QSO to the next: the last one's parts are kept.
    void DateParts(std::string_view date) {
        if (known_ && date == date_) return;
        known_ = true;
        date_.assign(date);
        platform::TDateTime d = 0;
        // A date that does not read equals no other date.
        if (platform::TryStrToDate(platform::FromAnsi(date), d)) {
            int y = 0, m = 0, dd = 0;
            platform::DecodeDate(d, y, m, dd);
            day_ = std::to_string(qint64(d));
            year_ = std::to_string(y);
        } else {
            day_ = "?" + date_;
            year_ = day_;
        }
    }

    const QslCardOptions& o_;
    std::string key_;
    bool known_ = false;
    std::string date_, day_, year_;
};

constexpr quint8 kCandidate = 1;  // no card sent, no "no QSL" mark
constexpr quint8 kFirst = 2;      // no earlier record has its key

}  // namespace

std::vector<int> QslCardPositions(const QslCardOptions& options, int count,
                                  const std::function<std::string_view(int)>& lineOf) {
    if (count <= 0) return {};
    const size_t n = size_t(count);
    const bool first = options.firstQso;
    std::vector<quint8> flags(n);
    std::vector<quint64> hashes(first ? n : 0);
    // Each record alone: its fields, the cheap tests and its key's hash.
    constexpr int kChunk = 4096;
    const int chunks = int((n + kChunk - 1) / kChunk);
    // A piece that runs out of memory stops its own work; the whole is refused afterwards.
    std::atomic<bool> outOfMemory{false};
    platform::ParallelFor(chunks, [&](int c) {
        try {
            KeyMaker keys(options);
            const size_t end = std::min(n, size_t(c + 1) * kChunk);
            for (size_t i = size_t(c) * kChunk; i < end; ++i) {
                const RuleFields f = CutFields(lineOf(int(i) + 1));
                if (f.qslOut.empty() && !HasNoQslMark(f.comments)) flags[i] = kCandidate;
                if (first) hashes[i] = std::hash<std::string_view>{}(keys.Make(f));
            }
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    }, 1);
    if (outOfMemory) throw std::bad_alloc();
    if (first) {
        // Which records are the first of their key: the keys are split by hash into parts that
        // share no key, each part gone through in file order on a core of its own.
        const int parts = platform::WorkerCount();
        platform::ParallelFor(parts, [&](int part) {
            try {
                struct Slot {
                    quint32 tag;
                    quint32 ref;  // record index + 1; 0: empty
                };
                std::vector<Slot> table(std::max<size_t>(1024, std::bit_ceil(n / size_t(parts) / 4 + 1)));
                size_t used = 0;
                KeyMaker mine(options), theirs(options);
                std::string key;
                for (size_t i = 0; i < n; ++i) {
                    const quint64 h = hashes[i];
                    if (int((h >> 40) % quint64(parts)) != part) continue;
                    if (2 * (used + 1) > table.size()) {
                        std::vector<Slot> larger(2 * table.size());
                        for (const Slot& s : table) {
                            if (!s.ref) continue;
                            size_t k = hashes[s.ref - 1] & (larger.size() - 1);
                            while (larger[k].ref) k = (k + 1) & (larger.size() - 1);
                            larger[k] = s;
                        }
                        table.swap(larger);
                    }
                    const size_t mask = table.size() - 1;
                    const quint32 tag = quint32(h >> 32);
                    bool known = false;
                    bool made = false;
                    size_t k = h & mask;
                    for (; table[k].ref; k = (k + 1) & mask) {
                        if (table[k].tag != tag || hashes[table[k].ref - 1] != h) continue;
                        // The same hash: the keys themselves tell.
                        if (!made) {
                            key.assign(mine.Make(CutFields(lineOf(int(i) + 1), dsCall)));
                            made = true;
                        }
                        if (theirs.Make(CutFields(lineOf(int(table[k].ref)), dsCall)) == key) {
                            known = true;
                            break;
                        }
                    }
                    if (known) continue;
                    table[k] = {tag, quint32(i + 1)};
                    ++used;
                    flags[i] |= kFirst;
                }
            } catch (const std::bad_alloc&) {
                outOfMemory = true;
            }
        }, 1);
        if (outOfMemory) throw std::bad_alloc();
    }
    std::vector<int> positions;
    const quint8 wanted = first ? kCandidate | kFirst : kCandidate;
    size_t cards = 0;
    for (quint8 f : flags) cards += (f & wanted) == wanted;
    positions.reserve(cards);
    for (size_t i = 0; i < n; ++i)
        if ((flags[i] & wanted) == wanted) positions.push_back(int(i) + 1);
    return positions;
}

QString ToggleNoQsl(const QString& comments) {
    QString c = comments;
    if (c.contains("no QSL")) {
        const qsizetype withSlash = c.indexOf(" / no QSL");
        if (withSlash >= 0) c.remove(withSlash, 9);
        else c.remove(c.indexOf("no QSL"), 6);
        return c;
    }
    return c.isEmpty() ? QString("no QSL") : c + " / no QSL";
}

QString ExpandCardDate(const QString& typed, int currentYear) {
    if (typed.contains('.')) return typed;
    const QString dm = typed.left(2) + "." + typed.mid(2, 2) + ".";
    switch (typed.size()) {
    case 4: return dm + QString::number(currentYear).rightJustified(4, '0');
    case 6: return dm + "20" + typed.right(2);
    case 8: return dm + typed.right(4);
    default: return typed;
    }
}

QString ExpandCardTime(const QString& typed) {
    if (typed.contains(':')) return typed;
    switch (typed.size()) {
    case 2: return typed + ":00";
    case 4: return typed.left(2) + ":" + typed.mid(2, 2);
    case 6: return typed.left(2) + ":" + typed.mid(2, 2) + ":" + typed.mid(4, 2);
    default: return typed;
    }
}

}  // namespace kivo
