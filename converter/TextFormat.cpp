/*
 * Writes QSO records as a fixed-width text table. Each column is as wide as its longest heading or
 * value plus one space, so every record must go through Measure before AppendHeading and
 * AppendRecord run. The footer is right-aligned to the summed width, and lines end in CR LF.
 */
#include "TextFormat.h"

#include "HtmlFormat.h"
#include "platform/codec.h"

using namespace platform;

namespace converter {

TxtFestWriter::TxtFestWriter() {
    // Each width starts at the heading length plus one, so a four-letter heading gives 5.
    for (int i = 0; i < kTdsFields; ++i) widths_[size_t(i)] = int(ColumnHeadings()[i].size()) + 1;
}

void TxtFestWriter::Measure(const TDS& ds) {
    for (int i = 0; i < kTdsFields; ++i) {
        // Record field i+1 fills column i; a six-character value raises a width of 5 to 7.
        const int w = int(ds[i + 1].size()) + 1;
        if (w > widths_[size_t(i)]) widths_[size_t(i)] = w;
    }
}

int TxtFestWriter::TotalWidth() const {
    int sum = 0;
    for (int w : widths_) sum += w;
    return sum;
}

void TxtFestWriter::AppendHeading(QByteArray& out) const {
    for (int i = 0; i < kTdsFields; ++i) {
        const QString& h = ColumnHeadings()[i];
        AppendAnsi(out, h);
        out.append(qsizetype(widths_[size_t(i)] - h.size()), ' ');
    }
    out += "\r\n";
    // The rule of "~" spans the whole table, the sum of all column widths.
    out.append(qsizetype(TotalWidth()), '~');
    out += "\r\n";
}

void TxtFestWriter::AppendRecord(QByteArray& out, const TDS& ds) const {
    for (int i = 0; i < kTdsFields; ++i) {
        const QString& v = ds[i + 1];
        if (v.contains('\r') || v.contains('\n')) {
            QString t = v;
            t.replace("\r\n", " + ");
            t.replace('\r', " + ");
            t.replace('\n', " + ");
            AppendAnsi(out, t);
        } else {
            AppendAnsi(out, v);
        }
        // The padding counts the field as read, so a comment with line breaks runs longer.
        out.append(qsizetype(qMax(0, widths_[size_t(i)] - int(v.size()))), ' ');
    }
    out += "\r\n";
}

void TxtFestWriter::AppendFooter(QByteArray& out, const QString& footer) const {
    out += "\r\n";
    // Right-aligns the footer under the table; a footer longer than the table gets no padding.
    out.append(qsizetype(qMax(0, TotalWidth() - int(footer.size()))), ' ');
    AppendAnsi(out, footer);
    out += "\r\n";
}

}  // namespace converter
