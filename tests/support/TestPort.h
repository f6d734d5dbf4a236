#pragma once
// The test's own end of a pseudo-terminal: opened raw like a serial port, every read bounded.

#include <string>

namespace kesta::test {

class TestPort {
public:
    explicit TestPort(const std::string& path);
    ~TestPort();
    TestPort(const TestPort&) = delete;
    TestPort& operator=(const TestPort&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    void send(const std::string& bytes);
    // The bytes up to and including the first CR, or what came before `timeoutMs` passed.
    std::string readUntilCR(int timeoutMs);
    // Exactly `count` bytes, or what came before `timeoutMs` passed.
    std::string readCount(std::size_t count, int timeoutMs);
    void close();

private:
    std::string read(std::size_t count, bool toCR, int timeoutMs);
    int fd_ = -1;
};

}  // namespace kesta::test
