// The reading back of a written workbook on any bytes: an answer, never a crash, and a file
// that is no zip is never whole.
#include "fuzzutil.h"
#include "platform/xlsxapplication.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::ScratchFile("fuzz.xlsx");
    const QByteArray bytes = fuzz::Bytes(data, size);
    fuzz::WriteFile(path, bytes);
    const QString problem = platform::XlsxWorkbookProblem(path, {79});
    FUZZ_CHECK(!problem.isEmpty() || bytes.contains("PK\x05\x06"));
    return 0;
}
