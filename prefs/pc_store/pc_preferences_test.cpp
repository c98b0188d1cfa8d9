#include "prefs/pc_store/pc_preferences.h"

#include "testing/support/log_capture.h"
#include "testing/support/temp_dir.h"
#include "testing/support/turkish_locale.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using pcshell::PcPreferences;
using qv::ui::PreferenceValue;
using Clock = std::chrono::steady_clock;

// Counts the finished writes of files in a folder: every write of the store
// ends with its temporary file moved over the target, one event each.
class FolderWrites {
public:
    explicit FolderWrites(const std::filesystem::path& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO);
    }
    ~FolderWrites() { ::close(fd_); }
    FolderWrites(const FolderWrites&) = delete;
    FolderWrites& operator=(const FolderWrites&) = delete;

    // Writes of the file so far (all of them, since the events queue up).
    int count(const std::string& name) {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0) ++counts_[event->name];
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return counts_[name];
    }

    // Waits, without a time limit of its own, until the file was written n times.
    void awaitCount(const std::string& name, int n) {
        while (count(name) < n) std::this_thread::sleep_for(2ms);
    }

private:
    int fd_;
    std::map<std::string, int> counts_;
};

std::int64_t realTimeNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

std::int64_t modifiedNs(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
}

std::optional<PreferenceValue> read(PcPreferences& store, const std::string& section, const std::string& key) {
    const PreferenceValue* value = store.get(section, key);
    return value != nullptr ? std::optional<PreferenceValue>(*value) : std::nullopt;
}

const std::string kSelfTestText = "sekme\there\nsatır ğüşiöç İ";

