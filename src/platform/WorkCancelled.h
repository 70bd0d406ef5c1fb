#pragma once
// Long work that reports its progress to a callback stops with this exception when the callback
// says the user cancelled. It carries no message: cancelling is no failure to report.

#include <exception>

class tWorkCancelled final : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};
