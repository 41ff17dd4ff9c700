#pragma once
// The QSL cards of the log: which QSOs still get a card, the "no QSL" mark, and the date and
// time of a received card as the operator types them.
#include "logfile/LogFileAccess.h"
#include "valueids.h"

#include <QString>
#include <functional>
#include <string_view>
#include <string>
#include <vector>

namespace kivo {

// Section "QSL" of the settings.
struct QslCardOptions {
    bool firstQso = false;  // only the first QSO with a call (per band, mode, day, year)
    bool band = false;
    bool mode = false;
    bool day = false;
    bool year = false;
};

// Decides for each record of the log, fed in file order, whether a card is still to be
// written. The earlier QSOs are kept as an index of their compared keys, so a whole log takes
// one pass.
class QslCardRule {
public:
    explicit QslCardRule(const QslCardOptions& options) : options_(options) {}
    bool NeedsCard(const TDS& ds);
    // The same for a record's line as the file holds it (fields joined by ";").
    bool NeedsCard(std::string_view line);

private:
    // The compared key of a record into key_.
    void Key(const TDS& ds);
    QslCardOptions options_;
    QString key_;  // keeps its room from record to record
    TValueIds earlier_;       // the keys seen: no allocation per key
    bool emptySeen_ = false;  // the empty key, which the numbers give without keeping it
};

// The rule over a whole log at once, record n (1 .. count) being lineOf(n) as the file holds it:
// the positions of the records that get a card, in order, as NeedsCard fed with each line in
// turn answers. Works on the bytes and on all cores; lineOf is called from several threads.
std::vector<int> QslCardPositions(const QslCardOptions& options, int count,
                                  const std::function<std::string_view(int)>& lineOf);

// The comments with the "no QSL" mark taken away or added.
QString ToggleNoQsl(const QString& comments);

// A received card's date as typed without dots: "0512" day and month of `currentYear`,
// "051204" in 20yy, "05122004"; any other text stays as it is.
QString ExpandCardDate(const QString& typed, int currentYear);
// A received card's time as typed without colons: "14" "1430" "143005".
QString ExpandCardTime(const QString& typed);

}  // namespace kivo
