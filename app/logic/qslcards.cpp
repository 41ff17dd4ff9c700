#include "qslcards.h"

#include "platform/codec.h"
#include "platform/sysutils.h"

namespace kivo {

QString QslCardRule::Key(const TDS& ds) const {
    QString key;
    // One allocation for the whole key: the set holds one per call (band, mode, day, year).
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
    return key;
}

bool QslCardRule::NeedsCard(const TDS& ds) {
    // Every QSO counts as an earlier one for the later ones, whatever its own card state.
    bool first = true;
    if (options_.firstQso) {
        const qsizetype before = earlier_.size();
        earlier_.insert(Key(ds));
        first = earlier_.size() != before;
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
