// Libraries loaded at run time: what is there binds and works, what is missing says why instead of
// leaving a null function to crash on later.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/SharedLibrary.h"

namespace {

using engine::FunctionTable;
using engine::SharedLibrary;

// The members start as null, and each type has to match the C signature of the function bound to
// it, since a symbol lookup by name cannot check it.
struct MathTable {
  double (*cos)(double) = nullptr;
  double (*sqrt)(double) = nullptr;
};

TEST(SharedLibraryTest, AMissingLibraryOrFunctionIsNamedInTheReason) {
  std::string reason;
  EXPECT_FALSE(SharedLibrary::open("libmechshift-no-such-library.so.1", &reason));
  EXPECT_NE(reason.find("libmechshift-no-such-library.so.1"), std::string::npos) << reason;

  auto library = SharedLibrary::open("libm.so.6");
  ASSERT_TRUE(library);
  // Starts out pointing at a real function, so the null check below proves that a failed `bind`
  // clears the pointer.
  double (*missing)(double) = +[](double x) { return x; };
  EXPECT_FALSE(library->bind(missing, "no_such_function", &reason));
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(reason, "libm.so.6 has no no_such_function");
}

TEST(SharedLibraryTest, ATableIsHandedOutOnlyWhenEveryFunctionBound) {
  // Returns a binder that keeps `second` by value, as the parameter is gone when the binder runs.
  // The `&&` stops at the first failure, so the reason names that function.
  auto bindAll = [](const char* second) {
    return [second](const SharedLibrary& library, MathTable& table, std::string* why) {
      return library.bind(table.cos, "cos", why) && library.bind(table.sqrt, second, why);
    };
  };
  const FunctionTable<MathTable> complete("libm.so.6", bindAll("sqrt"));
  std::string reason;
  const MathTable* math = complete.get(&reason);
  ASSERT_NE(math, nullptr) << reason;
  EXPECT_DOUBLE_EQ(math->sqrt(9.0), 3.0);

  // Here `cos` binds and the second name does not; the caller gets null, not a half-filled table.
  const FunctionTable<MathTable> partial("libm.so.6", bindAll("no_such_root"));
  EXPECT_EQ(partial.get(&reason), nullptr);
  EXPECT_EQ(reason, "libm.so.6 has no no_such_root");

  const FunctionTable<MathTable> absent("libmechshift-no-such-library.so.1", bindAll("sqrt"));
  EXPECT_EQ(absent.get(&reason), nullptr);
  EXPECT_NE(reason.find("libmechshift-no-such-library.so.1"), std::string::npos) << reason;
}

}  // namespace
