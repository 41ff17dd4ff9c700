#include "contest.h"

#include "platform/codec.h"
#include "platform/sysutils.h"

using namespace platform;

const QStringList& RuleHeadings() {
    static const QStringList h = {"NEU", "WERT", "ART", "BEDINGUNGEN"};
    return h;
}

const char* const kTooManyColumnsMessage =
    "Beim Laden der Regeln trat ein Fehler auf: Die Eingabedatei hat zu viele Spalten (mehr als vier). "
    "Der Vorgang wird abgebrochen!";

// ---- rule files ------------------------------------------------------------------------

QByteArray BuildRuleFile(const std::vector<TRuleRow>& rows) {
    QByteArray out;
    for (const TRuleRow& r : rows) {
        for (int c = 0; c < kRuleColumns; ++c) {
            if (c > 0) out += '|';
            AppendAnsi(out, r[size_t(c)]);
        }
        out += "\r\n";
    }
    return out;
}

RuleFileContent ReadRuleFile(const QByteArray& data) {
    RuleFileContent content;
    qsizetype end = data.indexOf('\x1a');
    if (end < 0) end = data.size();
    qsizetype pos = 0;
    while (pos < end) {
        qsizetype nl = data.indexOf('\n', pos);
        if (nl < 0 || nl > end) nl = end;
        qsizetype lineEnd = nl;
        if (lineEnd > pos && data[lineEnd - 1] == '\r') --lineEnd;
        const QStringList pieces = FromAnsi(std::string_view(data.constData() + pos, size_t(lineEnd - pos))).split('|');
        TRuleRow row;
        const int taken = int(std::min<qsizetype>(pieces.size(), kRuleColumns));
        const bool tooMany = pieces.size() > kRuleColumns;
        for (int c = 0; c < (tooMany ? kRuleColumns - 1 : taken); ++c) row[size_t(c)] = pieces[c];
        content.rows.push_back(row);
        if (tooMany) {
            content.tooManyColumns = true;
            break;
        }
        pos = nl + 1;
    }
    if (content.rows.empty()) content.rows.push_back(TRuleRow{});
    return content;
}

// ---- evaluation ------------------------------------------------------------------------

int GrdDistance(const QString& own, const QString& other) {
    auto square = [](const QString& loc, int& x, int& y) {
        if (loc.size() < 4) throw EConvertError(QString("Locator nicht m\u00f6glich (%1)").arg(loc));
        x = 10 * (int(loc[0].unicode()) - 64) + StrToInt(QString(loc[2]));
        y = 10 * (int(loc[1].unicode()) - 64) + StrToInt(QString(loc[3]));
    };
    int x1, y1, x2, y2;
    square(own, x1, y1);
    square(other, x2, y2);
    return std::max(std::abs(x1 - x2), std::abs(y1 - y2)) + 1;
}

TNewQsoTest::TNewQsoTest(const QString& keys) : empty_(keys.isEmpty()) {
    if (empty_) return;
    for (const QString& k : keys.split(';')) keys_.emplace_back(k);
}

QString TNewQsoTest::Tuple(const QStringList& values, const QByteArray& mask) {
    QString t;
    for (qsizetype k = 0; k < values.size(); ++k) {
        if (mask[k] != '1') continue;
        t += QString::number(values[k].size());
        t += ':';
        t += values[k];
    }
    return t;
}

