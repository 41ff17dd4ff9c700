/*
 * Parses the country file into entities and builds a lookup that names the entity of a call.
 * ReadCtyCsv turns each non-empty line into an Entity and splits its alias list into exact calls
 * and prefixes, with overrides stripped. Resolver indexes those by position in the vector.
 * EntityOf tries the whole call as an exact call before shortening it one character at a time
 * against the prefixes.
 */
#include "ctyfile.h"

#include "platform/exceptions.h"
#include "platform/fileio.h"

namespace cty {

namespace {

// A prefix or call followed by its overrides: (CQ zone) [ITU zone] <lat/lon> {continent} ~UTC~.
QString StripOverrides(const QString& token) {
    // Ends at the earliest override opener of any kind, so "DL(14)[28]" yields "DL".
    qsizetype end = token.size();
    for (const char c : {'(', '[', '<', '{', '~'}) {
        const qsizetype i = token.indexOf(QChar(c));
        if (i >= 0 && i < end) end = i;
    }
    return token.left(end).toUpper();
}

double ToDouble(const QString& s, const QString& line) {
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    // The message quotes at most 60 characters of the line.
    if (!ok) throw platform::EConvertError("cty.csv: \"" + s + "\" ist keine Zahl in: " + line.left(60));
    return v;
}

}  // namespace

std::vector<Entity> ReadCtyCsv(const QString& path) {
    const QString text = QString::fromLatin1(platform::ReadWholeFile(path));
    std::vector<Entity> out;
    for (QString line : text.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty()) continue;
        const QStringList f = line.split(',');
        // Nine fixed fields plus at least one for the alias list.
        if (f.size() < 10) throw platform::EConvertError("cty.csv: zu wenige Felder in: " + line.left(60));
        Entity e;
        e.mainPrefix = f[0];
        if (e.mainPrefix.startsWith('*')) {
            e.waeOnly = true;
            e.mainPrefix.remove(0, 1);
        }
        e.name = f[1];
        // The number is read as a double and truncated to int.
        e.arrl = int(ToDouble(f[2], line));
        e.continent = f[3];
        e.cq = int(ToDouble(f[4], line));
        e.itu = int(ToDouble(f[5], line));
        e.lat = ToDouble(f[6], line);
        e.lonWest = ToDouble(f[7], line);
        e.utcInverted = ToDouble(f[8], line);
        // Rejoins any fields after the ninth so that commas inside the alias list survive; the
        // closing ";" is dropped.
        QString list = f.mid(9).join(',').trimmed();
        if (list.endsWith(';')) list.chop(1);
        for (const QString& token : list.split(' ', Qt::SkipEmptyParts)) {
            if (token.startsWith('=')) {
                const QString call = StripOverrides(token.mid(1));
                // Duplicates within one entity are kept once.
                if (!call.isEmpty() && !e.exactCalls.contains(call)) e.exactCalls << call;
            } else {
                const QString prefix = StripOverrides(token);
                if (!prefix.isEmpty() && !e.prefixes.contains(prefix)) e.prefixes << prefix;
            }
        }
        out.push_back(e);
    }
    return out;
}

QStringList ReadCallList(const QString& path) {
    QStringList calls;
    for (QString line : QString::fromLatin1(platform::ReadWholeFile(path)).split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        calls << line.toUpper();
    }
    return calls;
}

// Keeps a reference to entities, which must outlive the resolver; a key met again in a later
// entity replaces the earlier index.
Resolver::Resolver(const std::vector<Entity>& entities) : entities_(entities) {
    for (int i = 0; i < int(entities.size()); ++i) {
        for (const QString& c : entities[i].exactCalls) exact_.insert(c, i);
        for (const QString& p : entities[i].prefixes) prefix_.insert(p, i);
    }
}

const Entity* Resolver::EntityOf(const QString& call) const {
    const QString up = call.toUpper();
    if (const auto it = exact_.constFind(up); it != exact_.constEnd()) return &entities_[*it];
    // For "DL1ABC" the keys tried are "DL1ABC", "DL1AB" and so on down to "D". Empty keys are
    // never stored, so an empty call yields nullptr.
    for (qsizetype len = up.size(); len >= 1; --len)
        if (const auto it = prefix_.constFind(up.left(len)); it != prefix_.constEnd()) return &entities_[*it];
    return nullptr;
}

int Resolver::Arrl(const QString& call) const {
    const Entity* e = EntityOf(call);
    return e ? e->arrl : -1;
}

}  // namespace cty
