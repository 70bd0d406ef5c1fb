#pragma once
// Raises a window's busy flag for a scope: while a loop lets events through, the window's commands
// see the flag and wait.

struct BusyFlag {
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;
    bool& flag_;
};
