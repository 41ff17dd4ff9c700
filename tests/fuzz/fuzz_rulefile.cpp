// The contest rule files: any bytes read into rows and sections, and the rows and sections
// written and read back are the same.
#include "app/logic/contest.h"
#include "fuzzutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const RuleFileContent read = ReadRuleFile(fuzz::Bytes(data, size));
    FUZZ_CHECK(!read.rows.empty());
    FUZZ_CHECK(read.rows.size() <= size + 1);
    const RuleFileContent back = ReadRuleFile(BuildRuleFile(read.rows, read.sections));
    FUZZ_CHECK(!back.tooManyColumns);
    FUZZ_CHECK(back.rows == read.rows);
    FUZZ_CHECK(back.sections == read.sections);
    return 0;
}
