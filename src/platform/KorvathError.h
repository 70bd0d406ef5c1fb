#pragma once
// The one exception type of the program. It carries the user-facing key text (an English key for the
// translator, possibly with %s/%d placeholders) and the values that fill it, so that the place that
// shows the error can translate the key first and fill it afterwards.

#include <stdexcept>
#include <string>
#include <vector>

class KorvathError : public std::runtime_error {
public:
    explicit KorvathError(std::string key, std::vector<std::string> args = {});

    const std::string& key() const { return key_; }
    const std::vector<std::string>& args() const { return args_; }

private:
    std::string key_;
    std::vector<std::string> args_;
};

// Fills the %s, %d and %.<digit>f placeholders of a format text, in order, with the given values (a
// number for %.2f comes formatted by the caller); "%%" gives "%". Placeholders beyond the values stay
// as they are.
std::string FillPlaceholders(const std::string& format, const std::vector<std::string>& args);
