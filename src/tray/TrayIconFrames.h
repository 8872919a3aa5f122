#pragma once

#include "tray/TrayIconImage.h"

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// What is made from the tray's pictures (an icon, the pixmaps sent over D-Bus), each made once while it is
// among the last `capacity` asked for: a spinning beacon shows the same 24 turns again and again, thirty a
// second.
template <typename Value> class TrayIconFrames {
public:
    explicit TrayIconFrames(std::size_t capacity = 64)
        : capacity_(capacity) {}

    // The value for `image` at `devicePixelRatio`, made by `make` when it is not kept.
    const Value& get(const TrayIconImage& image, double devicePixelRatio,
                     const std::function<Value()>& make) {
        for (const Entry& entry : entries_) {
            if (entry.ratio == devicePixelRatio && entry.image == image) {
                return entry.value;
            }
        }
        if (entries_.size() >= capacity_) {
            entries_.erase(entries_.begin());
        }
        entries_.push_back(Entry{image, devicePixelRatio, make()});
        return entries_.back().value;
    }

    std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        TrayIconImage image;
        double ratio;
        Value value;
    };

    std::size_t capacity_;
    std::vector<Entry> entries_;
};
