// Names of the program folder as the file-types window reads them: a listed name has a
// lower-case data extension, the new name of a rename differs only after the last dot and
// stays a plain name of the folder whenever the old one was.
#include "app/logic/filetypes.h"
#include "fuzzutil.h"

#include "platform/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString name = platform::FromAnsi(fuzz::Bytes(data, size));
    const QString ext = kivo::FileExtOf(name);
    FUZZ_CHECK(!ext.contains('.') && !ext.contains('/'));
    if (kivo::IsDataFileName(name)) FUZZ_CHECK(ext == "csv" || ext == "log" || ext == "txt");
    for (const char* caption : {"CSV", "TXT", "LOG"}) {
        const QString renamed = kivo::WithExtension(name, caption);
        FUZZ_CHECK(renamed.left(name.lastIndexOf('.') + 1) == name.left(name.lastIndexOf('.') + 1));
        if (kivo::IsPlainFileName(name) && name.contains('.')) {
            FUZZ_CHECK(kivo::IsPlainFileName(renamed));
            FUZZ_CHECK(kivo::IsDataFileName(renamed));
        }
    }
    return 0;
}
