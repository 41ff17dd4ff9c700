// The ADIF reader on any bytes: it ends, every record has its power, and no record is made
// from nothing; read from a file a small window at a time it gives the same records. The
// bytes up to the first line end, taken as a log line, export as the record read from them.
#include "formats/AdifFormat.h"
#include "fuzzutil.h"
#include "platform/sysutils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    converter::AdifReader reader(bytes);
    const qsizetype tags = bytes.count('<');
    const QString path = fuzz::ScratchFile("in.adi");
    fuzz::WriteFile(path, bytes);
    converter::AdifReader streamed(path, 16 + qsizetype(size % 7));
    TDS ds, other;
    qsizetype records = 0;
    while (reader.Next(ds)) {
        FUZZ_CHECK(streamed.Next(other) && other == ds);
        ++records;
        FUZZ_CHECK(records <= tags);  // each record holds at least one item
        FUZZ_CHECK(ds[dsNr].isEmpty());
        FUZZ_CHECK(ds[dsTxPwr].endsWith('W'));
        converter::AdifReader::HasRequiredFields(ds);
    }
    FUZZ_CHECK(!streamed.Next(other));

    static const bool clock = (platform::SetClockForTesting(platform::EncodeDate(2026, 12, 15)), true);
    (void)clock;
    const qsizetype lf = bytes.indexOf('\n');
    const QByteArray line = lf < 0 ? bytes : bytes.left(lf);
    QByteArray direct, asRead;
    TDS scratch;
    const bool fits = converter::AppendAdifRecordOfLine(direct, std::string_view(line.constData(), size_t(line.size())), scratch);
    FUZZ_CHECK(fits == TLogFile::SplitLine(line.constData(), line.size(), other));
    if (fits) {
        converter::AppendAdifRecord(asRead, other);
        FUZZ_CHECK(direct == asRead);
    }
    return 0;
}
