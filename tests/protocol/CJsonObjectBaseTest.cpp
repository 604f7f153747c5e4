/*
 * Checks a mapping between C++ members and JSON that is driven by a table of key, kind and member
 * address. The test classes fill that table in SetPropertys, called from their constructors, and
 * Serialize and DeSerialize then work from it. Since the table holds addresses, copying and
 * assigning objects need care, and so does the ownership of elements that DeSerialize creates
 * through GenerateJsonObjForDeSerialize. The tests cover the exact text written, the values read
 * back, what missing or wrong values do to a member, and who deletes the elements.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "protocol/CJsonObjectBase.h"
#include "tests/protocol/LogCapture.h"

namespace {

struct Empty : CJsonObjectBase {
    // The call has to stand in the constructor of the class itself: while a base constructor runs,
    // a virtual call does not reach the override of a derived class.
    Empty() { SetPropertys(); }
    void SetPropertys() override {}
};

// An element class that counts its live instances, to show who deletes elements.
struct Item : CJsonObjectBase {
    static inline int alive = 0;
    int32_t n = 0;
    std::string label;
    Item() {
        ++alive;
        SetPropertys();
    }
    // Counts the copy, because the destructor counts every instance down. It does not register
    // anything: the table of the copy is left to the base class, which ACopyDescribesItsOwnMembers
    // checks.
    Item(const Item& other) : CJsonObjectBase(other), n(other.n), label(other.label) { ++alive; }
    Item& operator=(const Item&) = default;
    ~Item() override { --alive; }
    void SetPropertys() override {
        RegisterProperty("n", KindInt, &n);
        RegisterProperty("label", KindString, &label);
    }
};

struct Nested : CJsonObjectBase {
    int32_t depth = 7;  // a constructor value, to tell "left alone" from "reset"
    Nested() { SetPropertys(); }
    void SetPropertys() override { RegisterProperty("depth", KindInt, &depth); }
};

// One member of every kind and of the collection shapes the mapping supports.
struct Every : CJsonObjectBase {
    bool b = false;
    int32_t i = 0;
    uint32_t u = 0;
    std::string s;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    double d = 0;
    float f = 0;
    Nested nested;
    // A plain int written as an array of one number: for this kind the text comes from
    // DoSpecialArraySerialize, so 9 gives [9].
    int special = 0;
    std::vector<int32_t> ints;
    std::list<std::string> strings;
    std::vector<int64_t> ids;
    // A sequence of bool can be registered but is not carried over: it is written as an empty
    // string even when it has elements.
    std::vector<bool> flags;
    JsonObjectVector<Item> items;
    JsonObjectList<Item> itemList;

    Every() { SetPropertys(); }
    void SetPropertys() override {
        RegisterProperty("b", KindBool, &b);
        RegisterProperty("i", KindInt, &i);
        RegisterProperty("u", KindUInt, &u);
        RegisterProperty("s", KindString, &s);
        RegisterProperty("i64", KindInt64, &i64);
        RegisterProperty("u64", KindUInt64, &u64);
        RegisterProperty("d", KindDouble, &d);
        RegisterProperty("f", KindFloat, &f);
        RegisterProperty("nested", KindObject, &nested);
        RegisterProperty("special", KindSpecialArray, &special);
        RegisterProperty("ints", KindVector, &ints, KindInt);
        RegisterProperty("strings", KindList, &strings, KindString);
        RegisterProperty("ids", KindVector, &ids, KindInt64);
        RegisterProperty("flags", KindVector, &flags, KindBool);
        RegisterProperty("items", KindVector, &items, KindObject);
        RegisterProperty("itemList", KindList, &itemList, KindObject);
    }
    Json::Value DoSpecialArraySerialize(const std::string& name) const override {
        Json::Value v;
        v.append(special);
        return v;
    }
    // Picks the element class by the key of the collection. The new object passes to that
    // collection, which deletes it; a key without object elements gets nullptr.
    CJsonObjectBase* GenerateJsonObjForDeSerialize(const std::string& name) override {
        return name == "items" || name == "itemList" ? new Item : nullptr;
    }
};

// The caller owns the result until it is pushed into a collection of an Every, which then deletes
// it.
Item* item(int n, const std::string& label) {
    Item* it = new Item;
    it->n = n;
    it->label = label;
    return it;
}

TEST(JsonMapping, AnObjectWithoutPropertiesIsNull) {
    EXPECT_EQ(Empty().Serialize(), "null\n");
}

TEST(JsonMapping, WritesCompactTextWithKeysInByteOrder) {
    // Byte order puts itemList before items, since capital L sorts before s, and i64 before ids,
    // since digits sort before letters. The order of registration plays no part. Empty collections
    // are written as null, not as [].
    Every e;
    EXPECT_EQ(e.Serialize(),
              "{\"b\":false,\"d\":0.0,\"f\":0.0,\"flags\":\"\",\"i\":0,\"i64\":0,\"ids\":null,\"ints\":null,"
              "\"itemList\":null,\"items\":null,\"nested\":{\"depth\":7},\"s\":\"\",\"special\":[0],\"strings\":null,"
              "\"u\":0,\"u64\":0}\n");

    e.b = true;
    e.i = -5;
    // Larger than INT32_MAX, so it would come out negative if it were written as a signed 32-bit
    // number.
    e.u = 4000000000u;
    e.s = "a \"q\"";
    e.i64 = (int64_t{1} << 40) + 3;
    e.u64 = UINT64_MAX;
    e.d = 12.25;
    e.f = 0.5f;
    e.special = 9;
    e.ints = {3, 1, 2};
    e.strings = {"x", "y"};
    e.flags = {true};
    e.items.push_back(item(1, "one"));
    e.items.push_back(nullptr);
    EXPECT_EQ(e.Serialize(),
              "{\"b\":true,\"d\":12.25,\"f\":0.5,\"flags\":\"\",\"i\":-5,\"i64\":1099511627779,\"ids\":null,"
              "\"ints\":[3,1,2],\"itemList\":null,\"items\":[{\"label\":\"one\",\"n\":1},null],"
              "\"nested\":{\"depth\":7},\"s\":\"a \\\"q\\\"\",\"special\":[9],\"strings\":[\"x\",\"y\"],"
              "\"u\":4000000000,\"u64\":18446744073709551615}\n");
}

TEST(JsonMapping, WhatIsWrittenReadsBackUnchanged) {
    Every out;
    out.b = true;
    out.i = INT32_MIN;
    out.u = UINT32_MAX;
    out.s = "\xe5\xb0\x8f\xe6\x98\x8e";  // UTF-8 text
    out.i64 = (int64_t{1} << 31) + 17;
    // 9223372036854775809 does not fit a signed 64-bit integer, and a double would round it to
    // 9223372036854775808, so it comes back intact only if it is handled as an unsigned integer
    // all the way.
    out.u64 = (uint64_t{1} << 63) + 1;
    out.d = -0.1;
    out.f = 0.1f;
    out.nested.depth = 3;
    out.ints = {5, -1, 5};
    out.strings = {"a", ""};
    out.ids = {INT64_MIN, INT64_MAX};
    out.itemList.push_back(item(2, "two"));

    Every in;
    ASSERT_TRUE(in.DeSerialize(out.Serialize()));
    EXPECT_EQ(in.b, true);
    EXPECT_EQ(in.i, INT32_MIN);
    EXPECT_EQ(in.u, UINT32_MAX);
    EXPECT_EQ(in.s, out.s);
    EXPECT_EQ(in.i64, out.i64);
    EXPECT_EQ(in.u64, out.u64);
    EXPECT_EQ(in.d, -0.1);
    EXPECT_EQ(in.f, 0.1f);
    EXPECT_EQ(in.nested.depth, 3);
    EXPECT_EQ(in.ints, out.ints);
    EXPECT_EQ(in.strings, out.strings);
    EXPECT_EQ(in.ids, out.ids);
    ASSERT_EQ(in.itemList.size(), 1u);
    EXPECT_EQ(in.itemList.front()->label, "two");
    EXPECT_TRUE(in.items.empty());
}

TEST(JsonMapping, FillingTwiceAppendsToCollections) {
    Every e;
    const std::string text = R"({"ints":[1,2],"items":[{"n":1},{"n":2}],"flags":[true]})";
    ASSERT_TRUE(e.DeSerialize(text));
    // Scalars are overwritten by a second fill but collections grow, so an object that is to be
    // filled afresh needs its collections emptied first. Here items[3] is the second element of
    // the second fill.
    ASSERT_TRUE(e.DeSerialize(text));
    EXPECT_EQ(e.ints, (std::vector<int32_t>{1, 2, 1, 2}));
    ASSERT_EQ(e.items.size(), 4u);
    EXPECT_EQ(e.items[3]->n, 2);
    EXPECT_TRUE(e.flags.empty());  // a sequence of bool is not read
}

TEST(JsonMapping, MissingAndNullValues) {
    // The members start with values other than their defaults, so a reset can be told from a
    // member left alone.
    Every e;
    e.i = 4;
    e.s = "kept?";
    e.nested.depth = 3;
    e.ints = {1};
    // A missing scalar reads as its default; a null object or collection is left alone.
    ASSERT_TRUE(e.DeSerialize(R"({"nested":null,"ints":null,"b":true})"));
    EXPECT_EQ(e.i, 0);
    EXPECT_EQ(e.s, "");
    EXPECT_TRUE(e.b);
    EXPECT_EQ(e.nested.depth, 3);
    EXPECT_EQ(e.ints, std::vector<int32_t>{1});

    // The text null resets every scalar and nothing else.
    e.i = 4;
    ASSERT_TRUE(e.DeSerialize("null"));
    EXPECT_EQ(e.i, 0);
    EXPECT_FALSE(e.b);
    EXPECT_EQ(e.nested.depth, 3);

    // Text that is not JSON changes nothing.
    e.i = 4;
    // The third text begins with a complete object, yet i stays 4: no member is written before the
    // whole text has been accepted. Single quotes are refused too, so the parser is strict.
    for (const char* bad : {"", "{", "{\"i\":1} trailing", "{'i':1}"}) {
        EXPECT_FALSE(e.DeSerialize(bad)) << bad;
        EXPECT_EQ(e.i, 4) << bad;
    }
}

// A value of the wrong type for its member: the member reads as its default, the other members are filled, one
// line names the key, and nothing is thrown.
TEST(JsonMapping, WrongTypedValuesKeepTheDefault) {
    struct Case {
        const char* text;
        const char* key;  // expected in the one log line
        std::function<bool(const Every&)> defaulted;
    };
    // Numbers are checked against the range of the member: 3000000000 is above INT32_MAX
    // (2147483647), 9223372036854775808 is one above INT64_MAX, and 1e300 is beyond a float. Text
    // is not converted either, so "1.5" does not fill a double. Each case has one bad value and
    // one good one.
    const Case cases[] = {
        {R"({"i":"abc","u":1})", "\"i\"", [](const Every& e) { return e.i == 0; }},
        {R"({"i":3000000000,"u":1})", "\"i\"", [](const Every& e) { return e.i == 0; }},
        {R"({"i":[1],"u":1})", "\"i\"", [](const Every& e) { return e.i == 0; }},
        {R"({"u":-1,"i":1})", "\"u\"", [](const Every& e) { return e.u == 0; }},
        {R"({"b":"yes","u":1})", "\"b\"", [](const Every& e) { return !e.b; }},
        {R"({"s":{},"u":1})", "\"s\"", [](const Every& e) { return e.s.empty(); }},
        {R"({"i64":1e19,"u":1})", "\"i64\"", [](const Every& e) { return e.i64 == 0; }},
        {R"({"i64":9223372036854775808,"u":1})", "\"i64\"", [](const Every& e) { return e.i64 == 0; }},
        {R"({"u64":-2,"u":1})", "\"u64\"", [](const Every& e) { return e.u64 == 0; }},
        {R"({"f":1e300,"u":1})", "\"f\"", [](const Every& e) { return e.f == 0; }},
        {R"({"d":"1.5","u":1})", "\"d\"", [](const Every& e) { return e.d == 0; }},
        {R"({"nested":5,"u":1})", "\"nested\"", [](const Every& e) { return e.nested.depth == 7; }},
        {R"({"nested":[],"u":1})", "\"nested\"", [](const Every& e) { return e.nested.depth == 7; }},
        {R"({"ints":{"a":1},"u":1})", "\"ints\"", [](const Every& e) { return e.ints.empty(); }},
        {R"({"ints":[1,"x",3],"u":1})", "\"ints[]\"",
         [](const Every& e) {
             // A bad scalar element becomes 0 and keeps its place, so the 3 stays at index 2. A
             // bad object element, as in the last case, is dropped instead and the collection gets
             // shorter.
             return e.ints == std::vector<int32_t>{1, 0, 3};
         }},
        {R"({"items":[{"n":"x","label":"a"}],"u":1})", "\"n\"",
         [](const Every& e) { return e.items.size() == 1 && e.items[0]->n == 0 && e.items[0]->label == "a"; }},
        {R"({"items":[7,{"n":2}],"u":1})", "\"items[]\"",
         [](const Every& e) { return e.items.size() == 1 && e.items[0]->n == 2; }},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Every e;
        ASSERT_TRUE(e.DeSerialize(c.text)) << c.text;
        EXPECT_TRUE(c.defaulted(e)) << c.text;
        // The good member is u, except in the case where u is the bad one; there i is 1.
        EXPECT_EQ(e.u == 1 || e.i == 1, true) << c.text << ": the other member is filled";
        ASSERT_EQ(log.lines.size(), 1u) << c.text;
        EXPECT_NE(log.lines[0].find(c.key), std::string::npos) << log.lines[0];
    }

    // A top-level value that is not an object fills nothing and keeps the object as it was.
    for (const char* text : {"[1,2]", "5", "\"text\""}) {
        LogCapture log;
        Every e;
        e.i = 3;
        // True means that the text is valid JSON, not that a member was filled. Unlike the text
        // null, these values do not reset the scalars.
        EXPECT_TRUE(e.DeSerialize(text));
        EXPECT_EQ(e.i, 3);
        EXPECT_EQ(log.lines.size(), 1u) << text;
    }
}

TEST(JsonMapping, AnObjectOwnsItsElements) {
    // The counter is static and shared by all tests, so the counts below hold only if no earlier
    // test left an Item behind.
    ASSERT_EQ(Item::alive, 0);
    {
        Every e;
        e.items.push_back(item(1, "given"));
        e.items.push_back(nullptr);  // skipped when deleting
        ASSERT_TRUE(e.DeSerialize(R"({"items":[{"n":2}],"itemList":[{"n":3},{"n":4}]})"));
        // One given, one read into items and two into itemList make 4; the null pointer counts for
        // nothing.
        EXPECT_EQ(Item::alive, 4);
    }
    EXPECT_EQ(Item::alive, 0);
}

TEST(JsonMapping, ACopyDescribesItsOwnMembers) {
    Item* copy;
    {
        Item source;
        source.n = 5;
        source.label = "src";
        // On the heap so that it outlives the source.
        copy = new Item(source);
    }  // the source is gone: the copy's table must not point into it
    EXPECT_EQ(copy->Serialize(), "{\"label\":\"src\",\"n\":5}\n");
    ASSERT_TRUE(copy->DeSerialize(R"({"n":6,"label":"mine"})"));
    EXPECT_EQ(copy->n, 6);
    EXPECT_EQ(copy->label, "mine");

    // Assignment copies values and keeps each object's own table.
    Item other;
    // Had the table been assigned as well, the 8 read into other would land in copy, whose n must
    // stay 6.
    other = *copy;
    ASSERT_TRUE(other.DeSerialize(R"({"n":8})"));
    EXPECT_EQ(other.n, 8);
    EXPECT_EQ(copy->n, 6);
    delete copy;
}

TEST(JsonMapping, AMemberThatDoesNotFitItsKindIsLeftOut) {
    // The kind is compared with the type of the member: an int32_t is no string, and a vector of
    // int32_t does not hold 64-bit elements. The third call registers n again under a fitting
    // kind, which also shows that a key need not match the name of its member.
    struct Misfit : CJsonObjectBase {
        int32_t n = 1;
        std::vector<int32_t> list;
        Misfit() { SetPropertys(); }
        void SetPropertys() override {
            RegisterProperty("n", KindString, &n);
            RegisterProperty("list", KindVector, &list, KindInt64);
            RegisterProperty("ok", KindInt, &n);
        }
    };
    LogCapture log;
    Misfit m;
    // Both refusals are logged while the constructor registers the members, before anything is
    // written or read.
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(m.Serialize(), "{\"ok\":1}\n");
}

}  // namespace
