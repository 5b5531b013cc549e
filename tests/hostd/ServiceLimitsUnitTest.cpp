// The parts behind the service's limits, on their own: the login throttle on a clock of the
// test's, the memory budget's order of turns, and the request paths the routes take.

#include "HostRoutes.h"
#include "HostStore.h"
#include "LoginThrottle.h"
#include "RequestBudget.h"
#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace {

using std::chrono::seconds;

TEST(LoginThrottle, LocksAfterTheAllowedFailuresForLongerEachTime) {
  CLoginThrottle throttle(3, seconds(10));
  // A time point made by hand: the test moves its clock by adding to t0 and nothing sleeps.
  const auto t0 = CLoginThrottle::Clock::time_point() + std::chrono::hours(1000);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(throttle.Wait("ann", "10.0.0.1", t0).count(), 0) << i;
    throttle.Failed("ann", "10.0.0.1", t0);
  }
  EXPECT_EQ(throttle.Wait("ann", "10.0.0.1", t0).count(), 0) << "three failures are allowed";
  // The fourth failure is the first beyond the allowance of three and starts the base lock of 10
  // seconds.
  throttle.Failed("ann", "10.0.0.1", t0);
  EXPECT_EQ(throttle.Wait("ann", "10.0.0.2", t0).count(), 10) << "the account is locked from any address";
  EXPECT_EQ(throttle.Wait("bob", "10.0.0.1", t0).count(), 0) << "the address is not yet";
  EXPECT_EQ(throttle.Wait("ann", "10.0.0.1", t0 + seconds(10)).count(), 0);
  throttle.Failed("ann", "10.0.0.1", t0 + seconds(10));
  EXPECT_EQ(throttle.Wait("ann", "10.0.0.1", t0 + seconds(10)).count(), 20) << "twice as long";
  // These bring the account to 25 failures. Doubling from 10 seconds at the fourth gives 640 at
  // the tenth; the eleventh would give 1280 and is held to 900.
  for (int i = 0; i < 20; ++i)
    throttle.Failed("ann", "10.0.0.1", t0 + seconds(30));
  EXPECT_EQ(throttle.Wait("ann", "10.0.0.1", t0 + seconds(30)).count(), 15 * 60) << "at most a quarter hour";

  // Only the account is named, so the failures counted against the address stay.
  throttle.Succeeded("ann");
  EXPECT_EQ(throttle.Wait("ann", "10.0.0.2", t0 + seconds(30)).count(), 0) << "a success clears the account";
  EXPECT_GT(throttle.Wait("ann", "10.0.0.1", t0 + seconds(30)).count(), 0)
      << "but not the address that guessed 25 times";
  EXPECT_EQ(throttle.Wait("ann", "10.0.0.1", t0 + seconds(30) + std::chrono::hours(2)).count(), 0);
}

TEST(LoginThrottle, AnAddressGuessingManyAccountsIsLockedToo) {
  CLoginThrottle throttle(2, seconds(5));
  const auto t0 = CLoginThrottle::Clock::time_point() + std::chrono::hours(1000);
  // Four times the account's allowance, one guess for each name.
  for (int i = 0; i < 8; ++i)
    throttle.Failed("user" + std::to_string(i), "10.0.0.9", t0);
  // The eighth failure still lies within the address's allowance of 4 x 2. "ann" has no failures
  // of her own, so any wait she gets comes from the address alone.
  EXPECT_EQ(throttle.Wait("ann", "10.0.0.9", t0).count(), 0);
  throttle.Failed("user8", "10.0.0.9", t0);
  EXPECT_EQ(throttle.Wait("ann", "10.0.0.9", t0).count(), 5);
  EXPECT_EQ(throttle.Wait("ann", "10.0.0.10", t0).count(), 0);
}