bool TNewQsoTest::IsNewQso(const std::vector<ErgRow>& table, int index) {
    if (empty_ || index == 0) return true;
    QStringList current;
    QByteArray mask(qsizetype(keys_.size()), '0');
    for (size_t k = 0; k < keys_.size(); ++k) {
        current << keys_[k].Value(table[size_t(index)]);
        if (!current.back().isEmpty()) mask[qsizetype(k)] = '1';
    }
    // The earlier rows are final now: their keys go into every index.
    while (indexed_ < index) {
        QStringList vals;
        for (const TContestExpr& key : keys_) vals << key.Value(table[size_t(indexed_)]);
        for (auto it = byMask_.begin(); it != byMask_.end(); ++it) it->insert(Tuple(vals, it.key()));
        values_.push_back(std::move(vals));
        ++indexed_;
    }
    auto it = byMask_.find(mask);
    if (it == byMask_.end()) {
        QSet<QString> seen;
        seen.reserve(qsizetype(values_.size()));
        for (const QStringList& vals : values_) seen.insert(Tuple(vals, mask));
        it = byMask_.insert(mask, std::move(seen));
    }
    return !it->contains(Tuple(current, mask));
}

TContestRules::TContestRules(const std::vector<TRuleRow>& rows) {
    rules_.reserve(rows.size());
    for (const TRuleRow& r : rows) {
        Rule rule{TNewQsoTest(r[rcNeu]), TContestExpr(r[rcWert]), -1, TContestConditions(r[rcBedingungen])};
        const QString art = UpperAscii(r[rcArt]);
        if (art == "PKT") rule.target = ecPkt;
        else if (art == "MLT") rule.target = ecMlt;
        rules_.push_back(std::move(rule));
    }
}

void TContestRules::Apply(std::vector<ErgRow>& table, int index) {
    for (Rule& rule : rules_) {
        if (!rule.neu.IsNewQso(table, index)) continue;
        ErgRow& row = table[size_t(index)];
        if (!rule.conditions.Holds(row)) continue;
        if (rule.target < 0) continue;
        const int sofar = StrToInt(row[size_t(rule.target)]);
        const int add = StrToInt(rule.wert.Value(row));
        row[size_t(rule.target)] = QString::number(contestexpr::Apply('+', sofar, add));
    }
}

void FillErgRow(ErgRow& row, const TDS& ds, const QString& ownLocator, const TContestLookups& lookups) {
    for (int c = 0; c < 12; ++c) row[size_t(c)] = ds[c + 1];
    row[ecComments] = ds[dsComments];
    const QString& loc = ds[dsLocator];
    if (loc.size() == 6) {
        const QString distance = lookups.Distance ? lookups.Distance(ownLocator, loc) : QString();
        row[ecDistance] = distance.isEmpty() ? QString() : distance.left(distance.size() - 3);
        row[ecGrdDistance] = QString::number(GrdDistance(ownLocator, loc));
    } else {
        row[ecDistance] = QStringLiteral("0");
        row[ecGrdDistance] = QStringLiteral("0");
    }
    row[ecPrefix].clear();
    row[ecContinent].clear();
    if (lookups.Dxcc) lookups.Dxcc(ds[dsCall], row[ecPrefix], row[ecContinent]);
    row[ecPkt] = QStringLiteral("0");
    row[ecMlt] = QStringLiteral("0");
}

int EvaluateContest(TLogFile& log, const std::vector<TRuleRow>& rules, const QString& ownLocator,
                    const TContestLookups& lookups, std::vector<ErgRow>& table) {
    table.assign(1, ErgRow{});
    TContestRules parsed(rules);
    struct Closer {
        TLogFile& log;
        ~Closer() { log.CloseFile(); }
    } closer{log};
    log.OpenForRead();
    TDS ds;
    int n = 0;
    while (log.ReadNext(ds)) {
        if (size_t(n) >= table.size()) table.emplace_back();
        FillErgRow(table[size_t(n)], ds, ownLocator, lookups);
        parsed.Apply(table, n);
        ++n;
    }
    return n;
}

int SumErgColumn(const std::vector<ErgRow>& table, int rows, int column) {
    int sum = 0;
    for (int r = 0; r < rows && size_t(r) < table.size(); ++r)
        sum = contestexpr::Apply('+', sum, StrToInt(table[size_t(r)][size_t(column)]));
    return sum;
}

int MultiplyTotals(int points, int multis) { return contestexpr::Apply('*', points, multis); }
