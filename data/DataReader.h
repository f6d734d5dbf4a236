#pragma once
// A received data file read one record at a time, for exports of files of any size: only
// the record being read is held. Line ends follow DataFile's rule: CR LF, or LF in a file
// with no CR at all.

#include <cstdint>
#include <string>
#include <string_view>

#include "template/InputFile.h"
#include "template/Result.h"

namespace kesta::data {

// The longest record taken. The terminal's are at most 251 bytes; a longer line is no data
// file of it, and holding it whole would make memory follow the input.
inline constexpr std::size_t kMaxRecordBytes = 1 << 20;

class DataReader {
public:
    // Opens `path` and finds its line ends (a file whose first 1 MiB holds no CR is looked
    // through for one). The failure names the file.
    Status open(const std::string& path);
    // The next record without its line end, valid until the next call; false at the end of
    // the file or on a failure (then `status` says which).
    bool next(std::string_view& record);
    // The line of the record `next` gave last, from 1.
    std::uint64_t line() const { return line_; }
    const Status& status() const { return status_; }
    // Back to the first record.
    Status rewind();
    // The bytes of the file read into records so far, for a progress bar.
    std::uint64_t consumed() const { return read_ - (buffer_.size() - pos_); }

private:
    bool fill();
    std::string path_;
    InputFile file_;
    std::string buffer_;
    std::size_t pos_ = 0;
    std::size_t searched_ = 0;  // bytes after pos_ known to hold no line end
    bool crlf_ = true;
    bool eof_ = false;
    std::uint64_t line_ = 0;
    std::uint64_t read_ = 0;
    Status status_;
};

}  // namespace kesta::data
