/*
 * Checks that parseSignature splits text into an optional leading result type character, a name
 * and typed parameters with optional default text, and that it refuses malformed text.
 */
#include <gtest/gtest.h>

#include "core/runtime/signature.h"

TEST(Signature, ParsesResultNameAndParameters) {
  Signature s;
  ASSERT_TRUE(parseSignature("%LoadTexture$file%flags=1", s));
  EXPECT_EQ(s.result, '%');
  EXPECT_EQ(s.name, "LoadTexture");
  ASSERT_EQ(s.params.size(), 2u);
  EXPECT_EQ(s.params[0].type, '$');
  EXPECT_EQ(s.params[0].name, "file");
  EXPECT_FALSE(s.params[0].hasDefault);
  EXPECT_EQ(s.params[1].type, '%');
  EXPECT_EQ(s.params[1].defaultValue, "1");

  ASSERT_TRUE(parseSignature("AppTitle$title$close_prompt=\"\"", s));
  // Without a leading type character the result is stored as 0, and a quoted default keeps its
  // quotes.
  EXPECT_EQ(s.result, 0);
  EXPECT_EQ(s.params[1].name, "close_prompt");
  EXPECT_EQ(s.params[1].defaultValue, "\"\"");

  ASSERT_TRUE(parseSignature("Foo%a=-1#b=255", s));
  EXPECT_EQ(s.params[0].defaultValue, "-1");
  ASSERT_TRUE(parseSignature("End", s));
  EXPECT_TRUE(s.params.empty());
}

TEST(Signature, RefusesMalformedText) {
  Signature s;
  // Refused: empty text, a lone type, a name starting with a digit, a type with no parameter name,
  // a default-free parameter after a defaulted one, an unclosed quote and an unknown type
  // character.
  for (const char* bad : {"", "%", "1Name", "Name%", "Name%a=1%b", "Name$x=\"open", "Name&x"})
    EXPECT_FALSE(parseSignature(bad, s)) << bad;
}
