// The flat JSON reader and the engine's path spelling.
#include "json_values.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Members = std::map<std::string, std::string>;

struct Case {
    const char *what;
    // A std::string rather than a C string, so that a row can hold NUL bytes: a conversion from a
    // plain literal would stop at the first one, which is why those rows are joined from
    // std::string(1, '\0').
    std::string text;
    Members expected;
};

class JsonValuesTable : public ::testing::TestWithParam<Case> {};

// The whole map is compared, so a member that should not have been stored fails a row just as a
// missing one does. Broken input is expected to keep the members completed before the break.
TEST_P(JsonValuesTable, ReadsTopLevelMembers) {
    const Case &c = GetParam();
    EXPECT_EQ(app::json_values(c.text), c.expected) << c.what;
}

const Case k_cases[] = {
    {"empty text", "", {}},
    {"an array", "[1, 2]", {}},
    {"bare null", "null", {}},
    {"blanks only", " \t\r\n\v\f", {}},
    {"empty object", "{}", {}},
    {"leading blanks before the object", " \n{\"a\": \"b\"}", {{"a", "b"}}},
    {"nested value kept whole, later members read",
     R"({"a": {"x": [1, {"y": "}"}], "z": {}} , "b": "c"})",
     {{"a", R"({"x": [1, {"y": "}"}], "z": {}})"}, {"b", "c"}}},
    {"array value kept whole", R"({"list": [ "a", [2], {} ]  ,"n": 5})", {{"list", R"([ "a", [2], {} ])"}, {"n", "5"}}},
    {"e acute escape", R"({"s": "caf\u00e9"})", {{"s", "caf\xC3\xA9"}}},
    {"surrogate pair", R"({"s": "\ud83d\ude00"})", {{"s", "\xF0\x9F\x98\x80"}}},
    {"lone high surrogate written as is", R"({"s": "\ud83dx"})", {{"s", "\xED\xA0\xBDx"}}},
    {"upper-case hex digits", R"({"s": "\u00C9"})", {{"s", "\xC3\x89"}}},
    {"unknown escape gives the character", R"({"s": "\q\/\"\\"})", {{"s", "q/\"\\"}}},
    {"control escapes", R"({"s": "\n\t\r\b\f"})", {{"s", "\n\t\r\b\f"}}},
    {"raw bytes kept, controls included",
     "{\"s\": \"a\x01\xFF"
     "b\"}",
     {{"s", "a\x01\xFF"
            "b"}}},
    {"unterminated first string value", R"({"a": "never ends)", {}},
    {"second name without colon", R"({"a": "1", "b" "2"})", {{"a", "1"}}},
    {"two objects: only the first", R"({"a": "1"} {"b": "2"})", {{"a", "1"}}},
    {"true and null without following blanks", "{\"t\": true   , \"n\": null \n}", {{"t", "true"}, {"n", "null"}}},
    {"numbers as written", R"({"i": -12, "f": 1.5e3})", {{"i", "-12"}, {"f", "1.5e3"}}},
    {"duplicated name keeps the last", R"({"a": "1", "a": "2"})", {{"a", "2"}}},
    {"missing closing brace", R"({"a": "1", "b": 2)", {{"a", "1"}, {"b", "2"}}},
    {"empty value stored empty", R"({"a": , "b": "x"})", {{"a", ""}, {"b", "x"}}},
    {"trailing comma", R"({"a": "1",})", {{"a", "1"}}},
    {"name with escapes", R"({"k\u0041\"": "v"})", {{"kA\"", "v"}}},
    // \u reads only hexadecimal digits, stops at the first other character and always takes four.
    {"\\u stops at a non-digit and consumes four",
     R"({"s": "\u4g12Z"})",
     {{"s", "\x04"
            "Z"}}},
    {"\\u with a blank does not read past it", R"({"s": "\u 7ffX"})", {{"s", std::string(1, '\0') + "X"}}},
    {"\\u with a sign gives 0", R"({"s": "\u-7ffX"})", {{"s", std::string(1, '\0') + "X"}}},
    {"\\u with 0x prefix reads only the 0", R"({"s": "\u0x41"})", {{"s", std::string(1, '\0')}}},
    {"\\u with four non-digits gives 0", R"({"s": "\uzzzzA"})", {{"s", std::string(1, '\0') + "A"}}},
    {"\\u cut short fails the string", R"({"a": "1", "s": "\u00)", {{"a", "1"}}},
    {"low half takes the closing quote, so the string never ends", R"({"s": "\ud83d\u00"})", {}},
    {"low half unchecked", R"({"s": "\ud800\u0000"})", {{"s", "\xE2\x90\x80"}}},
    // A NUL byte ends a skipped value instead of stalling inside an open bracket.
    {"NUL inside an open array",
     std::string("{\"a\": \"1\", \"b\": [1, ") + std::string(1, '\0') + "2]}",
     {{"a", "1"}, {"b", "[1,"}}},
    {"NUL inside an open object", std::string("{\"b\": {\"x\": ") + std::string(1, '\0') + "}", {{"b", "{\"x\":"}}},
    {"NUL in a scalar ends it", std::string("{\"n\": 12") + std::string(1, '\0') + "3, \"m\": 1}", {{"n", "12"}}},
    {"NUL kept inside a string",
     std::string("{\"s\": \"a") + std::string(1, '\0') + "b\"}",
     {{"s", std::string("a") + std::string(1, '\0') + "b"}}},
};

// Without this line the parameterised test has no rows to run. gtest numbers them from 0, so
// inserting a row shifts the names of those after it; the what text identifies a failed row.
INSTANTIATE_TEST_SUITE_P(Cases, JsonValuesTable, ::testing::ValuesIn(k_cases));

TEST(JsonEscaped, SpellsPathsAsTheEngineDoes) {
    EXPECT_EQ(app::json_escaped(std::filesystem::u8path(u8"C:\\Spiele\\\u00f6\u00df\\x\"y")),
              "C:\\\\Spiele\\\\\\u00f6\\u00df\\\\x\\\"y");
    // Each half of a surrogate pair separately, controls as escapes.
    EXPECT_EQ(app::json_escaped(std::filesystem::u8path(u8"a\U0001F600\tb")), "a\\ud83d\\ude00\\u0009b");
    EXPECT_EQ(app::json_escaped(std::filesystem::path()), "");
}

// Ties the two functions together: whatever json_escaped writes, json_values has to turn back into
// the same UTF-8 bytes, here with backslashes and a letter outside ASCII.
TEST(JsonEscaped, ReadsBackThroughTheReader) {
    std::filesystem::path p = std::filesystem::u8path(u8"D:\\Old\\Vantor \u00e9t\u00e9\\game\\versions\\1");
    // json_escaped adds no quotes of its own, so they are put around its result here.
    std::string text = "{\"source\": \"" + app::json_escaped(p) + "\"}";
    EXPECT_EQ(app::json_values(text)["source"], p.u8string());
}

} // namespace
