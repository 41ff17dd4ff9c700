// A log of any bytes, read through and repaired: a line with too many fields is the one
// error the reading may give, and a repaired log repairs to itself.
#include "fuzzutil.h"
#include "logfile/LogFileAccess.h"
#include "platform/exceptions.h"
#include "platform/sysutils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fixed clock: the repair puts today's date and time in place of unreadable ones.
    platform::SetClockForTesting(45000.5);
    const QString path = fuzz::ScratchFile("fuzz.log");
    fuzz::WriteFile(path, fuzz::Bytes(data, size));
    TLogFile log(path);
    bool tooManyFields = false;
    try {
        log.OpenForRead();
        TDS ds;
        while (log.ReadNext(ds)) {}
    } catch (const platform::ERangeError&) {
        tooManyFields = true;
    }
    log.CloseFile();
    try {
        TDS first;
        log.ReadAt(first, 1);
    } catch (const platform::ERangeError&) {
        FUZZ_CHECK(tooManyFields);
    }
    try {
        log.Repair();
    } catch (const platform::ERangeError&) {
        FUZZ_CHECK(tooManyFields);
        return 0;
    }
    FUZZ_CHECK(!tooManyFields);
    const QByteArray once = fuzz::ReadFile(path);
    log.Repair();
    FUZZ_CHECK(fuzz::ReadFile(path) == once);
    return 0;
}
