#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "testing/support/temp_dir.h"

namespace pc::testing {

// Small shell scripts standing in for desktop programs, first on PATH while
// the object lives. `only` leaves nothing else on PATH (a program missing).
class FakePrograms {
public:
    explicit FakePrograms(bool only = false) {
        const char* path = std::getenv("PATH");
        saved_ = path != nullptr ? path : "";
        const std::string mine = dir_.path().string();
        ::setenv("PATH", only ? mine.c_str() : (mine + ":" + saved_).c_str(), 1);
    }
    ~FakePrograms() { ::setenv("PATH", saved_.c_str(), 1); }
    FakePrograms(const FakePrograms&) = delete;
    FakePrograms& operator=(const FakePrograms&) = delete;

    void add(const std::string& name, const std::string& body) {
        const auto file = dir_.write(name, "#!/bin/sh\n" + body + "\n");
        ::chmod(file.c_str(), 0755);
    }
    // Where the scripts keep what they record.
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    const qv::testing::TempDir& dir() const { return dir_; }

private:
    qv::testing::TempDir dir_;
    std::string saved_;
};

}  // namespace pc::testing
