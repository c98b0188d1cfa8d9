#include "core/rules/zone_names.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace qv::core {
namespace {

TEST(ZoneMapExtent, EachExtentAtTheEdgesOfItsRanges) {
    struct Case {
        int zone;
        int extent;
    };
    const Case cases[] = {
        {1, 2048},  {8, 2048},   {114, 2048}, {11, 1024}, {16, 1024}, {21, 1024}, {30, 1024}, {115, 1024},
        {29, 512},  {110, 512},  {26, 256},   {55, 256},  {85, 256},  {199, 256}, {34, 128},  {94, 128},
    };
    for (const Case& c : cases) EXPECT_EQ(zoneMapExtent(c.zone), c.extent) << c.zone;
}

TEST(ZoneMapExtent, UnknownZonesAreRefusedWithTheirNumber) {
    for (const int zone : {0, 3, 17, 37, 200, -1}) {
        try {
            zoneMapExtent(zone);
            ADD_FAILURE() << zone;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Unsupported Lumora zone: " + std::to_string(zone));
        }
    }
}

}  // namespace
}  // namespace qv::core
