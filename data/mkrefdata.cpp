// Builds the reference data of the program folder: DXCC.csv from the country file, DXCC.ini from
// DXCC.csv (by the program's own builder), DOK.ini from the DOK list. Prints how many calls of
// the contest call list the shipped data names as the country file does.
//
//   kivo_mkrefdata --cty cty.csv [--calls MASTER.SCP] [--dok dok_list.csv] --out folder
#include "ctyfile.h"
#include "timezones.h"

#include "app/reference/DxccAccess.h"
#include "logfile/vru.h"
#include "platform/codec.h"
#include "platform/exceptions.h"
#include "platform/fileio.h"
#include "platform/inifile.h"
#include "platform/sysutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <cstdio>
#include <map>

namespace {

void Say(const QString& s) { std::fprintf(stderr, "%s\n", s.toLocal8Bit().constData()); }

// One line of DXCC.csv in the making.
struct Line {
    cty::Entity entity;      // a DXCC entity of the country file
    QStringList prefixes;    // its own and those of the entities that count for it
    QStringList exactCalls;
    QStringList keys;        // what goes into fields 18 and later
};

enum class Kind { Main, Prefix, Expansion, Exact };
struct Key { int line; Kind kind; };

// The keys of one line, assigned so that every key has one owner and the lookup's rule (the
// longest key of at least two characters) gives what the country file gives.
class KeyPlan {
public:
    KeyPlan(std::vector<Line>& lines, const cty::Resolver& truth, const QStringList& calls)
        : lines_(lines), truth_(truth), calls_(calls) {}

    void Build() {
        for (int i = 0; i < int(lines_.size()); ++i)
            for (const QString& p : lines_[i].prefixes)
                if (p.size() >= 2) Claim(p, i, Kind::Prefix);
        // The builder writes every main prefix as a key; where another line lists it as a
        // prefix, that line must come later, since the last line wins.
        for (int i = 0; i < int(lines_.size()); ++i) {
            const QString main = lines_[i].entity.mainPrefix.toUpper();
            const auto it = keys_.constFind(main);
            if (it == keys_.constEnd()) keys_.insert(main, {i, Kind::Main});
            else if (it->line < i)
                throw platform::EConvertError("Hauptpraefix " + main + " steht vor einer spaeteren Zeile mit diesem Praefix");
        }
        // A key of one character is never tried: such a prefix becomes the two-character keys
        // that no other entity claims.
        static const QString kSecond = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/";
        for (int i = 0; i < int(lines_.size()); ++i)
            for (const QString& p : lines_[i].prefixes)
                if (p.size() == 1)
                    for (QChar c : kSecond)
                        if (!keys_.contains(p + c)) keys_.insert(p + c, {i, Kind::Expansion});
        for (int i = 0; i < int(lines_.size()); ++i)
            for (const QString& e : lines_[i].exactCalls) {
                if (e.size() < 2) continue;
                if (keys_.contains(e)) {
                    ++exactConflicts_;
                    continue;
                }
                keys_.insert(e, {i, Kind::Exact});
            }
        SelectExactCalls();
        for (auto it = keys_.constBegin(); it != keys_.constEnd(); ++it)
            if (it->kind != Kind::Main && it.key() != lines_[it->line].entity.mainPrefix.toUpper())
                lines_[it->line].keys << it.key();
        for (Line& l : lines_) l.keys.sort();
    }

    int exactConflicts() const { return exactConflicts_; }
    int exactKept() const { return exactKept_; }
    int exactDropped() const { return exactDropped_; }

private:
    void Claim(const QString& key, int line, Kind kind) {
        const auto it = keys_.constFind(key);
        if (it != keys_.constEnd() && it->line != line)
            Say(QString("Schluessel %1 doppelt: %2 und %3").arg(key, lines_[it->line].entity.name, lines_[line].entity.name));
        if (it == keys_.constEnd()) keys_.insert(key, {line, kind});
    }

    // The keys that begin the text, longest first, of at least two characters and shorter than maxLen.
    std::vector<int> Matches(const QString& text, qsizetype maxLen) const {
        std::vector<int> out;
        for (qsizetype l = std::min(maxLen, text.size()); l >= 2; --l)
            if (const auto it = ids_.constFind(text.left(l)); it != ids_.constEnd()) out.push_back(*it);
        return out;
    }
    int FirstAlive(const std::vector<int>& ids, size_t from, size_t* at = nullptr) const {
        for (size_t i = from; i < ids.size(); ++i)
            if (alive_[ids[i]]) {
                if (at) *at = i;
                return ids[i];
            }
        return -1;
    }
    int ArrlOf(int id) const { return id < 0 ? -1 : lines_[info_[id].line].entity.arrl; }

