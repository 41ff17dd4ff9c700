#include "LogLines.h"

#include "platform/exceptions.h"
#include "platform/memory.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <exception>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#ifdef __SSE2__
#include <immintrin.h>
#endif

using namespace platform;

void ReadRecordLines(const QString& fileName, const std::function<void(const char*, qsizetype)>& add) {
    TLogFile::LineReader reader(fileName);
    const char* d;
    qsizetype n;
    reader.Next(d, n);  // the header, unread
    try {
        while (reader.Next(d, n)) {
            if (TLogFile::CountSeparators(d, n) >= kTdsFields) reader.TooManyFields();
            add(d, n);
        }
    } catch (const ERangeError&) {
        reader.CheckIsLog();  // also a list too large for its rows: a file that is no log is told as such
        throw;
    }
    reader.CheckIsLog();
}

namespace {

// A block is checked right after it is read, while its bytes are still in the core's cache.
constexpr qint64 kBlock = qint64(1) << 19;
// Each part's spans go straight into the caller's lines, into room for a line of this length
// on average unless samples of the file tell better; only the lines beyond it are kept apart.
constexpr int kLineBytes = 80;

enum Wrong { kRight, kTooLong, kTooManyFields };

// One part of the file read and checked: its complete lines are those after its
// first line end; the bytes before it end a line that began in a part before.
struct Piece {
    qint64 begin = 0, end = 0;  // the bytes asked for
    qint64 got = 0;             // read; less than asked where the file ended sooner
    int error = 0;              // errno of a failed read
    std::exception_ptr failure;
    qint64 firstEnd = -1, lastEnd = -1;  // its first and last line end
    // Its complete lines, up to the first wrong one: in its room, then beyond it.
    TLineSpan* room = nullptr;
    size_t roomAt = 0, roomSize = 0, inRoom = 0;
    std::vector<TLineSpan> beyond;
    Wrong wrong = kRight;  // the line after them
    bool nul = false, text = false, separator = false;
};

class Scanner {
public:
    Scanner(const char* base, Piece& piece) : b_(base), p_(piece) {}

    void Scan(qint64 from, qint64 to) {
        const char* b = b_;
        for (qint64 i = from; !p_.text && i < to; ++i) p_.text = b[i] != '\r' && b[i] != '\n';
        qint64 i = from;
#if defined(__x86_64__) && defined(__GNUC__)
        static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
        i = wide ? Words32(i, to) : Words16(i, to);
#elif defined(__SSE2__)
        i = Words16(i, to);
#endif
        for (; i < to; ++i) {
            const char c = b[i];
            if (c == '\n') {
                LineEnd(i);
            } else if (c == ';') {
                ++count_;
                p_.separator = true;
            } else if (c == 0) {
                p_.nul = true;
            }
        }
    }

private:
    // 64 bytes at a time: a bit for each line end, ";" and NUL; the ";" of a line are counted
    // between its ends. Where they stopped is returned.
    [[gnu::always_inline]] inline void Word(qint64 at, quint64 ends, quint64 semis, quint64 nuls) {
        p_.nul |= nuls != 0;
        p_.separator |= semis != 0;
        while (ends) {
            const int bit = std::countr_zero(ends);
            const quint64 before = (quint64(1) << bit) - 1;
            count_ += std::popcount(semis & before);
            semis &= ~before;
            LineEnd(at + bit);
            ends &= ends - 1;
        }
        count_ += std::popcount(semis);
    }
#ifdef __SSE2__
    qint64 Words16(qint64 i, qint64 to) {
        const __m128i lf = _mm_set1_epi8('\n'), semi = _mm_set1_epi8(';'), zero = _mm_setzero_si128();
        for (; i + 64 <= to; i += 64) {
            quint64 ends = 0, semis = 0, nuls = 0;
            for (int k = 0; k < 4; ++k) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b_ + i + 16 * k));
                ends |= quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))) << (16 * k);
                semis |= quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, semi)))) << (16 * k);
                nuls |= quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)))) << (16 * k);
            }
            Word(i, ends, semis, nuls);
        }
        return i;
    }
