#include "dxcceval.h"

#include "platform/codec.h"
#include "platform/fileio.h"

#include <unordered_map>
#include <vector>

#include <algorithm>

void DxccEvaluation::ReadLog(TLogFile& log, const EvalFilter& filter, const DxccNameLookup& lookup,
                             const ShortCallNotice& onShortCall) {
    entries_.clear();
    index_.clear();
    // The lookup hands out the same few hundred shared names for the whole log: each name's bytes
    // are folded and looked up once, then found by their address and length (the names held, so
    // an address is never another name's; at most kHeld of them, for a lookup that makes a fresh
    // copy each time).
    constexpr size_t kHeld = 4096;
    struct Known {
        qsizetype size;
        size_t at;
    };
    std::unordered_map<const QChar*, Known> byAddress;
    std::vector<QString> held;
    ForEachFilteredQso(log, filter, EvalKind::Dxcc, [&](const TDS& ds) {
        const QString& call = ds[dsCall];
        if (call.size() < 3) {
            if (onShortCall) onShortCall(ds);
            return;
        }
        const QString name = lookup ? lookup(call) : QString();
        if (name.isEmpty()) return;
        size_t at = 0;
        if (const auto known = byAddress.find(name.constData());
            known != byAddress.end() && known->second.size == name.size()) {
            at = known->second.at;
        } else {
            const QString key = name.toCaseFolded();
            const auto it = index_.constFind(key);
            if (it == index_.constEnd()) {
                at = entries_.size();
                index_.insert(key, at);
                entries_.push_back({name, ds[dsQslIn].isEmpty() ? dxWorked : dxConfirmed});
            } else {
                at = *it;
            }
            if (held.size() < kHeld) {
                held.push_back(name);
                byAddress[name.constData()] = {name.size(), at};
            }
            if (it == index_.constEnd()) return;
        }
        DxccStateEntry& e = entries_[at];
        // A confirmation takes the place of the worked entry, in the spelling of its QSO.
        if (!ds[dsQslIn].isEmpty() && e.state != dxConfirmed) e = {name, dxConfirmed};
    });
    Sort();
}

void DxccEvaluation::AddEntities(const QStringList& names) {
    for (const QString& name : names) {
        if (name.isEmpty()) continue;
        const QString key = name.toCaseFolded();
        if (index_.contains(key)) continue;
        index_.insert(key, entries_.size());
        entries_.push_back({name, dxNotWorked});
    }
    Sort();
}

int DxccEvaluation::Count(DxccState state) const {
    return int(std::count_if(entries_.begin(), entries_.end(), [state](const DxccStateEntry& e) { return e.state == state; }));
}

void DxccEvaluation::Sort() {
    std::sort(entries_.begin(), entries_.end(), [](const DxccStateEntry& a, const DxccStateEntry& b) {
        return LessNoCase(a.name + QChar(u'0' + a.state), b.name + QChar(u'0' + b.state));
    });
    index_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) index_.insert(entries_[i].name.toCaseFolded(), i);
}

QStringList DxccEntityNamesOf(const QByteArray& csv) {
    QStringList names;
    const QString text = platform::FromAnsi(csv);
    const QStringView all(text);
    qsizetype end = all.indexOf(u'\n');  // the heading line is skipped
    while (end >= 0) {
        const qsizetype start = end + 1;
        end = all.indexOf(u'\n', start);
        const QStringView line = all.mid(start, end < 0 ? -1 : end - start);
        const qsizetype first = line.indexOf(u';');
        const qsizetype second = first < 0 ? -1 : line.indexOf(u';', first + 1);
        if (second >= 0) names << line.mid(first + 1, second - first - 1).toString();
    }
    return names;
}

QStringList ReadDxccEntityNames(const QString& path) { return DxccEntityNamesOf(platform::ReadWholeFile(path)); }
