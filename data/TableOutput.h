#pragma once
// Where a text table goes: a file through the atomic writer, stdout, or a string. Bytes are
// gathered in a buffer of 64 KiB, so a record costs no system call.

#include <string>
#include <string_view>

#include "template/AtomicFile.h"
#include "template/Result.h"

namespace kesta::data {

class TableOutput {
public:
    // "-" is stdout; an empty path collects the bytes in text().
    Status open(const std::string& path);
    void append(std::string_view bytes) { buffer_.append(bytes); }
    void append(char c) { buffer_.push_back(c); }
    // Writes the buffer out once it is full; the failure names the output.
    Status flushIfFull() { return buffer_.size() >= kBufferSize ? flush() : Status(); }
    // Writes what is left and puts a file in place.
    Status commit();
    const std::string& text() const { return buffer_; }
    // The name failures begin with.
    const std::string& name() const { return name_; }

private:
    static constexpr std::size_t kBufferSize = 64 * 1024;
    enum class Kind { Text, Stdout, File };
    Status flush();
    Status failed(const std::string& reason) const;

    Kind kind_ = Kind::Text;
    std::string name_;
    std::string buffer_;
    AtomicWriter file_;
};

}  // namespace kesta::data
