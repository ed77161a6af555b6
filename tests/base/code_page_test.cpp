/*
 * Checks two kinds of text conversion: between UTF-8 and Windows-1252 in both directions, and the
 * splitting of property paths into elements with an optional index at the end. The path tests run
 * tables of inputs and name the failing input in the message.
 */
#include "base/code_page.h"
#include "base/property_path.h"

#include <gtest/gtest.h>

TEST(CodePage, Utf8TextsGoThroughWindows1252) {
    EXPECT_EQ(Utf8ToAnsi("Gr\xC3\xBC\xC3\x9F"
                         "e \xE2\x82\xAC",
                         1),
              "Gr\xFC\xDF"
              "e \x80");
    // A character the code page lacks becomes the replacement character, also as index 129.
    EXPECT_EQ(Utf8ToAnsi("ok \xE2\x9C\x93", 129), "ok ?");
    // A lone FC byte is not valid UTF-8, so the text is taken as already converted and passes
    // unchanged.
    EXPECT_EQ(Utf8ToAnsi("\xFC", 0), "\xFC");
    EXPECT_EQ(AnsiToUtf8("Gr\xFC\xDF"
                         "e \x80\x9F"),
              "Gr\xC3\xBC\xC3\x9F"
              "e \xE2\x82\xAC\xC5\xB8");
    // Covers each byte except zero, including the five that Windows-1252 leaves undefined, such as
    // 81 hex; these must survive the round trip too.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all), 1), all);
    EXPECT_TRUE(IsValidUtf8(AnsiToUtf8(all)));
    EXPECT_FALSE(IsValidUtf8("Gr\xFC\xDF"
                             "e"));
}

TEST(PropertyPath, ElementsAndIndexes) {
    struct Split {
        const char* path;
        std::vector<std::string> parts;
    };
    // Quotes keep a space inside an element, two dots in a row give an empty element, and an empty
    // path gives no elements at all.
    const Split splits[] = {
        {"Caption", {"Caption"}},
        {"File1.Caption", {"File1", "Caption"}},
        {"File1:Caption", {"File1", "Caption"}},
        {"ListView1.Columns[0].Caption", {"ListView1", "Columns[0]", "Caption"}},
        {"a b", {"a", "b"}},
        {"\"a b\".Caption", {"a b", "Caption"}},
        {"a..b", {"a", "", "b"}},
        {"", {}},
    };
    for (const auto& s : splits)
        EXPECT_EQ(SplitPropertyPath(s.path), s.parts) << s.path;

    struct Index {
        const char* name;
        bool ok;
        const char* rest;
        int index;
    };
    const Index indexes[] = {
        {"Lines[3]", true, "Lines", 3}, {"Lines[$A]", true, "Lines", 10}, {"Lines[x]", false, "Lines[x]", -1},
        {"Lines", false, "Lines", -1},  {"Lines]", false, "Lines]", -1},  {"Lines[]", false, "Lines[]", -1},
        {"a[1][2]", true, "a[1]", 2},
    };
    for (const auto& i : indexes) {
        std::string name = i.name;
        // Starting from 99 shows that a failed parse still writes -1 to the index while leaving
        // the name alone.
        int index = 99;
        EXPECT_EQ(ParseIndexSuffix(name, index), i.ok) << i.name;
        EXPECT_EQ(name, i.rest);
        EXPECT_EQ(index, i.index) << i.name;
    }
}