#endif
#if defined(__x86_64__) && defined(__GNUC__)
    [[gnu::always_inline]] __attribute__((target("avx2"))) static inline quint64 Mask32(__m256i lo, __m256i hi, __m256i c) {
        return quint64(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, c)))) |
               quint64(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, c)))) << 32;
    }
    // The same with AVX2, and popcnt for the counts, on the cores that have them.
    __attribute__((target("avx2,popcnt"))) qint64 Words32(qint64 i, qint64 to) {
        const __m256i lf = _mm256_set1_epi8('\n'), semi = _mm256_set1_epi8(';'), zero = _mm256_setzero_si256();
        for (; i + 64 <= to; i += 64) {
            const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b_ + i));
            const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b_ + i + 32));
            Word(i, Mask32(lo, hi, lf), Mask32(lo, hi, semi), Mask32(lo, hi, zero));
        }
        return i;
    }
#endif

    void LineEnd(qint64 at) {
        if (start_ < 0) {
            p_.firstEnd = at;
        } else if (p_.wrong == kRight) {
            qint64 size = at - start_;
            if (size > 0 && b_[at - 1] == '\r') --size;
            if (size > kMaxLogLineBytes) {
                p_.wrong = kTooLong;
            } else if (count_ >= kTdsFields) {
                p_.wrong = kTooManyFields;
            } else {
                const TLineSpan span{quint32(start_), quint32(size)};
                if (p_.inRoom < p_.roomSize) p_.room[p_.inRoom++] = span;
                else p_.beyond.push_back(span);
            }
        }
        p_.lastEnd = at;
        start_ = at + 1;
        count_ = 0;
    }

    const char* b_;
    Piece& p_;
    qint64 start_ = -1;  // where the current line began; none before the part's first line end
    qint64 count_ = 0;   // its ";" so far
};

// Reads and checks one part, a block at a time; errors are kept for the caller.
void ReadPiece(int fd, char* base, Piece& p, qint64 block) noexcept {
    try {
        Scanner scanner(base, p);
        qint64 at = p.begin;
        while (at < p.end) {
            const qint64 want = std::min(block, p.end - at);
            qint64 got = 0;
            while (got < want) {
                const ssize_t r = ::pread(fd, base + at + got, size_t(want - got), at + got);
                if (r < 0 && errno == EINTR) continue;
                if (r < 0) {
                    p.error = errno;
                    return;
                }
                if (r == 0) break;
                got += r;
            }
            scanner.Scan(at, at + got);
            at += got;
            p.got = at - p.begin;
            if (got < want) return;  // the file ended sooner
        }
    } catch (...) {
        p.failure = std::current_exception();
    }
}

// The room for each part's spans from what a line takes in three samples of the file, a
// little less so that the lines mostly fit: too much room is memory the rows never use.
qint64 LineBytes(int fd, qint64 size) {
    constexpr qint64 kSample = 16384;
    if (size < 4 * kSample) return kLineBytes;
    std::vector<char> sample(static_cast<size_t>(kSample));
    qint64 bytes = 0, ends = 0;
    for (const qint64 at : {qint64(0), size / 2, size - kSample}) {
        const ssize_t r = ::pread(fd, sample.data(), sample.size(), at);
        if (r <= 0) continue;
        bytes += r;
        ends += std::count(sample.data(), sample.data() + r, '\n');
    }
    return ends > 0 ? std::clamp<qint64>(bytes / ends * 15 / 16, 16, kLineBytes * 16) : kLineBytes;
}

[[noreturn]] void ReadError(const QString& fileName, int error) {
    throw EInOutError(QString("%1 \"%2\": %3").arg("Log-Datei kann nicht gelesen werden", fileName, qt_error_string(error)));
}

}  // namespace

