#pragma once
// A run-time failure of a platform call or of the program's own code: a number and a
// description, because the error log writes both. Code traps these only where the
// program's design says it traps; every Qt event handler, timer slot and skin command
// entry point is a boundary that none crosses.
#include <stdexcept>
#include <string>

namespace lv {

class RuntimeFailure : public std::runtime_error {
public:
    RuntimeFailure(int number, const std::string& description)
        : std::runtime_error(description), number_(number), description_(description) {}
    int number() const { return number_; }
    const std::string& description() const { return description_; }

private:
    int number_;
    std::string description_;
};

// Numbers of the failures the program itself raises (the classic run-time error codes).
namespace failure {
constexpr int Overflow = 6;
constexpr int SubscriptOutOfRange = 9;
constexpr int TypeMismatch = 13;
constexpr int BadFileNameOrNumber = 52;
constexpr int FileNotFound = 53;
constexpr int BadFileMode = 54;
constexpr int DiskFull = 61;
constexpr int InputPastEndOfFile = 62;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccessError = 75;
constexpr int PathNotFound = 76;
constexpr int InvalidProcedureCall = 5;
constexpr int InvalidPropertyValue = 380;
constexpr int SetNotSupportedAtRuntime = 382;
constexpr int SetNotPermitted = 387;
constexpr int AutomationError = 440;
constexpr int ObjectRequired = 424;
}  // namespace failure

// Runs f and drops any failure: for the few places whose failures are reported to nobody.
template <class F>
void dropFailures(F&& f) noexcept {
    try {
        f();
    } catch (...) {
    }
}

}  // namespace lv
