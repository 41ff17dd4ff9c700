#include "TextFormat.h"

#include "HtmlFormat.h"
#include "platform/codec.h"

#include <cstring>

using namespace platform;

namespace converter {

TxtFestWriter::TxtFestWriter() {
    for (int i = 0; i < kTdsFields; ++i) widths_[size_t(i)] = int(ColumnHeadings()[i].size()) + 1;
}

void TxtFestWriter::Measure(const TDS& ds) {
    for (int i = 0; i < kTdsFields; ++i) {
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
    out.append(qsizetype(TotalWidth()), '~');
    out += "\r\n";
}

void TxtFestWriter::AppendRecord(QByteArray& out, const TDS& ds) const {
    // Written in place: room for the longest the line can be (every character a line break),
    // then cut to what it is.
    qsizetype room = 2;
    for (int i = 0; i < kTdsFields; ++i) room += 3 * ds[i + 1].size() + qMax(0, widths_[size_t(i)] - int(ds[i + 1].size()));
    const qsizetype start = out.size();
    out.resize(start + room);
    char* const begin = out.data() + start;
    char* to = begin;
    for (int i = 0; i < kTdsFields; ++i) {
        const QString& v = ds[i + 1];
        const QChar* c = v.constData();
        for (qsizetype k = 0; k < v.size(); ++k) {
            const char16_t u = c[k].unicode();
            if (u != '\r' && u != '\n') { *to++ = AnsiChar(u); continue; }
            // Each line break (CR LF, or a CR or LF alone) is written as " + ".
            *to++ = ' '; *to++ = '+'; *to++ = ' ';
            if (u == '\r' && k + 1 < v.size() && c[k + 1] == '\n') ++k;
        }
        // The padding counts the field as read, so a comment with line breaks runs longer.
        const int pad = qMax(0, widths_[size_t(i)] - int(v.size()));
        std::memset(to, ' ', size_t(pad));
        to += pad;
    }
    *to++ = '\r';
    *to++ = '\n';
    out.truncate(start + (to - begin));
}

void TxtFestWriter::AppendFooter(QByteArray& out, const QString& footer) const {
    out += "\r\n";
    out.append(qsizetype(qMax(0, TotalWidth() - int(footer.size()))), ' ');
    AppendAnsi(out, footer);
    out += "\r\n";
}

}  // namespace converter
