#pragma once
// One lane of the soak: its own folder and pseudo-terminal pair, running one transfer after
// another between kesta-cli and t20-peer and judging how each ended.

#include <random>
#include <string>
#include <vector>

#include "bench/SoakCommon.h"

namespace kesta::soak {

class Lane {
public:
    Lane(const Settings& s, fs::path dir) : settings_(s), dir_(std::move(dir)) {
        fs::create_directories(dir_);
    }
    Result run(const Job& job);
    const fs::path& dir() const { return dir_; }

private:
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::vector<std::string> peerArgs(const Job& job, std::mt19937_64& rng);
    // Runs the transfer: kesta-cli with `cliArgs` (the device appended), the peer with
    // `peerArgs`, the signal of the scenario in between. False when a program would not start.
    bool transfer(const Job& job, std::mt19937_64& rng, std::vector<std::string> peerArgs,
                  std::vector<std::string> cliArgs, Result& r);
    void judgeProgram(const std::string& expected, Result& r);
    void judgeLookup(const std::string& sent, Result& r);
    void judgeReceive(const std::vector<std::string>& records, Result& r);
    bool rightMessage(const Job& job) const;

    const Settings& settings_;
    fs::path dir_;
    int cliStatus_ = -1;
    bool faultPlayed_ = false;
    int signal_ = 0;
    std::string cliErr_;
    std::string peerErr_;
    std::string device_;
};

}  // namespace kesta::soak
