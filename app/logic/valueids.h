#pragma once
// Numbers for texts, for the passes that compare texts by number (the contest's keys, the card
// rule's earlier QSOs).
#include <QHashFunctions>
#include <QStringView>
#include <limits>
#include <new>
#include <vector>

namespace kivo {

// Numbers for texts: equal texts, equal numbers; 0 is the empty text. The texts are kept as
// UTF-16 in one pool, the table is open addressing over their numbers.
class TValueIds {
public:
    TValueIds() {
        starts_.push_back(0);
        starts_.push_back(0);  // number 0: the empty text
        buckets_.assign(1024, 0);
    }
    // The number of a text seen before, or -1.
    qint64 Find(QStringView v) const { return Find(v, v.isEmpty() ? 0 : Hash(v)); }
    // With the text's hash, HashOf(v).
    qint64 Find(QStringView v, size_t hash) const {
        if (v.isEmpty()) return 0;
        for (size_t i = hash & (buckets_.size() - 1);; i = (i + 1) & (buckets_.size() - 1)) {
            const quint32 id = buckets_[i];
            if (id == 0) return -1;
            if (Text(id) == v) return id;
        }
    }
    // Numbers given so far, the empty text's included: every number is below it.
    quint32 Count() const { return quint32(starts_.size() - 1); }
    static size_t HashOf(QStringView v) { return qHash(v, QHashSeed::globalSeed()); }
    quint32 Intern(QStringView v) { return Intern(v, v.isEmpty() ? 0 : Hash(v)); }
    quint32 Intern(QStringView v, size_t hash) {
        const qint64 found = Find(v, hash);
        if (found >= 0) return quint32(found);
        if (starts_.size() >= std::numeric_limits<quint32>::max()) throw std::bad_alloc();
        if (2 * (starts_.size() + 1) > buckets_.size()) Grow();
        const auto id = quint32(starts_.size() - 1);
        chars_.insert(chars_.end(), v.utf16(), v.utf16() + v.size());
        starts_.push_back(chars_.size());
        Place(buckets_, id);
        return id;
    }

private:
    // Seeded per run, so no log's texts can be made to collide on purpose.
    size_t Hash(QStringView v) const { return qHash(v, seed_); }
    QStringView Text(quint32 id) const {
        return QStringView(chars_.data() + starts_[id], qsizetype(starts_[id + 1] - starts_[id]));
    }
    void Place(std::vector<quint32>& buckets, quint32 id) const {
        size_t i = Hash(Text(id)) & (buckets.size() - 1);
        while (buckets[i] != 0) i = (i + 1) & (buckets.size() - 1);
        buckets[i] = id;
    }
    void Grow() {
        std::vector<quint32> bigger(buckets_.size() * 2, 0);
        for (quint32 id : buckets_)
            if (id != 0) Place(bigger, id);
        buckets_.swap(bigger);
    }

    std::vector<char16_t> chars_;
    std::vector<size_t> starts_;  // text i is chars_[starts_[i], starts_[i + 1])
    std::vector<quint32> buckets_;  // numbers, 0 free
    size_t seed_ = QHashSeed::globalSeed();  // as HashOf's
};

}  // namespace kivo
