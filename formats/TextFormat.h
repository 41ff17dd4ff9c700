#pragma once
// Fixed-width text: every column as wide as its longest value (or heading) plus one blank.
#include "logfile/LogFileAccess.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace converter {

class TxtFestWriter {
public:
    TxtFestWriter();
    // First pass: widens the columns for one record. A line break counts as its two characters.
    void Measure(const TDS& ds);
    const std::array<int, kTdsFields>& Widths() const { return widths_; }
    int TotalWidth() const;

    // Second pass: the heading and its rule, then one line per record (line breaks written as
    // " + "), then an empty line and the footer right-aligned to the total width.
    void AppendHeading(QByteArray& out) const;
    void AppendRecord(QByteArray& out, const TDS& ds) const;
    void AppendFooter(QByteArray& out, const QString& footer) const;

private:
    std::array<int, kTdsFields> widths_;
};

}  // namespace converter
