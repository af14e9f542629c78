// Which file a run over files hands out next, so that the files under way at
// the same time lie in different folders wherever the list allows it.
//
// Creating an output and renaming it over its original both take the lock of
// the folder, and the file system commits them folder by folder: files of
// one folder converted at the same time mostly wait for each other, while
// files of different folders do not. A list names the files of a folder one
// after the other, so the run holds a window of the files due next, in list
// order, until it spans `folders` folders or holds `files` files, and takes
// from it the earliest file of the earliest folder that has no file under
// way; when every folder in the window is busy, the earliest file. The order
// of conversion is the only thing this changes: results are still published
// in list order.
//
// add and take are called by the run's own thread only; finished, from any
// thread, once for every file taken, when the file is done.
#pragma once

#include <cstddef>
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace sieveworks {

// The folder part of a path: what comes before its last "/".
inline std::string_view folderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

template <class Item>
class FolderSpread {
  public:
    FolderSpread(std::size_t folders, std::size_t files) : folders_(folders), files_(files) {}

    bool full() const { return waiting_.size() >= folders_ || held_ >= files_; }
    bool empty() const { return held_ == 0; }

    void add(std::string_view folder, Item item) {
        auto found = index_.find(std::string(folder));
        if (found == index_.end()) {
            waiting_.push_back({std::string(folder), {}});
            found = index_.emplace(waiting_.back().name, std::prev(waiting_.end())).first;
        }
        found->second->items.push_back(std::move(item));
        ++held_;
    }

    // The next item to hand out, its folder counted as busy until finished.
    // Not on an empty window.
    Item take() {
        std::lock_guard lock(mutex_);
        auto chosen = waiting_.begin();
        for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
            if (!busy_.contains(it->name)) {
                chosen = it;
                break;
            }
        }
        ++busy_[chosen->name];
        Item item = std::move(chosen->items.front());
        chosen->items.pop_front();
        --held_;
        if (chosen->items.empty()) {
            index_.erase(chosen->name);
            waiting_.erase(chosen);
        }
        return item;
    }

    void finished(std::string_view folder) {
        std::lock_guard lock(mutex_);
        const auto found = busy_.find(std::string(folder));
        if (found != busy_.end() && --found->second == 0) busy_.erase(found);
    }

  private:
    struct Folder {
        std::string name;
        std::deque<Item> items;  // in list order
    };

    const std::size_t folders_;
    const std::size_t files_;
    std::size_t held_ = 0;
    // Folders with files in the window, in the order they came in.
    std::list<Folder> waiting_;
    std::unordered_map<std::string, typename std::list<Folder>::iterator> index_;
    std::mutex mutex_;                           // guards busy_
    std::unordered_map<std::string, int> busy_;  // files under way, by folder
};

}  // namespace sieveworks
