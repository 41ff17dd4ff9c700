// The ini reader on any bytes: written and read back, the file is the same.
#include "fuzzutil.h"
#include "platform/inifile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::ScratchFile("fuzz.ini");
    fuzz::WriteFile(path, fuzz::Bytes(data, size));
    const platform::TMemIniFile ini(path);
    const QByteArray written = ini.ToBytes();
    for (const QString& section : ini.ReadSections()) {
        FUZZ_CHECK(ini.SectionExists(section));
        for (const QString& key : ini.ReadSection(section)) FUZZ_CHECK(ini.ValueExists(section, key));
    }
    fuzz::WriteFile(path, written);
    const platform::TMemIniFile again(path);
    FUZZ_CHECK(again.ToBytes() == written);
    return 0;
}
