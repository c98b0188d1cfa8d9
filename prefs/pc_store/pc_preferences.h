#pragma once

#include "prefs/pc_store/section_file.h"
#include "prefs/store/preferences.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace pcshell {

// The settings store of the PC: one text file per section in one folder.
// A section is read from its file the first time any of its keys is touched
// and stays in memory for the life of the store; changes are written by a
// background writer 200 ms after the last change (a dragged slider costs one
// write), retried at most once a second after a failed write, and written
// once more when the store is destroyed.
//
// Threads: get, set, remove and flush may be called from any thread. The
// writer thread touches only the flush and the save deadline.
// Locks, in this order only: flushMutex_ (one whole flush), dataMutex_
// (sections_, dirty_, file claims; recursive), wakeMutex_ (saveDeadline_,
// stopping_). dataMutex_ is never held during a file write; only a section's
// first use reads its file under it.
//
// The store reads each section once and writes whole files, so within one
// process the record commit discipline holds, but a change another process
// makes to the same file is neither seen nor kept.
//
// Two section names can map to one file name ("a b" and "a_b"). The first
// name to touch the file in this run owns it; another name that maps to it
// stays in memory for the run, is never written, and is logged once.
class PcPreferences final : public qv::ui::Preferences {
public:
    // Creates the folder (a folder that cannot be created shows up later as
    // failed writes) and starts the writer thread; throws std::system_error
    // when the thread cannot be started.
    explicit PcPreferences(std::string root);
    ~PcPreferences() override;

    PcPreferences(const PcPreferences&) = delete;
    PcPreferences& operator=(const PcPreferences&) = delete;

    // The pointer refers to the calling thread's own copy of the value: it
    // stays valid until this thread asks again for the same pair.
    const qv::ui::PreferenceValue* get(const std::string& section, const std::string& key) override;
    void set(const std::string& section, const std::string& key, qv::ui::PreferenceValue value) override;
    void remove(const std::string& section, const std::string& key) override;

    // Writes every changed section now, on the calling thread.
    void flush();

    // The file text of a loaded section, from memory (empty for a section
    // never touched).
    std::string serializeSection(const std::string& section);
    std::string sectionPath(const std::string& section) const;

private:
    PreferenceSection& loadSection(const std::string& section);
    void markDirty(const std::string& section);
    void runWriter();

    std::string root_;
    std::recursive_mutex dataMutex_;
    std::map<std::string, PreferenceSection> sections_;
    std::set<std::string> dirty_;
    // File name -> the section that claimed it in this run, and the sections
    // refused because their file was claimed by another name.
    std::map<std::string, std::string> fileOwners_;
    std::set<std::string> memoryOnly_;

    std::mutex flushMutex_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    double saveDeadline_ = 0;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace pcshell
