#pragma once

#include <cstdint>
#include <vector>

namespace engine::detail {

// The places in a list whose items have some property, in list order, for loops that would otherwise
// load every item only to find it has nothing to do. The places are listed again only after a change.
class IndexSubset {
 public:
  // A new item at the end of the list.
  void append(bool member) {
    flags_.push_back(member);
    stale_ = true;
  }
  // The list moved its last item into `index` and shrank.
  void moveLastTo(std::size_t index) {
    flags_[index] = flags_.back();
    flags_.pop_back();
    stale_ = true;
  }
  void set(std::size_t index, bool member) {
    if (flags_[index] == member) return;
    flags_[index] = member;
    stale_ = true;
  }
  const std::vector<std::uint32_t>& members() {
    if (stale_) {
      members_.clear();
      for (std::size_t i = 0; i < flags_.size(); ++i)
        if (flags_[i]) members_.push_back(static_cast<std::uint32_t>(i));
      stale_ = false;
    }
    return members_;
  }

 private:
  std::vector<std::uint8_t> flags_;
  std::vector<std::uint32_t> members_;
  bool stale_ = false;
};

}  // namespace engine::detail
