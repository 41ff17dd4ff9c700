// A log of any bytes, read through and repaired: a line with too many fields is the one
// error the reading may give, a file that is no log (a NUL byte, or text without a single
// ";") is told by exactly the rule and never written to, NUL bytes a crash left after the last
// complete line refuse the reading but are removed by the repair, and a repaired log repairs
// to itself.
#include "fuzzutil.h"
#include "logfile/LogFileAccess.h"
#include "platform/exceptions.h"
#include "platform/sysutils.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fixed clock: the repair puts today's date and time in place of unreadable ones.
    platform::SetClockForTesting(45000.5);
    const QString path = fuzz::ScratchFile("fuzz.log");
    const QByteArray bytes = fuzz::Bytes(data, size);
    fuzz::WriteFile(path, bytes);
    const bool text = std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return c != '\r' && c != '\n'; });
    // Crash residue: NUL bytes from just after a line end to the end of the file, and no others.
    const qsizetype firstNul = bytes.indexOf('\0');
    const bool residue = firstNul > 0 && bytes[firstNul - 1] == '\n' &&
                         std::all_of(bytes.cbegin() + firstNul, bytes.cend(), [](char c) { return c == '\0'; });
    const bool noLog = (firstNul >= 0 && !residue) || (text && !bytes.contains(';'));
    TLogFile log(path);
    bool tooManyFields = false;
    bool refused = false;
    log.OpenForRead();
    try {
        try {
            TDS ds;
            while (log.ReadNext(ds)) {}
        } catch (const platform::ERangeError&) {
            tooManyFields = true;
        }
        log.CheckIsLog();
    } catch (const ENoLogFile&) {
        refused = true;
    }
    log.CloseFile();
    FUZZ_CHECK(refused == (noLog || residue));
    try {
        TDS first;
        log.ReadAt(first, 1);
    } catch (const platform::ERangeError&) {
        FUZZ_CHECK(tooManyFields);
    }
    try {
        log.Repair();
    } catch (const ENoLogFile&) {
        FUZZ_CHECK(noLog);
        FUZZ_CHECK(fuzz::ReadFile(path) == bytes);
        return 0;
    } catch (const platform::ERangeError&) {
        FUZZ_CHECK(tooManyFields && !noLog);
        return 0;
    }
    FUZZ_CHECK(!tooManyFields && !noLog);
    const QByteArray once = fuzz::ReadFile(path);
    FUZZ_CHECK(!once.contains('\0'));
    log.Repair();
    FUZZ_CHECK(fuzz::ReadFile(path) == once);
    return 0;
}
