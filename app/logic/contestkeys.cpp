// The "NEU" keys: texts numbered once, the index the evaluation in turn asks, and the pass that
// finds the new rows of a set of keys from their numbers.
#include "contestinternal.h"

#include "platform/sysutils.h"

#include <QHashFunctions>
#include <algorithm>
#include <limits>
#include <new>

using namespace platform;
using contestdetail::TValueIds;

// ---- the "NEU" test ----------------------------------------------------------------------

namespace {

quint64 Mix(quint64 h, quint32 v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdULL;
}

}  // namespace

// The "NEU" keys of all rules. A key expression's values are numbered once for every row, on
// the row as it stands after its rules, when the next row first asks; a set of keys (one "NEU"
// text) keeps, for each choice of the keys that are not empty in the row asking, the rows with
// distinct values for those keys. The answers are those of comparing the row with every
// earlier one.
class TNewQsoIndex {
public:
    // The set of keys of a "NEU" text (not empty).
    int AddKeys(const QString& neu) {
        for (size_t i = 0; i < sets_.size(); ++i)
            if (sets_[i].text == neu) return int(i);
        KeySet set;
        set.text = neu;
        for (const QString& k : neu.split(';')) {
            size_t i = 0;
            while (i < keys_.size() && keys_[i].text != k) ++i;
            if (i == keys_.size()) keys_.push_back(Key{k, TContestExpr(k), {}});
            set.keys.push_back(int(i));
        }
        sets_.push_back(std::move(set));
        return int(sets_.size() - 1);
    }

    bool IsNew(int setIndex, const ErgRow& row, const ErgRow* previous, int index) {
        if (index == 0) return true;
        KeySet& set = sets_[size_t(setIndex)];
        const size_t n = set.keys.size();
        current_.resize(n);
        for (size_t k = 0; k < n; ++k) current_[k] = keys_[size_t(set.keys[k])].expr.Value(row);
        // The earlier rows are final now: their values are numbered and go into every set.
        for (int k : set.keys) {
            Key& key = keys_[size_t(k)];
            if (key.ids.size() >= size_t(index)) continue;
            if (key.ids.size() + 1 != size_t(index) || !previous) throw std::logic_error("NEU: rows out of order");
            key.ids.push_back(values_.Intern(key.expr.Value(*previous)));
        }
        for (; set.indexed < index; ++set.indexed)
            for (MaskSet& m : set.masks) Insert(set, m, quint32(set.indexed));
        std::vector<char>& mask = mask_;
        mask.assign(n, 0);
        bool any = false;
        for (size_t k = 0; k < n; ++k) any |= (mask[k] = !current_[k].isEmpty());
        if (!any) return false;  // every earlier row repeats this one
        ids_.resize(n);
        for (size_t k = 0; k < n; ++k) {
            if (!mask[k]) continue;
            const qint64 id = values_.Find(current_[k]);
            if (id < 0) return true;  // a value no earlier row has
            ids_[k] = quint32(id);
        }
        MaskSet* m = nullptr;
        for (MaskSet& candidate : set.masks)
            if (candidate.mask == mask) m = &candidate;
        if (!m) {
            MaskSet fresh;
            fresh.mask = mask;
            fresh.buckets.assign(1024, 0);
            set.masks.push_back(std::move(fresh));
            m = &set.masks.back();
            for (int r = 0; r < set.indexed; ++r) Insert(set, *m, quint32(r));
        }
        quint64 h = 0;
        for (size_t k = 0; k < n; ++k)
            if (mask[k]) h = Mix(h, ids_[k]);
        for (size_t i = size_t(h) & (m->buckets.size() - 1);; i = (i + 1) & (m->buckets.size() - 1)) {
            const quint32 slot = m->buckets[i];
            if (slot == 0) return true;
            bool same = true;
            for (size_t k = 0; k < n && same; ++k)
                if (mask[k]) same = keys_[size_t(set.keys[k])].ids[slot - 1] == ids_[k];
            if (same) return false;
        }
    }

private:
    struct Key {
        QString text;
        TContestExpr expr;
        std::vector<quint32> ids;  // the number of its value in each row numbered so far
    };
    // The rows with distinct values for the keys that the mask chooses, as row + 1 in an open
    // addressing table.
    struct MaskSet {
        std::vector<char> mask;
        std::vector<quint32> buckets;
        size_t count = 0;
    };
    struct KeySet {
        QString text;
        std::vector<int> keys;
        std::vector<MaskSet> masks;
        int indexed = 0;  // rows before this one are in every mask set
    };

