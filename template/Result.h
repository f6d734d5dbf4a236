#pragma once
// "Failed, and why": the one shape for every function that can fail. A Status is ok or holds
// the reason in words for the user; a Result<T> holds a value or such a reason.

#include <optional>
#include <string>
#include <utility>

namespace kesta {

class [[nodiscard]] Status {
public:
    Status() = default;  // ok
    static Status failure(std::string reason) {
        Status s;
        s.failed_ = true;
        s.reason_ = std::move(reason);
        return s;
    }
    // A failure that also says which of a function's cases it is, for callers that act on
    // the case: `Kind` is that function's enum, whose value 0 means "ok".
    template <class Kind>
    static Status failure(Kind kind, std::string reason) {
        Status s = failure(std::move(reason));
        s.kind_ = static_cast<int>(kind);
        return s;
    }
    // The failure of a system call, in the system's words (strerror of `error`).
    static Status fromErrno(int error);

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& reason() const { return reason_; }
    // The case given with the failure; Kind's 0 when ok or when none was given.
    template <class Kind>
    Kind kind() const {
        return static_cast<Kind>(kind_);
    }

private:
    bool failed_ = false;
    int kind_ = 0;
    std::string reason_;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}            // NOLINT: implicit by design
    Result(Status failure) : status_(std::move(failure)) {}  // NOLINT: implicit by design

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& reason() const { return status_.reason(); }
    const Status& status() const { return status_; }
    template <class Kind>
    Kind kind() const {
        return status_.kind<Kind>();
    }

    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

private:
    std::optional<T> value_;
    Status status_;
};

}  // namespace kesta
