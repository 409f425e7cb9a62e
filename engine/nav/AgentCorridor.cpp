#include "engine/nav/AgentCorridor.h"

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <atomic>
#include <type_traits>

namespace engine {

static_assert(std::is_same_v<AgentCorridor::PolyRef, dtPolyRef>);

namespace {

// How many polygons one step may cross (dtPathCorridor's own bound).
constexpr int kMaxCrossed = 16;
constexpr int kStartingRoom = 64;

bool distinct(const dtPolyRef* polys, int count) {
  for (int i = 1; i < count; ++i)
    if (std::find(polys, polys + i, polys[i]) != polys + i) return false;
  return true;
}

}  // namespace

std::uint64_t AgentCorridor::StampedPolys::next() {
  static std::atomic<std::uint64_t> count{0};
  return count.fetch_add(1, std::memory_order_relaxed) + 1;
}

AgentCorridor::AgentCorridor(int maxPolys) : maxPolys_(maxPolys) {
  // Room for a corridor through a few streets. A longer one grows it, and it stays grown: replanning and
  // walking a corridor no longer than the longest the agent has had allocate nothing. Room for the longest
  // possible corridor up front (as Detour's corridor makes) took 8 KB for every agent, most never used.
  path_.edit().reserve(static_cast<std::size_t>(std::clamp(maxPolys, 0, kStartingRoom)));
}

void AgentCorridor::reset(PolyRef poly, const float* position) {
  dtVcopy(position_, position);
  dtVcopy(target_, position);
  path_.edit().assign(1, poly);
  distinct_ = true;
}

void AgentCorridor::setCorridor(const float* target, const PolyRef* path, int count) {
  dtVcopy(target_, target);
  path_.edit().assign(path, path + std::clamp(count, 0, maxPolys_));
  thread_local std::vector<PolyRef> sorted;  // one for all corridors: agents plan one at a time
  sorted.assign(path_.read().begin(), path_.read().end());
  std::sort(sorted.begin(), sorted.end());
  distinct_ = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

bool AgentCorridor::findRejoin(const PolyRef* crossed, int count, int& inPath, int& inCrossed) const {
  const std::vector<PolyRef>& path = path_.read();
  inPath = -1;
  inCrossed = -1;
  const int n = static_cast<int>(path.size());
  if (distinct_) {
    // Each crossed polygon is in the corridor once at most, and the first found from the front is it.
    for (int j = 0; j < count; ++j) {
      const int at = static_cast<int>(std::find(path.begin(), path.end(), crossed[j]) - path.begin());
      if (at < n && at > inPath) {
        inPath = at;
        inCrossed = j;
      }
    }
    return inPath >= 0;
  }
  // The furthest polygon of the corridor that was crossed, and the first time the step crossed it.
  for (int i = n - 1; i >= 0; --i) {
    for (int j = count - 1; j >= 0; --j)
      if (path[i] == crossed[j]) {
        inPath = i;
        inCrossed = j;
      }
    if (inPath >= 0) return true;
  }
  return false;
}

// The corridor now starts with the polygons crossed, from where the step ended back to where it joined
// the corridor, and goes on from there; what lay before that point is left behind.
void AgentCorridor::takeCrossed(const PolyRef* crossed, int count) {
  int inPath, inCrossed;
  if (!findRejoin(crossed, count, inPath, inCrossed)) return;
  const int n = static_cast<int>(path_.read().size());
  const int taken = count - inCrossed;
  const int kept = std::min(inPath + 1, n);
  const int rest = std::max(0, std::min(n - kept, maxPolys_ - taken));
  const std::reverse_iterator takenFirst(crossed + count), takenEnd(crossed + inCrossed);
  if (taken == kept && rest == n - kept) {
    // A step that stays in its polygon, the most common one, changes nothing and keeps the stamp.
    if (!std::equal(takenFirst, takenEnd, path_.read().begin())) std::copy(takenFirst, takenEnd, path_.edit().begin());
  } else {
    std::vector<PolyRef>& path = path_.edit();
    path.erase(path.begin(), path.begin() + kept);
    path.insert(path.begin(), takenFirst, takenEnd);
    path.resize(static_cast<std::size_t>(taken + rest));
  }
  // The polygons taken are not in the rest of the corridor (it follows the furthest one crossed), so a
  // corridor of distinct polygons stays so unless the step crossed one twice.
  if (distinct_ && taken > 1) distinct_ = distinct(crossed + inCrossed, taken);
}

bool AgentCorridor::movePosition(const float* wanted, const dtNavMeshQuery& query, const dtQueryFilter& filter) {
  if (path_.read().empty()) return false;
  float result[3];
  dtPolyRef crossed[kMaxCrossed];
  int count = 0;
  if (!dtStatusSucceed(
          query.moveAlongSurface(path_.read()[0], position_, wanted, &filter, result, crossed, &count, kMaxCrossed)))
    return false;
  takeCrossed(crossed, count);
  // Stand on the surface of the polygon the step ended in.
  float height = position_[1];
  query.getPolyHeight(path_.read()[0], result, &height);
  result[1] = height;
  dtVcopy(position_, result);
  return true;
}

}  // namespace engine