    quint64 Hash(const KeySet& set, const MaskSet& m, quint32 row) const {
        quint64 h = 0;
        for (size_t k = 0; k < set.keys.size(); ++k)
            if (m.mask[k]) h = Mix(h, keys_[size_t(set.keys[k])].ids[row]);
        return h;
    }
    bool Same(const KeySet& set, const MaskSet& m, quint32 a, quint32 b) const {
        for (size_t k = 0; k < set.keys.size(); ++k) {
            const std::vector<quint32>& ids = keys_[size_t(set.keys[k])].ids;
            if (m.mask[k] && ids[a] != ids[b]) return false;
        }
        return true;
    }
    // Adds the row unless a row with the same values is there.
    void Insert(const KeySet& set, MaskSet& m, quint32 row) {
        if (2 * (m.count + 1) > m.buckets.size()) {
            std::vector<quint32> bigger(m.buckets.size() * 2, 0);
            for (quint32 slot : m.buckets) {
                if (slot == 0) continue;
                size_t i = size_t(Hash(set, m, slot - 1)) & (bigger.size() - 1);
                while (bigger[i] != 0) i = (i + 1) & (bigger.size() - 1);
                bigger[i] = slot;
            }
            m.buckets.swap(bigger);
        }
        for (size_t i = size_t(Hash(set, m, row)) & (m.buckets.size() - 1);; i = (i + 1) & (m.buckets.size() - 1)) {
            const quint32 slot = m.buckets[i];
            if (slot == 0) {
                m.buckets[i] = row + 1;
                ++m.count;
                return;
            }
            if (Same(set, m, slot - 1, row)) return;
        }
    }

    std::vector<Key> keys_;
    std::vector<KeySet> sets_;
    TValueIds values_;
    std::vector<QString> current_;  // the asking row's values, in the order of the set's keys
    std::vector<quint32> ids_;
    std::vector<char> mask_;
};

TContestRules::TContestRules(const std::vector<TRuleRow>& rows) : neu_(std::make_unique<TNewQsoIndex>()) {
    rules_.reserve(rows.size());
    for (const TRuleRow& r : rows) {
        Rule rule{r[rcNeu].isEmpty() ? -1 : neu_->AddKeys(r[rcNeu]), TContestExpr(r[rcWert]), -1,
                  TContestConditions(r[rcBedingungen])};
        const QString art = UpperAscii(r[rcArt]);
        if (art == "PKT") rule.target = ecPkt;
        else if (art == "MLT") rule.target = ecMlt;
        rules_.push_back(std::move(rule));
    }
}

TContestRules::~TContestRules() = default;

void TContestRules::Apply(ErgRow& row, const ErgRow* previous, int index) {
    for (Rule& rule : rules_) {
        if (rule.keys >= 0 && !neu_->IsNew(rule.keys, row, previous, index)) continue;
        if (!rule.conditions.Holds(row)) continue;
        if (rule.target < 0) continue;
        const int sofar = contestexpr::ToInt(row[size_t(rule.target)]);
        const int add = contestexpr::ToInt(rule.wert.Value(row));
        row[size_t(rule.target)] = QString::number(contestexpr::Apply('+', sofar, add));
    }
}

