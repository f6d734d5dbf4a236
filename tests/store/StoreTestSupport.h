#pragma once
// An archive folder made of named files, and the store under test on either back end.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "data/DataFile.h"
#include "store/RecordStore.h"
#include "tests/store/StoreServer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace kesta::test {

// Archive files by name, each holding records (CR LF after each).
inline void writeArchive(const std::string& folder,
                         const std::map<std::string, std::string>& files) {
    ::mkdir(folder.c_str(), 0700);
    for (const auto& [name, bytes] : files) writeFileBytes(folder + "/" + name, bytes);
}

// `count` records "<tag>-<n>,<n>" as a data file's bytes.
inline std::string someRecords(const std::string& tag, int count) {
    std::string bytes;
    for (int i = 1; i <= count; ++i)
        bytes += tag + "-" + std::to_string(i) + "," + std::to_string(i) + "\r\n";
    return bytes;
}

// Every stored record, put together again as the bytes of its archive file: name -> bytes.
// Lines must come in order from 1, each once.
inline std::map<std::string, std::string> storedFiles(store::RecordStore& s) {
    std::map<std::string, std::string> out;
    std::map<std::string, std::int64_t> lastLine;
    const auto rows = s.records({});
    EXPECT_TRUE(rows) << rows.reason();
    if (!rows) return out;
    for (const store::StoredRecord& r : *rows) {
        EXPECT_EQ(r.line, lastLine[r.archiveFile] + 1) << r.archiveFile;
        lastLine[r.archiveFile] = r.line;
        out[r.archiveFile] += r.raw + "\r\n";
    }
    return out;
}

enum class Backend { Sqlite, Postgres };

inline std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// A fresh store of the test's back end: an SQLite file in the test's folder, or a new
// database on the test server.
class StoreOnBothBackends : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // The feed's lists of this test alone.
        ::setenv("XDG_DATA_HOME", dir.file("data-home").c_str(), 1);
        if (GetParam() == Backend::Sqlite) {
            uri = dir.file("records.sqlite");
        } else {
            KESTA_NEED_POSTGRES(uri);
        }
        where = *store::StoreLocation::parse(uri);
    }
    std::unique_ptr<store::RecordStore> open(int upTo = store::kSchemaVersion) {
        auto s = store::openStore(where, {upTo});
        EXPECT_TRUE(s) << s.reason();
        return s ? std::move(*s) : nullptr;
    }
    std::string archive() const { return dir.file("received"); }

    TempDir dir;
    std::string uri;
    store::StoreLocation where;
};

}  // namespace kesta::test