TEST(PcPreferences, ValuesSetJustBeforeDestructionReachTheNextStoreUnderTurkishLocale) {
    const qv::testing::TurkishLocale turkish;
    ASSERT_TRUE(turkish.active()) << "tr_TR.UTF-8 is missing: run scripts/setup.sh";
    qv::testing::TempDir dir;
    const std::string root = (dir / "roaming/prefs").string();
    {
        PcPreferences store(root);
        store.set("pc-selftest", "int", std::int32_t{-42});
        store.set("pc-selftest", "float", 1.2f);
        store.set("pc-selftest", "long", std::int64_t{1} << 40);
        store.set("pc-selftest", "text", kSelfTestText);
        store.set("media-graphics", "hdr", true);
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(dir.read("roaming/prefs/pc-selftest.tsv"),
              "float\tf\t1.20000005\n"
              "int\ti\t-42\n"
              "long\tl\t1099511627776\n"
              "text\ts\tsekme\\there\\nsatır ğüşiöç İ\n");

    PcPreferences next(root);
    EXPECT_EQ(read(next, "pc-selftest", "int"), PreferenceValue(std::int32_t{-42}));
    EXPECT_EQ(read(next, "pc-selftest", "float"), PreferenceValue(1.2f));
    EXPECT_EQ(read(next, "pc-selftest", "long"), PreferenceValue(std::int64_t{1} << 40));
    EXPECT_EQ(read(next, "pc-selftest", "text"), PreferenceValue(kSelfTestText));
    EXPECT_EQ(read(next, "media-graphics", "hdr"), PreferenceValue(true));

    next.remove("pc-selftest", "int");
    next.remove("pc-selftest", "float");
    next.remove("pc-selftest", "long");
    next.remove("pc-selftest", "text");
    next.flush();
    // A section whose last key went is an empty file, which loads as an empty section.
    EXPECT_EQ(dir.read("roaming/prefs/pc-selftest.tsv"), "");
    PcPreferences third(root);
    EXPECT_EQ(third.get("pc-selftest", "text"), nullptr);
}

TEST(PcPreferences, ChangesInABurstCostOneWriteAtLeast200MsAfterTheLast) {
    qv::testing::TempDir dir;
    FolderWrites writes(dir.path());
    PcPreferences store(dir.path().string());

    store.set("media-graphics", "hud-scale", std::int32_t{100});
    std::this_thread::sleep_for(150ms);
    const std::int64_t secondSetNs = realTimeNs();
    store.set("media-graphics", "hud-scale", std::int32_t{110});
    writes.awaitCount("media-graphics.tsv", 1);

    // The file's time stamp comes from the kernel's coarse clock, which may
    // lag by a few milliseconds.
    const std::int64_t writtenNs = modifiedNs(dir / "media-graphics.tsv");
    EXPECT_GE(writtenNs - secondSetNs, std::chrono::nanoseconds(180ms).count());
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(writes.count("media-graphics.tsv"), 1);
    EXPECT_EQ(dir.read("media-graphics.tsv"), "hud-scale\ti\t110\n");
}

TEST(PcPreferences, OnlyRealChangesMarkASectionForWriting) {
    qv::testing::TempDir dir;
    FolderWrites writes(dir.path());
    PcPreferences store(dir.path().string());
    store.set("game-ui", "refuse-party", true);
    store.flush();
    ASSERT_EQ(writes.count("game-ui.tsv"), 1);

    // Nothing dirty: no write, and no save is scheduled either.
    store.remove("game-ui", "no-such-key");
    store.flush();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(writes.count("game-ui.tsv"), 1);

    // The same value again still counts as a change.
    store.set("game-ui", "refuse-party", true);
    writes.awaitCount("game-ui.tsv", 2);
    store.remove("game-ui", "refuse-party");
    writes.awaitCount("game-ui.tsv", 3);
    EXPECT_EQ(dir.read("game-ui.tsv"), "");
}

TEST(PcPreferences, ASectionIsReadOnceAndAFirstChangeKeepsItsOtherKeys) {
    qv::testing::TempDir dir;
    dir.write("ui-fonts.tsv", "chat\ti\t12\nclan\ti\t20\ngarbage line\n");
    PcPreferences store(dir.path().string());
    EXPECT_EQ(read(store, "ui-fonts", "chat"), PreferenceValue(std::int32_t{12}));

    // Later changes on disk are not seen: the section stays as first read.
    dir.write("ui-fonts.tsv", "chat\ti\t14\nclan\ti\t22\n");
    EXPECT_EQ(read(store, "ui-fonts", "clan"), PreferenceValue(std::int32_t{20}));

    dir.write("game-ui.tsv", "hidden\ti\t256\nnarration-voices\ts\t0123456701234567\n");
    store.set("game-ui", "hidden", std::int32_t{512});
    store.flush();
    EXPECT_EQ(dir.read("game-ui.tsv"), "hidden\ti\t512\nnarration-voices\ts\t0123456701234567\n");
    // Reading never rewrites: the skipped line stays in the untouched file.
    store.flush();
    EXPECT_EQ(dir.read("ui-fonts.tsv"), "chat\ti\t14\nclan\ti\t22\n");
}

TEST(PcPreferences, ReturnedValuesAreTheCallingThreadsOwnCopies) {
    qv::testing::TempDir dir;
    PcPreferences store(dir.path().string());
    store.set("s", "k", std::int32_t{1});
    const PreferenceValue* mine = store.get("s", "k");
    ASSERT_NE(mine, nullptr);

    store.set("s", "k", std::string("two"));
    EXPECT_EQ(*mine, PreferenceValue(std::int32_t{1}));
    std::optional<PreferenceValue> theirs;
    std::thread([&] { theirs = read(store, "s", "k"); }).join();
    EXPECT_EQ(theirs, PreferenceValue(std::string("two")));
    EXPECT_EQ(*mine, PreferenceValue(std::int32_t{1}));

    EXPECT_EQ(store.get("s", "k"), mine);
    EXPECT_EQ(*mine, PreferenceValue(std::string("two")));
    store.remove("s", "k");
    EXPECT_EQ(store.get("s", "k"), nullptr);
}

TEST(PcPreferences, SectionNamesMapToSafeFileNames) {
    qv::testing::TempDir dir;
    {
        PcPreferences store(dir.path().string());
        store.set("a/b", "k", std::int32_t{1});
        store.set("", "k", std::int32_t{2});
        store.set("../up", "k", std::int32_t{3});
    }
    EXPECT_EQ(dir.read("a_b.tsv"), "k\ti\t1\n");
    EXPECT_EQ(dir.read(".tsv"), "k\ti\t2\n");
    EXPECT_EQ(dir.read(".._up.tsv"), "k\ti\t3\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "up.tsv"));
}

TEST(PcPreferences, ASecondSectionNameForAClaimedFileStaysInMemory) {
    qv::testing::TempDir dir;
    const qv::testing::LogCapture log;
    {
        PcPreferences store(dir.path().string());
        store.set("a b", "k", std::int32_t{1});
        store.set("a_b", "k", std::int32_t{2});
        store.set("a_b", "other", std::int32_t{3});
        store.flush();
        EXPECT_EQ(dir.read("a_b.tsv"), "k\ti\t1\n");
        EXPECT_EQ(read(store, "a_b", "k"), PreferenceValue(std::int32_t{2}));
        EXPECT_EQ(read(store, "a b", "k"), PreferenceValue(std::int32_t{1}));
    }
    EXPECT_EQ(dir.read("a_b.tsv"), "k\ti\t1\n");
    EXPECT_EQ(log.count("a_b (a b)"), 1);

    // Which name claims the file depends on the order of first use in a run.
    PcPreferences next(dir.path().string());
    EXPECT_EQ(read(next, "a_b", "k"), PreferenceValue(std::int32_t{1}));
}

TEST(PcPreferences, AFailedWriteKeepsTheValueAndRetriesAboutOnceASecond) {
    qv::testing::TempDir dir;
    dir.write("blocker", "a regular file where the folder should be");
    const std::string root = (dir / "blocker/prefs").string();
    const qv::testing::LogCapture log;
    const auto start = Clock::now();
    auto store = std::make_unique<PcPreferences>(root);
    store->set("media-graphics", "bloom", std::int32_t{3});

    const std::string expected = "Tercih yazılamadı: " + root + "/media-graphics.tsv";
    std::vector<std::string> lines;
    while ((lines = log.lines()).size() < 2) std::this_thread::sleep_for(10ms);
    const auto elapsed = Clock::now() - start;
    for (const std::string& line : lines) EXPECT_EQ(line, expected);
    // The first attempt comes 200 ms after the change, later ones at least a
    // second apart, so no more lines than that can have arrived by now.
    const auto attemptsPossible = 1 + (elapsed - 200ms) / 1000ms;
    EXPECT_LE(static_cast<long>(lines.size()), static_cast<long>(attemptsPossible));
    EXPECT_EQ(read(*store, "media-graphics", "bloom"), PreferenceValue(std::int32_t{3}));

    // The destructor tries once more, logs it and gives up.
    const std::size_t before = log.lines().size();
    store.reset();
    EXPECT_GE(log.lines().size(), before + 1);
    EXPECT_EQ(log.lines().back(), expected);
}

}  // namespace
