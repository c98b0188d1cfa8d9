#include "render/formats/character_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "testing/gamedata/actor_kit.h"
#include "testing/gamedata/memory_loader.h"
#include "testing/support/failure_text.h"
#include "testing/support/seeds.h"

namespace m3 {
namespace {

using qv::testing::CharacterFiles;
using qv::testing::DataFiles;

CharacterFiles twoJointCharacter(const std::string& path = "chr/pole.m3chr") {
    return qv::testing::poleCharacter(path);
}

DataFiles filesOf(const CharacterFiles& character) {
    DataFiles files;
    qv::testing::putCharacter(files, character);
    return files;
}

// The files of a set the fuzz target replaces, by its selector byte.
constexpr const char* kFuzzedFiles[] = {"chr/pole.m3chr", "chr/pole.m3joint", "chr/pole.m3anim",
                                        "chr/pole_body.m3cpart", "chr/pole_body.m3cskins"};

std::string readFailure(const DataFiles& files, const std::string& path = "chr/pole.m3chr") {
    for (char selector = 0; selector < 5; ++selector) {
        const auto file = files.find(kFuzzedFiles[int(selector)]);
        if (file == files.end()) continue;
        const std::string seed = std::string(1, selector) + file->second;
        qv::testing::writeSeed("asset_characters", "file-" + std::to_string(std::hash<std::string>{}(seed)), seed);
    }
    Character character;
    return qv::testing::failureText([&] { readCharacter(character, qv::testing::memoryLoader(files), path); });
}

Character readOf(const DataFiles& files, const std::string& path = "chr/pole.m3chr") {
    Character character;
    readCharacter(character, qv::testing::memoryLoader(files), path);
    return character;
}

TEST(CharacterFile, ReadsTheCharacterWithEverythingItNames) {
    const Character character = readOf(filesOf(twoJointCharacter()));
    EXPECT_EQ(character.name, "Pole");
    ASSERT_EQ(character.joints.size(), 2u);
    EXPECT_EQ(character.joints[0].parent, -1);
    EXPECT_EQ(character.joints[1].parent, 0);
    EXPECT_FLOAT_EQ(character.joints[1].inverseBind[13], -1.0f) << "the bind of a joint one unit up";
    ASSERT_EQ(character.clips.size(), 2u);
    EXPECT_TRUE(character.clips.sealed());
    EXPECT_EQ(character.clips[1].name, "walk");
    EXPECT_EQ(character.clips[1].eventFrames[1], 55.0f);
    ASSERT_EQ(character.parts.size(), 2u);
    const Part& body = character.parts[0];
    EXPECT_EQ(body.path, "chr/pole_body.m3cpart");
    EXPECT_EQ(body.texturePath, "chr/pole_body.rgba");
    EXPECT_EQ(body.texture.width, 4);
    EXPECT_EQ(body.texture.pixels[0], 200);
    EXPECT_EQ(body.output.size(), 36u);
    ASSERT_NE(body.lods, nullptr);
    EXPECT_EQ((*body.lods)[0].indices.size(), 18u);
    EXPECT_TRUE((*body.lods)[0].output.empty());
    EXPECT_TRUE((*body.lods)[1].indices.empty()) << "an unusable candidate is an empty part";
    EXPECT_EQ(character.jointRanges, (std::array<std::int32_t, 4>{-1, -1, -1, -1}));
    // Posed at time 0 the bind pose gives the rest shape.
    EXPECT_FLOAT_EQ(character.boundsMin[1], 0.0f);
    EXPECT_FLOAT_EQ(character.boundsMax[1], 2.5f);
    EXPECT_FLOAT_EQ(character.boundsMax[0], 0.5f);
}

TEST(CharacterFile, RaceBodiesWithThePlayerRigTakeItsJointRanges) {
    for (int joints : {24, 23}) {
        CharacterFiles race = twoJointCharacter("live/race-2.m3chr");
        race.skeleton = qv::testing::jointChain(joints, {0, 0.1f, 0});
        race.character.jointRanges = {4, 3, 2, 1};
        const Character character = readOf(filesOf(race), "LIVE\\Race-2.m3chr");
        EXPECT_EQ(character.jointRanges, joints == 24 ? (std::array<std::int32_t, 4>{16, 1, 23, 15})
                                                      : (std::array<std::int32_t, 4>{4, 3, 2, 1}))
            << joints;
    }
}

TEST(CharacterFile, ClipRangesAreRepairedOrRefused) {
    struct Case {
        const char* animation;
        std::vector<std::array<float, 3>> clips;  // start, end, rate
        std::string outcome;                      // the clips read, or the error
    };
    const Case cases[] = {
        {"chr/pole.m3anim", {}, "Static 0 0 0"},
        {"chr/pole.m3anim", {{10, 0, 30}}, "c0 10 10 30"},
        {"chr/pole.m3anim", {{0, 0, 30}}, "c0 0 0 30"},
        {"chr/pole.m3anim", {{5, 4, 30}}, "invalid clip range"},
        {"chr/pole.m3anim", {{5, 6, -1}}, "invalid clip range"},
        {"chr/mob_long.m3anim",
         {{0, 1, 1}, {0, 1, 1}, {0, 1, 1}, {0, 1, 1}, {0, 1, 1}, {0, 1, 1}, {802, 800, 12}},
         "c0 0 1 1 c1 0 1 1 c2 0 1 1 c3 0 1 1 c4 0 1 1 c5 0 1 1 c6 802 802 12"},
        {"chr/mob_long.m3anim",
         {{0, 1, 1}, {0, 1, 1}, {0, 1, 1}, {0, 1, 1}, {0, 1, 1}, {802, 800, 12}},
         "invalid clip range"},
        {"chr/mon_bone2006.m3anim",
         {{0, 1, 1},
          {0, 1, 1},
          {0, 1, 1},
          {0, 1, 1},
          {0, 1, 1},
          {0, 1, 1},
          {0, 1, 1},
          {0, 1, 1},
          {0, 1, 1},
          {0, 1, 1},
          {0, 1, 1},
          {0, 1, 1},
          {0, 1, 1},
          {0, 1, 1},
          {0, 1, 1},
          {3800, 660, 41}},
         "invalid clip range"},
    };
    for (const Case& c : cases) {
        CharacterFiles pole = twoJointCharacter();
        pole.character.animationPath = c.animation;
        pole.clips.clear();
        for (const auto& [start, end, rate] : c.clips) {
            qv::testing::ClipSpec clip;
            clip.start = start;
            clip.end = end;
            clip.framesPerSecond = rate;
            clip.name = "c" + std::to_string(pole.clips.size());
            pole.clips.push_back(clip);
        }
        const DataFiles files = filesOf(pole);
        std::string outcome = readFailure(files);
        if (outcome == "(no failure)") {
            outcome.clear();
            const Character character = readOf(files);
            for (std::size_t i = 0; i < character.clips.size(); ++i) {
                const Clip& clip = character.clips[i];
                char text[64];
                std::snprintf(text, sizeof text, "%s%s %g %g %g", i ? " " : "", clip.name.c_str(), clip.start, clip.end,
                              clip.framesPerSecond);
                outcome += text;
            }
        }
        EXPECT_EQ(outcome, c.outcome) << c.animation << " with " << c.clips.size() << " clips";
    }
}

TEST(CharacterFile, BrokenFilesFailWithTheirMessages) {
    struct Case {
        const char* name;
        std::function<void(DataFiles&, CharacterFiles&)> damage;
        std::string error;
    };
    const Case cases[] = {
        {"trailing byte after the name is fine", [](DataFiles& f, CharacterFiles&) { f["chr/pole.m3chr"] += "x"; },
         "(no failure)"},
        {"skeleton trailing byte", [](DataFiles& f, CharacterFiles&) { f["chr/pole.m3joint"] += "x"; },
         "chr/pole.m3joint: unexpected trailing bytes"},
        {"animation trailing byte", [](DataFiles& f, CharacterFiles&) { f["chr/pole.m3anim"] += "x"; },
         "chr/pole.m3anim: unexpected trailing bytes"},
        {"part trailing byte", [](DataFiles& f, CharacterFiles&) { f["chr/pole_cap.m3cpart"] += "x"; },
         "chr/pole_cap.m3cpart: unexpected trailing bytes"},
        {"skin trailing byte", [](DataFiles& f, CharacterFiles&) { f["chr/pole_cap.m3cskins"] += "x"; },
         "chr/pole_cap.m3cskins: unexpected trailing bytes"},
        {"character file cut in its part list",
         [](DataFiles& f, CharacterFiles&) { f["chr/pole.m3chr"].resize(f["chr/pole.m3chr"].size() - 60); },
         "chr/pole.m3chr: truncated at"},
        {"65 parts",
         [](DataFiles& f, CharacterFiles& c) {
             c.character.partCount = 65;
             f["chr/pole.m3chr"] = qv::testing::writeCharacter(c.character);
         },
         "chr/pole.m3chr: invalid count at "},
        {"missing skin file", [](DataFiles& f, CharacterFiles&) { f.erase("chr/pole_body.m3cskins"); },
         "Asset unavailable: chr/pole_body.m3cskins"},
        {"only empty part paths",
         [](DataFiles& f, CharacterFiles& c) {
             c.character.partPaths = {"", ""};
             f["chr/pole.m3chr"] = qv::testing::writeCharacter(c.character);
         },
         "empty character"},
        {"unsafe skeleton path",
         [](DataFiles& f, CharacterFiles& c) {
             c.character.skeletonPath = "../pole.m3joint";
             f["chr/pole.m3chr"] = qv::testing::writeCharacter(c.character);
         },
         "invalid asset path: ../pole.m3joint"},
    };
    for (const Case& c : cases) {
        CharacterFiles pole = twoJointCharacter();
        DataFiles files = filesOf(pole);
        c.damage(files, pole);
        const std::string failure = readFailure(files);
        EXPECT_EQ(failure.substr(0, c.error.size()), c.error) << c.name << ": " << failure;
    }
}

TEST(CharacterFile, SkeletonsHoldAtMost256Joints) {
    for (int joints : {256, 257}) {
        CharacterFiles pole = twoJointCharacter();
        // A flat tree: the root with every other joint as its child.
        pole.skeleton = qv::testing::JointSpec{};
        for (int i = 1; i < joints; ++i) pole.skeleton.children.push_back(qv::testing::JointSpec{});
        EXPECT_EQ(readFailure(filesOf(pole)), joints == 256 ? "(no failure)" : "too many joints") << joints;
    }
}

TEST(CharacterFile, FlatCharactersNeedANameToGetTheirSmallBounds) {
    CharacterFiles flat = twoJointCharacter();
    for (qv::testing::PartFile& part : flat.parts) {
        for (qv::testing::SkinVertexSpec& vertex : part.skins.main.vertices) vertex.position[1] = 1.0f;
    }
    const Character named = readOf(filesOf(flat));
    EXPECT_EQ(named.boundsMin, (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(named.boundsMax, (std::array<float, 3>{0.01f, 0.01f, 0.01f}));
    flat.character.name.clear();
    EXPECT_EQ(readFailure(filesOf(flat)), "character has zero height");
}

TEST(CharacterFile, LevelsOfDetailMustBeSmallerThanTheMainSkin) {
    CharacterFiles pole = twoJointCharacter();
    for (qv::testing::PartFile& part : pole.parts) part.skins.levels[0] = part.skins.main;
    const Character character = readOf(filesOf(pole));
    EXPECT_EQ(character.parts[0].lods, nullptr);
}

TEST(CharacterFile, AFailedReadLeavesTheCharacterAsItWas) {
    const DataFiles good = filesOf(twoJointCharacter());
    Character character = readOf(good);
    DataFiles broken = good;
    broken["chr/pole.m3anim"] += "x";
    EXPECT_THROW(readCharacter(character, qv::testing::memoryLoader(broken), "chr/pole.m3chr"), std::runtime_error);
    EXPECT_EQ(character.name, "Pole");
    EXPECT_EQ(character.parts.size(), 2u);
}

}  // namespace
}  // namespace m3