    // An exact call of the country file as a key also claims every longer call that begins
    // with it. Keep those that do more good than harm over the call list, and none that adds
    // nothing; dropping one changes what the shorter ones claim, so repeat until nothing moves.
    void SelectExactCalls() {
        for (auto it = keys_.constBegin(); it != keys_.constEnd(); ++it) {
            ids_.insert(it.key(), int(info_.size()));
            names_ << it.key();
            info_.push_back(*it);
        }
        alive_.assign(info_.size(), true);
        const QSet<QString> listed(calls_.begin(), calls_.end());
        std::vector<int> truth;
        std::vector<std::vector<int>> callMatches;
        for (const QString& c : calls_) {
            truth.push_back(truth_.Arrl(c));
            callMatches.push_back(Matches(c, c.size()));
        }
        std::vector<std::vector<int>> shorter(info_.size());
        for (int id = 0; id < int(info_.size()); ++id)
            if (info_[id].kind == Kind::Exact) shorter[id] = Matches(names_[id], names_[id].size() - 1);
        for (int round = 0; round < 50; ++round) {
            std::vector<int> good(info_.size()), harm(info_.size());
            for (size_t i = 0; i < callMatches.size(); ++i) {
                size_t at = 0;
                const int k1 = FirstAlive(callMatches[i], 0, &at);
                if (k1 < 0 || info_[k1].kind != Kind::Exact) continue;
                const bool with = ArrlOf(k1) == truth[i];
                const bool without = ArrlOf(FirstAlive(callMatches[i], at + 1)) == truth[i];
                if (with && !without) ++good[k1];
                if (!with && without) ++harm[k1];
            }
            std::vector<int> drop;  // applied after the pass, so the order of keys does not matter
            for (int id = 0; id < int(info_.size()); ++id) {
                if (!alive_[id] || info_[id].kind != Kind::Exact) continue;
                const bool same = ArrlOf(FirstAlive(shorter[id], 0)) == ArrlOf(id);  // adds nothing
                const int g = good[id] + (listed.contains(names_[id]) ? 0 : 1);
                if (same || g <= harm[id]) drop.push_back(id);
            }
            for (int id : drop) alive_[id] = false;
            exactDropped_ += int(drop.size());
            if (drop.empty()) break;
        }
        for (int id = 0; id < int(info_.size()); ++id) {
            if (info_[id].kind != Kind::Exact) continue;
            if (alive_[id]) ++exactKept_;
            else keys_.remove(names_[id]);
        }
    }

    std::vector<Line>& lines_;
    const cty::Resolver& truth_;
    const QStringList& calls_;
    QHash<QString, Key> keys_;
    QHash<QString, int> ids_;
    QStringList names_;
    std::vector<Key> info_;
    std::vector<bool> alive_;
    int exactConflicts_ = 0, exactKept_ = 0, exactDropped_ = 0;
};

QString Num(double v) { return platform::FloatToStr(v + 0.0); }  // + 0.0: no "-0"

QByteArray BuildCsv(const std::vector<Line>& lines) {
    QByteArray out;
    platform::AppendAnsi(out, "Nr;Entity;Kontinent;ARRL-Nr;Zonen;Laenge;Breite;Normalzeit;Normalzeit kurz;Sommerzeit;"
                              "Sommerzeit kurz;UTC-Differenz;Sommerzeit-Differenz;Zeit A;Zeit B;Regel A;Regel B;"
                              "Hauptpraefix;Praefixe\r\n");
    for (int i = 0; i < int(lines.size()); ++i) {
        const cty::Entity& e = lines[i].entity;
        const double offset = -e.utcInverted;
        const refdata::ZoneInfo z = refdata::DaylightZone(e.mainPrefix).value_or(refdata::StandardZone(offset));
        QStringList f;
        f << QString::number(i + 1) << e.name << e.continent << QString::number(e.arrl)
          << QString("CQ %1, ITU %2").arg(e.cq).arg(e.itu) << Num(-e.lonWest) << Num(e.lat) << z.stdName1
          << z.stdName2 << z.dstName1 << z.dstName2 << Num(z.utcOffset) << Num(z.dstOffset) << z.timeA << z.timeB
          << z.ruleA << z.ruleB << e.mainPrefix;
        f << lines[i].keys;
        for (const QString& field : f)
            if (field.contains(';')) throw platform::EConvertError("Feld mit \";\" in DXCC.csv: " + field);
        platform::AppendAnsi(out, f.join(';'));
        out += "\r\n";
    }
    return out;
}

// A CSV line with fields in double quotes, a doubled quote standing for one.
QStringList SplitQuoted(const QString& line) {
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') { cur += '"'; ++i; }
            else if (c == '"') quoted = false;
            else cur += c;
        } else if (c == '"') quoted = true;
        else if (c == ',') { out << cur; cur.clear(); }
        else cur += c;
    }
    out << cur;
    return out;
}

// The DARC districts have their pages under one address; the VFDB (Z) is no district of the club.
const char* kDistrictPages = "ABCDEFGHIKLMNOPQRSTUVWXY";

