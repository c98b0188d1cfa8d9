#pragma once

#include <string>

namespace qv::testing {

// Moves the per-user data folders (pc::roamingDataDir, pc::localDataDir)
// under one folder for the life of the object, as MOBILEQV_PC_DATA does.
class DataRoot {
public:
    explicit DataRoot(std::string root);
    ~DataRoot();
    DataRoot(const DataRoot&) = delete;
    DataRoot& operator=(const DataRoot&) = delete;

private:
    std::string previous_;
};

}  // namespace qv::testing
