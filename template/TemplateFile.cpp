#include "template/TemplateFile.h"

#include <cerrno>
#include <cstring>

#include "template/AtomicFile.h"
#include "template/InputFile.h"
#include "template/PageTable.h"
#include "template/TemplateRules.h"

namespace kesta {

void upgradeOldTemplate(ApplicationTemplate& t) {
    t.extra = kExtraDefaults;
    writeDefaultRows(t, PageId::RecordPrompt);
}

Status readTemplateFile(const std::string& path, ApplicationTemplate& t) {
    // A FIFO or a device would hang the open or read as an endless or empty file.
    InputFile file;
    if (Status opened = file.open(path); !opened)
        return Status::failure(ReadResult::CannotOpen, opened.reason());
    char signature[kSignatureSize];
    const long got = readFully(file.fd(), signature, sizeof signature);
    if (got < 0) return Status::failure(ReadResult::CannotOpen, std::strerror(errno));
    if (got != static_cast<long>(kSignatureSize) ||
        (std::memcmp(signature, kSignatureWritten, kSignatureSize) != 0 &&
         std::memcmp(signature, kSignatureOld, kSignatureSize) != 0)) {
        return Status::failure(
            ReadResult::FormatMismatch,
            std::string("it does not begin with ") + kSignatureWritten + " or " + kSignatureOld);
    }
    // Read into a copy of the template so that what lies beyond a short file's end keeps
    // the contents it had in memory; the reserved tail is never read.
    ApplicationTemplate copy = t;
    readFully(file.fd(), &copy, sizeof copy);
    t = copy;
    if (t.extra.marker != kExtraMarker) upgradeOldTemplate(t);
    return {};
}

std::vector<std::uint8_t> templateFileBytes(const ApplicationTemplate& t) {
    std::vector<std::uint8_t> bytes(kTemplateFileSize, 0);  // the reserved tail stays 0
    std::memcpy(bytes.data(), kSignatureWritten, kSignatureSize);
    std::memcpy(bytes.data() + kSignatureSize, &t, sizeof t);
    return bytes;
}

Status writeTemplateFile(const ApplicationTemplate& t, const std::string& path) {
    const std::vector<std::uint8_t> bytes = templateFileBytes(t);
    return replaceFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace kesta