void BuildDokIni(const QString& dokList, const QString& target) {
    const QString text = QString::fromUtf8(platform::ReadWholeFile(dokList));
    platform::TMemIniFile ini{QString()};
    QStringList lines = text.split('\n');
    int chapters = 0;
    std::map<QString, QString> districts;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith('\r')) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        const QStringList f = SplitQuoted(line);
        if (f.size() < 3) throw platform::EConvertError("DOK-Liste: zu wenige Felder in: " + line);
        const QString dok = f[0].trimmed().toUpper(), district = f[1].trimmed(), club = f[2].trimmed();
        if (dok.isEmpty()) continue;
        if (!district.isEmpty()) districts.emplace(dok.left(1), district);
        if (club.isEmpty()) continue;  // dissolved or merged into another chapter
        ini.WriteString("OV", dok, club);
        ++chapters;
    }
    for (const auto& [letter, name] : districts) ini.WriteString("Distrikt", letter, name);
    for (const auto& [letter, name] : districts)
        if (QString(kDistrictPages).contains(letter))
            ini.WriteString("Website", letter, "https://www.darc.de/der-club/distrikte/" + letter.toLower() + "/");
    platform::WriteFileAtomic(target, ini.ToBytes());
    Say(QString("DOK.ini: %1 Ortsverbände, %2 Distrikte").arg(chapters).arg(districts.size()));
}

// Share of the call list whose entity in the shipped files is the country file's own.
void Measure(const QString& folder, const std::vector<cty::Entity>& entities, const QStringList& calls) {
    const cty::Resolver truth(entities);
    SetAppPathForTesting(folder);
    dxcc::ResetCache();
    int same = 0;
    QStringList misses;
    for (const QString& call : calls) {
        TDxccInfo info;
        DxccLookupInfo(call, info);
        const int want = truth.Arrl(call);
        if ((info.Entity.isEmpty() ? -1 : info.Ranking) == want) ++same;
        else if (misses.size() < 12) {
            const cty::Entity* e = truth.EntityOf(call);
            misses << QString("%1 (%2 statt %3)").arg(call, info.Entity.isEmpty() ? "-" : info.Entity, e ? e->name : "-");
        }
    }
    SetAppPathForTesting(QString());
    std::printf("DXCC: %d of %lld calls of the call list (%.3f %%) name the country file's entity\n", same,
                static_cast<long long>(calls.size()), calls.isEmpty() ? 100.0 : 100.0 * same / calls.size());
    if (!misses.isEmpty()) std::printf("  for example not: %s\n", misses.join(", ").toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString ctyPath, callsPath, dokPath, out;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--cty") ctyPath = args[i + 1];
        else if (args[i] == "--calls") callsPath = args[i + 1];
        else if (args[i] == "--dok") dokPath = args[i + 1];
        else if (args[i] == "--out") out = args[i + 1];
        else { Say("unbekannte Option " + args[i]); return 2; }
    }
    if (ctyPath.isEmpty() || out.isEmpty()) {
        Say("kivo_mkrefdata --cty cty.csv [--calls MASTER.SCP] [--dok dok_list.csv] --out Ordner");
        return 2;
    }
    if (!out.endsWith('/')) out += '/';
    QDir().mkpath(out);
    try {
        const std::vector<cty::Entity> entities = cty::ReadCtyCsv(ctyPath);
        const QStringList calls = callsPath.isEmpty() ? QStringList() : cty::ReadCallList(callsPath);
        const cty::Resolver truth(entities);

        // One line per DXCC entity; an entity marked "*" gives its prefixes to the DXCC entity
        // it counts for (the one of the same ARRL number).
        std::vector<Line> lines;
        QHash<int, int> byArrl;
        for (const cty::Entity& e : entities) {
            if (e.waeOnly) continue;
            byArrl.insert(e.arrl, int(lines.size()));
            lines.push_back({e, e.prefixes, e.exactCalls, {}});
        }
        for (const cty::Entity& e : entities) {
            if (!e.waeOnly) continue;
            const auto it = byArrl.constFind(e.arrl);
            if (it == byArrl.constEnd()) continue;
            lines[*it].prefixes << e.prefixes;
            lines[*it].exactCalls << e.exactCalls;
        }
        KeyPlan plan(lines, truth, calls);
        plan.Build();
        Say(QString("DXCC.csv: %1 Entities; exakte Rufzeichen: %2 behalten, %3 verworfen, %4 mit einem Praefix gleich")
                .arg(lines.size()).arg(plan.exactKept()).arg(plan.exactDropped()).arg(plan.exactConflicts()));

        platform::WriteFileAtomic(out + "DXCC.csv", BuildCsv(lines));
        CreateDxccIniIn(out);
        if (!dokPath.isEmpty()) BuildDokIni(dokPath, out + "DOK.ini");
        if (!calls.isEmpty()) Measure(out, entities, calls);
    } catch (const platform::Exception& e) {
        Say(e.Message());
        return 1;
    }
    return 0;
}
