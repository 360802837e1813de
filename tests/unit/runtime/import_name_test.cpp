/*
 * Checks importName, which maps a registered command name to the symbol a module imports, and
 * commandLineArguments, which returns the text that follows the program path.
 */
#include <gtest/gtest.h>

#include "core/module/import_name.h"
#include "core/module/startup.h"

TEST(ImportName, FollowsTheDerivationRule) {
  const struct {
    const char* registered;
    const char* import;
  } cases[] = {
      {"_qnStrLoad", "__qnStrLoad"},
      {"_qnIntType", "__qnIntType"},
      {"%MilliSecs", "_fmillisecs"},
      {"%Rand%from%to=1", "_frand"},
      {"%LoadTexture$file%flags=1", "_floadtexture"},
      {"End", "_fend"},
      {"$CurrentDir", "_fcurrentdir"},
      {"#Rnd#from#to=0", "_frnd"},
      {"!%Weird", "_fweird"},           // "!" and then one mark dropped
      {"%%Double", "_f"},               // only one leading mark is dropped
      {"Name_With_Underscore%x", "_fname_with_underscore"},
      {"ATan2#y#x", "_fatan2"},
      {"", "_f"},
  };
  // From the cases: names starting with _qn gain one more leading underscore. Others drop one
  // leading type mark, are cut at the next mark, lowercased and prefixed with _f, so
  // "%Rand%from%to=1" gives "_frand".
  for (const auto& c : cases) EXPECT_EQ(importName(c.registered), c.import) << c.registered;
}

TEST(CommandLine, ArgumentTextFollowsTheProgramPath) {
  const struct {
    const char* line;
    const char* args;
  } cases[] = {
      {"\"C:\\My Games\\game.exe\" -window", " -window"},
      {"game.exe  -window ", " -window "},
      {"game.exe", ""},
      {"\"game.exe\"", ""},
      {"\"game.exe -window", ""},  // no closing quote
      {"   game.exe x", "x"},
      {"", ""},
  };
  // After a quoted path the rest is kept whole. After an unquoted path one blank is dropped, so
  // "game.exe  -window " gives " -window ".
  for (const auto& c : cases) EXPECT_EQ(commandLineArguments(c.line), c.args) << c.line;
}
