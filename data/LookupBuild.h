#pragma once
// Making a lookup file from a table kept in a spreadsheet: the CSV columns go to the fields
// of the definition, and each row becomes one member in the file's mode. Fixed length: each
// value padded with blanks to its field at its offset, the member exactly its length.
// Delimited: the values with the delimiter between them. Lines end with CR LF.
//
// What does not fit is found with its CSV line and column: a value longer than its field
// (cut to it), a value holding the delimiter or a character the terminal cannot show (written
// as '?'), an empty or repeated key. Rows whose fields are all empty are left out.

#include <memory>
#include <string>
#include <vector>

#include "data/CsvReader.h"
#include "data/LookupFormat.h"
#include "template/Result.h"

namespace kesta::data {

struct LookupBuildOptions {
    bool header = false;  // the first row names the columns and is no member
    // Which CSV column each field takes, field 1 first, separated by commas: column numbers
    // from 1, or names from the header row; an empty entry leaves its field blank. Empty:
    // the columns in order.
    std::string columns;
    bool strict = false;  // only changes the wording: nothing is said to be cut or replaced
};

struct LookupBuildFinding {
    int line = 0;    // of the CSV file, from 1
    int column = 0;  // of the CSV file, from 1; 0 for the row as a whole
    std::string text;
};

struct LookupBuild {
    std::string bytes;  // the lookup file
    int members = 0;
    std::vector<LookupBuildFinding> findings;  // the reader's notices first, then row by row
};

// The same one row at a time, for a CSV of any size: of the rows before, only the keys are
// kept (to find a repeated one). The caller takes the members made and the findings after
// each row, the reader's notices being its own.
class LookupBuilder {
public:
    // Fails when the definition cannot take separate values (usableFormat) or the columns
    // cannot be matched to the fields; `header` is the first row when options.header.
    static Result<LookupBuilder> start(const LookupFormat& format, const CsvRow* header,
                                       const LookupBuildOptions& options);
    ~LookupBuilder();
    LookupBuilder(LookupBuilder&&) noexcept;

    // One row after the header; a blank row is left out.
    void add(const CsvRow& row);
    int members() const;
    // The members (with their CR LF) and the findings since the last take.
    std::string takeBytes();
    std::vector<LookupBuildFinding> takeFindings();

private:
    struct Impl;
    explicit LookupBuilder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Fails when the definition cannot take separate values (usableFormat) or the columns
// cannot be matched to the fields.
Result<LookupBuild> buildLookupFile(const LookupFormat& format, const CsvTable& table,
                                    const LookupBuildOptions& options);

}  // namespace kesta::data
