// A design written as text, from outside: read as `kesta-cli build` reads it. Whatever the
// text holds, build either refuses it with errors that each have a place (and then makes no
// bytes), or makes a file whose own text builds back into that very file.

#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "template/DesignText.h"

using namespace kesta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    const text::BuildResult built = text::buildDesign(source);
    if (!built.ok()) {
        KESTA_FUZZ_CHECK(built.bytes.empty());
        for (const text::TextError& e : built.errors)
            KESTA_FUZZ_CHECK(e.line >= 1 && e.column >= 1 && !e.message.empty());
        return 0;
    }
    KESTA_FUZZ_CHECK(built.bytes.size() >= 8 && built.bytes.size() <= text::kMaxDesignFileSize);
    const auto file = text::designFromFile(built.bytes);
    KESTA_FUZZ_CHECK(file.has_value());
    // A residue may clear the extra block's marker: such a file is taken as Open takes it,
    // upgraded, and its text is that of the upgraded file.
    KESTA_FUZZ_CHECK(file->upgraded || file->bytes == built.bytes);
    for (bool all : {false, true}) {
        const text::BuildResult again = text::buildDesign(text::designText(*file, {all}));
        KESTA_FUZZ_CHECK(again.ok());
        KESTA_FUZZ_CHECK(again.bytes == file->bytes);
        // Without the run-time bytes: the file as it was before it was tried.
        const text::BuildResult fresh = text::buildDesign(text::designText(*file, {all, false}));
        KESTA_FUZZ_CHECK(fresh.ok());
        KESTA_FUZZ_CHECK(fresh.bytes == text::withoutRuntime(*file).bytes);
    }
    return 0;
}
