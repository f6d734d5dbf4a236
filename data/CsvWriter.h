#pragma once
// Comma-separated values as spreadsheets read them: UTF-8 (with a byte-order mark only when
// asked for), lines ended by CR LF, a header line of the column titles, every record padded
// to the same number of fields. A field holding a comma, a quote, CR or LF is put in quotes,
// its quotes doubled.

#include <string>
#include <string_view>

#include "data/DataFile.h"
#include "data/ExportColumns.h"
#include "data/TableOutput.h"
#include "data/TableWriter.h"
#include "template/Result.h"

namespace kesta::data {

// One field as it goes into a CSV line (already UTF-8).
std::string csvField(std::string_view text);

class CsvWriter : public TableWriter {
public:
    CsvWriter(const ExportColumns& columns, const TableOptions& options);
    // Opens the output (see TableOutput) and writes the header line.
    Status open(const std::string& path);
    Status add(const TableRecord& record) override;
    Status finish() override;
    const TableOutput& output() const { return out_; }

private:
    void field(bool first, std::string_view text);
    const ExportColumns columns_;
    const TableOptions options_;
    TableOutput out_;
};

// The whole CSV text of `file` under `columns`' titles.
std::string csvText(const DataFile& file, const ExportColumns& columns);

// Writes the CSV of `file` to `path` through the atomic writer; the failure names the file.
Status writeCsv(const std::string& path, const DataFile& file, const ExportColumns& columns,
                const TableOptions& options = {});

}  // namespace kesta::data