TEST(RequestBudget, RequestsTakeTurnsWithinTheBudget) {
  CRequestBudget budget(10 * 1024 * 1024);
  std::vector<std::string> order;
  const auto ask = [&](const std::string& name, std::size_t mb) {
    // The callback may run long after ask has returned, when an earlier request is released, so it
    // holds its own copy of the name.
    return budget.Acquire(mb * 1024 * 1024, [&order, name] { order.push_back(name); });
  };
  ask("a6", 6);
  ask("b6", 6); // waits for a6
  // 6 + 3 = 9 MB would fit the budget of 10, but b6 is already waiting and must not be overtaken
  // by a large request.
  const std::uint64_t c3 = ask("c3", 3);
  EXPECT_EQ(order, std::vector<std::string>{"a6"}) << "c3 would fit, but b6 came first";
  budget.Acquire(1024, [&order] { order.emplace_back("small"); });
  EXPECT_EQ(order.back(), "small") << "a small request passes those that wait";
  EXPECT_TRUE(budget.Cancel(c3));
  // Release takes a byte count, so a caller must give back just what it acquired. With c3
  // cancelled, b6 is next and fits beside the small request.
  budget.Release(6 * 1024 * 1024);
  EXPECT_EQ(order.back(), "b6");
  ask("d20", 20); // larger than the whole budget: alone, once nothing else is held
  // The small request still holds its 1024 bytes, and that alone keeps d20 waiting.
  budget.Release(6 * 1024 * 1024);
  EXPECT_EQ(order.back(), "b6");
  budget.Release(1024);
  EXPECT_EQ(order.back(), "d20");
  EXPECT_EQ(order.size(), 4u) << "the cancelled wait is never granted";
  EXPECT_FALSE(budget.Cancel(c3));
}

TEST(RequestPaths, TheTargetIsDecodedAndOnlyPlayerFilesAreServedFromItsFolder) {
  const struct {
    const char* target;
    bool ok;
    const char* path;
  } targets[] = {
      {"/tours/a/?x=1", true, "/tours/a/"},
      {"/ruffle/ruffle%2Ejs", true, "/ruffle/ruffle.js"},
      {"/a%2", false, ""},
      {"/a%zz", false, ""},
      {"/a%00b", false, ""},
      {"http://host/a", false, ""},
      {"", false, ""},
      {"/%2e%2e/x", true, "/../x"},
  };
  for (const auto& t : targets) {
    std::string path;
    // Decoding drops the query and turns %2E into a dot, but leaves ".." segments in the path;
    // refusing those falls to the routes, tested below. The path is compared only on success.
    EXPECT_EQ(DecodeRequestPath(t.target, path), t.ok) << t.target;
    if (t.ok) {
      EXPECT_EQ(path, t.path) << t.target;
    }
  }

  CTempDir dir;
  std::filesystem::create_directories(dir.Path("player"));
  std::ofstream(dir.Path("player/ruffle.js")) << "player";
  // This file really exists beside the player folder, so the 404 for "/ruffle/../secret.txt" comes
  // from the refusal and not from a missing file.
  std::ofstream(dir.Path("secret.txt")) << "secret";
  CHostStore store;
  std::string error;
  ASSERT_TRUE(store.Open(dir.Path("data"), error)) << error;
  const CHostRoutes routes(store, dir.Path("player"));
  const CHttpAnswer script = routes.Answer("GET", "/ruffle/ruffle.js");
  EXPECT_EQ(script.m_nStatus, 200);
  EXPECT_EQ(script.m_strFile, dir.Path("player/ruffle.js"));
  EXPECT_EQ(script.m_strContentType, "text/javascript");
  for (const char* outside : {"/ruffle/../secret.txt", "/ruffle/", "/ruffle/.hidden", "/ruffle/sub/x.js"})
    EXPECT_EQ(routes.Answer("GET", outside).m_nStatus, 404) << outside;
  EXPECT_EQ(routes.Answer("PUT", "/ruffle/ruffle.js").m_nStatus, 405);
  // A known path asked with the wrong method gives 405, while a well-formed tour id that no tour
  // has gives 404.
  EXPECT_EQ(routes.Answer("GET", "/KorvelFlash/ProcessRequest.asp").m_nStatus, 405);
  EXPECT_EQ(routes.Answer("GET", "/tours/0123456789abcdef0123456789abcdef/").m_nStatus, 404);
}

} // namespace
