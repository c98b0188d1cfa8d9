#include "render/character/costume_measures.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "render/records/character.h"

namespace qv::render {
namespace {

// The height of one vertex under the skinning matrices; a vertex without
// joints keeps its own. An index or joint past its list throws
// std::out_of_range rather than reading outside it.
float posedHeight(const ::m3::Character &character,
                  const ::m3::SkinVertex &vertex) {
  if (vertex.joints.empty())
    return vertex.position[1];
  const float x = vertex.position[0];
  const float y = vertex.position[1];
  const float z = vertex.position[2];
  float height = 0;
  for (std::size_t i = 0; i < vertex.joints.size(); ++i) {
    const std::int32_t joint = vertex.joints[i];
    if (joint < 0)
      throw std::out_of_range("skin joint");
    const ::m3::Matrix4 &m = character.skinMatrices.at(std::size_t(joint));
    height += vertex.weights.at(i) * (m[1] * x + m[5] * y + m[9] * z + m[13]);
  }
  return height;
}

// Calls `take` with the posed height of every listed vertex, in list order;
// the first height that is not finite throws `message`.
template <typename Take>
void eachHeight(const ::m3::Character &character, const ::m3::Part &part,
                const char *message, Take take) {
  for (const std::uint16_t index : part.indices) {
    const float height = posedHeight(character, part.vertices.at(index));
    if (!std::isfinite(height))
      throw std::runtime_error(message);
    take(height);
  }
}

} // namespace

std::pair<float, float> costumeCoverage(const ::m3::Character &character,
                                        const ::m3::Part &part) {
  std::pair<float, float> range{std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity()};
  eachHeight(character, part, "Nonfinite own costume coverage",
             [&](float height) {
               if (height < range.first)
                 range.first = height;
               if (height > range.second)
                 range.second = height;
             });
  return range;
}

float robeCoverage(const ::m3::Character &character, const ::m3::Part &part) {
  float lowest = std::numeric_limits<float>::infinity();
  eachHeight(character, part, "Nonfinite own robe coverage", [&](float height) {
    if (height < lowest)
      lowest = height;
  });
  return lowest;
}

float footSeam(const ::m3::Character &character, const ::m3::Part &part) {
  float highest = -std::numeric_limits<float>::infinity();
  eachHeight(character, part, "Nonfinite own foot seam", [&](float height) {
    if (height > highest)
      highest = height;
  });
  return highest;
}

bool isLowerPart(const std::map<std::string, std::string> &slotParts,
                 const std::string &partName) {
  const auto found = slotParts.find("lower");
  return found != slotParts.end() && found->second == partName;
}

} // namespace qv::render