namespace {

quint64 Scramble(quint64 x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

// Numbers other than 0, each kept once; seeded per run, so no log can make them collide. Codes
// below 2^32 take half the room.
template <class Code>
class TCodeSet {
public:
    explicit TCodeSet(size_t capacity = 1024) : slots_(capacity, 0) {}
    // True when the code was not there before.
    bool Insert(Code code) {
        if (2 * (count_ + 1) > slots_.size()) Grow();
        const size_t mask = slots_.size() - 1;
        for (size_t i = Hash(code) & mask;; i = (i + 1) & mask) {
            if (slots_[i] == code) return false;
            if (slots_[i] == 0) {
                slots_[i] = code;
                ++count_;
                return true;
            }
        }
    }
    // Empty, with room for `expected` codes without growing.
    void Clear(size_t expected = 0) {
        size_t capacity = 1024;
        while (capacity < 2 * expected) capacity *= 2;
        slots_.assign(0, 0);
        slots_.shrink_to_fit();
        slots_.assign(capacity, 0);
        count_ = 0;
    }

private:
    size_t Hash(Code code) const { return size_t(Scramble(quint64(code) ^ seed_)); }
    void Grow() {
        std::vector<Code> old(slots_.size() * 2, 0);
        old.swap(slots_);
        count_ = 0;
        for (Code c : old)
            if (c != 0) Insert(c);
    }
    std::vector<Code> slots_;
    size_t count_ = 0;
    quint64 seed_ = quint64(QHashSeed::globalSeed()) * 0x9e3779b97f4a7c15ULL + 1;
};

// Dense numbers from 1 for codes other than 0.
class TCodeNumbers {
public:
    quint32 Of(quint64 code) {
        if (2 * (count_ + 1) > slots_.size()) Grow();
        const size_t mask = slots_.size() - 1;
        for (size_t i = Hash(code) & mask;; i = (i + 1) & mask) {
            if (slots_[i].first == code) return slots_[i].second;
            if (slots_[i].first == 0) {
                if (count_ + 1 >= std::numeric_limits<quint32>::max()) throw std::bad_alloc();
                slots_[i] = {code, quint32(++count_)};
                return quint32(count_);
            }
        }
    }
    quint32 Count() const { return quint32(count_ + 1); }

private:
    size_t Hash(quint64 code) const { return size_t(Scramble(code ^ seed_)); }
    void Grow() {
        std::vector<std::pair<quint64, quint32>> old(std::max<size_t>(1024, slots_.size() * 2), {0, 0});
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (const auto& e : old) {
            if (e.first == 0) continue;
            size_t i = Hash(e.first) & mask;
            while (slots_[i].first != 0) i = (i + 1) & mask;
            slots_[i] = e;
        }
    }
    std::vector<std::pair<quint64, quint32>> slots_;
    size_t count_ = 0;
    quint64 seed_ = quint64(QHashSeed::globalSeed()) * 0xc2b2ae3d27d4eb4fULL + 7;
};

}  // namespace

void contestdetail::FindNewRows(const std::vector<const std::vector<quint32>*>& ids, const std::vector<quint32>& counts, int n,
                 std::vector<quint64>& fresh) {
    fresh.assign((size_t(n) + 63) / 64, 0);
    if (n == 0) return;
    fresh[0] |= 1;
    const size_t m = ids.size();
    std::vector<quint8> masks(size_t(n), 0);
    bool present[256] = {};
    for (int j = 0; j < n; ++j) {
        quint8 mask = 0;
        for (size_t k = 0; k < m; ++k)
            if ((*ids[k])[size_t(j)] != 0) mask |= quint8(1u << k);
        masks[size_t(j)] = mask;
        if (j > 0) present[mask] = true;
    }
    TCodeSet<quint32> seen32;
    TCodeSet<quint64> seen64;
    for (int mask = 1; mask < 256; ++mask) {
        if (!present[mask]) continue;
        std::vector<size_t> chosen;
        for (size_t k = 0; k < m; ++k)
            if (mask & (1 << k)) chosen.push_back(k);
        // The values of the chosen keys as one number: mixed radix while it fits, else the
        // keys folded into dense numbers first.
        std::vector<quint32> folded;
        std::vector<quint64> strides;
        unsigned __int128 product = 1;
        for (size_t k : chosen) {
            strides.push_back(quint64(product));
            product *= counts[k];
            if (product > (unsigned __int128)(1) << 62) break;
        }
        const bool fits = product <= (unsigned __int128)(1) << 62;
        quint64 space = quint64(product);
        if (!fits) {
            TCodeNumbers numbers;
            folded.assign(size_t(n), 0);
            for (int j = 0; j < n; ++j) {
                if ((masks[size_t(j)] & mask) != mask) continue;
                quint32 g = (*ids[chosen[0]])[size_t(j)];
                for (size_t c = 1; c < chosen.size(); ++c) g = numbers.Of((quint64(g) << 32) | (*ids[chosen[c]])[size_t(j)]);
                folded[size_t(j)] = g;
            }
            space = numbers.Count();
        }
        auto code = [&](int j) -> quint64 {
            if (!fits) return folded[size_t(j)];
            quint64 c = 0;
            for (size_t i = 0; i < chosen.size(); ++i) c += quint64((*ids[chosen[i]])[size_t(j)]) * strides[i];
            return c;
        };
        // A bit for every code where that takes no more than a few bytes a row, else a table.
        const bool small = space <= std::max<quint64>(quint64(1) << 16, quint64(32) * quint64(n));
        std::vector<quint64> bits(small ? size_t(space / 64 + 1) : 0);
        const bool narrow = space <= std::numeric_limits<quint32>::max();
        if (!small) {
            size_t rows = 0;  // at most that many codes
            for (int j = 0; j < n; ++j) rows += (masks[size_t(j)] & mask) == mask;
            const size_t expected = size_t(std::min<quint64>(rows, space));
            seen32.Clear(narrow ? expected : 0);
            seen64.Clear(narrow ? 0 : expected);
        }
        for (int j = 0; j < n; ++j) {
            if ((masks[size_t(j)] & mask) != mask) continue;
            const quint64 c = code(j);
            bool inserted;
            if (small) {
                quint64& w = bits[size_t(c / 64)];
                inserted = !(w & (quint64(1) << (c % 64)));
                w |= quint64(1) << (c % 64);
            } else {
                inserted = narrow ? seen32.Insert(quint32(c)) : seen64.Insert(c);
            }
            if (inserted && masks[size_t(j)] == mask) fresh[size_t(j) / 64] |= quint64(1) << (j % 64);
        }
    }
}
