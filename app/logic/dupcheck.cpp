#include "dupcheck.h"

#include "platform/exceptions.h"

#include <QStringList>

namespace kivo {

namespace {

// The notice's own names: "QSL Out" and "QSL In" are spelled so there.
const char* const kNoticeNames[kTdsFields] = {"#",   "Date", "UTC",     "Band",   "Mode",     "Call",
                                              "RST TX", "RST RX", "DOK", "Name", "QTH",   "Locator",
                                              "TX Pwr", "Comments", "QSL Out", "QSL In"};

inline char16_t AsciiUpper(char16_t c) { return c >= 'a' && c <= 'z' ? char16_t(c - 32) : c; }

bool EqualAsciiNoCase(QStringView a, QStringView b) {
    if (a.size() != b.size()) return false;
    const char16_t* p = a.utf16();
    const char16_t* q = b.utf16();
    for (qsizetype i = 0, n = a.size(); i < n; ++i)
        if (p[i] != q[i] && AsciiUpper(p[i]) != AsciiUpper(q[i])) return false;
    return true;
}

}  // namespace

QStringView TRecordRows::Field(int row, int column) const {
    static const QStringList headings = QString::fromLatin1(kLogHeader).split(';');
    if (column < 0 || column >= kTdsFields || row < 0 || row >= RowCount()) return {};
    if (row == 0) return headings[column];
    return records_[size_t(row - 1)].f[size_t(column)];
}

int FindDuplicate(const TDupRows& rows, const DupQuery& query) {
    if (query.call.isEmpty()) return 0;
    const int count = rows.RowCount();
    for (int r = 1; r < count; ++r) {
        // The call decides nearly every row; the other columns are read only when it matches.
        if (!EqualAsciiNoCase(query.call, rows.Field(r, dsCall - 1))) continue;
        if ((query.mask & dcBand) && rows.Field(r, dsBand - 1) != query.band) continue;
        if ((query.mask & dcMode) && !EqualAsciiNoCase(query.mode, rows.Field(r, dsMode - 1))) continue;
        if ((query.mask & dcDate) && rows.Field(r, dsDate - 1) != query.date) continue;
        return r;
    }
    return 0;
}

std::vector<std::pair<QString, QString>> DuplicateNoticeValues(const TDupRows& rows, int row) {
    std::vector<std::pair<QString, QString>> lines;
    lines.reserve(kTdsFields);
    for (int c = 0; c < kTdsFields; ++c)
        lines.emplace_back(QString::fromLatin1(kNoticeNames[c]), rows.Field(row, c).toString());
    return lines;
}

DupAnswer DupAnswerFromResult(int modalResult) {
    switch (modalResult) {
        case 2: return DupAnswer::Discard;
        case 3: return DupAnswer::Correct;
        default: return DupAnswer::GoOn;
    }
}

int DupNoticeKeyResult(QChar key) {
    if (key == '1') return 1;
    if (key == '2') return 2;
    if (key == '3') return 3;
    return 0;
}

DupCheckOptions ReadDupCheckOptions(const QString& options) {
    auto digit = [&](int i) { return options[i] >= '0' && options[i] <= '9'; };
    if (options.size() < 3 || !digit(0) || !digit(1) || !digit(2))
        throw platform::EConvertError(
            QString("Kivo.ini, [Doppel-Check] Options: \"%1\" sind nicht drei Ziffern 0 oder 1").arg(options));
    DupCheckOptions o;
    for (int bit = 0; bit < 3; ++bit)
        if (options[bit] == '1') o.mask |= 1u << bit;
    o.band = options[0] != '0';
    o.mode = options[1] != '0';
    o.date = options[2] != '0';
    return o;
}

}  // namespace kivo
