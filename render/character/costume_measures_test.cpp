#include "render/character/costume_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "render/records/character.h"
#include "testing/support/failure_text.h"

namespace qv::render {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

::m3::SkinVertex vertexAt(float x, float y, float z,
                          std::vector<std::int32_t> joints = {},
                          std::vector<float> weights = {}) {
  ::m3::SkinVertex vertex;
  vertex.position[0] = x;
  vertex.position[1] = y;
  vertex.position[2] = z;
  vertex.joints = std::move(joints);
  vertex.weights = std::move(weights);
  return vertex;
}

// Joint 0 is the identity; joint 1 turns 90 degrees about z (x goes to y)
// and lifts by 2, so its height of (x, y, z) is x + 2.
::m3::Character twoJointPose() {
  ::m3::Character character;
  character.skinMatrices = {kIdentity4, kIdentity4};
  ::m3::Matrix4 &turned = character.skinMatrices[1];
  turned[0] = 0;
  turned[1] = 1;
  turned[4] = -1;
  turned[5] = 0;
  turned[13] = 2;
  return character;
}

TEST(CostumeMeasures, HeightsOfThePosedVerticesInListOrder) {
  const ::m3::Character character = twoJointPose();
  ::m3::Part part;
  part.vertices = {
      vertexAt(5, 1.5f, 7),                      // no joints: its own y
      vertexAt(0, 3, 0, {0, 0}, {0.5f, 0.5f}),   // halves under the identity: y
      vertexAt(4, -1, 9, {1}, {1}),              // turned and lifted: x + 2
      vertexAt(-6, 8, 0, {0, 1}, {0.25f, 0.75f}) // 0.25 x 8 + 0.75 x (-6 + 2)
  };
  part.indices = {0, 1, 2};
  EXPECT_EQ(costumeCoverage(character, part), std::make_pair(1.5f, 6.0f));
  EXPECT_EQ(robeCoverage(character, part), 1.5f);
  EXPECT_EQ(footSeam(character, part), 6.0f);
  part.indices = {3, 3, 1};
  EXPECT_EQ(costumeCoverage(character, part), std::make_pair(-1.0f, 3.0f));

  part.indices.clear();
  EXPECT_EQ(costumeCoverage(character, part), std::make_pair(kInf, -kInf));
  EXPECT_EQ(robeCoverage(character, part), kInf);
  EXPECT_EQ(footSeam(character, part), -kInf);
}

TEST(CostumeMeasures, ANonFiniteHeightFailsWithTheMeasuresMessage) {
  ::m3::Character character = twoJointPose();
  character.skinMatrices[1][5] =
      std::numeric_limits<float>::quiet_NaN(); // second row
  ::m3::Part part;
  part.vertices = {vertexAt(0, 1, 0), vertexAt(0, 1, 0, {1}, {1})};
  part.indices = {0, 1};
  struct Case {
    const char *message;
    std::function<void()> measure;
  };
  const Case cases[] = {
      {"Nonfinite own costume coverage",
       [&] { costumeCoverage(character, part); }},
      {"Nonfinite own robe coverage", [&] { robeCoverage(character, part); }},
      {"Nonfinite own foot seam", [&] { footSeam(character, part); }},
  };
  for (const Case &c : cases)
    EXPECT_EQ(qv::testing::failureText(c.measure), c.message);

  character.skinMatrices[1][5] = 0;
  character.skinMatrices[1][13] = kInf;
  EXPECT_EQ(qv::testing::failureText([&] { footSeam(character, part); }),
            "Nonfinite own foot seam");
}

TEST(CostumeMeasures, IndicesAndJointsPastTheirListsThrowInsteadOfReading) {
  const ::m3::Character character = twoJointPose();
  ::m3::Part part;
  part.vertices = {vertexAt(0, 1, 0, {2}, {1})};
  part.indices = {0};
  EXPECT_THROW(footSeam(character, part), std::out_of_range);
  part.vertices = {vertexAt(0, 1, 0, {0}, {})};
  EXPECT_THROW(footSeam(character, part), std::out_of_range);
  part.vertices = {vertexAt(0, 1, 0)};
  part.indices = {1};
  EXPECT_THROW(footSeam(character, part), std::out_of_range);
}

TEST(CostumeMeasures, TheLowerPartIsTheOneTheSlotMapNames) {
  const std::map<std::string, std::string> slots = {{"upper", "robe"},
                                                    {"lower", "legs"}};
  EXPECT_TRUE(isLowerPart(slots, "legs"));
  EXPECT_FALSE(isLowerPart(slots, "robe"));
  EXPECT_FALSE(isLowerPart(slots, "legs "));
  EXPECT_FALSE(isLowerPart(slots, "Legs"));
  EXPECT_FALSE(isLowerPart({{"upper", "legs"}}, "legs"))
      << "no lower part in the map";
  EXPECT_FALSE(isLowerPart({}, ""));
}

} // namespace
} // namespace qv::render
