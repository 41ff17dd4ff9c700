// LoTW reports and eQSL inboxes on any bytes: every confirmation read has a call, band, mode and
// a QSL date, and no more confirmations than records.
#include "app/logic/confirmations.h"
#include "fuzzutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    const auto records = confirm::ReadAdifRecords(bytes);
    FUZZ_CHECK(qsizetype(records.size()) <= bytes.count('<'));
    const confirm::TReport r = confirm::ReadReport(bytes, "01.01.2030");
    FUZZ_CHECK(r.confirmations.size() + size_t(r.unreadable) <= records.size());
    for (const confirm::TConfirmation& c : r.confirmations)
        FUZZ_CHECK(!c.call.isEmpty() && !c.band.isEmpty() && !c.mode.isEmpty() && c.qslDate.size() == 10);
    return 0;
}
