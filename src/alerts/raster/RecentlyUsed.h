#pragma once

#include <cstddef>
#include <list>

// The last few values a costly computation gave, most recently used first. find() returns the value
// that `matches` accepts, or makes one with `make` (dropping the least recently used beyond the
// capacity). The pixel routines keep them in a view's RasterCaches for what stays the same from frame
// to frame.
template <typename Value> class RecentlyUsed {
public:
    explicit RecentlyUsed(std::size_t capacity)
        : capacity_(capacity) {}

    template <typename Matches, typename Make> Value& find(Matches matches, Make make) {
        for (auto it = values_.begin(); it != values_.end(); ++it) {
            if (matches(*it)) {
                values_.splice(values_.begin(), values_, it);
                return values_.front();
            }
        }
        values_.push_front(make());
        if (values_.size() > capacity_) {
            values_.pop_back();
        }
        return values_.front();
    }

private:
    std::size_t capacity_;
    std::list<Value> values_;
};
