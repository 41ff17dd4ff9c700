// The ADIF reader on any bytes: it ends, every record has its power, and no record is made
// from nothing.
#include "converter/AdifFormat.h"
#include "fuzzutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    converter::AdifReader reader(bytes);
    const qsizetype tags = bytes.count('<');
    TDS ds;
    qsizetype records = 0;
    while (reader.Next(ds)) {
        ++records;
        FUZZ_CHECK(records <= tags);  // each record holds at least one item
        FUZZ_CHECK(ds[dsNr].isEmpty());
        FUZZ_CHECK(ds[dsTxPwr].endsWith('W'));
        converter::AdifReader::HasRequiredFields(ds);
    }
    return 0;
}