bool ReadWholeLog(const QString& fileName, QByteArray& bytes, std::vector<TLineSpan>& lines, TWholeLogSplit split) {
    QFile file(fileName);
    // As LineReader: the same errors for a log that cannot be opened.
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        throw EInOutError(QString("%1 \"%2\": %3")
                              .arg("Log-Datei kann nicht zum Lesen ge\u00f6ffnet werden", fileName,
                                   QFileInfo::exists(fileName) ? file.errorString() : QString("Datei existiert nicht")));
    const int fd = file.handle();
    struct stat st {};
    if (::fstat(fd, &st) != 0) ReadError(fileName, errno);
    constexpr qint64 kMaxBytes = std::numeric_limits<quint32>::max();
    const qint64 size = st.st_size;
    if (size > kMaxBytes) return false;
    const qint64 block = split.block > 0 ? split.block : kBlock;
    const qint64 lineBytes = split.lineBytes > 0 ? split.lineBytes : LineBytes(fd, size);

    bytes.resize(qsizetype(size));
    platform::AdviseLargePages(bytes.data(), size_t(size));
    char* base = bytes.data();
    const int count = split.pieces > 0 ? split.pieces : 1;
    std::vector<Piece> pieces(static_cast<size_t>(count));

    // The spans go straight into lines, each part's into its own stretch; the stretches close
    // up in order when all are done.
    const size_t origin = lines.size();
    struct Restore {  // an error before the lines are in order leaves lines as they were
        std::vector<TLineSpan>& lines;
        size_t size;
        ~Restore() { if (lines.size() > size) lines.resize(size); }
    } restore{lines, origin};
    size_t room = origin;
    for (int k = 0; k < count; ++k) {
        Piece& p = pieces[size_t(k)];
        p.begin = size * k / count;
        p.end = size * (k + 1) / count;
        p.roomAt = room;
        p.roomSize = size_t((p.end - p.begin) / lineBytes + 1);
        room += p.roomSize;
    }
    lines.resize(room);
    platform::AdviseLargePages(lines.data() + origin, (room - origin) * sizeof(TLineSpan));
    for (Piece& p : pieces) p.room = lines.data() + p.roomAt;
    // The parts one after another on this thread: on all cores they saved too little to be seen
    // (some 20 ms at a million QSOs).
    for (Piece& p : pieces) ReadPiece(fd, base, p, block);
    // The file as it was read: up to the first part that found its end sooner, or on to where
    // it ends now when it grew.
    qint64 total = 0;
    size_t used = 0;
    bool shorter = false;
    for (Piece& p : pieces) {
        ++used;
        if (p.error) ReadError(fileName, p.error);
        if (p.failure) std::rethrow_exception(p.failure);
        total = p.begin + p.got;
        if (p.got < p.end - p.begin) {
            shorter = true;
            break;
        }
    }
    pieces.resize(used);
    if (!shorter) {
        const qint64 grown = total;
        bytes.resize(qsizetype(total));
        std::vector<char> chunk(size_t(std::min<qint64>(block, qint64(1) << 16)));
        for (;;) {
            const ssize_t r = ::pread(fd, chunk.data(), chunk.size(), total);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) ReadError(fileName, errno);
            if (r == 0) break;
            total += r;
            if (total > kMaxBytes) {
                bytes.clear();
                return false;
            }
            bytes.append(chunk.data(), qsizetype(r));
        }
        if (total > grown) {
            Piece& more = pieces.emplace_back();  // its lines all beyond the room
            more.begin = grown;
            more.end = more.got = total;
            Scanner(bytes.constData(), more).Scan(grown, total);
        }
    }
    // A file cut short meanwhile may have given NUL bytes past its new end (the system clears
    // the rest of the page it was cut in): they are not part of it.
    if (::fstat(fd, &st) == 0 && st.st_size < total) {
        total = st.st_size;
        while (!pieces.empty() && pieces.back().begin >= total) pieces.pop_back();
        if (!pieces.empty()) {
            Piece& last = pieces.back();
            // Its lines and what it found again, over what is left of it.
            Piece again;
            again.begin = last.begin;
            again.end = again.got = total;
            again.room = last.room;
            again.roomAt = last.roomAt;
            again.roomSize = last.roomSize;
            Scanner(bytes.constData(), again).Scan(again.begin, total);
            last = std::move(again);
        }
    }
    bytes.resize(qsizetype(total));
    base = bytes.data();

    // What tells a log from other files, as LineReader::CheckIsLog; it comes before every error
    // of a line.
    bool nul = false, text = false, separator = false;
    for (const Piece& p : pieces) {
        nul |= p.nul;
        text |= p.text;
        separator |= p.separator;
    }
    if (nul) {
        // Crash residue only when the first NUL byte starts a line after a complete one and
        // nothing but NUL bytes follow it.
        const qint64 first = static_cast<const char*>(std::memchr(base, 0, size_t(total))) - base;
        bool residue = first > 0 && base[first - 1] == '\n';
        for (qint64 i = first; residue && i < total; ++i) residue = base[i] == 0;
        throw ENoLogFile(fileName, residue ? ENoLogFile::CrashResidue : ENoLogFile::NulByte);
    }
    if (text && !separator) throw ENoLogFile(fileName, ENoLogFile::NoSeparator);

    // The lines in order up to the first wrong one: first where each goes, then the parts'
    // stretches moved there (those moving up from the last, then those moving down from the
    // first, so that none lands on one not yet moved), then the lines kept apart.
    struct Segment {
        Piece* piece;  // its lines; none: the one line
        TLineSpan line;
        size_t at;
    };
    std::vector<Segment> segments;
    segments.reserve(2 * pieces.size() + 1);
    size_t at = origin;
    qint64 line = 0;  // lines so far, the header among them
    Wrong wrong = kRight;
    auto one = [&](qint64 start, qint64 end) {
        qint64 n = end - start;
        if (n > 0 && base[end - 1] == '\r') --n;
        ++line;
        if (n > kMaxLogLineBytes) wrong = kTooLong;
        else if (line > 1 && TLogFile::CountSeparators(base + start, n) >= kTdsFields) wrong = kTooManyFields;
        if (wrong != kRight || line == 1) return;  // the header, unread
        segments.push_back({nullptr, TLineSpan{quint32(start), quint32(n)}, at++});
    };
    qint64 pending = 0;  // where the line not yet ended began
    for (Piece& p : pieces) {
        if (p.firstEnd < 0) continue;  // the line goes on through all of the part
        one(pending, p.firstEnd);
        if (wrong != kRight) break;
        segments.push_back({&p, {}, at});
        at += p.inRoom + p.beyond.size();
        line += qint64(p.inRoom + p.beyond.size());
        if (p.wrong != kRight) {
            wrong = p.wrong;
            ++line;
            break;
        }
        pending = p.lastEnd + 1;
    }
    if (wrong == kRight && pending < total) one(pending, total);  // the last line, without its line end

    if (at > lines.size()) lines.resize(at);
    TLineSpan* out = lines.data();
    auto move = [&](const Segment& s) {
        std::memmove(out + s.at, out + s.piece->roomAt, s.piece->inRoom * sizeof(TLineSpan));
    };
    for (auto s = segments.rbegin(); s != segments.rend(); ++s)
        if (s->piece && s->at > s->piece->roomAt) move(*s);
    for (const Segment& s : segments)
        if (s.piece && s.at < s.piece->roomAt) move(s);
    for (const Segment& s : segments) {
        if (!s.piece) out[s.at] = s.line;
        else std::copy(s.piece->beyond.begin(), s.piece->beyond.end(), out + s.at + s.piece->inRoom);
    }
    lines.resize(at);
    restore.size = at;
    if (wrong == kTooLong) throw ERangeError(TLogFile::LineTooLongText(fileName, line));
    if (wrong == kTooManyFields) throw ERangeError(TLogFile::TooManyFieldsText(fileName, line));
    return true;
}
