// The Cabrillo reader on any bytes: a log it reads is one QSO a QSO line at most, every QSO has
// band, mode, date, time and call, and the section reader takes anything.
#include "formats/CabrilloFormat.h"
#include "fuzzutil.h"
#include "platform/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    try {
        const cabrillo::TLog log = cabrillo::ReadLog(bytes);
        FUZZ_CHECK(qsizetype(log.qsos.size()) <= bytes.count('\n') + 1);
        for (const TDS& ds : log.qsos)
            for (int f : {dsDate, dsUtc, dsBand, dsMode, dsCall}) FUZZ_CHECK(!ds[f].isEmpty());
    } catch (const platform::EConvertError&) {
    }
    const cabrillo::TSettings s = cabrillo::ReadSection(bytes);
    FUZZ_CHECK(cabrillo::ReadSection(cabrillo::BuildSection(s)).exchange == s.exchange);
    return 0;
}
