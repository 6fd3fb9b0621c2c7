#pragma once

namespace vorna::test {

// While alive, the permission bits of files and folders hold for this thread even when the tests
// run as root: the capabilities that let root read any folder and write any file are dropped from
// the effective set (and restored afterwards). Lets a test make a folder that cannot be listed.
class HonourFilePermissions {
public:
    HonourFilePermissions();
    ~HonourFilePermissions();
    HonourFilePermissions(const HonourFilePermissions&) = delete;
    HonourFilePermissions& operator=(const HonourFilePermissions&) = delete;

    // False when the capabilities could not be dropped (the permission bits may then not hold).
    bool active() const { return active_; }

private:
    bool active_ = false;
    bool dropped_ = false;
    unsigned saved_[2] = {0, 0};
};

}  // namespace vorna::test
