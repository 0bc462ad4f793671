/*
 * Checks that interning gives one shared address per distinct text, within a thread and across
 * threads. Several tests compare the addresses of str() besides the text, since equal content
 * alone would not prove sharing. A thread's first request for a text goes to the process-wide
 * table and a repeat is answered from that thread's own cache, so texts are interned again to
 * reach both paths.
 */
#include "base/interned_string.h"

#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace {

using namespace std::string_literals;

TEST(InternedStringTest, EqualTextsShareOneCopy) {
  InternedString a = InternString("base/files");
  std::string text = "base/files";
  InternedString b(text);
  InternedString c = InternString("base/file");
  EXPECT_TRUE(a == b);
  EXPECT_EQ(&a.str(), &b.str());
  EXPECT_TRUE(a != c);
  EXPECT_EQ("base/files", a.str());
  EXPECT_EQ("base/file", c.str());
}

TEST(InternedStringTest, EmptyTextIsTheDefault) {
  InternedString empty = InternString("");
  EXPECT_EQ(&EmptyInternedString(), &empty.str());
  EXPECT_TRUE(InternedString() == empty);
  EXPECT_TRUE(InternedString(std::string_view()) == empty);
  EXPECT_TRUE(InternedString().str().empty());
}

TEST(InternedStringTest, EmbeddedNulBytesAreText) {
  // The s suffix keeps the full length; a plain literal would become a string_view that ends at
  // the first NUL, leaving just "a".
  InternedString abc = InternString("a\0b"s);
  InternedString abd = InternString("a\0c"s);
  InternedString a = InternString("a");
  EXPECT_TRUE(abc != abd);
  EXPECT_TRUE(abc != a);
  EXPECT_EQ("a\0b"s, abc.str());
  EXPECT_EQ(3u, abc.str().size());
  EXPECT_TRUE(abc == InternString("a\0b"s));
}

TEST(InternedStringTest, AddressesStayValidAcrossManySlabs) {
  // Far more than one slab's worth, so later strings open new slabs and the
  // tables grow many times.
  std::vector<InternedString> first;
  for (int i = 0; i < 2000; ++i)
    first.push_back(InternString("slab/" + std::to_string(i)));
  // By now the tables have grown, so a string that had been moved or freed would show up as wrong
  // text or another address.
  for (int i = 0; i < 2000; ++i) {
    std::string text = "slab/" + std::to_string(i);
    ASSERT_EQ(text, first[i].str());
    ASSERT_TRUE(first[i] == InternString(text)) << text;
  }
}

TEST(InternedStringTest, ThreadsInterningTheSameTextsGetTheSamePointers) {
  constexpr int kThreads = 8;
  constexpr int kTexts = 3000;
  std::vector<std::vector<const std::string*>> seen(
      kThreads, std::vector<const std::string*>(kTexts));
  // One int per thread (not vector<bool>, whose bits share words).
  std::vector<int> cache_consistent(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &seen, &cache_consistent] {
      // Each thread walks the texts from a different starting point so that
      // first insertions race in the global table.
      for (int n = 0; n < kTexts; ++n) {
        // Starting points lie 375 texts apart: thread 3 begins at text 1125, and its step n = 2900
        // wraps round to 4025 % 3000 = 1025.
        int i = (n + t * (kTexts / kThreads)) % kTexts;
        seen[t][i] = &InternString("thread/" + std::to_string(i)).str();
      }
      // This second walk is answered from the thread's cache, which must hold the same pointers
      // the shared table handed out.
      bool consistent = true;
      for (int i = 0; i < kTexts; ++i) {
        if (&InternString("thread/" + std::to_string(i)).str() != seen[t][i])
          consistent = false;
      }
      cache_consistent[t] = consistent;
    });
  }
  // The threads fill their rows of seen without a lock, so the rows may be read only after the
  // joins.
  for (std::thread& thread : threads) thread.join();

  for (int t = 0; t < kThreads; ++t) {
    EXPECT_TRUE(cache_consistent[t]) << t;
    for (int i = 0; i < kTexts; ++i)
      ASSERT_EQ(seen[0][i], seen[t][i]) << "thread " << t << " text " << i;
  }
  for (int i = 0; i < kTexts; ++i) {
    ASSERT_EQ("thread/" + std::to_string(i), *seen[0][i]);
    ASSERT_EQ(seen[0][i], &InternString("thread/" + std::to_string(i)).str());
  }
}

}  // namespace
