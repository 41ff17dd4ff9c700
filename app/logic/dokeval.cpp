/*
 * Walks the filtered QSOs of a log once to sort their DOKs into worked-only and confirmed lists,
 * then reads what the DOK tab shows from the DOK ini file. The info lines and the web address look
 * up the district by the DOK's first character.
 */
#include "dokeval.h"

#include <QHash>
#include <vector>

void DokEvaluate(TLogFile& log, const EvalFilter& filter, DokEvalResult& result) {
    result = DokEvalResult();
    // The lists in the order the DOKs entered them; a DOK confirmed later leaves the worked
    // one, which keeps the order of the rest.
    enum State { Worked, Confirmed };
    QHash<QString, State> state;
    std::vector<QString> worked;
    // Rebuilds the worked list from the DOKs in the order they first appeared, leaving out any DOK
    // whose state has since become Confirmed.
    auto flush = [&] {
        result.worked.clear();
        for (const QString& dok : worked)
            if (state.value(dok) == Worked) result.worked << dok;
    };
    try {
        ForEachFilteredQso(log, filter, EvalKind::Dok, [&](const TDS& ds) {
            const QString& dok = ds[dsDok];
            const auto it = state.find(dok);
            if (ds[dsQslIn].isEmpty()) {
                if (it == state.end()) {
                    state.insert(dok, Worked);
                    worked.push_back(dok);
                }
            } else if (it == state.end() || *it == Worked) {
                state.insert(dok, Confirmed);
                result.confirmed << dok;
            }
        });
    } catch (...) {
        // The worked list exists only after flush, so it runs here too, before the exception is
        // rethrown.
        flush();
        throw;
    }
    flush();
    SortNoCase(result.worked);
    SortNoCase(result.confirmed);
}

QStringList DokInfoLines(const QString& dok, const platform::TMemIniFile& dokIni) {
    if (!dokIni.ValueExists("OV", dok)) return {dok, "Sonder-DOK"};
    const QString first = dok.left(1);
    return {dok, "Ortsverband " + dokIni.ReadString("OV", dok, QString()),
            "Distrikt " + dokIni.ReadString("Distrikt", first, QString()),
            dokIni.ReadString("Website", first, QString())};
}

QString DokWebsite(const QString& dok, const platform::TMemIniFile& dokIni) {
    return dokIni.ReadString("Website", dok.left(1), QString());
}
