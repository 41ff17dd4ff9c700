// The call-book library's database reader on any text. The first line is the call sign asked
// for, the rest the database. The answer always ends within its buffer and reads back; a
// database that passes the check never answers a format error.
#include "callbook/CallBookAccess.h"
#include "database.h"
#include "fuzzutil.h"
#include "raccd32a.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzz::Bytes(data, size);
    const qsizetype eol = input.indexOf('\n');
    const QByteArray key = eol < 0 ? QByteArray() : input.left(eol);
    QByteArray database = eol < 0 ? input : input.mid(eol + 1);
    if (database.isEmpty()) return 0;  // fmemopen takes no empty buffer

    FILE* f = fmemopen(database.data(), size_t(database.size()), "rb");
    if (!f) return 0;
    const int format = racc_check_stream(f);
    FUZZ_CHECK(format == 0 || format == 1);

    if (key.contains('\0') || !racc_valid_key(key.constData())) {
        std::fclose(f);
        return 0;
    }
    std::rewind(f);
    char answer[RACC_ANSWER_SIZE + 1];
    std::memset(answer, 'x', sizeof answer);
    const int code = racc_lookup_stream(f, key.constData(), answer);
    std::fclose(f);
    FUZZ_CHECK(answer[RACC_ANSWER_SIZE] == 'x');
    FUZZ_CHECK(code == RACC_OK || code == RACC_NOT_FOUND || code == RACC_BAD_FORMAT);
    if (format == 0) FUZZ_CHECK(code != RACC_BAD_FORMAT);
    if (code != RACC_OK) return 0;

    TCallInfo info;
    callbook::ReadAnswer(answer, RACC_ANSWER_SIZE, info);
    FUZZ_CHECK(info.CallText.compare(QString::fromLatin1(key), Qt::CaseInsensitive) == 0);
    return 0;
}
