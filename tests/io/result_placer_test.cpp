#include "io/result_placer.h"
#include "support/temp_folder.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace tessik {
namespace {

using testing::TempFolder;

// Keeps what the placer hands back; with `lend`, a thread of its own takes part in the renames
// it is told of, as a run's idle workers do.
class TCollectingReceiver : public TPlacementReceiver {
public:
  explicit TCollectingReceiver(bool lend = false) : lend_(lend) {}
  ~TCollectingReceiver() override { joinHelpers(); }
  void joinHelpers() {
    std::vector<std::thread> helpers;
    {
      const std::lock_guard lock(mutex_);
      helpers.swap(helpers_);
    }
    for (std::thread& thread : helpers)
      thread.join();
  }

  void groupTaken() override {
    const std::lock_guard lock(mutex_);
    ++taken_;
    changed_.notify_all();
  }
  void groupPlaced(std::unique_ptr<TPlacementGroup> group) override {
    const std::lock_guard lock(mutex_);
    placed_.push_back(std::move(group));
    changed_.notify_all();
  }
  void renamesToShare() override {
    if (!lend_)
      return;
    const std::lock_guard lock(mutex_);
    helpers_.emplace_back([this] { placer->helpRename(); });
  }

  void awaitTaken(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return taken_ >= count; });
  }
  std::vector<std::unique_ptr<TPlacementGroup>>& awaitPlaced(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return placed_.size() >= count; });
    return placed_;
  }

  TResultPlacer* placer = nullptr;

private:
  bool lend_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int taken_ = 0;
  std::vector<std::unique_ptr<TPlacementGroup>> placed_;
  std::vector<std::thread> helpers_;
};

TPendingPlacement result(const std::string& folder, const std::string& text,
                         const std::string& place, std::shared_ptr<void> hold = nullptr) {
  auto file = std::make_unique<TTempFile>();
  file->create(folder);
  EXPECT_TRUE(file->write(text));
  TPendingPlacement placement{std::move(file), place, std::nullopt, false, place, {}, std::nullopt};
  placement.hold = std::move(hold);
  return placement;
}

TEST(ResultPlacer, GroupsComeBackInOrderWithTheLaterResultWinningAPlaceAndEachFailureItsOwn) {
  TempFolder t;
  TCollectingReceiver receiver;
  TResultPlacer placer(receiver, TResultPlacer::Renames::InOrder);
  const std::string a = t.write("a", "old a");
  auto hold = std::make_shared<int>(0);
  const std::weak_ptr<int> held = hold;

  auto first = placer.newGroup();
  first->batch.add(result(t.path(), "first a", a, std::move(hold)));
  first->batch.add(result(t.path(), "lost", t / "gone/b"));
  first->batch.add(result(t.path(), "second a", a));
  first->owners = {7, 8, 9};
  placer.submit(std::move(first));
  receiver.awaitTaken(1);
  auto second = placer.newGroup();
  second->batch.add(result(t.path(), "c", t / "c"));
  second->owners = {10};
  placer.submit(std::move(second));

  auto& placed = receiver.awaitPlaced(2);
  ASSERT_EQ(placed[0]->owners, (std::vector<std::size_t>{7, 8, 9}));
  EXPECT_EQ(placed[0]->batch.results()[0].error, 0);
  EXPECT_NE(placed[0]->batch.results()[1].error, 0);
  EXPECT_EQ(placed[0]->batch.results()[2].error, 0);
  EXPECT_EQ(placed[1]->owners, (std::vector<std::size_t>{10}));
  EXPECT_EQ(testing::readFile(a), "second a");
  EXPECT_EQ(testing::readFile(t / "c"), "c");
  // What held the file for its run went as soon as its result was in place.
  EXPECT_TRUE(held.expired());
  placer.settle();
  placer.stop();
  EXPECT_TRUE(testing::tempFilesIn(t.path()).empty());
}

TEST(ResultPlacer, RenamesSharedWithLentThreadsPlaceEveryResultOnceAndInGroupOrder) {
  TempFolder t;
  TCollectingReceiver receiver(true);
  TResultPlacer placer(receiver, TResultPlacer::Renames::AtOnce);
  receiver.placer = &placer;
  constexpr int kGroups = 5, kFiles = 60;
  for (int g = 0; g < kGroups; ++g) {
    auto group = placer.newGroup();
    for (int f = 0; f < kFiles; ++f) {
      const std::string name = std::to_string(g) + "-" + std::to_string(f);
      group->batch.add(result(t.path(), name, t / name));
      group->owners.push_back(static_cast<std::size_t>(g * kFiles + f));
    }
    placer.submit(std::move(group));
    receiver.awaitTaken(g + 1);
  }
  auto& placed = receiver.awaitPlaced(kGroups);
  for (int g = 0; g < kGroups; ++g) {
    EXPECT_EQ(placed[g]->owners.front(), static_cast<std::size_t>(g * kFiles));
    for (const TPendingPlacement& done : placed[g]->batch.results())
      EXPECT_EQ(done.error, 0);
  }
  for (int g = 0; g < kGroups; ++g)
    for (int f = 0; f < kFiles; ++f) {
      const std::string name = std::to_string(g) + "-" + std::to_string(f);
      EXPECT_EQ(testing::readFile(t / name), name);
    }
  receiver.joinHelpers();
  placer.stop();
  EXPECT_TRUE(testing::tempFilesIn(t.path()).empty());
}

} // namespace
} // namespace tessik
